#!/usr/bin/env bash
# Whole-program benchmarks of eolvert-cli: bench/run.sh BIN_DIR.
#
# Each file case times eolvert-cli against the floor of a safe rewrite (cp f tmp && mv tmp f), or
# of reading the file once, and against the peer from Debian's dos2unix package. The folder cases
# time a folder run over a tree of 20,000 small files, at the default number of jobs and at one,
# against find with the peers unix2dos and todos (Debian's tofrodos), or with cat where there is
# nothing to do, and with --git against the same run without it. The commands of a round run one
# after another (interleaved, so that a slow spell of the machine hits all of them), each on a
# fresh copy of the input whose making is not timed; medians over the rounds. Every ratio is shown
# beside its target. EOLVERT_BENCH_ROUNDS sets the number of rounds (default 7),
# EOLVERT_BENCH_MIB the file size.
set -euo pipefail

bin=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
data=$here/data
rounds=${EOLVERT_BENCH_ROUNDS:-7}
mib=${EOLVERT_BENCH_MIB:-256}
size=$((mib << 20))
cli=$bin/eolvert-cli
work=$data/work.txt
worktree=$data/work-tree
results=$data/results.txt

mkdir -p "$data"
for kind in lf lf-cr-last crlf random; do
    file=$data/$kind-$mib.bin
    if [[ ! -f $file || $(stat -c %s "$file") != "$size" ]]; then
        echo "Generating $file" >&2
        "$bin/bench_generate" "$kind" "$size" "$file"
    fi
done
for kind in lf crlf; do
    tree=$data/tree-$kind
    if [[ ! -f $tree/folder19/sub8/file119.dat ]]; then
        echo "Generating $tree" >&2
        rm -rf "$tree"
        "$bin/bench_tree" "$kind" "$tree"
    fi
done
# The same LF tree as a git repository, every file committed, for the --git run.
gittree=$data/tree-lf-git
if [[ ! -f $gittree/.git/index ]]; then
    echo "Generating $gittree" >&2
    rm -rf "$gittree"
    cp -a "$data/tree-lf" "$gittree"
    in_tree=(git -C "$gittree" -c user.name=bench -c user.email=bench@example.org)
    "${in_tree[@]}" init -q
    "${in_tree[@]}" add -A
    "${in_tree[@]}" commit -q -m tree
fi
text_files=$(find "$data/tree-lf" -name '*.txt' | wc -l)
default_jobs=$(nproc)

# The floors, each given its path as $1.
copy_and_rename=(sh -c 'cp "$1" "$1.tmp" && mv "$1.tmp" "$1"' copy-and-rename)
read_file=(sh -c 'cat "$1" >/dev/null' read-file)
read_tree=(sh -c 'find "$1" -name "*.txt" -exec cat {} + >/dev/null' read-tree)

# The cases: key|input|command, one a line. A command is evaluated as it runs, so that the paths
# in it, quoted there, may hold blanks.
cases=(
    'to-windows|lf|"$cli" -q -w "$work"'
    'to-windows-floor|lf|"${copy_and_rename[@]}" "$work"'
    'to-windows-peer|lf|unix2dos -q "$work"'
    'to-unix|crlf|"$cli" -q -u "$work"'
    'to-unix-floor|crlf|"${copy_and_rename[@]}" "$work"'
    'to-unix-peer|crlf|dos2unix -q "$work"'
    'idle|lf-cr-last|"$cli" -q -w "$work"'
    'idle-floor|lf-cr-last|"${read_file[@]}" "$work"'
    'to-unix-random|random|"$cli" -q -u -f "$work"'
    'to-unix-random-floor|random|"${copy_and_rename[@]}" "$work"'
    'folder|tree-lf|"$cli" -q -w -m "*.txt" "$worktree"'
    'folder-one-job|tree-lf|"$cli" -q -w -j 1 -m "*.txt" "$worktree"'
    'folder-unix2dos|tree-lf|find "$worktree" -name "*.txt" -exec unix2dos -q {} +'
    'folder-todos|tree-lf|find "$worktree" -name "*.txt" -exec todos {} +'
    'folder-idle|tree-crlf|"$cli" -q -w -m "*.txt" "$worktree"'
    'folder-idle-floor|tree-crlf|"${read_tree[@]}" "$worktree"'
    'folder-git|tree-lf-git|"$cli" -q -w --git -m "*.txt" "$worktree"'
    'folder-git-without|tree-lf-git|"$cli" -q -w -m "*.txt" "$worktree"'
    'folder-check|tree-crlf|"$cli" -q --check -w -m "*.txt" "$worktree"'
)

# A fresh copy of the input named $1.
prepare() {
    if [[ $1 == tree-* ]]; then
        rm -rf "$worktree"
        cp -a "$data/$1" "$worktree"
    else
        cp "$data/$1-$mib.bin" "$work"
    fi
}

load_average() {
    cut -d ' ' -f 1-3 /proc/loadavg
}

: >"$results"
load_before=$(load_average)
echo "Timing $rounds interleaved rounds on $mib MiB files..." >&2
for ((round = 1; round <= rounds; round++)); do
    for entry in "${cases[@]}"; do
        IFS='|' read -r key input command <<<"$entry"
        prepare "$input"
        read -r seconds kib status < <(eval "\"\$bin/bench_measure\" $command")
        if [[ $status != 0 ]]; then
            echo "failed (status $status): $command" >&2
            exit 1
        fi
        echo "$key $seconds $kib" >>"$results"
    done
    echo "  round $round of $rounds done" >&2
done
rm -rf "$work" "$work.tmp" "$worktree"
load_after=$(load_average)

# Median seconds and peak KiB of the case `$1`.
median() {
    awk -v k="$1" '$1 == k { print $2 }' "$results" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
peak() {
    awk -v k="$1" '$1 == k && $3 > m { m = $3 } END { print m }' "$results"
}

misses=0
check() { # check VALUE OP TARGET UNIT: sets $verdict to the target and whether it is met
    if awk -v v="$1" -v t="$3" -v op="$2" 'BEGIN { exit !((op == "<=") ? v <= t : v >= t) }'; then
        verdict="$2$3$4 meets"
    else
        misses=$((misses + 1))
        verdict="$2$3$4 MISSES"
    fi
}

# The program reads files and maps none of them, so all it holds is its own memory.
limit_mib=16
echo
echo "eolvert-cli on $mib MiB files: medians of $rounds interleaved runs, each on a fresh copy" \
    "(load average before: $load_before, after: $load_after)"
printf '%-30s %8s %8s %6s %-14s %9s %7s %-11s %s\n' case eolvert floor ratio target peer \
    speed-up target "peak memory, target"
report() { # report TITLE KEY TARGET_RATIO [PEER_KEY]
    local ours floor ratio ratio_verdict peak_mib peer_cols
    ours=$(median "$2")
    floor=$(median "$2-floor")
    ratio=$(awk -v a="$ours" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')
    check "$ratio" "<=" "$3" x
    ratio_verdict=$verdict
    if [[ -n ${4:-} ]]; then
        local peer speedup
        peer=$(median "$4")
        speedup=$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.1f", b / a }')
        check "$speedup" ">=" 8 x
        peer_cols=$(printf '%8.3fs %6sx %-11s' "$peer" "$speedup" "$verdict")
    else
        peer_cols=$(printf '%9s %7s %-11s' - - "")
    fi
    peak_mib=$(awk -v k="$(peak "$2")" 'BEGIN { printf "%.0f", k / 1024 }')
    check "$peak_mib" "<=" "$limit_mib" " MiB"
    printf '%-30s %7.3fs %7.3fs %5sx %-14s %s %5s MiB  %s\n' "$1" "$ours" "$floor" "$ratio" \
        "$ratio_verdict" "$peer_cols" "$peak_mib" "$verdict"
}
report "-w, LF text" to-windows 1.15 to-windows-peer
report "-u, CR LF text" to-unix 1.1 to-unix-peer
report "-w, LF text, last byte CR" idle 1.5
report "-u -f, random bytes" to-unix-random 2.0
echo "floor: cp f tmp && mv tmp f (cat f > /dev/null where nothing is to be done: to Windows, a" \
    "file whose last byte is a CR); peer: unix2dos / dos2unix"
echo "peak memory: the program's own, the file's pages in the system's cache not counted"

echo
echo "Folder runs: -w -m '*.txt' over 200 folders x 100 files of 2 KiB ($text_files files taken," \
    "20 others in each folder)"
printf '%-44s %8s %8s\n' run seconds files/s
folder_row() { # folder_row TITLE KEY
    local seconds
    seconds=$(median "$2")
    printf '%-44s %7.3fs %8.0f\n' "$1" "$seconds" \
        "$(awk -v n="$text_files" -v s="$seconds" 'BEGIN { print n / s }')"
}
folder_row "eolvert-cli, default jobs ($default_jobs)" folder
folder_row "eolvert-cli -j 1" folder-one-job
folder_row "find -exec unix2dos -q {} +" folder-unix2dos
folder_row "find -exec todos {} +" folder-todos
folder_row "CR LF tree: eolvert-cli (nothing to do)" folder-idle
folder_row "CR LF tree: find -exec cat {} + >/dev/null" folder-idle-floor
folder_row "git repository: eolvert-cli --git" folder-git
folder_row "git repository: eolvert-cli" folder-git-without
folder_row "CR LF tree: eolvert-cli --check (none found)" folder-check
printf '%-44s %8s %s\n' ratio "" target
folder_ratio() { # folder_ratio TITLE KEY OTHER_KEY TARGET_RATIO
    local ratio
    ratio=$(awk -v a="$(median "$2")" -v b="$(median "$3")" 'BEGIN { printf "%.2f", a / b }')
    check "$ratio" "<=" "$4" x
    printf '%-44s %7sx %s\n' "$1" "$ratio" "$verdict"
}
folder_ratio "eolvert-cli, default jobs / unix2dos" folder folder-unix2dos 0.6
folder_ratio "eolvert-cli -j 1 / todos" folder-one-job folder-todos 1.0
folder_ratio "eolvert-cli, nothing to do / cat" folder-idle folder-idle-floor 1.0
folder_ratio "eolvert-cli --git / without" folder-git folder-git-without 1.1
folder_ratio "eolvert-cli --check, none found / cat" folder-check folder-idle-floor 1.2

echo
echo "The pass alone, in memory (Google Benchmark):"
"$bin/bench_pass" --benchmark_min_time=0.3 2>/dev/null | grep -E '^(ToWindows|ToUnix|Find)'
echo
if ((misses)); then
    echo "$misses target(s) missed."
else
    echo "Every target met."
fi
