/*
 * Checks how an aggregated cross-tab becomes a grid of merged cells, and how a grid too big for a
 * page is cut into pieces. The grid tests follow one path: fixed records go through an aggregator,
 * the result and a layout go to BuildCrossTabGrid, and the filled grid is compared as text or cell
 * by cell. Text widths come from a made-up measure, so no expected width depends on installed
 * fonts. The page plan test needs no records, just column widths and row heights.
 */
#include "crosstab/CrossTabGridBuilder.h"
#include "crosstab/CrossTabPagePlan.h"
#include "rich/RichTableViewCell.h"
#include "rich/RichTableViewCellManager.h"

#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// QString, the global one; inside the unnamed namespace below it would not be found.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// ------------------------------------------------------------------ layout

struct Record {
    const char* area;
    const char* kind;
    const char* year;
    const char* size;
};

const Record kRecords[] = {
    {"North", "Fish", "2020", "3"}, {"North", "Eel", "2020", "4"}, {"North", "Fish", "2021", "5"},
    {"South", "Fish", "2021", "6"},
};

// Feeds each record to an aggregator under the given fields: one key per row field, one per column
// field and one value per cell field, in the order of the fields.
CrossTabResult Aggregate(const TCrossTabFields& fields)
{
    CrossTabAggregator aggregator(fields);
    for (const Record& record : kRecords) {
        const auto field = [&](const QString& name) {
            // A name other than Area or Kind yields the year, so a misspelt field passes as Year
            // instead of failing.
            return QString::fromUtf8(name == u"Area" ? record.area : name == u"Kind" ? record.kind : record.year);
        };
        std::vector<QString> rows, columns;
        std::vector<std::optional<QString>> values;
        for (const auto& f : fields.RowFields)
            rows.push_back(field(f.FieldName));
        for (const auto& f : fields.ColumnFields)
            columns.push_back(field(f.FieldName));
        // The value is the size whatever field the cell names; a count over Year therefore counts
        // sizes, which gives the same number because every record has one.
        for (size_t i = 0; i < fields.CellFields.size(); ++i)
            values.emplace_back(QString::fromUtf8(record.size));
        aggregator.AddRecord(rows, columns, values);
    }
    return aggregator.Result({});
}

// One line per grid row: each shown cell as its text with "[columns x rows]"
// when merged, each covered position as "^".
QString Dump(const TRichTableViewCellManager& grid)
{
    QStringList lines;
    for (int row = 0; row < grid.RowCount(); ++row) {
        QStringList line;
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            auto* cell = qobject_cast<TRichTableViewCell*>(grid.GetCell(column, row, cfAny));
            if (cell->Hidden) {
                line << QStringLiteral("^");
                continue;
            }
            QString text = cell->Text;
            if (cell->NumberOfColumns > 1 || cell->NumberOfRows > 1)
                text += QStringLiteral("[%1x%2]").arg(cell->NumberOfColumns).arg(cell->NumberOfRows);
            line << text;
        }
        lines << line.join(u'|');
    }
    return lines.join(u'\n');
}

// Six units a character, seven in bold, so expected widths can be worked out by hand.
TCrossTextWidth CharWidths()
{
    return [](const QString& text, const TCrossCellLook& look) { return text.size() * (look.Bold() ? 7.0 : 6.0); };
}

TEST(CrossTabGridTest, NestedHeadersMergeOverWhatTheyHead)
{
    struct Case {
        const char* name;
        TCrossTabFields fields;
        const char* grid;
    };
    const TCrossCellField sum{QStringLiteral("Size"), caSum, {}};
    const TCrossCellField count{QStringLiteral("Size"), caCount, {}};
    const TCrossCellField other{QStringLiteral("Year"), caCount, {}};
    // North Fish gives 3 + 5 = 8 and the year 2020 gives 3 + 4 = 7; Eel has no record for 2021, so
    // that crossing stays empty rather than 0. In the second case North has two years and South
    // one; with two aggregates under each year they span 4 and 2 columns.
    const Case cases[] = {
        {"nested rows merge down, totals across the header columns",
         {{{QStringLiteral("Area")}, {QStringLiteral("Kind")}}, {{QStringLiteral("Year")}}, {sum}},
         "Area|Kind|2020|2021|Итого\n"
         "North[1x2]|Eel|4||4\n"
         "^|Fish|3|5|8\n"
         "South|Fish||6|6\n"
         "Итого[2x1]|^|7|11|18"},
        {"nested columns merge across, two aggregates of one field under each value",
         {{{QStringLiteral("Kind")}}, {{QStringLiteral("Area")}, {QStringLiteral("Year")}}, {sum, count}},
         "[1x2]|North[4x1]|^|^|^|South[2x1]|^|Итого[2x2]|^\n"
         "^|2020[2x1]|^|2021[2x1]|^|2021[2x1]|^|^|^\n"
         "Kind|Сумма|Количество|Сумма|Количество|Сумма|Количество|Сумма|Количество\n"
         "Eel|4|1|||||4|1\n"
         "Fish|3|1|5|1|6|1|14|3\n"
         "Итого|7|2|5|1|6|1|18|4"},
        {"cell fields over different fields name them",
         {{{QStringLiteral("Area")}}, {}, {sum, other}},
         "Area|Сумма Size|Количество Year\n"
         "North|12|3\n"
         "South|6|1\n"
         "Итого|18|4"},
    };
    for (const Case& c : cases) {
        TRichTableViewCellManager grid;
        TCrossTabLayout layout;
        layout.Fields = c.fields;
        BuildCrossTabGrid(Aggregate(c.fields), layout, CharWidths(), grid);
        EXPECT_EQ(Dump(grid), QString::fromUtf8(c.grid)) << c.name;
    }
}

TEST(CrossTabGridTest, ColumnsTakeTheirWidestTextWithinLimitsAndLooksFollowTheLayout)
{
    const TCrossTabFields fields{{{QStringLiteral("Kind")}}, {{QStringLiteral("Year")}}, {{QStringLiteral("Size"), caSum, {}}}};
    TCrossTabLayout layout;
    layout.Fields = fields;
    layout.MinColumnWidth = 20;
    layout.MaxColumnWidth = 40;
    layout.TextPadding = 4;
    layout.TotalColumnCaption = QStringLiteral("A long total caption");
    TRichTableViewCellManager grid;
    const TCrossTabGridShape shape = BuildCrossTabGrid(Aggregate(fields), layout, CharWidths(), grid);
    EXPECT_EQ(shape.HeaderColumns, 1);
    EXPECT_EQ(shape.HeaderRows, 1);
    // "Kind" bold 28 + 4; "2020" bold 28 + 4; "Итого" has room; the caption is cut to the maximum.
    EXPECT_DOUBLE_EQ(grid.Columns().GetSize(0), 32);
    EXPECT_DOUBLE_EQ(grid.Columns().GetSize(1), 32);
    // Column 3 holds the total caption: 20 characters at 6 or 7 each are far over the limit, so
    // the width stops at 40.
    EXPECT_DOUBLE_EQ(grid.Columns().GetSize(3), 40);

    const auto cell = [&](int column, int row) { return qobject_cast<TRichTableViewCell*>(grid.GetCell(column, row, cfAny)); };
    EXPECT_EQ(cell(1, 0)->Color, layout.Header.Color);
    EXPECT_TRUE(cell(1, 0)->FontStyles.testFlag(fsBold));
    EXPECT_EQ(cell(1, 1)->HAlign, haRight);
    EXPECT_FALSE(cell(1, 1)->FontStyles.testFlag(fsBold));
    // The rows are header, Eel, Fish and total, and column 3 is the total column: this is the
    // total of a row, the next check the total under 2020.
    EXPECT_EQ(cell(3, 1)->Color, layout.Total.Color);
    EXPECT_EQ(cell(1, 3)->Color, layout.Total.Color);
}

// -------------------------------------------------------------- page plan

TEST(CrossTabPagePlanTest, PiecesRepeatHeadersAndFollowTheOrder)
{
    // One header column of 30 and four body columns of 40; one header row of
    // 10 and five body rows of 20.  A page of 120 x 50 takes two body
    // columns and two body rows beside the headers.
    const std::vector<double> widths{30, 40, 40, 40, 40};
    const std::vector<double> heights{10, 20, 20, 20, 20, 20};
    struct Case {
        const char* name;
        double pageWidth;
        double pageHeight;
        TCrossPageOrder order;
        // A piece is first row, last row, first column, last column, both ends included and
        // counted over the whole grid, so body cells start at 1, after the headers.
        std::vector<TCrossPagePiece> pieces;
    };
    // A height of 70 leaves 60 under the header, three rows of 20, so the five rows split into 3
    // and 2. A width of 50 leaves 20 beside the header, less than a column of 40, yet each piece
    // takes one column; otherwise the plan could not advance.
    const Case cases[] = {
        {"all fits", 1000, 1000, poDownThenAcross, {{1, 5, 1, 4}}},
        {"down then across", 120, 50, poDownThenAcross,
         {{1, 2, 1, 2}, {3, 4, 1, 2}, {5, 5, 1, 2}, {1, 2, 3, 4}, {3, 4, 3, 4}, {5, 5, 3, 4}}},
        {"across then down", 120, 50, poAcrossThenDown,
         {{1, 2, 1, 2}, {1, 2, 3, 4}, {3, 4, 1, 2}, {3, 4, 3, 4}, {5, 5, 1, 2}, {5, 5, 3, 4}}},
        {"rows only", 1000, 70, poAcrossThenDown, {{1, 3, 1, 4}, {4, 5, 1, 4}}},
        {"a column wider than the room still gets a piece", 50, 1000, poDownThenAcross,
         {{1, 5, 1, 1}, {1, 5, 2, 2}, {1, 5, 3, 3}, {1, 5, 4, 4}}},
    };
    for (const Case& c : cases) {
        const auto pieces = PlanCrossTabPages(widths, heights, 1, 1, c.pageWidth, c.pageHeight, c.order);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.name;
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(pieces[i], c.pieces[i]) << c.name << " piece " << i << ": rows " << pieces[i].FirstRow << "-"
                                              << pieces[i].LastRow << " columns " << pieces[i].FirstColumn << "-"
                                              << pieces[i].LastColumn;
    }
}

} // namespace
