#include "host/core/ExportGrid.h"
#include "host/base/Rounding.h"
#include "host/core/Frame.h"
#include <algorithm>
#include <numeric>

double TExportGrid::Width() const
{
    return std::accumulate(columnWidths.begin(), columnWidths.end(), 0.0);
}

double TExportGrid::Height() const
{
    return std::accumulate(rowHeights.begin(), rowHeights.end(), 0.0);
}

double TExportGrid::ColumnLine(int c) const
{
    return left + std::accumulate(columnWidths.begin(), columnWidths.begin() + c, 0.0);
}

double TExportGrid::RowLine(int r) const
{
    return top + std::accumulate(rowHeights.begin(), rowHeights.begin() + r, 0.0);
}

TGridLine FrameLine(const TfrxFrame& frame)
{
    TGridLine line;
    line.color = frame.Color();
    line.width = std::max(1, Round(frame.Width()));
    line.style = FramePenStyle(frame.Style());
    return line;
}
