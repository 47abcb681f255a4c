#!/bin/sh
# Compares what two builds of tabella print: the demo reports and the
# printing workload, each rendered by both to PDF and to the text dump; the
# PDFs are compared through `pdftotext -bbox` (every word, its page and its
# box) and their page counts, the dumps line by line.  Prints one line per
# output and a diff excerpt for each difference; exits 1 when any differ.
#   bench/print/output_check.sh OLD_TABELLA NEW_TABELLA [RECORDS]   (default 2000)
# The workload comes from bench_print beside NEW_TABELLA; the demo reports
# use the sample database beside it (build/demo/demo.db).
set -u
old=${1:?usage: output_check.sh OLD_TABELLA NEW_TABELLA [RECORDS]}
new=${2:?usage: output_check.sh OLD_TABELLA NEW_TABELLA [RECORDS]}
records=${3:-2000}
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(dirname "$new")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
: "${TABELLA_DEMO_DB:=$bin/../demo/demo.db}"
export TABELLA_DEMO_DB

"$bin/bench_print" --write-only --work "$work" --records "$records" || exit 2

status=0
compare() {  # NAME REPORT ARGS...
    name=$1; shift
    for kind in old new; do
        eval prog=\$$kind
        "$prog" render "$@" -o "$work/$name.$kind.pdf" > /dev/null 2> "$work/$name.$kind.err" || {
            echo "$name: the $kind build failed: $(cat "$work/$name.$kind.err")"; status=1; return; }
        "$prog" render "$@" -o "$work/$name.$kind.txt" > /dev/null 2>&1
        pdftotext -bbox "$work/$name.$kind.pdf" - | grep -v '<meta' > "$work/$name.$kind.bbox"
    done
    pages_old=$(pdfinfo "$work/$name.old.pdf" | awk '/^Pages:/ {print $2}')
    pages_new=$(pdfinfo "$work/$name.new.pdf" | awk '/^Pages:/ {print $2}')
    same=yes
    if [ "$pages_old" != "$pages_new" ]; then
        echo "$name: $pages_old pages before, $pages_new after"; same=no
    fi
    if ! cmp -s "$work/$name.old.bbox" "$work/$name.new.bbox"; then
        echo "$name: the words or their boxes differ:"; same=no
        diff "$work/$name.old.bbox" "$work/$name.new.bbox" | head -8
    fi
    if ! cmp -s "$work/$name.old.txt" "$work/$name.new.txt"; then
        echo "$name: the text dumps differ:"; same=no
        diff "$work/$name.old.txt" "$work/$name.new.txt" | head -8
    fi
    if [ $same = yes ]; then
        echo "$name: same ($pages_new pages, $(grep -c '<word' "$work/$name.new.bbox") words)"
    else
        status=1
    fi
}

for report in "$here"/demo/reports/*.tbr; do
    compare "$(basename "$report" .tbr)" "$report" --demo-data
done
for variant in table memo repeat memos; do
    compare "$variant-$records" "$work/$variant.tbr" --db "$work/records$records.db"
done
exit $status
