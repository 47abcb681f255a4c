# side_by_side BUILD_DIR MODE N: the report of MODE, then its raw QPdfWriter
# program, on core 0; their lines, and a warning when they drew different
# numbers of pages (the raw program is meant to draw the report's pages).
side_by_side() {
    report=$(taskset -c 0 "$1/bin/bench_rich_print" "$2" "$3")
    raw=$(taskset -c 0 "$1/bin/bench_rich_print" "raw-$2" "$3")
    printf '%s\n%s\n' "$report" "$raw"
    pages() { echo "$1" | sed -n 's/.* \([0-9][0-9]*\) pages:.*/\1/p'; }
    if [ "$(pages "$report")" != "$(pages "$raw")" ]; then
        echo "  $2 $3: the raw program drew $(pages "$raw") pages, the report $(pages "$report")"
    fi
}
