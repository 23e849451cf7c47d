#!/usr/bin/env bash
# Runs every libFuzzer target in BIN (build-fuzz/bin by default) for EOLVERT_FUZZ_SECONDS each
# (300 unless set). Each starts from its seed corpus in tests/fuzz/corpus/ and keeps what it
# learns in build-fuzz/corpus/; its log goes to build-fuzz/logs/. A failing input is written to
# build-fuzz/findings/ and ends the run.
set -uo pipefail

bin=${1:-build-fuzz/bin}
seconds=${EOLVERT_FUZZ_SECONDS:-300}
work=$(dirname "$bin")
seeds=tests/fuzz/corpus

mkdir -p "$work/findings" "$work/logs"
for target in "$seeds"/*/; do
    name=$(basename "$target")
    log="$work/logs/$name.log"
    mkdir -p "$work/corpus/$name"
    echo "== fuzz-$name for ${seconds}s"
    "$bin/fuzz-$name" "$work/corpus/$name" "$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/findings/$name-" \
        >"$log" 2>&1
    status=$?
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$log"
    if ((status != 0)); then
        grep -E '^(==[0-9]+==|SUMMARY|fuzz check|artifact_prefix|Test unit written)' "$log" >&2
        echo "fuzz-$name failed (log: $log)" >&2
        exit "$status"
    fi
done
