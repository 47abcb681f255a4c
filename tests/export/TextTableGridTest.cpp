// The text table described as grids for the exports: what its DrawView
// would draw, as column widths, cells and line segments.

#include "../table/TableTestSupport.h"
#include "ExportFixtures.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/RtfExport.h"
#include <set>

namespace {

// Asks the table for its grids directly, mostly without preparing a report. The handler answers
// each cell with its column and row, so the text "2-1" shows that column 2, row 1 reached the
// right cell.
class TextTableGrid : public TableFixture {
protected:
    TextTableGrid()
    {
        SetUpThreeByTwo(*table, 40, 30);
        On(QStringLiteral("Text"), [](QVariantList& p) {
            p[3] = QStringLiteral("%1-%2").arg(p[1].toInt()).arg(p[2].toInt());
        });
        table->SetOnGetCellText(QStringLiteral("Text"));
    }

    // The offsets differ from each other and from zero, so mixing up x and y or dropping one
    // shows: 40 + 10 and 30 + 20 are the 50 and 50 expected later. With content false, only
    // positions are asked for.
    std::vector<TExportGrid> Grids(bool content = true)
    {
        TGridRequest request;
        request.offsetX = 10;
        request.offsetY = 20;
        request.content = content;
        return table->ExportGrids(request);
    }

    // The pointer leads into the grid, so callers keep the grid in a variable of their own. Null
    // means that no cell starts at this position.
    static const TGridCell* CellOf(const TExportGrid& grid, int column, int row)
    {
        for (const TGridCell& cell : grid.cells)
            if (cell.column == column && cell.row == row)
                return &cell;
        return nullptr;
    }

    // For a vertical segment the column is the line's number, 0 to 3 with three columns; for a
    // horizontal one the row is, 0 to 2 with two rows. The first match is returned, null if the
    // line is not drawn there.
    static const TGridSegment* SegmentOf(const TExportGrid& grid, int column, int row, bool vertical)
    {
        for (const TGridSegment& segment : grid.segments)
            if (segment.column == column && segment.row == row && segment.vertical == vertical)
                return &segment;
        return nullptr;
    }
};

TEST_F(TextTableGrid, DescribesTheDrawnGridWithItsTextsAndLines)
{
    table->InnerBorders()->SetStyle(psDot);
    table->InnerBorders()->SetWidth(2);
    table->InnerBorders()->SetColor(clRed);
    table->OuterBorders()->SetWidth(3);
    const std::vector<TExportGrid> grids = Grids();
    ASSERT_EQ(grids.size(), 1u);
    const TExportGrid& grid = grids[0];
    // Where DrawView at these offsets puts the table's first line.
    EXPECT_DOUBLE_EQ(grid.left, 50);
    EXPECT_DOUBLE_EQ(grid.top, 50);
    EXPECT_EQ(grid.columnWidths, (std::vector<double>{50, 80, 120}));
    EXPECT_EQ(grid.rowHeights, (std::vector<double>{20, 30}));
    ASSERT_EQ(grid.cells.size(), 6u);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const TGridCell* cell = CellOf(grid, c, r);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->text, QStringLiteral("%1-%2").arg(c).arg(r));
            EXPECT_EQ(cell->fill, clWhite);  // the table's background
        }
    // Outer: 3 + 3 horizontal, 2 + 2 vertical; inner: 2 lines of 2 and 1 of 3.
    EXPECT_EQ(grid.segments.size(), 17u);
    const TGridSegment* inner = SegmentOf(grid, 1, 0, true);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->line, (TGridLine{clRed, 2, psDot, pmCopy, false}));
    const TGridSegment* outer = SegmentOf(grid, 3, 1, true);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->line, (TGridLine{clBlack, 3, psSolid, pmCopy, false}));
}

TEST_F(TextTableGrid, LinesThatAreNotDrawnHaveNoSegments)
{
    struct Case {
        bool outerVisible;
        TPenStyle outerStyle;
        bool innerVisible;
        TPenStyle innerStyle;
        size_t segments;
    };
    // The outer lines make up 10 segments and the inner ones 7, so each count tells which group is
    // there. A line with the style psClear has to vanish just as an invisible one does.
    const Case cases[] = {
        {true, psSolid, true, psSolid, 17},   {false, psSolid, true, psDash, 7},
        {true, psDashDot, false, psSolid, 10}, {true, psClear, true, psClear, 0},
        {false, psSolid, false, psSolid, 0},
    };
    for (const Case& c : cases) {
        // All four settings are made in every round, because the same table goes through all cases
        // and would keep those of the case before.
        table->OuterBorders()->SetVisible(c.outerVisible);
        table->OuterBorders()->SetStyle(c.outerStyle);
        table->InnerBorders()->SetVisible(c.innerVisible);
        table->InnerBorders()->SetStyle(c.innerStyle);
        const std::vector<TExportGrid> grids = Grids();
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(grids[0].segments.size(), c.segments) << c.outerVisible << c.outerStyle << c.innerVisible;
        EXPECT_EQ(grids[0].cells.size(), 6u);  // texts are drawn all the same
    }
}

TEST_F(TextTableGrid, TheFrameLiesOverTheOuterLines)
{
    table->Frame()->SetTyp(ftLeft | ftBottom);
    table->Frame()->SetColor(clBlue);
    table->Frame()->SetWidth(2);
    // The grid is copied out of the temporary vector, so the pointers into it stay valid; at()
    // throws if there is no grid at all.
    const TExportGrid grid = Grids().at(0);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(SegmentOf(grid, 0, r, true)->line.color, clBlue);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(SegmentOf(grid, c, 2, false)->line.width, 2);
        EXPECT_EQ(SegmentOf(grid, c, 0, false)->line.color, clBlack);
    }
    // Still 17: the frame replaces the segments on its sides and does not add a second one in the
    // same place.
    EXPECT_EQ(grid.segments.size(), 17u);
}

TEST_F(TextTableGrid, CellsCarryWhatOnDrawCellTextGaveThem)
{
    On(QStringLiteral("Text"), [](QVariantList& p) {
        // One empty cell; the others keep their position as text.
        p[3] = p[1].toInt() == 2 && p[2].toInt() == 1 ? QString() : QStringLiteral("%1-%2").arg(p[1].toInt()).arg(p[2].toInt());
    });
    int raised = 0;
    // The handler gets the column and row in p[1] and p[2], and writes text, alignments and word
    // wrap back into p[3] to p[6]. The font in p[7] is an object that it changes in place.
    On(QStringLiteral("Style"), [&](QVariantList& p) {
        ++raised;
        // Every call is counted, but only the cell in column 1, row 0 is changed, so the cells
        // before and after it show what carries over.
        if (p[1].toInt() != 1 || p[2].toInt() != 0)
            return;
        p[3] = QStringLiteral("<b>&\"Ёж\"</b>");
        p[4] = int(haRight);
        p[5] = int(vaBottom);
        p[6] = false;
        auto* font = qobject_cast<TFont*>(p[7].value<QObject*>());
        font->SetStyle(fsBold);
        font->SetSize(14);
        font->SetColor(clGreen);
    });
    table->SetOnDrawCellText(QStringLiteral("Style"));
    table->SetHAlign(haCenter);
    table->SetVAlign(vaCenter);
    const TExportGrid grid = Grids().at(0);
    EXPECT_EQ(raised, 5);  // not for the empty cell
    const TGridCell* changed = CellOf(grid, 1, 0);
    EXPECT_EQ(changed->text, QStringLiteral("<b>&\"Ёж\"</b>"));
    EXPECT_EQ(changed->hAlign, haRight);
    EXPECT_EQ(changed->vAlign, vaBottom);
    EXPECT_FALSE(changed->wordWrap);
    EXPECT_EQ(changed->font, (TGridFont{QStringLiteral("Arial"), 14, fsBold, clGreen}));
    // Cells before it keep the table's settings; a font the handler changed
    // stays changed for the cells after it, as drawn.
    const TGridCell* plain = CellOf(grid, 0, 0);
    // Cells are handled row by row: (0, 0), (1, 0), (2, 0), then (0, 1). This one therefore comes
    // after the change and is bold, while (0, 0) is not.
    EXPECT_EQ(CellOf(grid, 0, 1)->font.style, TFontStyles(fsBold));
    EXPECT_EQ(plain->hAlign, haCenter);
    EXPECT_EQ(plain->vAlign, vaCenter);
    EXPECT_TRUE(plain->wordWrap);
    EXPECT_EQ(plain->font.size, 10);
    EXPECT_EQ(plain->font.style, TFontStyles());
    const TGridCell* empty = CellOf(grid, 2, 1);
    // A cell without text stays in the grid, as its position still has a fill and lines.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->text.isEmpty());
    // The table's own font is as it was.
    EXPECT_EQ(table->Font()->Style(), TFontStyles());
}

// A request without content must give the measures without calling the script, whose handlers may
// have side effects such as counting.
TEST_F(TextTableGrid, PositionsAloneRaiseNoTextEvents)
{
    const std::vector<TExportGrid> grids = Grids(false);
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_TRUE(grids[0].cells.empty());
    EXPECT_EQ(grids[0].columnWidths.size(), 3u);
    EXPECT_TRUE(script.CallsOf(QStringLiteral("Text")).empty());
}

TEST_F(TextTableGrid, CellsDrawnByTheScriptComeAsPicturesOfWhatItDrew)
{
    // The handler gets the canvas in p[1], the column in p[2] and the cell's rectangle in p[4] to
    // p[7]. Middle column cells become lime, the others yellow.
    On(QStringLiteral("Draw"), [](QVariantList& p) {
        auto* canvas = qobject_cast<TCanvas*>(p[1].value<QObject*>());
        canvas->Brush()->SetColor(p[2].toInt() == 1 ? clLime : clYellow);
        canvas->FillRect(p[4].toInt(), p[5].toInt(), p[6].toInt(), p[7].toInt());
    });
    table->SetOnDrawCell(QStringLiteral("Draw"));
    const TExportGrid grid = Grids().at(0);
    ASSERT_EQ(grid.cells.size(), 6u);
    EXPECT_EQ(script.CallsOf(QStringLiteral("Draw")).size(), 6u);  // once, for the pictures
    for (const TGridCell& cell : grid.cells) {
        ASSERT_FALSE(cell.picture.isNull());
        // Two pixels per unit of the cell.
        EXPECT_NEAR(cell.picture.width(), 2 * grid.columnWidths[size_t(cell.column)], 2);
        // The middle pixel is far from the edges, where rounding of the picture's size could
        // matter. For a column 50 wide the picture is about 100 wide and the pixel is at 50.
        const QColor middle = cell.picture.pixelColor(cell.picture.width() / 2, cell.picture.height() / 2);
        EXPECT_EQ(middle, cell.column == 1 ? QColor(Qt::green) : QColor(Qt::yellow)) << cell.column << cell.row;
    }
}

// The parts a real preparation makes of a repeated table: every copy once,
// in order, across all parts.
TEST_F(TextTableGrid, ARepeatedTableGivesEveryCopyOnceOverItsParts)
{
    table->SetColumnCount(1);
    table->SetRowCount(1);
    SetUpSplittingTable(*band, *table);
    int captured = 0;
    // Each captured copy gets the next number, so the texts alone show whether a copy was lost,
    // repeated or moved.
    On(QStringLiteral("GetData"), [&](QVariantList& p) { p[3] = QStringLiteral("№%1").arg(++captured); });
    table->SetOnGetCellData(QStringLiteral("GetData"));
    // Removes the handler set by the fixture, which would otherwise replace the captured numbers
    // by the cell's position.
    table->SetOnGetCellText(QString());
    const auto prepared = PrepareReport(*report);
    QStringList texts;
    std::set<std::pair<double, double>> corners;
    for (int page = 0; page < prepared->PageCount(); ++page)
        for (TfrxView* view : prepared->Page(page)->Views()) {
            auto* part = qobject_cast<TfrxTableView*>(view);
            ASSERT_TRUE(part);
            TGridRequest request;
            request.offsetX = prepared->Page(page)->OriginX();
            request.offsetY = prepared->Page(page)->OriginY();
            for (const TExportGrid& grid : part->ExportGrids(request)) {
                ASSERT_EQ(grid.cells.size(), 1u);
                texts.append(grid.cells[0].text);
                // The page number is folded into the vertical position, so equal places on
                // different pages stay apart: top 50 on page 1 becomes 10050. This works as long
                // as a page is less than 10000 high.
                EXPECT_TRUE(corners.insert({page * 10000 + grid.top, grid.left}).second) << "two copies in one place";
                EXPECT_DOUBLE_EQ(grid.Width(), 200);
            }
        }
    // Checked with ASSERT, since the loop below reads 50 entries.
    ASSERT_EQ(texts.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(texts[i], QStringLiteral("№%1").arg(i + 1));
}

// RTF writes a character as a signed 16-bit decimal, with "?" for readers that do not know it.
// U+0401 is 1025, U+FFFF becomes 65535 - 65536 = -1, and a character beyond the BMP goes out as
// two surrogates: D83D is 55357 - 65536 = -10179. A line feed becomes \line, a carriage return is
// dropped, and quotes and HTML markup stay as they are.
TEST(RtfText, EscapesWhatRtfReadsAsMarkupAndEveryCharacterBeyondAscii)
{
    const struct {
        const char* text;
        const char* rtf;
    } cases[] = {
        {"plain <b>&amp;</b> \"q\"", "plain <b>&amp;</b> \"q\""},
        {"a\\b{c}", "a\\\\b\\{c\\}"},
        {"Ёж", "\\u1025?\\u1078?"},
        {"line\nnext\r\ttab", "line\\line next\\tab tab"},
        {"\xef\xbf\xbf \xf0\x9f\x90\x9f", "\\u-1? \\u-10179?\\u-9185?"},  // U+FFFF, a fish beyond the BMP
    };
    for (const auto& c : cases)
        EXPECT_EQ(RtfText(QString::fromUtf8(c.text)), QByteArray(c.rtf)) << c.text;
}

} // namespace
