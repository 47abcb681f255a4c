#!/usr/bin/env bash
# Peak memory of a data set over 100,000 and 1,000,000 rows, kept in memory
# (a budget larger than the rows) and with the program's budget (64 MB, the
# rest in a temporary file), side by side in one run.  With TABELLA_PG_HOST
# set (scripts/postgres-cluster run bench/data/rows_bench.sh) PostgreSQL too.
set -euo pipefail
bin=${TABELLA_BUILD_DIR:-build}/bin/bench_data_rows
kinds=(sqlite)
if [ -n "${TABELLA_PG_HOST:-}" ]; then kinds+=(postgres); fi
for kind in "${kinds[@]}"; do
  flag=""
  [ "$kind" = postgres ] && flag=--postgres
  for rows in 100000 1000000; do
    "$bin" "$rows" 100000 $flag
    "$bin" "$rows" $flag
  done
done
