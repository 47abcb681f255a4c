#!/bin/sh
# The grouped listing benchmark: for each size the report and the raw
# QPdfWriter program drawing the same pages, one after the other in one round
# (compare figures of one round only), each in a process of its own on one
# core.
#   bench/rich/grouped_listing_bench.sh BUILD_DIR [N...]   (default N: 10000 50000 100000)
set -eu
build=${1:?usage: grouped_listing_bench.sh BUILD_DIR [N...]}
shift
[ $# -gt 0 ] || set -- 10000 50000 100000
for n in "$@"; do
    for mode in grouped raw-grouped; do
        taskset -c 0 "$build/bin/bench_rich_print" "$mode" "$n"
    done
done
