#pragma once
// Look-ups over one exported grid: which cell covers a position, and the
// line of a segment.

#include "host/core/ExportGrid.h"
#include <unordered_map>

class TGridMap {
public:
    explicit TGridMap(const TExportGrid& grid);

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    // The cell covering (Column, Row), null for none; a cell reaching past
    // the grid is cut at its edge.
    const TGridCell* CellAt(int column, int row) const;
    // True when (Column, Row) is the top-left position of the cell there.
    bool StartsCell(int column, int row) const;
    // The line of segment (Column, Row, Vertical), null when none is drawn.
    const TGridLine* Segment(int column, int row, bool vertical) const;
    // The first drawn segment along one side of Cell (top to bottom, left to
    // right), null when none is.
    const TGridLine* LeftSide(const TGridCell& cell) const;
    const TGridLine* RightSide(const TGridCell& cell) const;
    const TGridLine* TopSide(const TGridCell& cell) const;
    const TGridLine* BottomSide(const TGridCell& cell) const;
    // The cell's spans cut at the grid's edges.
    int ColumnSpan(const TGridCell& cell) const;
    int RowSpan(const TGridCell& cell) const;

private:
    static long long Key(int column, int row, bool vertical)
    {
        return (static_cast<long long>(column) << 33) ^ (static_cast<long long>(row) << 1) ^ (vertical ? 1 : 0);
    }
    const TGridLine* FirstAlong(int column, int row, bool vertical, int count) const;

    const TExportGrid& m_grid;
    int m_columns;
    int m_rows;
    std::vector<int> m_cover;  // cell index per position, -1 for none
    std::unordered_map<long long, const TGridLine*> m_segments;
};
