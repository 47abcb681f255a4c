#pragma once
// A cell of a table grid.  The grid holds one cell per column and row (a
// grid cell, 1 x 1).  Merging adds a further cell (Merged) that spans a
// rectangle and hides the grid cells under it, so the anchor position of a
// merged cell holds two cells.  Each side of a cell lists the border
// segments along it, in order (top to bottom on the left and right sides,
// left to right on the top and bottom sides); the segments belong to the
// cell manager's segment list and are shared with the neighbouring cells.
//
// Position, span and flags are plain fields, as the streamed form and the
// drawing read them; only the cell manager changes them on a live grid.

#include "cells/CellBorder.h"
#include "host/core/Collection.h"

#include <QList>
#include <initializer_list>

class TCellList;
class TCellManager;

enum TCellSide { sdLeft, sdTop, sdRight, sdBottom, sdAll };

// A set of sides; the bit of a side is 1 << its ordinal value.
class TCellSides {
public:
    constexpr TCellSides() = default;
    constexpr TCellSides(std::initializer_list<TCellSide> sides)
    {
        for (const TCellSide side : sides)
            m_bits |= 1u << side;
    }
    constexpr bool Contains(TCellSide side) const { return (m_bits & (1u << side)) != 0; }
    constexpr unsigned Bits() const { return m_bits; }

private:
    unsigned m_bits = 0;
};

class TCell : public TCollectionItem {
    Q_OBJECT
public:
    explicit TCell(TCollection* collection);
    // Leaves the index of its cell list; the segments stay.
    ~TCell() override;

    TCellBorders BottomBorders;
    TCellBorders LeftBorders;
    TCellBorders RightBorders;
    TCellBorders TopBorders;
    int NumberOfColumns = 1;
    int NumberOfRows = 1;
    // Lies under a merged cell: neither drawn nor selectable.
    bool Hidden = false;
    int Column = -1;
    int Row = -1;
    // A merged cell added on top of the grid.
    bool Merged = false;

    // The manager of the owning cell list; none for a free-standing cell.
    TCellManager* Manager() const;
    TCellList* CellList() const;

    int LastColumn() const;
    int LastRow() const;
    bool Contains(int column, int row) const;
    bool IsFirstColumn() const { return Column == 0; }
    bool IsFirstRow() const { return Row == 0; }
    // The span reaches the grid's right (bottom) edge.
    bool IsLastColumn() const;
    bool IsLastRow() const;

    // Empties List, then appends the segments of the chosen sides in the
    // order left, top, right, bottom, each segment once; sdAll chooses all.
    void GetBorders(QList<TCellBorder*>& list, TCellSides sides) const;

    // For a merged cell.  Merge: collects the side lists anew from the outer
    // segments of the grid cells along the span and hides the segments
    // inside the span.  Not Merge: shows the segments inside the span again
    // and leaves the side lists.  Reads the grid cells through the manager
    // (an error when one is missing).
    void UpdateMergeBorders(bool merge);
    // For a merged cell (others: nothing): grows or shrinks the span, never
    // below 1, then UpdateMergeBorders(true).
    void ResizeSpan(int deltaColumns, int deltaRows);

    // From a TCell: position, span and flags, and the side lists rebound to
    // the segments at the same collection positions in this cell's own
    // manager's segment list (so that list must be copied first).
    void Assign(const TPersistent* source) override;
    // "Column", "Row" always; "NumberOfColumns", "NumberOfRows" above 1;
    // "Hidden", "Merged" when set; each side as a list of segment positions
    // in the manager's segment list, when not empty.
    void DefineProperties(TFiler& filer) override;

private:
    friend class TCellList;
    // Where the cell list's index holds this cell, and the next older cell
    // indexed at the same position.
    bool m_indexed = false;
    int m_indexedColumn = 0;
    int m_indexedRow = 0;
    TCell* m_olderAtPosition = nullptr;
};
