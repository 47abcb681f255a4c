// Drawing of the text table, read back pixel by pixel from an image canvas.

#include "TableTestSupport.h"
#include "host/canvas/ImageCanvas.h"
#include "table/TableText.h"
#include <QRegion>

namespace {

// The pixels that differ from Background, or with Only those of that colour.
QRegion PaintedRegion(const QImage& image, QRgb background = 0xFFFFFFFF, bool only = false)
{
    // One comparison serves both modes: with only false a pixel counts when it differs from
    // background, with only true when it equals it. The match is on the exact colour value, so a
    // blended edge pixel would count as painted and yet be missed by a search for pure red.
    QRegion region;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) == background) == only)
                region += QRect(x, y, 1, 1);
    return region;
}

// Turns a region into text for a failure message, one "x,y WxH" entry per rectangle the region is
// made of.
std::string Describe(const QRegion& region)
{
    std::string text;
    for (const QRect& r : region)
        text += QStringLiteral("%1,%2 %3x%4; ").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    return text.empty() ? "(nothing)" : text;
}

// Compares the sets of pixels, not the way they are split into rectangles: the exclusive or is
// empty exactly when both regions cover the same pixels.
testing::AssertionResult SameRegion(const QRegion& actual, const QRegion& expected)
{
    if (actual.xored(expected).isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "painted: " << Describe(actual) << "\nexpected: " << Describe(expected);
}

// A frame one pixel thick. right and bottom are exclusive, so Outline(10, 10, 111, 71) covers
// columns 10 to 110 and rows 10 to 70.
QRegion Outline(int left, int top, int right, int bottom)
{
    QRegion r;
    r += QRect(left, top, right - left, 1);
    r += QRect(left, bottom - 1, right - left, 1);
    r += QRect(left, top, 1, bottom - top);
    r += QRect(right - 1, top, 1, bottom - top);
    return r;
}

// Puts a table of 100 x 60 at 10,10 on a white canvas. Without a fill colour, what differs from
// white after a draw is lines, text or what a handler painted.
class tableDrawing : public TableFixture {
protected:
    tableDrawing() : canvas(400, 300)
    {
        band->SetBounds(0, 0, 718.11, 200);
        table->SetBounds(10, 10, 100, 60);
        table->SetColor(clNone);
    }
    // Writes the size lists directly and leaves the table's bounds alone, so the sizes may add up
    // to more than the table's extent; the overflow cases rely on that.
    void SetSizes(std::initializer_list<double> columns, std::initializer_list<double> rows)
    {
        table->Columns().Clear();
        for (double c : columns)
            table->Columns().AddSize(c);
        table->Rows().Clear();
        for (double r : rows)
            table->Rows().AddSize(r);
    }
    // Does not clear the canvas first. The returned region holds whatever earlier draws left, so a
    // second draw in one test needs a white fill before it.
    QRegion Draw(double scale = 1)
    {
        table->DrawView(&canvas, scale, scale, 0, 0);
        return PaintedRegion(canvas.Image());
    }
    TImageCanvas canvas;
};

TEST_F(tableDrawing, GridLinesLieOnTheExactPixels)
{
    struct Case {
        double scale;
        QRegion expected;
    };
    // Inner lines run between the frame's pixels: 59 rows from y 11 to 69 and 99 columns from x 11
    // to 109. The column line comes from 10 + 30.3 = 40.3, rounded to 40; at 1.5 the row line lies
    // at 15 + 20 * 1.5 = 45.
    const Case cases[] = {
        // Outer rectangle 10..110 x 10..70; column line at 40, row line at 30.
        {1, Outline(10, 10, 111, 71) + QRect(40, 11, 1, 59) + QRect(11, 30, 99, 1)},
        // At 1.5: 15..165 x 15..105; the column line at 15 + 45.45 -> 60.
        {1.5, Outline(15, 15, 166, 106) + QRect(60, 16, 1, 89) + QRect(16, 45, 149, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        canvas.Painter()->fillRect(canvas.Image().rect(), Qt::white);
        SetSizes({30.3, 69.7}, {20, 40});
        EXPECT_TRUE(SameRegion(Draw(c.scale), c.expected));
    }
}

TEST_F(tableDrawing, InnerLinesOfOverflowingColumnsAndRowsStayOnTheFrame)
{
    // Red inner lines over the black frame: a line clamped to an edge lies
    // on the frame's last pixel, and nothing is painted outside the frame.
    table->InnerBorders()->SetColor(clRed);
    struct Case {
        const char* name;
        double scale;
        std::initializer_list<double> columns, rows;
        QRect frame; // the outer rectangle's pixels
        QRegion inner;
    };
    // Unscaled, the first line lies at 10 + 80 = 90, and the second would lie at 170 but is held
    // at the right edge, 110. The rows do the same: 10 + 40 = 50, then 90 held at 70. At 1.5 the
    // first column line is at 15 + 120 = 135 and the row line at 15 + 45 = 60.
    const Case cases[] = {
        {"columns", 1, {80, 80, 80}, {60}, QRect(10, 10, 101, 61), QRegion(90, 11, 1, 59) + QRect(110, 11, 1, 59)},
        {"rows", 1, {100}, {40, 40, 40}, QRect(10, 10, 101, 61), QRegion(11, 50, 99, 1) + QRect(11, 70, 99, 1)},
        // 15..165 x 15..105: the second column line would lie at 255.
        {"scaled", 1.5, {80, 80, 80}, {30, 50}, QRect(15, 15, 151, 91),
         QRegion(135, 16, 1, 89) + QRect(165, 16, 1, 89) + QRect(16, 60, 149, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.Painter()->fillRect(canvas.Image().rect(), Qt::white);
        SetSizes(c.columns, c.rows);
        const QRegion painted = Draw(c.scale);
        // QRect::right() and bottom() name the last pixel inside, while Outline wants the one
        // after it, hence the + 1.
        const QRegion frame = Outline(c.frame.left(), c.frame.top(), c.frame.right() + 1, c.frame.bottom() + 1);
        EXPECT_TRUE(SameRegion(painted, frame + c.inner));
        // The union above cannot tell which line won where a clamped inner line covers the frame.
        // Looking for red alone proves that the inner line is painted over the black one there,
        // and that no other pixel is red.
        EXPECT_TRUE(SameRegion(PaintedRegion(canvas.Image(), QColor(Qt::red).rgb(), true), c.inner));
    }
}

TEST_F(tableDrawing, OnlyTheOuterRectangleWhenInnerLinesAreHiddenAndTextsAllTheSame)
{
    SetSizes({50, 50}, {30, 30});
    table->InnerBorders()->SetVisible(false);
    table->SetHAlign(haCenter);
    table->SetVAlign(vaCenter);
    // p[3] is the handler's output: the text written there is what the cell draws.
    On(QStringLiteral("GetText"), [](QVariantList& p) { p[3] = QStringLiteral("W"); });
    table->SetOnGetCellText(QStringLiteral("GetText"));
    const QRegion painted = Draw();
    EXPECT_TRUE(painted.contains(Outline(10, 10, 111, 71).boundingRect().topLeft()));
    // With two columns of 50 and two rows of 30 the hidden lines would lie at x 60 and y 40. The
    // centred letters keep clear of both, so any ink there would be a line.
    EXPECT_FALSE(painted.intersects(QRect(60, 12, 1, 57))) << "no column line";
    EXPECT_FALSE(painted.intersects(QRect(12, 40, 97, 1))) << "no row line";
    for (const QRect& cell : {QRect(11, 11, 49, 29), QRect(61, 11, 49, 29), QRect(11, 41, 49, 29), QRect(61, 41, 49, 29)})
        EXPECT_TRUE(painted.intersects(cell)) << "text in " << cell.x() << "," << cell.y();

    // With the frame hidden too and no text handler set, nothing is left to draw, and the canvas
    // must stay white.
    canvas.Painter()->fillRect(canvas.Image().rect(), Qt::white);
    table->OuterBorders()->SetVisible(false);
    table->SetOnGetCellText(QString());
    EXPECT_TRUE(Draw().isEmpty());
}

TEST_F(tableDrawing, CellRectanglesReachIntoTheNextCellAndEndAtTheOuterEdges)
{
    SetSizes({30.4, 30.4, 39.2}, {20.5, 39.5});
    std::vector<QRect> rects;
    // The handler gets the cell's left, top, right and bottom in p[4] to p[7]. They are stored as
    // inclusive corners just to compare them; the cells arrive row by row, column by column within
    // a row.
    On(QStringLiteral("DrawCell"), [&](QVariantList& p) {
        rects.push_back(QRect(QPoint(p[4].toInt(), p[5].toInt()), QPoint(p[6].toInt(), p[7].toInt())));
    });
    table->SetOnDrawCell(QStringLiteral("DrawCell"));
    Draw();
    // Columns accumulate rounded: 10 -> 40 -> 70 (Round(30.4 + 40)); rows 10 -> 30 (Round(30.5)).
    const std::vector<QRect> expected = {
        QRect(QPoint(10, 10), QPoint(41, 31)), QRect(QPoint(40, 10), QPoint(71, 31)),
        QRect(QPoint(70, 10), QPoint(111, 31)), QRect(QPoint(10, 30), QPoint(41, 71)),
        QRect(QPoint(40, 30), QPoint(71, 71)), QRect(QPoint(70, 30), QPoint(111, 71)),
    };
    // Must stop the test on a mismatch, since the loop indexes expected by the positions in rects.
    ASSERT_EQ(rects.size(), expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i)
        EXPECT_EQ(rects[i], expected[i]) << "cell " << i;
}

TEST_F(tableDrawing, CellOutlinesDrawnByTheScriptShareEdgesWithTheTable)
{
    SetSizes({50, 50}, {30, 30});
    // p[1] carries the canvas as a QObject and p[2] and p[3] the cell's indices from 0. Their sum
    // is above 1 just for the last cell of the 2 x 2 grid, which turns green.
    On(QStringLiteral("DrawCell"), [](QVariantList& p) {
        auto* target = qobject_cast<TCanvas*>(p[1].value<QObject*>());
        target->Brush()->SetColor(p[2].toInt() + p[3].toInt() > 1 ? clGreen : clYellow);
        // Rectangle leaves out its right and bottom edge. A first cell given as 10 to 61 therefore
        // has its outline on pixel 60, where the next cell begins, and the two share one line
        // instead of drawing two side by side.
        target->Rectangle(p[4].toInt(), p[5].toInt(), p[6].toInt(), p[7].toInt());
    });
    table->SetOnDrawCell(QStringLiteral("DrawCell"));
    const QRegion painted = Draw();
    EXPECT_EQ(painted.boundingRect(), QRect(QPoint(10, 10), QPoint(110, 70)));
    EXPECT_EQ(canvas.Pixel(30, 30), clYellow);
    EXPECT_EQ(canvas.Pixel(80, 30), clYellow);
    EXPECT_EQ(canvas.Pixel(30, 50), clYellow);
    EXPECT_EQ(canvas.Pixel(80, 50), clGreen);
    EXPECT_EQ(canvas.Pixel(60, 30), clBlack) << "shared edge";
    EXPECT_EQ(canvas.Pixel(110, 69), clBlack);
}

TEST_F(tableDrawing, TheLineBeingDraggedGivesWayToTheDottedDragLine)
{
    SetSizes({30, 30, 40}, {20, 40});
    // Pointing at the crossing of column line 1 and row line 1 leaves the grid as it is.
    EXPECT_EQ(table->CursorAt(40, 30), crSizeWE);
    // Drawn before the mouse goes down: asking for the cursor must not start a drag, so the whole
    // grid is still solid.
    EXPECT_TRUE(SameRegion(Draw(), Outline(10, 10, 111, 71) + QRect(40, 11, 1, 59) + QRect(70, 11, 1, 59) +
                                       QRect(11, 30, 99, 1)));
    canvas.Painter()->fillRect(canvas.Image().rect(), Qt::white);
    // Pressing on the crossing takes hold of both lines, so both the column line at 40 and the row
    // line at 30 turn dotted.
    ASSERT_TRUE(table->DesignerMouseDown(nullptr, 40, 30));
    const QRegion painted = Draw();
    // Dotted lines (3 on, 3 off) from the table's top and left edges.
    for (int y = 10; y < 70; ++y)
        EXPECT_EQ(painted.contains(QPoint(40, y)), (y - 10) % 6 < 3 || y == 10 || y == 70) << "x 40, y " << y;
    // The other column line crosses at x 70 but does not upset the pattern: (70 - 10) % 6 is 0, a
    // painted pixel anyway. The same holds at x 40, where the two dotted lines meet.
    for (int x = 11; x < 110; ++x)
        EXPECT_EQ(painted.contains(QPoint(x, 30)), (x - 10) % 6 < 3) << "x " << x << ", y 30";
    EXPECT_TRUE(painted.contains(QRect(70, 11, 1, 59))) << "the other column line stays";
    EXPECT_EQ(table->GetColumnWidth(0), 30) << "no move, no change";
}

// Ink of text drawn in one 200 x 100 cell without lines.
class tableCellText : public tableDrawing {
protected:
    tableCellText()
    {
        table->SetBounds(10, 10, 200, 100);
        table->OuterBorders()->SetVisible(false);
        table->InnerBorders()->SetVisible(false);
        // Captures this, not the string, so a test can change text between draws and the next draw
        // shows the new value.
        On(QStringLiteral("GetText"), [this](QVariantList& p) { p[3] = text; });
        table->SetOnGetCellText(QStringLiteral("GetText"));
    }
    // Draws the current text with the given alignment on a cleared canvas. With lines and fill
    // switched off, the bounding rectangle is that of the glyph pixels.
    QRect Ink(TfrxHAlign h, TfrxVAlign v, bool wrap)
    {
        canvas.Painter()->fillRect(canvas.Image().rect(), Qt::white);
        table->SetHAlign(h);
        table->SetVAlign(v);
        table->SetWordWrap(wrap);
        return Draw().boundingRect();
    }
    QString text = QStringLiteral("Ab");
};

TEST_F(tableCellText, AlignmentsPlaceTheTextInTheCell)
{
    const QRect cell(10, 10, 201, 101);
    struct Case { TfrxHAlign h; TfrxVAlign v; bool wrap; };
    const Case cases[] = {
        {haLeft, vaTop, false}, {haRight, vaBottom, false}, {haCenter, vaCenter, false},
        {haCenter, vaCenter, true}, {haRight, vaBottom, true}, {haLeft, vaTop, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.v << " " << c.wrap);
        const QRect ink = Ink(c.h, c.v, c.wrap);
        ASSERT_FALSE(ink.isEmpty());
        ASSERT_TRUE(cell.contains(ink));
        // Gaps between the ink and the cell's edges. The limits below allow a few pixels because
        // glyphs do not fill the line box that is being aligned.
        const int left = ink.left() - cell.left(), right = cell.right() - ink.right();
        const int top = ink.top() - cell.top(), bottom = cell.bottom() - ink.bottom();
        switch (c.h) {
        case haLeft: EXPECT_LT(left, 4); break;
        case haRight: EXPECT_LT(right, 5); break;
        default: EXPECT_LE(std::abs(left - right), 3);
        }
        switch (c.v) {
        case vaTop: EXPECT_LT(top, 6); break;
        case vaBottom: EXPECT_LT(bottom, 7); break;
        default: EXPECT_LE(std::abs(top - bottom), 5);
        }
    }
    EXPECT_EQ(Ink(haBlock, vaTop, true), Ink(haLeft, vaTop, true)) << "block draws like left";
}

TEST_F(tableCellText, AFontOfHeightZeroDrawsAtTheDefaultHeight)
{
    const QRect normal = Ink(haLeft, vaTop, false); // the default font, Arial 10
    // Guards the comparisons below: if no text were drawn at all, two empty rectangles would
    // compare equal.
    ASSERT_GE(normal.height(), 7);
    table->Font()->SetHeight(0);
    for (bool designing : {true, false}) {
        SCOPED_TRACE(designing);
        table->SetDesigning(designing);
        if (!designing) {
            // Preparing captures the font size, so the height must already be 0 here. The captured
            // 0 then has to give the same ink as the stored 0 did while designing.
            table->PrepareForPrint();
            EXPECT_EQ(table->FontSize(), 0) << "the captured size of a height-0 font";
        }
        EXPECT_EQ(Ink(haLeft, vaTop, false), normal);
    }
    EXPECT_EQ(table->Font()->Height(), 0) << "drawing leaves the stored font alone";
}

TEST_F(tableCellText, WrappedTextIsCentredAsABlockAndUnwrappedStaysOneLine)
{
    table->SetWidth(20);
    // The column is set as well because changing the table's width leaves the column sizes alone.
    // At 20 wide each of the three words needs a line of its own.
    table->Columns().SetSize(0, 20);
    text = QStringLiteral("ab cd ef");
    const QRect wrapped = Ink(haLeft, vaCenter, true);
    const QRect single = Ink(haLeft, vaCenter, false);
    const int lineHeight = canvas.TextHeight(QStringLiteral("Ag"));
    EXPECT_GT(wrapped.height(), 2 * lineHeight) << "three lines";
    EXPECT_LT(single.height(), lineHeight) << "one line";
    // The cell covers 101 pixel rows from 10 on, so its middle is 10 + 50 = 60. Both the block of
    // three lines and the single line must centre there.
    const int middle = 10 + 101 / 2;
    EXPECT_LE(std::abs(wrapped.center().y() - middle), 3);
    EXPECT_LE(std::abs(single.center().y() - middle), 3);
    EXPECT_LE(single.right(), 30) << "a single line is clipped to the cell";
}

TEST(tableText, TextHeightInMeasuresWrappedLinesWithoutChangingTheRectangle)
{
    TImageCanvas canvas(10, 10);
    const QRect rect(0, 0, 40, 10);
    const int one = TextHeightIn(canvas, QStringLiteral("a"), rect);
    // At a width of 40 each word takes its own line, and the result may exceed the rectangle's
    // height of 10, which does not limit the measuring.
    const int three = TextHeightIn(canvas, QStringLiteral("aaa bbb ccc"), rect);
    EXPECT_EQ(one, canvas.TextHeight(QStringLiteral("a")));
    EXPECT_EQ(three, 3 * one);
    struct Case { TfrxHAlign h; TfrxVAlign v; bool wrap; unsigned flags; };
    // Vertical placement shows up in the flags just for unwrapped text: bottom with wrapping gives
    // no flag beyond centring and word break. Block alignment adds no horizontal flag, so it comes
    // out like left.
    const Case cases[] = {
        {haLeft, vaTop, false, 0}, {haRight, vaTop, false, DT_RIGHT}, {haCenter, vaCenter, false, 0x25},
        {haBlock, vaBottom, false, 0x28}, {haCenter, vaBottom, true, DT_CENTER | DT_WORDBREAK},
        {haBlock, vaTop, true, DT_WORDBREAK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlignedTextFlags(c.h, c.v, c.wrap), c.flags) << c.h << " " << c.v << " " << c.wrap;
}

} // namespace
