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

class TRichTableViewCellManager;

struct TCrossCellLook {
    TColor Color = clWhite;
    bool Bold = false;
    TfrxHAlign HAlign = haLeft;
};

struct TCrossTabLayout {
    TCrossTabFields Fields;
    QString TotalRowCaption = QStringLiteral("Итого");
    QString TotalColumnCaption = QStringLiteral("Итого");
    TCrossCellLook Header{RGBColor(221, 230, 242), true, haCenter};
    TCrossCellLook Total{RGBColor(238, 238, 238), true, haRight};
    TCrossCellLook Value{clWhite, false, haRight};
    double MinColumnWidth = 30;
    double MaxColumnWidth = 200;
    double RowHeight = 20;
    double TextPadding = 8; // left and right margins together
};

// The width of a text in report units, bold or not.
using TCrossTextWidth = std::function<double(const QString& text, bool bold)>;

struct TCrossTabGridShape {
    int HeaderColumns = 0;
    int HeaderRows = 0;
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
