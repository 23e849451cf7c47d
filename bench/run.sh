#!/usr/bin/env bash
# Whole-program benchmarks of eolvert-cli: bench/run.sh BIN_DIR.
#
# Each file case times eolvert-cli against the floor of a safe rewrite (cp f tmp && mv tmp f), or
# of reading the file once, and against the peer from Debian's dos2unix package. The folder cases
# time a folder run over a tree of 20,000 small files against find with the peer, or with cat
# where there is nothing to do, and with --git against the same run without it. The commands of a
# round run one after another (interleaved, so that a slow spell of the machine hits all of them),
# each on a fresh copy of the input whose making is not timed; medians over the rounds.
# EOLVERT_BENCH_ROUNDS sets the number of rounds (default 7), EOLVERT_BENCH_MIB the file size.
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
for kind in lf crlf random; do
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

# The cases: name|input|command, one command per line; the first is eolvert-cli's.
cases=(
    "to-windows|lf|$cli -q -w $work"
    "to-windows|lf|sh -c 'cp $work $work.tmp && mv $work.tmp $work'"
    "to-windows|lf|unix2dos -q $work"
    "to-unix|crlf|$cli -q -u $work"
    "to-unix|crlf|sh -c 'cp $work $work.tmp && mv $work.tmp $work'"
    "to-unix|crlf|dos2unix -q $work"
    "idle|crlf|$cli -q -w $work"
    "idle|crlf|sh -c 'cat $work > /dev/null'"
    "to-unix-random|random|$cli -q -u -f $work"
    "to-unix-random|random|sh -c 'cp $work $work.tmp && mv $work.tmp $work'"
    "folder|tree-lf|$cli -q -w -m '*.txt' $worktree"
    "folder|tree-lf|find $worktree -name '*.txt' -exec unix2dos -q {} +"
    "folder-idle|tree-crlf|$cli -q -w -m '*.txt' $worktree"
    "folder-idle|tree-crlf|sh -c \"find $worktree -name '*.txt' -exec cat {} + >/dev/null\""
    "folder-git|tree-lf-git|$cli -q -w --git -m '*.txt' $worktree"
    "folder-git|tree-lf-git|$cli -q -w -m '*.txt' $worktree"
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

: >"$results"
echo "Timing $rounds interleaved rounds on $mib MiB files..." >&2
for ((round = 1; round <= rounds; round++)); do
    for index in "${!cases[@]}"; do
        IFS='|' read -r name input command <<<"${cases[$index]}"
        prepare "$input"
        read -r seconds kib status < <(eval "\"$bin/bench_measure\" $command")
        if [[ $status != 0 ]]; then
            echo "failed (status $status): $command" >&2
            exit 1
        fi
        echo "$index $seconds $kib" >>"$results"
    done
    echo "  round $round of $rounds done" >&2
done
rm -rf "$work" "$work.tmp" "$worktree"

# Median seconds and peak KiB of the case at index $1.
median() {
    awk -v i="$1" '$1 == i { print $2 }' "$results" | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
peak() {
    awk -v i="$1" '$1 == i && $3 > m { m = $3 } END { print m }' "$results"
}

limit_mib=$((mib + 16))
misses=0
check() { # check VALUE OP TARGET: sets $verdict, counts a miss
    if awk -v v="$1" -v t="$3" -v op="$2" 'BEGIN { exit !((op == "<=") ? v <= t : v >= t) }'; then
        verdict="meets"
    else
        misses=$((misses + 1))
        verdict="MISSES"
    fi
}

echo
echo "eolvert-cli on $mib MiB files: medians of $rounds interleaved runs, each on a fresh copy"
printf '%-30s %8s %8s %6s %-13s %9s %7s %-13s %s\n' case eolvert floor ratio "" peer \
    speed-up "" "peak memory (limit $limit_mib MiB)"
report() { # report TITLE EOLVERT FLOOR [PEER]
    local ours floor ratio peak_mib
    ours=$(median "$2")
    floor=$(median "$3")
    ratio=$(awk -v a="$ours" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')
    peak_mib=$(awk -v k="$(peak "$2")" 'BEGIN { printf "%.0f", k / 1024 }')
    local peer_cols ratio_verdict
    check "$ratio" "<=" 2.0
    ratio_verdict=$verdict
    if [[ -n ${4:-} ]]; then
        local peer speedup
        peer=$(median "$4")
        speedup=$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.1f", b / a }')
        check "$speedup" ">=" 5
        peer_cols=$(printf '%8.3fs %6sx %-13s' "$peer" "$speedup" "(>=5x: $verdict)")
    else
        peer_cols=$(printf '%9s %7s %-13s' - - "")
    fi
    check "$peak_mib" "<=" "$limit_mib"
    printf '%-30s %7.3fs %7.3fs %5sx %-13s %s %5s MiB (%s)\n' "$1" "$ours" "$floor" "$ratio" \
        "(<=2x: $ratio_verdict)" "$peer_cols" "$peak_mib" "$verdict"
}
report "-w, LF text" 0 1 2
report "-u, CR LF text" 3 4 5
report "-w, CR LF text (nothing to do)" 6 7
report "-u -f, random bytes" 8 9
echo "floor: cp f tmp && mv tmp f (cat f > /dev/null where there is nothing to do);" \
    "peer: unix2dos / dos2unix"

echo
echo "eolvert-cli -w -m '*.txt' over 200 folders x 100 files of 2 KiB (and 20 others each)"
printf '%-30s %8s %8s %6s %s\n' case eolvert other ratio target
report_folder() { # report_folder TITLE EOLVERT OTHER TARGET_RATIO
    local ours other ratio
    ours=$(median "$2")
    other=$(median "$3")
    ratio=$(awk -v a="$ours" -v b="$other" 'BEGIN { printf "%.2f", a / b }')
    check "$ratio" "<=" "$4"
    printf '%-30s %7.3fs %7.3fs %5sx (<=%sx: %s)\n' "$1" "$ours" "$other" "$ratio" "$4" "$verdict"
}
report_folder "LF tree, against the peer" 10 11 0.9
report_folder "CR LF tree (nothing to do)" 12 13 1.0
report_folder "LF tree, --git" 14 15 1.1
echo "other: find -exec unix2dos -q {} + (find -exec cat {} + > /dev/null where there is" \
    "nothing to do; for --git, the same run without it on the same tree as a git repository)"

echo
echo "The pass alone, in memory (Google Benchmark):"
"$bin/bench_pass" --benchmark_min_time=0.3 2>/dev/null | grep -E '^(ToWindows|ToUnix|Find)'
echo
if ((misses)); then
    echo "$misses target(s) missed."
else
    echo "Every target met."
fi
