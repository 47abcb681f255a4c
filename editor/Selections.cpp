/*
 * Reduces the picked cells to one rectangle, counting every position a merged cell spans.
 */
#include "editor/Selections.h"

#include <algorithm>

TGridRect TSelectedCells::GetBounds() const
{
    TGridRect bounds;
    bool first = true;
    for (const TRichTableViewCell* cell : List()) {
        const int lastColumn = cell->Column + cell->NumberOfColumns - 1;
        const int lastRow = cell->Row + cell->NumberOfRows - 1;
        // The first cell replaces the empty default, whose 0, 0 would otherwise win every minimum
        // and pin the rectangle to the corner.
        if (first) {
            bounds = {cell->Column, cell->Row, lastColumn, lastRow};
            first = false;
            continue;
        }
        bounds.Left = std::min(bounds.Left, cell->Column);
        bounds.Top = std::min(bounds.Top, cell->Row);
        bounds.Right = std::max(bounds.Right, lastColumn);
        bounds.Bottom = std::max(bounds.Bottom, lastRow);
    }
    return bounds;
}
