#!/bin/sh
# The grouped listing benchmark: for each size the report and the raw
# QPdfWriter program drawing the same pages, one after the other in one round
# (compare figures of one round only), each in a process of its own on one
# core; a size where the page counts differ says so.
#   bench/rich/grouped_listing_bench.sh BUILD_DIR [N...]   (default N: 10000 50000 100000)
set -eu
build=${1:?usage: grouped_listing_bench.sh BUILD_DIR [N...]}
shift
[ $# -gt 0 ] || set -- 10000 50000 100000
. "$(dirname "$0")/side_by_side.sh"
for n in "$@"; do
    side_by_side "$build" grouped "$n"
done
