// Drawing a formatted grid, read back pixel by pixel from image canvases:
// the grid's geometry at several scales, the joins of double lines, fills
// and hatches, hidden cells, the editor's marks (selection hatch, selected
// segments with markers, guides), text and fonts, the callbacks, and the
// restyling of whole groups of segments.

#include "RichTestSupport.h"
#include "host/base/Rounding.h"
#include "host/canvas/PrinterCanvas.h"
#include "table/TableText.h"
#include "tests/canvas/CanvasTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>

namespace {

// A colour outside the three becomes '?', which occurs in none of the pictures, so a stray colour
// makes the comparison fail at its own pixel.
char JoinLegend(TColor color)
{
    return color == clBlack ? '#' : color == clWhite ? '.' : color == clYellow ? 'y' : '?';
}

void FillAll(TRichTableViewCellManager& manager, TColor color)
{
    for (int i = 0; i < manager.Cells().Count(); ++i)
        qobject_cast<TRichTableViewCell*>(manager.Cells().Items(i))->Color = color;
}

// Draws the grid at (OriginX, OriginY) on a white image of Size; the frame
// ends at the image's edge.
QImage Draw(TRichTableViewCellManager& manager, QSize size, int originX, int originY, double scale = 1)
{
    // Every call starts from a new image, so nothing of an earlier drawing remains. The image size
    // is passed as the frame's right and bottom ends, which are exclusive, and the one scale
    // serves both directions.
    TImageCanvas canvas(size.width(), size.height());
    manager.PaintTable(canvas, originX, originY, size.width(), size.height(), scale, scale);
    return canvas.Image();
}

// The pixels of Rect's outline Width pixels wide (Rect inclusive of its
// right and bottom edges).
QRegion Ring(const QRect& rect, int width)
{
    // Cuts the rectangle shrunk by width on all four sides out of the full one. For 5 .. 25 by 7
    // .. 17 and width 1 the hole is 6 .. 24 by 8 .. 16.
    return QRegion(rect).subtracted(QRegion(rect.adjusted(width, width, -width, -width)));
}

// ---------------------------------------------------------------- geometry

TEST(richPaint, OneCellTableFillsInsideItsLinesAtEveryScale)
{
    struct Case {
        const char* name;
        double width, height, scale;
        int originX, originY, lineWidth;
        QRect outline; // the table's pixels, right and bottom inclusive
    };
    // Sizes are scaled and rounded with halves going to the even number, then added to the origin;
    // line widths are not scaled. For 21 x 13 at 0.5 from (2, 2), 10.5 becomes 10 and 6.5 becomes
    // 6, which puts the last lines at 12 and 8. In the last case 20 x 1.5 gives 30, so the right
    // edge is at 34, but the lines remain 2 pixels wide.
    const Case cases[] = {
        {"20 x 10 at scale 1", 20, 10, 1, 5, 7, 1, QRect(QPoint(5, 7), QPoint(25, 17))},
        {"scale 2", 20, 10, 2, 3, 4, 1, QRect(QPoint(3, 4), QPoint(43, 24))},
        {"scale 0.5, halves to even", 21, 13, 0.5, 2, 2, 1, QRect(QPoint(2, 2), QPoint(12, 8))},
        {"half sizes at an odd origin", 10.5, 6.5, 1, 3, 3, 1, QRect(QPoint(3, 3), QPoint(13, 9))},
        {"lines 3 pixels wide", 20, 12, 1, 4, 4, 3, QRect(QPoint(4, 4), QPoint(24, 16))},
        {"lines 2 pixels wide at scale 1.5", 20, 12, 1.5, 4, 4, 2, QRect(QPoint(4, 4), QPoint(34, 22))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = MakeRichGrid(1, 1);
        table->Columns().SetSize(0, c.width);
        table->Rows().SetSize(0, c.height);
        table->OuterBorders()->SetWidth(c.lineWidth);
        FillAll(*table, clYellow);
        const QImage image = Draw(*table, QSize(50, 30), c.originX, c.originY, c.scale);
        // Black must be the ring and yellow the rest of the rectangle, each pixel for pixel, so a
        // gap, an overlap or an overrun of a single pixel fails one of the two.
        EXPECT_TRUE(SameRegion(RegionOf(image, clBlack), Ring(c.outline, c.lineWidth)));
        EXPECT_TRUE(SameRegion(RegionOf(image, clYellow),
                               QRegion(c.outline.adjusted(c.lineWidth, c.lineWidth, -c.lineWidth, -c.lineWidth))))
            << "the fill meets the lines on every side";
    }
}

// Two by two grids, every cell yellow, drawn at (1, 1) at scale 1: every
// kind of join of double lines of width 1 and 2 with single and double
// neighbours, at the top, inside, on the last row and the last column.
// A double line's gap stays open where another double crosses it and is
// closed where it ends at a line; the table's outline is closed all round.
TEST(richPaint, DoubleLinesJoinTheirNeighbours)
{
    // Pictures are keyed by the names JoinStyles gives its styles; character x of row y is pixel
    // (x, y), and the outermost row and column on each side are the white margin. In the first
    // picture the grid lines are at 1, 9 and 17: the left double takes x 1 to 3, the inner single
    // line x 9, and the right double x 15 to 17, since an edge on the right grows leftwards. In
    // the second the inner double grows rightwards from its grid line, over x 9 to 11.
    const std::map<std::string, std::string> pictures = {
        {"outer double, inner single",
         Rows({
             "...................",
             ".#################.",
             ".#...............#.",
             ".#.#############.#.",
             ".#.#yyyyy#yyyyy#.#.",
             ".#.#yyyyy#yyyyy#.#.",
             ".#.#yyyyy#yyyyy#.#.",
             ".#.#yyyyy#yyyyy#.#.",
             ".#.#yyyyy#yyyyy#.#.",
             ".#.#############.#.",
             ".#.#yyyyy#yyyyy#.#.",
             ".#.#yyyyy#yyyyy#.#.",
             ".#.#yyyyy#yyyyy#.#.",
             ".#.#yyyyy#yyyyy#.#.",
             ".#.#yyyyy#yyyyy#.#.",
             ".#.#############.#.",
             ".#...............#.",
             ".#################.",
             "...................",
         })},
        {"inner double, outer single",
         Rows({
             "...................",
             ".#################.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#########.#######.",
             ".#...............#.",
             ".#########.#######.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#yyyyyyy#.#yyyyy#.",
             ".#################.",
             "...................",
         })},
        {"all double, width 2",
         Rows({
             "...................................",
             ".#################################.",
             ".#################################.",
             ".##.............................##.",
             ".##.............................##.",
             ".##..##############..#########..##.",
             ".##..##############..#########..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##############..#########..##.",
             ".##..##############..#########..##.",
             ".##.............................##.",
             ".##.............................##.",
             ".##..##############..#########..##.",
             ".##..##############..#########..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##yyyyyyyyyy##..##yyyyy##..##.",
             ".##..##############..#########..##.",
             ".##..##############..#########..##.",
             ".##.............................##.",
             ".##.............................##.",
             ".#################################.",
             ".#################################.",
             "...................................",
         })},
        {"outer double of width 2, inner single",
         Rows({
             "...................................",
             ".#################################.",
             ".#################################.",
             ".##.............................##.",
             ".##.............................##.",
             ".##..#########################..##.",
             ".##..#########################..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..#########################..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..##yyyyyyyyyy#yyyyyyyyyy##..##.",
             ".##..#########################..##.",
             ".##..#########################..##.",
             ".##.............................##.",
             ".##.............................##.",
             ".#################################.",
             ".#################################.",
             "...................................",
         })},
        {"a double ending at a single line on its right",
         Rows({
             "...................",
             ".#################.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#################.",
             ".#.......#yyyyyyy#.",
             ".#########yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#################.",
             "...................",
         })},
        {"a double of width 2 ending at a single line below",
         Rows({
             "...........................",
             ".#########################.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#yyyyyyyyyyy##..##yyyyyy#.",
             ".#########################.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#yyyyyyyyyyy#yyyyyyyyyyy#.",
             ".#########################.",
             "...........................",
         })},
        {"a double bottom edge ending at a single line",
         Rows({
             "...................",
             ".#################.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#################.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#########yyyyyyy#.",
             ".#.......#yyyyyyy#.",
             ".#################.",
             "...................",
         })},
        {"a double right edge ending at a single line",
         Rows({
             "...................",
             ".#################.",
             ".#yyyyyyy#yyyyy#.#.",
             ".#yyyyyyy#yyyyy#.#.",
             ".#yyyyyyy#yyyyy#.#.",
             ".#yyyyyyy#yyyyy#.#.",
             ".#yyyyyyy#yyyyy#.#.",
             ".#yyyyyyy#yyyyy#.#.",
             ".#yyyyyyy#yyyyy#.#.",
             ".#################.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#yyyyyyy#yyyyyyy#.",
             ".#################.",
             "...................",
         })},
    };
    // The loop follows JoinStyles, so a style added there needs a picture of the same name here; a
    // missing one stops the test at the assert below.
    for (const TJoinStyle& style : JoinStyles()) {
        SCOPED_TRACE(style.name);
        const auto picture = pictures.find(style.name);
        ASSERT_NE(picture, pictures.end());
        auto table = MakeRichGrid(2, 2, style.cellSize);
        style.apply(*table);
        FillAll(*table, clYellow);
        // Two cells, one pixel for the closing line and a margin of one on either side: cells of 8
        // give 19, the width of the first picture's rows.
        const int size = int(2 * style.cellSize) + 3;
        const QImage image = Draw(*table, QSize(size, size), 1, 1);
        EXPECT_EQ(Picture(image, image.rect(), JoinLegend), picture->second);
    }
}

TEST(richPaint, VerticalsMeetingADoubleAtTheTopStartBelowItsGapOnlyWhereItCrosses)
{
    // A double line across the whole middle row line: the single line
    // between the columns starts at its second line; with the double on one
    // side only it starts on the grid line.
    for (const bool across : {true, false}) {
        SCOPED_TRACE(across ? "double on both sides" : "double on the left only");
        auto table = MakeRichGrid(2, 2, 10);
        // FindBorder takes column, row and whether the segment is vertical: this is the line
        // between the two rows under the first column. A double of width 2 is 6 pixels thick, two
        // lines and a gap of 2 each.
        table->FindBorder(0, 1, false)->SetDouble(true);
        table->FindBorder(0, 1, false)->SetWidth(2);
        if (across) {
            table->FindBorder(1, 1, false)->SetDouble(true);
            table->FindBorder(1, 1, false)->SetWidth(2);
        }
        const QImage image = Draw(*table, QSize(23, 23), 0, 0);
        // The line between the columns is at x 10; the double's lines at y
        // 10-11 and 14-15, its gap at 12-13.
        for (const int y : {12, 13})
            EXPECT_EQ(PixelAt(image, 10, y), across ? clWhite : clBlack) << "y " << y;
        EXPECT_EQ(PixelAt(image, 10, 16), clBlack);
    }
}

// ---------------------------------------------------------------- cells

TEST(richPaint, HiddenCellsDrawNothingAndAMergedCellFillsItsSpan)
{
    auto table = MakeRichGrid(3, 2);
    FillAll(*table, clRed);
    // Every cell gets a text before the merge, so a covered cell that is still drawn afterwards
    // would show up in the callback's list.
    for (int i = 0; i < table->Cells().Count(); ++i)
        qobject_cast<TRichTableViewCell*>(table->Cells().Items(i))->Text = QStringLiteral("X");
    // The arguments are the first column and row and the last column and row, both inclusive, so
    // this covers a two by two block.
    auto* merged = qobject_cast<TRichTableViewCell*>(table->MergeCells(0, 0, 1, 1));
    merged->Color = clYellow;
    QList<QPoint> shown;
    table->SetOnGetDisplayText([&](TRichTableViewCellManager* sender, TRichTableViewCell* cell, QString&) {
        EXPECT_EQ(sender, table.get());
        shown.append(QPoint(cell->Column, cell->Row));
    });
    const QImage image = Draw(*table, QSize(40, 30), 1, 1);
    // Lines at x 1, 11, 21, 31 and y 1, 11, 21: no line inside the merged
    // cell, no red of the cells under it.
    EXPECT_TRUE(SameRegion(RegionOf(image, clYellow), QRegion(QRect(QPoint(2, 2), QPoint(20, 20)))));
    // Tested as a part of the third column and not as the whole of it, because the X of each cell
    // there covers some of the red. The yellow above is expected without holes, so the merged cell
    // must draw no X.
    EXPECT_TRUE(RegionOf(image, clRed).subtracted(QRegion(QRect(QPoint(22, 2), QPoint(30, 20)))).isEmpty());
    // Each drawn cell is asked for its text once; of the six cells only the two of the third
    // column and the merged one remain, the merged one last.
    EXPECT_EQ(shown, (QList<QPoint>{{2, 0}, {2, 1}, {0, 0}}));
}

TEST(richPaint, BrushStylesFillInTheCellColour)
{
    struct Case {
        TBrushStyle style;
        std::function<bool(int x, int y)> inColour; // else the page shows
    };
    // The patterns repeat every 8 pixels. In the cross, x 12 is coloured because 12 % 8 is 4; in
    // the diagonal cross (9, 14) is, because the remainders 1 and 6 add up to 7. bsClear is
    // expected to fill like bsSolid and not to leave the page showing.
    const Case cases[] = {
        {bsSolid, [](int, int) { return true; }},
        {bsClear, [](int, int) { return true; }},
        {bsCross, [](int x, int y) { return x % 8 == 4 || y % 8 == 4; }},
        {bsDiagCross, [](int x, int y) { return x % 8 == y % 8 || x % 8 == 7 - y % 8; }},
        {bsHorizontal, [](int, int y) { return y % 8 == 4; }},
        {bsVertical, [](int x, int) { return x % 8 == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        auto table = MakeRichGrid(1, 1, 24);
        auto* cell = RichCell(*table, 0, 0);
        cell->Style = c.style;
        cell->Color = clGreen;
        const QImage image = Draw(*table, QSize(40, 40), 8, 8);
        // Lines at 8 and 32: the fill covers 9 .. 31 both ways.
        int wrong = 0;
        // Counts over all 23 x 23 pixels so that a wrong pattern gives one failure and not
        // hundreds.
        for (int y = 9; y <= 31; ++y)
            for (int x = 9; x <= 31; ++x)
                wrong += PixelAt(image, x, y) != (c.inColour(x, y) ? clGreen : clWhite);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(richPaint, ASelectedCellIsHatchedInSilverOverItsFill)
{
    auto table = MakeRichGrid(2, 1, 20);
    table->Rows().SetSize(0, 16);
    FillAll(*table, clYellow);
    RichCell(*table, 0, 0)->Selected = true;
    const QImage image = Draw(*table, QSize(46, 22), 2, 2);
    // Lines at x 2, 22, 42 and y 2, 18; the first cell's inner rectangle
    // is 3 .. 22 x 3 .. 17, outlined 3 .. 21 x 3 .. 16 with the canvas's pen.
    QRegion silver;
    // The same diagonal cross as bsDiagCross, limited to the pixels inside the outline: 4 .. 20 by
    // 4 .. 15.
    for (int y = 4; y <= 15; ++y)
        for (int x = 4; x <= 20; ++x)
            if (x % 8 == y % 8 || x % 8 == 7 - y % 8)
                silver += QRect(x, y, 1, 1);
    EXPECT_TRUE(SameRegion(RegionOf(image, clSilver), silver));
    const QRegion lines = Ring(QRect(QPoint(2, 2), QPoint(42, 18)), 1) + QRect(22, 2, 1, 17);
    EXPECT_TRUE(SameRegion(RegionOf(image, clBlack), lines + Ring(QRect(QPoint(3, 3), QPoint(21, 16)), 1)));
    // Yellow remains in the whole second cell and, in the first, wherever neither hatch nor
    // outline falls. That includes the row at y 17, as the fill reaches one pixel further down
    // than the outline.
    EXPECT_TRUE(SameRegion(RegionOf(image, clYellow),
                           (QRegion(QRect(QPoint(3, 3), QPoint(21, 17))) + QRect(QPoint(23, 3), QPoint(41, 17)))
                               .subtracted(silver)
                               .subtracted(Ring(QRect(QPoint(3, 3), QPoint(21, 16)), 1))));
}

// ---------------------------------------------------------------- editor marks

// The pixels of a dotted 1-pixel line from From up to To (not included):
// three on, three off from the start.
QRegion Dotted(QPoint from, QPoint to)
{
    // Walks one pixel at a time by the sign of the difference in each direction, and stops on
    // meeting the end point exactly, so both points have to lie in one row or one column. From
    // (10, 10) to (30, 10) it marks x 10 to 12, 16 to 18, 22 to 24 and, cut short by the end, 28
    // and 29.
    QRegion dots;
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    int i = 0;
    for (QPoint p = from; p != to; p += step, ++i)
        if (i % 6 < 3)
            dots += QRect(p, QSize(1, 1));
    return dots;
}

QRegion Marker(int x, int y)
{
    // A square of 6 has no middle pixel: it reaches 3 to the left and above but only 2 to the
    // right and below, so a marker at 12 covers 9 to 14.
    return QRegion(x - 3, y - 3, 6, 6);
}

TEST(richPaint, SelectedSegmentsAreDottedWithMarkersKeptInsideTheFrame)
{
    // A segment carries three markers, at its two ends and in its middle. The middle is that of
    // the unshifted line: from 10 to 30 the ends are marked at 12 and 30, the middle at 20.
    struct Case {
        const char* name;
        int column, row;
        bool vertical;
        QPoint from, to;
        QRegion markers;
    };
    // Lines at 10, 30, 50; the frame ends at 51 (exclusive).  Markers within
    // 3 pixels of the grid's left or top edge move 2 pixels in, those within
    // 3 pixels of the frame's end 2 pixels back.
    const Case cases[] = {
        {"top left, across", 0, 0, false, {10, 10}, {30, 10}, Marker(12, 12) + Marker(30, 12) + Marker(20, 12)},
        {"top left, down", 0, 0, true, {10, 10}, {10, 30}, Marker(12, 12) + Marker(12, 30) + Marker(12, 20)},
        {"bottom right, across", 1, 2, false, {30, 49}, {50, 49}, Marker(30, 47) + Marker(48, 47) + Marker(40, 47)},
        {"bottom right, down", 2, 1, true, {49, 30}, {49, 50}, Marker(47, 30) + Marker(47, 48) + Marker(47, 40)},
        {"inside", 1, 1, false, {30, 30}, {50, 30}, Marker(30, 30) + Marker(40, 30) + Marker(48, 30)},
    };
    // The two cases on the last row and column are expected at 49, one pixel short of the grid
    // line at 50. A selected segment has to look the same whether visible or not, so both values
    // run through the same table of cases.
    for (const bool visible : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (visible ? ", visible double" : ", invisible"));
            // Only the selected segment draws: every other one is invisible.
            auto table = MakeRichGrid(2, 2, 20);
            // Both groups are hidden first and the one segment styled afterwards; a change to a
            // group restyles all of its segments and would undo the single setting.
            table->OuterBorders()->SetVisible(false);
            table->InnerBorders()->SetVisible(false);
            TRichTableViewBorder* border = table->FindBorder(c.column, c.row, c.vertical);
            border->SetSelected(true);
            border->SetVisible(visible);
            border->SetDouble(true); // dotted all the same
            const QImage image = Draw(*table, QSize(51, 51), 10, 10);
            EXPECT_TRUE(SameRegion(RegionOf(image, clBlack), c.markers + Dotted(c.from, c.to)));
        }
    }
}

TEST(richPaint, InvisibleSegmentsShowAsGuidesInEditorModeOnly)
{
    for (const bool editorMode : {false, true}) {
        SCOPED_TRACE(editorMode ? "editor mode" : "report");
        auto table = MakeRichGrid(2, 1, 20);
        table->SetEditorMode(editorMode);
        table->FindBorder(1, 0, true)->SetVisible(false);
        table->FindBorder(2, 0, true)->SetVisible(false);
        const QImage image = Draw(*table, QSize(45, 25), 2, 2);
        // Lines at x 2, 22, 42 and y 2, 22.
        QRegion expected = QRegion(QRect(2, 2, 41, 1)) + QRect(2, 22, 41, 1) + QRect(2, 2, 1, 21);
        // The guides have the same three on, three off pattern as a selected segment, but no
        // markers.
        if (editorMode) // the right edge's guide lies on its grid line
            expected += Dotted({22, 2}, {22, 22}) + Dotted({42, 2}, {42, 22});
        EXPECT_TRUE(SameRegion(RegionOf(image, clBlack), expected));
        EXPECT_EQ(RegionOf(image, clWhite).boundingRect().size(), QSize(45, 25)) << "nothing else";
    }
}

// ---------------------------------------------------------------- text and fonts

TEST(richPaint, TextIsDrawnInsideTheMarginsOfTheInnerRectangle)
{
    struct Case {
        double scale;
        QRect text; // left, top, width, height in pixels
    };
    // A 120 x 40 cell at (5, 5), white lines 2 pixels wide, margins 2, 3,
    // 10, 5: the text rectangle is the scaled span less the scaled margins
    // and the lines' thickness (not scaled).
    const Case cases[] = {
        {1, QRect(QPoint(5 + 2 + 2, 5 + 3 + 2), QPoint(5 + 120 - 10 - 2, 5 + 40 - 5 - 2)).adjusted(0, 0, -1, -1)},
        {2, QRect(QPoint(5 + 4 + 2, 5 + 6 + 2), QPoint(5 + 220 - 2, 5 + 70 - 2)).adjusted(0, 0, -1, -1)},
    };
    // At scale 1 the rectangle runs from 9 to 112 across and 10 to 37 down; at scale 2 the margins
    // double to 4, 6, 20 and 10 while the lines still take 2 pixels, so it starts at (11, 13). The
    // last adjustment by -1 turns exclusive ends into QRect's inclusive corners.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        auto table = MakeRichGrid(1, 1);
        table->Columns().SetSize(0, 120);
        table->Rows().SetSize(0, 40);
        auto* cell = RichCell(*table, 0, 0);
        cell->Text = QStringLiteral("Сумма 12");
        cell->HAlign = haRight;
        cell->VAlign = vaBottom;
        cell->FontName = QStringLiteral("Arial");
        cell->FontSize = 9;
        cell->TextMargins()->Left = 2;
        cell->TextMargins()->Top = 3;
        cell->TextMargins()->Right = 10;
        cell->TextMargins()->Bottom = 5;
        table->OuterBorders()->SetWidth(2);
        table->OuterBorders()->SetColor(clWhite); // only the text shows
        const QSize size(260, 100);
        const QImage drawn = Draw(*table, size, 5, 5, c.scale);

        // The reference is drawn by the text routine itself into the rectangle worked out above,
        // with the font size scaled and rounded: 9 and 18 points for the two cases.
        TImageCanvas expected(size.width(), size.height());
        expected.Font()->SetName(QStringLiteral("Arial"));
        expected.Font()->SetSize(Round(9 * c.scale));
        DrawAlignedText(expected, cell->Text, c.text, haRight, vaBottom, false);
        // Two blank images would agree as well, so the reference must show some text first.
        ASSERT_FALSE(PaintedRegion(expected.Image(), clWhite).isEmpty());
        EXPECT_TRUE(SameRegion(PaintedRegion(drawn, clWhite), PaintedRegion(expected.Image(), clWhite)));
    }
}

TEST(richPaint, CellsWithoutAFontTakeAFreshCopyOfTheDefaultFontScaledToTheDrawing)
{
    auto table = MakeRichGrid(2, 1);
    TFont defaultFont;
    defaultFont.SetName(QStringLiteral("Times New Roman"));
    defaultFont.SetSize(10);
    table->SetDefaultFont(&defaultFont);
    TImageCanvas canvas(60, 30);
    table->PaintTable(canvas, 0, 0, 60, 30, 2, 2);
    // After the drawing the canvas still holds the font of the last cell drawn, which is how the
    // checks here see what a cell was given. 10 points at scale 2 are 20; scaling the font left by
    // the first cell again would give 40.
    EXPECT_EQ(canvas.Font()->Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(canvas.Font()->Size(), 20) << "two cells, scaled once";
    EXPECT_EQ(defaultFont.Size(), 10) << "the default font itself stays";

    // A cell with its own font is drawn in it; the next cell starts afresh.
    auto* own = RichCell(*table, 0, 0);
    // This cell comes first in the collection, so the canvas ends with the second cell's font: the
    // default one again, not bold, at 10 x 1.5 = 15 points.
    own->FontName = QStringLiteral("Courier New");
    own->FontSize = 8;
    own->FontStyles = fsBold;
    table->PaintTable(canvas, 0, 0, 60, 30, 1.5, 1.5);
    EXPECT_EQ(canvas.Font()->Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(canvas.Font()->Style(), TFontStyles());
    EXPECT_EQ(canvas.Font()->Size(), 15);
    // Moving the first item to index 1 changes the drawing order, and the canvas now ends with
    // Courier New at 8 x 1.5 = 12 points.
    table->Cells().Items(0)->SetIndex(1); // the cell with its own font last
    table->PaintTable(canvas, 0, 0, 60, 30, 1.5, 1.5);
    EXPECT_EQ(canvas.Font()->Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(canvas.Font()->Size(), 12);
    EXPECT_EQ(canvas.Font()->Style(), fsBold);

    // Without a default font, the canvas's font as the drawing began.
    table->SetDefaultFont(nullptr);
    // The name alone decides whether a cell has its own font: size 8 and bold remain set here, yet
    // the cell is expected to be drawn with the canvas's font.
    own->FontName.clear();
    TImageCanvas plain(60, 30);
    plain.Font()->SetName(QStringLiteral("Arial"));
    plain.Font()->SetSize(12);
    table->PaintTable(plain, 0, 0, 60, 30, 2, 2);
    EXPECT_EQ(plain.Font()->Name(), QStringLiteral("Arial"));
    EXPECT_EQ(plain.Font()->Size(), 24);
}

TEST(richPaint, OnThePrinterCanvasFontsFollowTheDeviceResolution)
{
    QTemporaryDir dir;
    TfrxPrinterCanvas printer(dir.filePath(QStringLiteral("fonts.pdf")), 300);
    auto table = MakeRichGrid(1, 1);
    auto* cell = RichCell(*table, 0, 0);
    cell->FontName = QStringLiteral("Arial");
    cell->FontSize = 10;
    cell->Text = QStringLiteral("Текст");
    table->PaintTable(printer, 0, 0, 100, 100, 3.125, 3.125);
    // 10 points are 10 x 300 / 72 = 41.67 pixels, rounded to 42; the minus sign marks a height
    // without the internal leading. Multiplying by the scale of 3.125 as well would count the
    // resolution twice.
    EXPECT_EQ(printer.Font()->Height(), -42) << "10 points at 300 dpi, whatever the scale";

    TImageCanvas image(100, 100);
    table->PaintTable(image, 0, 0, 100, 100, 3.125, 3.125);
    // 10 x 3.125 = 31.25, rounded to 31.
    EXPECT_EQ(image.Font()->Size(), 31) << "elsewhere the size is scaled";
}

// ---------------------------------------------------------------- callbacks

TEST(richPaint, ThePaintedCallbackComesAfterFillAndTextAndBeforeTheLines)
{
    auto table = MakeRichGrid(2, 1, 20);
    RichCell(*table, 0, 0)->Text = QStringLiteral("Ш");
    table->OuterBorders()->SetWidth(2);
    QList<QRect> rects;
    table->SetOnCellPainted([&](TRichTableViewCellManager* sender, TCanvas& canvas, TRichTableViewCell* cell,
                                int left, int top, int right, int bottom) {
        EXPECT_EQ(sender, table.get());
        ASSERT_NE(cell, nullptr);
        // The bounds arrive inclusive, so they serve as QRect corners directly, while FillRect
        // stops short of its right and bottom arguments and needs them one larger.
        rects.append(QRect(QPoint(left, top), QPoint(right, bottom)));
        // Covers the cell's fill and text; the lines come over it.
        canvas.Brush()->SetColor(clRed);
        canvas.FillRect(left, top, right + 1, bottom + 1);
    });
    table->SetOnGetDisplayText([](TRichTableViewCellManager*, TRichTableViewCell* cell, QString& text) {
        if (cell->Column == 1)
            text = QStringLiteral("Ж");
    });
    const QImage image = Draw(*table, QSize(45, 25), 1, 1);
    // Lines at x 1, 21, 41 (the outer ones 2 wide, the right one drawn
    // leftwards) and y 1, 21.
    EXPECT_EQ(rects, (QList<QRect>{QRect(QPoint(3, 3), QPoint(21, 19)), QRect(QPoint(22, 3), QPoint(39, 19))}));
    // The first rectangle runs to 21 although the inner line lies there: the callback may paint
    // over that column, and the line drawn later covers it. Red therefore ends at 20, while the
    // second cell's rectangle starts at 22 and ends at 39, before the two-pixel right edge at 40
    // and 41.
    EXPECT_TRUE(SameRegion(RegionOf(image, clRed), QRegion(QRect(QPoint(3, 3), QPoint(20, 19)))
                                                       + QRect(QPoint(22, 3), QPoint(39, 19))))
        << "nothing of the fills or texts shows; the line at 21 is drawn over the red";
}

TEST(richPaint, DisplayTextReplacesTheCellsText)
{
    auto table = MakeRichGrid(1, 1, 30);
    auto* cell = RichCell(*table, 0, 0);
    cell->Text = QStringLiteral("сырой");
    cell->FontName = QStringLiteral("Arial");
    cell->FontSize = 9;
    // Three drawings of one cell: its own text, the callback's W over that text, and W as its own
    // text with the callback removed. The last two have to be the same image.
    const QImage raw = Draw(*table, QSize(35, 35), 1, 1);
    table->SetOnGetDisplayText([](TRichTableViewCellManager*, TRichTableViewCell*, QString& text) {
        EXPECT_EQ(text, QStringLiteral("сырой"));
        text = QStringLiteral("W");
    });
    const QImage shown = Draw(*table, QSize(35, 35), 1, 1);
    cell->Text = QStringLiteral("W");
    table->SetOnGetDisplayText(nullptr);
    // Rules out that no text is drawn at all, in which case the last check would hold too.
    EXPECT_NE(raw, shown);
    EXPECT_EQ(Draw(*table, QSize(35, 35), 1, 1), shown);
}

// ---------------------------------------------------------------- pen modes

TEST(richPaint, PenModesApplyOnImagesWherePixelsAreDrawnTwice)
{
    // The outline's corners are drawn by two segments: inverted twice they
    // come back white; copied they stay black.
    for (const TPenMode mode : {pmCopy, pmNot}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        auto table = MakeRichGrid(1, 1, 10);
        table->OuterBorders()->SetMode(mode);
        const QImage image = Draw(*table, QSize(14, 14), 1, 1);
        const QRegion outline = Ring(QRect(QPoint(1, 1), QPoint(11, 11)), 1);
        // The four one-pixel squares where a horizontal and a vertical segment overlap, lines
        // being at 1 and 11. pmNot turns white to black at the first pass and back to white at the
        // second, so there the outline has holes.
        const QRegion corners = Rects({{1, 1, 1, 1}, {11, 1, 1, 1}, {1, 11, 1, 1}, {11, 11, 1, 1}});
        EXPECT_TRUE(SameRegion(RegionOf(image, clBlack), mode == pmCopy ? outline : outline.subtracted(corners)));
    }
}

// ---------------------------------------------------------------- restyling

TEST(richRestyle, EachChangeRestylesEveryInnerOrEveryOuterSegment)
{
    struct Change {
        const char* name;
        std::function<void(TRichBorderParams&)> set;
    };
    const Change changes[] = {
        {"Color", [](TRichBorderParams& p) { p.SetColor(clRed); }},
        {"Style", [](TRichBorderParams& p) { p.SetStyle(psDash); }},
        {"Visible", [](TRichBorderParams& p) { p.SetVisible(false); }},
        {"Width", [](TRichBorderParams& p) { p.SetWidth(3); }},
        {"Mode", [](TRichBorderParams& p) { p.SetMode(pmXor); }},
        {"Double", [](TRichBorderParams& p) { p.SetDouble(true); }},
    };
    for (const bool outer : {false, true}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(testing::Message() << (outer ? "outer " : "inner ") << change.name);
            auto table = MakeRichGrid(3, 3);
            table->MergeCells(1, 1, 2, 2); // hidden segments inside it are inner ones
            // One segment of each group styled by itself beforehand.
            table->FindBorder(1, 0, true)->SetColor(clLime);
            // This one lies on the bottom edge and belongs to the outer group; the one before it,
            // between two columns in the top row, to the inner group.
            table->FindBorder(0, 3, false)->SetColor(clLime);
            TRichBorderParams& params = outer ? *table->OuterBorders() : *table->InnerBorders();
            // A set with every value away from the defaults first, then the change.
            params.SetStyle(psDot);
            params.SetWidth(2);
            params.SetColor(clNavy);
            // The change comes after three other settings, and the loop compares all six
            // properties, so a setter that loses earlier values is caught.
            change.set(params);
            for (int i = 0; i < table->Borders().Count(); ++i) {
                auto* border = qobject_cast<TRichTableViewBorder*>(table->Borders().Items(i));
                // A segment is on the edge by the coordinate across its direction: column 0 or 3
                // for a vertical one, row 0 or 3 for a horizontal one. The vertical segment at
                // column 1, row 0 is inner although its row is 0.
                const bool onEdge = border->Vertical ? border->Column == 0 || border->Column == 3
                                                     : border->Row == 0 || border->Row == 3;
                SCOPED_TRACE(SegmentText(*border).toStdString());
                if (onEdge != outer) {
                    // Of the two segments coloured beforehand, the one in the untouched group must
                    // still be lime; the one in the changed group has been overwritten with the
                    // rest.
                    const bool styled = (border->Column == 1 && border->Row == 0 && border->Vertical)
                        || (border->Column == 0 && border->Row == 3 && !border->Vertical);
                    EXPECT_EQ(border->Color(), styled ? clLime : clBlack) << "the other group keeps its styles";
                    EXPECT_EQ(border->Width(), 1);
                    continue;
                }
                EXPECT_EQ(border->Color(), params.Color());
                EXPECT_EQ(border->Style(), params.Style());
                EXPECT_EQ(border->Visible(), params.Visible());
                EXPECT_EQ(border->Width(), params.Width());
                EXPECT_EQ(border->Mode(), params.Mode());
                EXPECT_EQ(border->Double(), params.Double());
                // Invisible segments take no room; a double one is three line widths thick, 3 x 2
                // = 6 here; others are as thick as their width, 2 or, after the width change, 3.
                EXPECT_EQ(border->Thickness, params.Visible() ? (params.Double() ? 6 : params.Width()) : 0);
            }
        }
    }
}

TEST(richRestyle, AnEqualValueRestylesNothing)
{
    auto table = MakeRichGrid(2, 2);
    table->InnerBorders()->SetColor(clBlue);
    // Segments styled on their own after the group serve as the tell-tale: had the repeated blue
    // been passed on, the lime segment would turn blue and the width of 4 would go back to 1.
    table->FindBorder(1, 0, true)->SetColor(clLime);
    table->FindBorder(0, 0, true)->SetWidth(4);
    const QByteArray before = Stored(*table);
    table->InnerBorders()->SetColor(clBlue);
    // Compared with the set's own value, not with the segments: the outer set still holds width 1,
    // its default, although one of its segments is 4 wide.
    table->OuterBorders()->SetWidth(1);
    table->OuterBorders()->SetMode(pmCopy);
    table->InnerBorders()->SetDouble(false);
    EXPECT_EQ(Stored(*table), before);
    EXPECT_EQ(table->FindBorder(1, 0, true)->Color(), clLime);
}

// ---------------------------------------------------------------- copies

TEST(richCopy, AssignCellsAndBordersCopiesTheModelButNotTheSizesOrParameterSets)
{
    auto source = MakeRichGrid(3, 2);
    source->MergeCells(0, 0, 1, 1);
    RichCell(*source, 0, 0)->Text = QStringLiteral("Объединённая");
    RichCell(*source, 2, 1)->Style = bsCross;
    source->FindBorder(3, 0, true)->SetDouble(true);
    source->InnerBorders()->SetColor(clRed);
    source->Columns().SetSize(0, 33);

    auto target = MakeRichGrid(3, 2);
    target->AssignCellsAndBorders(*source);
    // The stored form is equal even though the column widths differ, so it holds cells and
    // segments but not sizes.
    EXPECT_EQ(Stored(*target), Stored(*source));
    EXPECT_TRUE(Consistent(*target));
    // The thickness has to follow the copied style: a double of width 1 is 3 thick.
    EXPECT_EQ(target->FindBorder(3, 0, true)->Thickness, 3);
    // Equal in content, but each manager has segment objects of its own.
    EXPECT_NE(target->FindBorder(3, 0, true), source->FindBorder(3, 0, true));
    // The segments came over red, yet the target's parameter set still says black; the set and its
    // segments can differ after a copy.
    EXPECT_EQ(target->InnerBorders()->Color(), clBlack);
    EXPECT_EQ(target->Columns().GetSize(0), 10);
}

TEST(richCopy, FindBorderGivesTheFormattedSegmentOrNone)
{
    auto table = MakeRichGrid(2, 2);
    ASSERT_NE(table->FindBorder(2, 1, true), nullptr);
    // Two columns have three vertical lines, 0 to 2, so column 2 is the right edge and 3 is past
    // it. A position outside the grid gives null and not the nearest segment.
    EXPECT_EQ(table->FindBorder(2, 1, true)->Column, 2);
    EXPECT_EQ(table->FindBorder(3, 1, true), nullptr);
    EXPECT_EQ(table->FindBorder(0, -1, false), nullptr);
}

} // namespace
