#pragma once
// The text table the export tests describe: three columns of 50, 80 and 120
// and two rows of 20 and 30 at Left, Top.

#include "table/TableView.h"

inline void SetUpThreeByTwo(TfrxTableView& table, double left, double top)
{
    table.SetBounds(left, top, 250, 50);
    table.SetColumnCount(3);
    table.SetRowCount(2);
    table.Columns().SetSize(0, 50);
    table.Columns().SetSize(1, 80);
    table.Columns().SetSize(2, 120);
    table.Rows().SetSize(0, 20);
    table.Rows().SetSize(1, 30);
}
