#!/bin/sh
# The formatted-table printing benchmark: for each size, the report and the
# raw QPdfWriter program of both workloads, one after the other in one round
# (compare figures of one round only), each in a process of its own on one
# core.
#   bench/rich/rich_print_bench.sh BUILD_DIR [N...]   (default N: 10000 50000 100000)
set -eu
build=${1:?usage: rich_bench.sh BUILD_DIR [N...]}
shift
[ $# -gt 0 ] || set -- 10000 50000 100000
for n in "$@"; do
    for mode in band raw-band repeat raw-repeat; do
        taskset -c 0 "$build/bin/bench_rich_print" "$mode" "$n"
    done
done
