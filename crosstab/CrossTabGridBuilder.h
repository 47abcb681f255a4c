#pragma once
// Lays an aggregated cross-tab out as a formatted table: header rows of the
// column fields (nested values merged across the columns they head), header
// columns of the row fields (merged down the rows they head), a row of cell
// field captions when there are several, the total row and column, and the
// values.  Columns take the width of their widest text within limits.

#include "crosstab/CrossTabAggregator.h"
#include "host/base/Color.h"
#include "host/base/Enums.h"

#include <functional>
#include <vector>

class TRichTableViewCell;
class TRichTableViewCellManager;

// The lines a look draws round its cells (the values of TRichBorderParams).
struct TCrossBorderLine {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int Width = 1;
    bool Visible = true;
    bool Double = false;
    TPenMode Mode = pmCopy;
    bool operator==(const TCrossBorderLine&) const = default;
};

// How a kind of cell looks: the formatted cell's fill, font and alignment,
// and, with OwnBorders, the lines round each such cell (otherwise the
// table's inner and outer lines).  A cell has a font of its own only when
// both FontName and FontSize are set; otherwise the table's font with
// FontStyles.
struct TCrossCellLook {
    TColor Color = clWhite;
    TFontStyles FontStyles;
    TfrxHAlign HAlign = haLeft;
    TfrxVAlign VAlign = vaCenter;
    QString FontName;
    int FontSize = 0;
    TColor FontColor = clBlack;
    bool OwnBorders = false;
    TCrossBorderLine Border;

    bool Bold() const { return FontStyles.testFlag(fsBold); }
    bool operator==(const TCrossCellLook&) const = default;
};

inline TCrossCellLook CrossCellLook(TColor color, TFontStyles styles, TfrxHAlign hAlign)
{
    TCrossCellLook look;
    look.Color = color;
    look.FontStyles = styles;
    look.HAlign = hAlign;
    return look;
}

// Puts a look on a cell: fill, font, alignment, and its lines when it has
// its own.
void ApplyCrossCellLook(TRichTableViewCell& cell, const TCrossCellLook& look);

struct TCrossTabLayout {
    TCrossTabFields Fields;
    QString TotalRowCaption = QStringLiteral("Итого");
    QString TotalColumnCaption = QStringLiteral("Итого");
    TCrossCellLook Header = CrossCellLook(RGBColor(221, 230, 242), TFontStyles(fsBold), haCenter);
    TCrossCellLook Total = CrossCellLook(RGBColor(238, 238, 238), TFontStyles(fsBold), haRight);
    TCrossCellLook Value = CrossCellLook(clWhite, TFontStyles(), haRight);
    double MinColumnWidth = 30;
    double MaxColumnWidth = 200;
    double RowHeight = 20;
    double TextPadding = 8; // left and right margins together
};

// The width of a text in report units in the font of a look.
using TCrossTextWidth = std::function<double(const QString& text, const TCrossCellLook& look)>;

struct TCrossTabGridShape {
    int HeaderColumns = 0;
    int HeaderRows = 0;
    // The look of the cell starting at each position (row by row), none for
    // positions a merged cell covers; they point into the layout built from.
    std::vector<const TCrossCellLook*> Looks;
    const TCrossCellLook* LookAt(int column, int row, int columns) const
    {
        return Looks[size_t(row) * size_t(columns) + size_t(column)];
    }
};

// An aggregate's caption ("Сумма").
QString CrossAggregateName(TCrossAggregate aggregate);
// A cell field's caption: the aggregate and the field ("Сумма Length").
QString CrossCellFieldCaption(const TCrossCellField& field);

// Two sample values of each header field ("Category 1", "Category 2") and a
// 1 in each crossing: what a layout looks like before there is data.
CrossTabResult CrossTabSampleResult(const TCrossTabFields& fields, const TCrossTotals& totals);

TCrossTabGridShape BuildCrossTabGrid(const CrossTabResult& result, const TCrossTabLayout& layout,
                                     const TCrossTextWidth& textWidth, TRichTableViewCellManager& grid);

// The design-time picture of a layout: each header field once, its name in
// brackets as its value ("[Category]"), and placeholders ("…") where the
// aggregates and totals will be.
TCrossTabGridShape BuildCrossTabSampleGrid(const TCrossTabLayout& layout, const TCrossTotals& totals,
                                           const TCrossTextWidth& textWidth, TRichTableViewCellManager& grid);
