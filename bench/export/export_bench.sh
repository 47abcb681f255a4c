#!/bin/sh
# The HTML, RTF and XLSX exports (PDF beside them) of a generated report of
# N records, each export in a process of its own, sizes side by side.
#   bench/export/export_bench.sh BUILD_DIR [N...]   (default N: 12500 25000 50000)
set -eu
build=${1:?usage: export_bench.sh BUILD_DIR [N...]}
shift
[ $# -gt 0 ] || set -- 12500 25000 50000
for format in html rtf xlsx xlsx-pages pdf; do
    for n in "$@"; do
        "$build/bin/bench_export" "$format" "$n"
    done
done
