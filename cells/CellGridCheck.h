#pragma once
// The check of a cell model against the grid invariants of CellManager.h.

#include <QList>
#include <QString>

class TCell;
class TCellManager;

enum class TCellGridCheck {
    // What the grid operations build on: cells, spans and their Hidden
    // flags, side lists, the segment list and both indexes.  A cell that
    // spans several grid cells without the Merged flag counts as a merged
    // cell.
    Structure,
    // Structure, and: the segments inside merged cells are Hidden and no
    // others are (inside a spanning cell without the Merged flag either is
    // accepted), and the size lists have one entry per column and row.
    Full,
};

// Empty when Manager's model passes the check, else what breaks first.
// SpanningWithoutMerged, when given, receives the spanning cells that lack
// the Merged flag.  Linear in the size of the model.
QString CellGridFault(const TCellManager& manager, TCellGridCheck check = TCellGridCheck::Full,
                      QList<TCell*>* spanningWithoutMerged = nullptr);
