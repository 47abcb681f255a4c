#!/bin/sh
# The formatted-table printing benchmark: for each size, the report and the
# raw QPdfWriter program of both workloads, one after the other in one round
# (compare figures of one round only), each in a process of its own on one
# core.  The raw program draws the report's pages; a size where the page
# counts differ says so.
#   bench/rich/rich_print_bench.sh BUILD_DIR [N...]   (default N: 10000 50000 100000)
set -eu
build=${1:?usage: rich_print_bench.sh BUILD_DIR [N...]}
shift
[ $# -gt 0 ] || set -- 10000 50000 100000
. "$(dirname "$0")/side_by_side.sh"
for n in "$@"; do
    for mode in band repeat; do
        side_by_side "$build" "$mode" "$n"
    done
done
