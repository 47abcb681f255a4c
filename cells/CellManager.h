#pragma once
// The cell manager keeps a table's cell model consistent: one grid cell per
// column and row, the border segments they share, the merged cells and the
// grid cells hidden under them, and the column and row size lists.  Every
// change of the model's shape goes through it.  After each of the grid
// operations (the count setters, insertions, deletions, merging and
// unmerging) these hold:
//  1. exactly one grid cell (not Merged) at every position of the grid and
//     none elsewhere;
//  2. a grid cell's sides hold one segment each, left (c, r, vertical), top
//     (c, r, horizontal), right (c+1, r, vertical), bottom (c, r+1,
//     horizontal), each held once by the segment list and shared by the
//     neighbours;
//  3. merged cells span at least two grid cells inside the grid and do not
//     overlap; exactly the grid cells under them are Hidden; a merged cell's
//     sides list the outer segments of the grid cells along its edges; the
//     segments strictly inside a merged cell, and no others, are Hidden;
//  4. the size lists have one entry per column and per row.
//
// A model that comes from elsewhere (read from a stream, copied, changed
// through the lists directly) is checked before the next grid operation
// changes it; a model that breaks 1-3 is refused with an error and left as
// it is.  A stored cell that spans several grid cells but lacks the Merged
// flag is accepted as a merged cell: loading and writing keep it as it is,
// and the first grid operation that changes the model flags it Merged.
//
// CreateCell, RemoveCell, ShiftCells and ResizeMergedCells are the single
// steps the grid operations are made of; called on their own they do not
// restore the invariants (the next grid operation checks the model again).

#include "cells/CellBorder.h"
#include "cells/CellList.h"
#include "cells/CellSizeList.h"
#include "host/core/Collection.h"

#include <QSet>
#include <memory>

class TFiler;
struct TGridAxis;

class TCellManager {
public:
    // Uses the given size lists, or creates and owns empty ones.
    explicit TCellManager(TCellSizeList* columns = nullptr, TCellSizeList* rows = nullptr);
    virtual ~TCellManager();
    TCellManager(const TCellManager&) = delete;
    TCellManager& operator=(const TCellManager&) = delete;

    // The item classes of the two lists: consulted whenever a cell or a
    // segment is made, so a derived manager's override applies to every
    // item.  They must make TCell and TCellBorder items (or derived ones)
    // and depend on nothing but the class.
    virtual TCollection::ItemFactory CellClass() const;
    virtual TCollection::ItemFactory BorderClass() const;

    TCellBorderList& Borders() { return *m_borders; }
    const TCellBorderList& Borders() const { return *m_borders; }
    TCellList& Cells() { return *m_cells; }
    const TCellList& Cells() const { return *m_cells; }
    int ColumnCount() const { return m_columnCount; }
    int RowCount() const { return m_rowCount; }
    TCellSizeList& Columns() { return *m_columns; }
    const TCellSizeList& Columns() const { return *m_columns; }
    TCellSizeList& Rows() { return *m_rows; }
    const TCellSizeList& Rows() const { return *m_rows; }
    bool OwnsColumns() const { return m_ownColumns != nullptr; }
    bool OwnsRows() const { return m_ownRows != nullptr; }

    // Cells().GetCell: the error "Неверные индексы ячейки (column, row)"
    // when no cell at the position passes Filter.
    TCell* GetCell(int column, int row, TCellFindMode filter) const;

    // Counts, sizes, segments, then cells (which rebind to the copied
    // segments by position) of Source.
    void CopyFrom(const TCellManager& source);

    // Grow or shrink the grid at its right (bottom) edge.  A merged cell
    // across the new edge is replaced by a fresh one over the part that
    // stays (none when one grid cell stays).
    void SetColumnCount(int count);
    void SetRowCount(int count);

    // The grid cell at the position, with its segments (found or new).
    TCell* CreateCell(int column, int row);
    // A merged cell is dissolved; another cell is removed, with (when
    // DeleteBorders) the segments of each side that lies on the grid's edge
    // or has no cell beyond it.
    void RemoveCell(TCell* cell, bool deleteBorders);
    // Moves cells and segments at or beyond FromColumn (FromRow) by the deltas.
    void ShiftCells(int fromColumn, int fromRow, int deltaColumns, int deltaRows);
    // Resizes the merged cells whose span contains the column (row);
    // dissolves those left 1 x 1.
    void ResizeMergedCells(int column, int row, int deltaColumns, int deltaRows);

    // Count new columns (rows) before Index.  The new lines' leading
    // segments copy the line they were inserted at; a merged cell that the
    // insertion point lies inside grows over them, one anchored at or after
    // Index moves.
    void InsertColumns(int index, int count, double width);
    void InsertRows(int index, int count, int height);
    // Deletes Count columns (rows) from Index on, as that many single
    // deletions at Index: merged cells lose the deleted part of their span
    // (dissolved when one grid cell remains) and those beyond move.
    void DeleteColumns(int index, int count);
    void DeleteRows(int index, int count);

    // One merged cell over the rectangle (inclusive grid coordinates),
    // widened to take in every merged cell it overlaps; merged cells inside
    // it are dissolved first.  None for a single cell or an empty
    // rectangle.  The new cell starts with its class's defaults.
    TCell* MergeCells(int left, int top, int right, int bottom);
    // Dissolves the merged cell anchored at the position, if there is one.
    void UnmergeCell(int column, int row);
    // Dissolves the merged cells anchored inside the rectangle.
    void UnmergeCells(int left, int top, int right, int bottom);

private:
    friend class TCell;
    friend class TCellList;
    friend class TGridChange;
    friend struct TGridAxis;
    class TBorderList;

    // The lists changed outside a grid operation.
    void ModelChangedOutside();
    // Checks a model that changed outside (an error when it is broken) and
    // returns the spanning cells that lack the Merged flag.
    QList<TCell*> VerifiedModel();
    // Flags those cells Merged and hides the segments inside them.
    void AdoptSpanningCells(const QList<TCell*>& cells);
    // Takes the segments freed since the last call out of every side list.
    void DropFreedSegments();

    TCell* GridCell(int column, int row) const { return GetCell(column, row, cfNotMerged); }
    void SetCount(const TGridAxis& axis, int count);
    void InsertLines(const TGridAxis& axis, int index, int count, double size);
    void DeleteLines(const TGridAxis& axis, int index, int count);
    void DeleteLine(const TGridAxis& axis, int index);
    TCell* Merge(int left, int top, int right, int bottom);
    void Unmerge(int column, int row);
    void UnmergeInside(int left, int top, int right, int bottom);

    std::unique_ptr<TCellSizeList> m_ownRows;
    std::unique_ptr<TCellSizeList> m_ownColumns;
    std::unique_ptr<TCellBorderList> m_borders;
    std::unique_ptr<TCellList> m_cells;
    int m_columnCount = 0;
    TCellSizeList* m_columns;
    int m_rowCount = 0;
    TCellSizeList* m_rows;

    // Depth of the grid operations and steps under way; changes to the
    // lists inside them are the manager's own.
    int m_changing = 0;
    // The model is known to satisfy the invariants (no unchecked change since).
    bool m_trusted = true;
    // Segments freed since the last DropFreedSegments.  Replacing the
    // segment list (reading, copying) frees segments that cells still
    // name; no side list may keep them.
    QSet<const TCellBorder*> m_freedBorders;
};

// Defines "Borders" and then "Cells" (each written when not empty) for an
// object whose cell model is Manager's.
void DefineBordersAndCells(TFiler& filer, TCellManager& manager);
