#!/bin/sh
# Time and peak memory of `tabella render` on a generated list of N records
# (three memos per record on a master data band), exported to PDF.
#   bench/engine/cli_render_bench.sh BUILD_DIR [N...]   (default N: 1000 10000)
set -eu
build=${1:?usage: cli_render_bench.sh BUILD_DIR [N...]}
shift
[ $# -gt 0 ] || set -- 1000 10000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/list.tbr" <<'XML'
<?xml version="1.0"?>
<TfrxReport Version="1">
 <TfrxReportPage Name="Page1">
  <TfrxPageFooter Name="PageFooter1" Top="500" Width="718.11" Height="22.68">
   <TfrxMemoView Name="PageNumber" Left="642.52" Width="75.59" Height="18.9" HAlign="haRight" Text="[Page#]"/>
  </TfrxPageFooter>
  <TfrxMasterData Name="MasterData1" Top="100" Width="718.11" Height="20" DataSetName="Records">
   <TfrxMemoView Name="MemoId" Width="60" Height="20" DataSetName="Records" DataField="Id"/>
   <TfrxMemoView Name="MemoName" Left="70" Width="200" Height="20" DataSetName="Records" DataField="Name"/>
   <TfrxMemoView Name="MemoNotes" Left="280" Width="430" Height="20" DataSetName="Records" DataField="Notes"/>
  </TfrxMasterData>
 </TfrxReportPage>
</TfrxReport>
XML

for n in "$@"; do
    db="$work/records$n.db"
    sqlite3 "$db" "CREATE TABLE Records (Id INTEGER, Name TEXT, Notes TEXT);
      WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < $n)
      INSERT INTO Records SELECT i, 'Record number ' || i,
        'Notes of record ' || i || ', long enough to need a line of its own.' FROM c;"
    /usr/bin/time -f "$n records: %e s elapsed, %M KB peak resident" \
        "$build/bin/tabella" render "$work/list.tbr" -o "$work/list$n.pdf" \
        --db "$db" --dataset "Records=SELECT * FROM Records ORDER BY Id"
done
