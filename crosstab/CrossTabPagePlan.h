#pragma once
// Splits a cross-tab grid that is too wide or too high for a page into
// pieces: each piece prints a range of body rows and body columns with the
// header rows and header columns repeated.

#include <QObject>
#include <utility>
#include <vector>

namespace CrossTabEnums {
Q_NAMESPACE
enum TCrossPageOrder { poDownThenAcross, poAcrossThenDown };
Q_ENUM_NS(TCrossPageOrder)
} // namespace CrossTabEnums
using namespace CrossTabEnums;

struct TCrossPagePiece {
    int FirstRow = 0; // body rows and columns, grid indices, inclusive
    int LastRow = 0;
    int FirstColumn = 0;
    int LastColumn = 0;
    bool operator==(const TCrossPagePiece&) const = default;
};

// Consecutive ranges [first, last] of Sizes from First on, each as many as
// fit into Room, one at least.
std::vector<std::pair<int, int>> CrossTabBands(const std::vector<double>& sizes, int first, double room);

// Widths and Heights cover the whole grid, headers first; a body column or
// row wider than the room left by the headers gets a piece of its own.
std::vector<TCrossPagePiece> PlanCrossTabPages(const std::vector<double>& widths, const std::vector<double>& heights,
                                               int headerColumns, int headerRows, double pageWidth,
                                               double pageHeight, TCrossPageOrder order);
