// Lines, rectangles, pen styles and modes and brushes, checked pixel by pixel
// on image canvases.

#include "CanvasTestSupport.h"
#include "host/canvas/WidgetCanvas.h"
#include <gtest/gtest.h>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace {

// The largest shape, the hatch fill, ends before x 21 and y 22, so at 24 there are still untouched
// pixels around it and painting past an edge shows up.
constexpr int kSize = 24;

// With no pixels there is no painter, so the drawing calls must do nothing rather than use a null
// one. Text can still be measured, and reading a pixel gives clNone.
TEST(canvasImage, AnEmptyImageOnlyMeasures)
{
    TImageCanvas canvas(0, 0);
    EXPECT_EQ(canvas.Painter(), nullptr);
    canvas.Rectangle(0, 0, 10, 10);
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 5);
    EXPECT_GT(canvas.TextWidth(QStringLiteral("text")), 0);
    EXPECT_EQ(canvas.Pixel(0, 0), clNone);
}

struct LineCase {
    const char* name;
    QList<QPoint> points; // MoveTo the first, LineTo the others
    QRegion expected;
};

class LineTest : public testing::TestWithParam<LineCase> {};

// The region is whatever is no longer white, so it shows both missing and surplus pixels. The pen
// must end on the last point although that pixel is not painted; the next LineTo starts there and
// paints it.
TEST_P(LineTest, PaintsFromStartUpToButExcludingEnd)
{
    const LineCase& c = GetParam();
    TImageCanvas canvas(kSize, kSize);
    canvas.MoveTo(c.points[0].x(), c.points[0].y());
    for (qsizetype i = 1; i < c.points.size(); ++i)
        canvas.LineTo(c.points[i].x(), c.points[i].y());
    const QRegion painted = PaintedRegion(canvas.Image(), clWhite);
    EXPECT_TRUE(SameRegion(painted, c.expected));
    EXPECT_EQ(canvas.PenPos(), c.points.last());
}

// Count is the number of painted pixels, not the end point: from (1,1) to (6,6) it is 5, giving
// (1,1) to (5,5).
QRegion Diagonal(QPoint from, int count, QPoint step)
{
    QRegion region;
    for (int i = 0; i < count; ++i)
        region += QRect(from + step * i, QSize(1, 1));
    return region;
}

// The excluded end depends on the direction: from x 8 to 2 the pixels are 8 down to 3, hence the
// region starting at 3. In CornerOfTwoLines the first line stops at x 7 and the second paints the
// corner (8,2). From -5 to 3 only 0, 1 and 2 lie on the image.
INSTANTIATE_TEST_SUITE_P(
    canvas, LineTest,
    testing::Values(
        LineCase{"RightwardsHorizontal", {{2, 5}, {8, 5}}, QRegion(2, 5, 6, 1)},
        LineCase{"LeftwardsHorizontal", {{8, 5}, {2, 5}}, QRegion(3, 5, 6, 1)},
        LineCase{"DownwardsVertical", {{4, 1}, {4, 9}}, QRegion(4, 1, 1, 8)},
        LineCase{"UpwardsVertical", {{4, 9}, {4, 1}}, QRegion(4, 2, 1, 8)},
        LineCase{"ZeroLength", {{5, 5}, {5, 5}}, QRegion()},
        LineCase{"OnePixel", {{5, 5}, {6, 5}}, QRegion(5, 5, 1, 1)},
        LineCase{"Diagonal", {{1, 1}, {6, 6}}, Diagonal({1, 1}, 5, {1, 1})},
        LineCase{"ReverseDiagonal", {{6, 1}, {1, 6}}, Diagonal({6, 1}, 5, {-1, 1})},
        LineCase{"CornerOfTwoLines", {{2, 2}, {8, 2}, {8, 8}},
                 Rects({QRect(2, 2, 6, 1), QRect(8, 2, 1, 6)})},
        LineCase{"ClippedAtImageEdge", {{-5, 0}, {3, 0}}, QRegion(0, 0, 3, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

struct RectangleCase {
    const char* name;
    QRect bounds; // (left, top) and (right, bottom) as x, y, width, height
    TPenStyle penStyle;
    int penWidth;
    // Outline and fill must not overlap: a pixel has one colour, and the test sorts it into one
    // region or the other.
    QRegion outline; // pen-coloured pixels
    QRegion fill;    // brush-coloured pixels
};

class RectangleTest : public testing::TestWithParam<RectangleCase> {};

// Pen and brush get different colours, neither of them white, so reading a pixel back tells which
// of the two painted it. A third colour, such as a blended edge, ends the test at once.
TEST_P(RectangleTest, OutlinesAndFillsThePlatformEdges)
{
    const RectangleCase& c = GetParam();
    TImageCanvas canvas(kSize, kSize);
    canvas.Pen()->SetStyle(c.penStyle);
    canvas.Pen()->SetWidth(c.penWidth);
    canvas.Pen()->SetColor(clBlue);
    canvas.Brush()->SetColor(clRed);
    const QRect& b = c.bounds;
    // The far edges are sums of position and size because QRect::right() and bottom() give the
    // last pixel inside, one less than the edge Rectangle expects.
    canvas.Rectangle(b.x(), b.y(), b.x() + b.width(), b.y() + b.height());

    QRegion outline;
    QRegion fill;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const TColor pixel = canvas.Pixel(x, y);
            if (pixel == clBlue)
                outline += QRect(x, y, 1, 1);
            else if (pixel == clRed)
                fill += QRect(x, y, 1, 1);
            else
                ASSERT_EQ(pixel, clWhite) << "stray colour at " << x << "," << y;
        }
    EXPECT_TRUE(SameRegion(outline, c.outline)) << "outline";
    EXPECT_TRUE(SameRegion(fill, c.fill)) << "fill";
}

// A ring of the given width lying wholly inside Outer. For 8 x 5 and width 1 the hole is 6 x 3,
// which leaves 40 - 18 = 22 pixels.
QRegion Frame(QRect outer, int width)
{
    return QRegion(outer).subtracted(QRegion(outer.adjusted(width, width, -width, -width)));
}

// A shape one or two pixels across is all outline and has no fill. Pen width 0 still draws one
// pixel. The inside-frame pen of width 3 keeps to the 12 x 10 bounds, so the fill shrinks by 6
// each way to 6 x 4 and starts at (5,6).
INSTANTIATE_TEST_SUITE_P(
    canvas, RectangleTest,
    testing::Values(
        // Rectangle(2, 3, 10, 8): pixels 2..9 x 3..7, interior 3..8 x 4..6.
        RectangleCase{"Plain", {2, 3, 8, 5}, psSolid, 1, Frame({2, 3, 8, 5}, 1), QRegion(3, 4, 6, 3)},
        RectangleCase{"CosmeticWidthZero", {2, 3, 8, 5}, psSolid, 0, Frame({2, 3, 8, 5}, 1),
                      QRegion(3, 4, 6, 3)},
        RectangleCase{"OnePixelWide", {5, 2, 1, 7}, psSolid, 1, QRegion(5, 2, 1, 7), QRegion()},
        RectangleCase{"OnePixelHigh", {2, 5, 7, 1}, psSolid, 1, QRegion(2, 5, 7, 1), QRegion()},
        RectangleCase{"TwoByTwo", {4, 4, 2, 2}, psSolid, 1, QRegion(4, 4, 2, 2), QRegion()},
        RectangleCase{"Empty", {4, 4, 0, 5}, psSolid, 1, QRegion(), QRegion()},
        // Without a pen the fill covers left..right-2 x top..bottom-2.
        RectangleCase{"NoPen", {2, 3, 8, 5}, psClear, 1, QRegion(), QRegion(2, 3, 7, 4)},
        RectangleCase{"InsideFrameStaysInBounds", {2, 3, 12, 10}, psInsideFrame, 3,
                      Frame({2, 3, 12, 10}, 3), QRegion(5, 6, 6, 4)}),
    [](const auto& info) { return std::string(info.param.name); });

// Comparing whole images covers outline, fill and background together, so swapping the corners may
// not shift the rectangle by even one pixel.
TEST(canvasRectangle, ReversedCornersDrawTheSameRectangle)
{
    TImageCanvas forward(kSize, kSize);
    forward.Rectangle(2, 3, 10, 8);
    TImageCanvas reversed(kSize, kSize);
    reversed.Rectangle(10, 8, 2, 3);
    EXPECT_EQ(forward.Image(), reversed.Image());
}

TEST(canvasRectangle, WidePenCentresOnTheEdges)
{
    // A 2-pixel pen centres on the outline's pixel rows and columns: on
    // (l, t, r, b) it covers l-1..l and r-2..r-1.
    TImageCanvas canvas(kSize, kSize);
    // With a clear brush the interior stays background, so the region read back holds the outline
    // alone.
    canvas.Brush()->SetStyle(bsClear);
    canvas.Pen()->SetWidth(2);
    canvas.Rectangle(4, 4, 14, 12);
    const QRegion painted = PaintedRegion(canvas.Image(), clWhite);
    // This QRect constructor takes both corners as inside pixels. For (4,4,14,12) the pen covers
    // columns 3..4 and 12..13 and rows 3..4 and 10..11, so the outer corners are (3,3) and
    // (13,11).
    const QRegion expected = Frame(QRect(QPoint(3, 3), QPoint(13, 11)), 2);
    EXPECT_TRUE(SameRegion(painted, expected));
}

struct FillCase {
    const char* name;
    QRect bounds;
    TBrushStyle style;
    QRegion expected;
};

class FillRectTest : public testing::TestWithParam<FillCase> {};

// FillRect uses no pen and covers its full half-open bounds: (2,3,10,8) paints 8 x 5 pixels.
// Rectangle with a clear pen paints only 7 x 4 for the same numbers, so the two calls are not
// interchangeable.
TEST_P(FillRectTest, ExcludesRightColumnAndBottomRow)
{
    const FillCase& c = GetParam();
    TImageCanvas canvas(kSize, kSize);
    canvas.Brush()->SetColor(clGreen);
    // The style has to follow the colour. Setting a colour on a clear brush makes it solid, so in
    // the other order the ClearBrush case would paint.
    canvas.Brush()->SetStyle(c.style);
    const QRect& b = c.bounds;
    canvas.FillRect(b.x(), b.y(), b.x() + b.width(), b.y() + b.height());
    const QRegion painted = PaintedRegion(canvas.Image(), clWhite);
    EXPECT_TRUE(SameRegion(painted, c.expected));
    // The region proves only that pixels changed; this checks their colour at the first pixel of
    // each rectangle. With nothing painted the loop does not run.
    for (const QRect& r : painted)
        EXPECT_EQ(canvas.Pixel(r.x(), r.y()), clGreen);
}

INSTANTIATE_TEST_SUITE_P(
    canvas, FillRectTest,
    testing::Values(FillCase{"Plain", {2, 3, 8, 5}, bsSolid, QRegion(2, 3, 8, 5)},
                    FillCase{"OnePixel", {5, 5, 1, 1}, bsSolid, QRegion(5, 5, 1, 1)},
                    FillCase{"OnePixelWide", {5, 2, 1, 9}, bsSolid, QRegion(5, 2, 1, 9)},
                    FillCase{"ZeroWidth", {5, 5, 0, 4}, bsSolid, QRegion()},
                    FillCase{"ClearBrush", {2, 3, 8, 5}, bsClear, QRegion()}),
    [](const auto& info) { return std::string(info.param.name); });

// The pen pattern along a 20-pixel line: '#' pen, '.' gap.
struct PatternCase {
    const char* name;
    TPenStyle style;
    // The expected string is in x order for both directions, so a leftward line has its pattern
    // start at the right end of the string.
    bool leftwards;
    const char* pixels;
};

class PenPatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(PenPatternTest, UsesThePlatformDashes)
{
    const PatternCase& c = GetParam();
    TImageCanvas canvas(kSize, 4);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Pen()->SetStyle(c.style);
    // Both directions cover pixels 0..19. As the end is excluded, the leftward line has to aim at
    // x -1 for pixel 0 to be painted.
    if (c.leftwards) {
        canvas.MoveTo(19, 1);
        canvas.LineTo(-1, 1);
    } else {
        canvas.MoveTo(0, 1);
        canvas.LineTo(20, 1);
    }
    QString row;
    for (int x = 0; x < 20; ++x)
        row += canvas.Pixel(x, 1) == clBlack ? u'#' : u'.';
    EXPECT_EQ(row.toStdString(), c.pixels);
}

// The dot pattern repeats every 6 pixels, 3 on and 3 off, and 20 = 3 * 6 + 2 leaves two pen pixels
// at the far end. Leftwards that remainder falls at x 0 and 1. Dash paints 18 pixels, so the row
// shows just the first 2 pixels of its gap.
INSTANTIATE_TEST_SUITE_P(
    canvas, PenPatternTest,
    testing::Values(PatternCase{"Dot", psDot, false, "###...###...###...##"},
                    PatternCase{"DotLeftwards", psDot, true, "##...###...###...###"},
                    PatternCase{"Dash", psDash, false, "##################.."},
                    PatternCase{"DashDot", psDashDot, false, "#########......###.."},
                    PatternCase{"DashDotDot", psDashDotDot, false, "#########...###...##"},
                    PatternCase{"Alternate", psAlternate, false, "#.#.#.#.#.#.#.#.#.#."},
                    PatternCase{"Solid", psSolid, false, "####################"},
                    PatternCase{"Clear", psClear, false, "...................."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(canvasPenPattern, DottedRectangleCarriesThePatternRoundCorners)
{
    // Clockwise from the top-left: top row 0..5, right column 1..5, bottom
    // row 4..0, left column 4..1 -- 20 pixels, the dot pattern unbroken.
    TImageCanvas canvas(8, 8);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Pen()->SetStyle(psDot);
    canvas.Rectangle(0, 0, 6, 6);
    // The points are listed in drawing order with each corner once, 6 + 5 + 5 + 4 = 20. Listing a
    // corner twice would shift the pattern for everything after it.
    QList<QPoint> perimeter;
    for (int x = 0; x < 6; ++x)
        perimeter << QPoint(x, 0);
    for (int y = 1; y < 6; ++y)
        perimeter << QPoint(5, y);
    for (int x = 4; x >= 0; --x)
        perimeter << QPoint(x, 5);
    for (int y = 4; y >= 1; --y)
        perimeter << QPoint(0, y);
    QString pixels;
    for (const QPoint& p : perimeter)
        pixels += canvas.Pixel(p.x(), p.y()) == clBlack ? u'#' : u'.';
    // The pattern does not restart at a corner. The second dash is (5,1) to (5,3); the gap after
    // it runs through (5,4) and (5,5) to (4,5), and the next dash is (3,5) to (1,5).
    EXPECT_EQ(pixels.toStdString(), "###...###...###...##");
}

struct GapCase {
    const char* name;
    TBrushStyle brushStyle;
    bool transparent;
    TColor gap;
};

class PenGapTest : public testing::TestWithParam<GapCase> {};

// In the dot pattern pixels 0..2 are pen and 3..5 gap, so x 0 and x 4 sample one of each. The
// pixel below the gap must keep the silver background: a gap is filled no higher than the line.
TEST_P(PenGapTest, GapsShowTheSolidBrushUnlessTransparent)
{
    const GapCase& c = GetParam();
    TImageCanvas canvas(kSize, 4, clSilver);
    canvas.Brush()->SetColor(clYellow);
    canvas.Brush()->SetStyle(c.brushStyle);
    // This must come after the brush setters, because changing the brush's colour or style resets
    // the background mode and would undo the value under test.
    canvas.SetTransparentBackground(c.transparent);
    canvas.Pen()->SetStyle(psDot);
    canvas.MoveTo(0, 1);
    canvas.LineTo(12, 1);
    EXPECT_EQ(canvas.Pixel(0, 1), clBlack);
    EXPECT_EQ(canvas.Pixel(4, 1), c.gap);
    EXPECT_EQ(canvas.Pixel(4, 2), clSilver);
}

// ClearBrush runs with an opaque background and still expects silver: a brush that fills nothing
// leaves the gap as it was, whatever the mode.
INSTANTIATE_TEST_SUITE_P(canvas, PenGapTest,
                         testing::Values(GapCase{"SolidBrush", bsSolid, false, clYellow},
                                         GapCase{"ClearBrush", bsClear, false, clSilver},
                                         GapCase{"Transparent", bsSolid, true, clSilver}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
    const char* name;
    TPenMode mode;
    // Works on the whole colour value at once. The operations are bitwise, so no channel affects
    // another and the byte order does not matter.
    std::function<std::uint32_t(std::uint32_t pen, std::uint32_t screen)> result;
};

class PenModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(PenModeTest, CombinesPenAndScreenBitwise)
{
    const ModeCase& c = GetParam();
    const TColor screen = RGBColor(0x33, 0x66, 0x99);
    // Within each channel the bits of pen and screen form all four pairs. In red, F0 over 33 gives
    // 1/0, 1/1, 0/0 and 0/1, so no two different bitwise modes can give the same result here.
    const TColor pen = RGBColor(0xF0, 0x0F, 0x55);
    TImageCanvas canvas(kSize, 4, screen);
    canvas.Pen()->SetColor(pen);
    canvas.Pen()->SetMode(c.mode);
    canvas.MoveTo(0, 1);
    canvas.LineTo(10, 1);
    // The inverting formulas also set the bits above the 24 colour bits; the mask drops them
    // before comparing. For Xor the channels are F0^33 = C3, 0F^66 = 69 and 55^99 = CC.
    const TColor expected = TColor(c.result(std::uint32_t(pen), std::uint32_t(screen)) & 0xFFFFFF);
    EXPECT_EQ(canvas.Pixel(5, 1), expected) << std::hex << canvas.Pixel(5, 1) << " vs " << expected;
    // The excluded end point must keep the screen colour in every mode, including those that
    // ignore the pen.
    EXPECT_EQ(canvas.Pixel(10, 1), screen) << "end point";
}

// S is the pen and d the screen. These are the 16 possible functions of two bits, so a mode mapped
// to the wrong operation differs from its expected value.
INSTANTIATE_TEST_SUITE_P(
    canvas, PenModeTest,
    testing::Values(
        ModeCase{"Black", pmBlack, [](auto, auto) { return 0u; }},
        ModeCase{"White", pmWhite, [](auto, auto) { return 0xFFFFFFu; }},
        ModeCase{"Nop", pmNop, [](auto, auto d) { return d; }},
        ModeCase{"Not", pmNot, [](auto, auto d) { return ~d; }},
        ModeCase{"Copy", pmCopy, [](auto s, auto) { return s; }},
        ModeCase{"NotCopy", pmNotCopy, [](auto s, auto) { return ~s; }},
        ModeCase{"MergePenNot", pmMergePenNot, [](auto s, auto d) { return s | ~d; }},
        ModeCase{"MaskPenNot", pmMaskPenNot, [](auto s, auto d) { return s & ~d; }},
        ModeCase{"MergeNotPen", pmMergeNotPen, [](auto s, auto d) { return ~s | d; }},
        ModeCase{"MaskNotPen", pmMaskNotPen, [](auto s, auto d) { return ~s & d; }},
        ModeCase{"Merge", pmMerge, [](auto s, auto d) { return s | d; }},
        ModeCase{"NotMerge", pmNotMerge, [](auto s, auto d) { return ~(s | d); }},
        ModeCase{"Mask", pmMask, [](auto s, auto d) { return s & d; }},
        ModeCase{"NotMask", pmNotMask, [](auto s, auto d) { return ~(s & d); }},
        ModeCase{"Xor", pmXor, [](auto s, auto d) { return s ^ d; }},
        ModeCase{"NotXor", pmNotXor, [](auto s, auto d) { return ~(s ^ d); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvertingCase {
    const char* name;
    TPenMode mode;
    TPenStyle style;
};

class InvertingModeTest : public testing::TestWithParam<InvertingCase> {};

// A drag line drawn twice in an inverting mode leaves no trace: every pixel,
// corners included, is changed exactly once per drawing.
TEST_P(InvertingModeTest, DrawingTwiceRestoresTheImage)
{
    const InvertingCase& c = GetParam();
    TImageCanvas canvas(kSize, kSize, clTeal);
    // The brush is solid, so the rectangle's interior is drawn too. It has to be combined under
    // the pen mode as well, or the second pass would leave olive instead of bringing teal back.
    canvas.Brush()->SetColor(clOlive);
    canvas.Pen()->SetColor(clFuchsia);
    canvas.Pen()->SetMode(c.mode);
    canvas.Pen()->SetStyle(c.style);
    // A deep copy, so the two passes cannot change the image they are compared with.
    const QImage before = canvas.Image().copy();
    for (int pass = 0; pass < 2; ++pass) {
        canvas.Rectangle(2, 2, 12, 9);
        canvas.MoveTo(15, 1);
        // This line stops at y 19 and the next starts at (15,20), so the shared corner is painted
        // once. Painted twice in one pass, it would already be back to teal after the first.
        canvas.LineTo(15, 20);
        canvas.LineTo(3, 20);
        // Checked after the first pass only, since after the second everything is teal again.
        // Without this check a canvas that draws nothing would pass the test.
        if (pass == 0) {
            const TColor once = canvas.Pixel(2, 2);
            EXPECT_NE(once, clTeal) << "the corner changes";
            EXPECT_EQ(canvas.Pixel(15, 20), once) << "the corner of two lines changes once";
        }
    }
    EXPECT_EQ(canvas.Image(), before);
}

INSTANTIATE_TEST_SUITE_P(canvas, InvertingModeTest,
                         testing::Values(InvertingCase{"Xor", pmXor, psSolid},
                                         InvertingCase{"Not", pmNot, psSolid},
                                         InvertingCase{"XorDotted", pmXor, psDot}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HatchCase {
    const char* name;
    TBrushStyle style;
    std::function<bool(int x, int y)> onHatch; // in device coordinates
};

class HatchTest : public testing::TestWithParam<HatchCase> {};

// Every pixel is checked, inside and outside the filled area, so a hatch line that runs over the
// edge fails as well as one that is misplaced.
TEST_P(HatchTest, HatchOverColouredBackground)
{
    const HatchCase& c = GetParam();
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        TImageCanvas canvas(kSize, kSize, clYellow);
        canvas.Brush()->SetStyle(c.style);
        canvas.Brush()->SetColor(clBlue);
        ASSERT_EQ(canvas.Brush()->Style(), c.style);
        // Setting a hatch style switches the background to transparent, so the mode is set last;
        // otherwise the opaque pass would silently test transparency again.
        canvas.SetTransparentBackground(transparent);
        // The corner (3,5) is no multiple of the 8-pixel pattern, which tells a hatch fixed to the
        // canvas from one fixed to the rectangle. The horizontal lines must be at y 12 and 20;
        // counted from the top edge they would be at 9 and 17.
        canvas.FillRect(3, 5, 21, 22);
        // Between the hatch lines a transparent fill leaves the yellow image, while an opaque one
        // paints the canvas's background colour, not the brush's.
        const TColor gap = transparent ? clYellow : canvas.BackgroundColor();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const bool inside = x >= 3 && x < 21 && y >= 5 && y < 22;
                const TColor expected = !inside ? clYellow : c.onHatch(x, y) ? clBlue : gap;
                ASSERT_EQ(canvas.Pixel(x, y), expected) << x << "," << y;
            }
    }
}

// The pattern repeats every 8 pixels both ways. BDiagonal contains (3,12), as 12 % 8 = 4 and 7 - 4
// = 3; FDiagonal contains (5,13). Cross and DiagCross are the unions of the two simple patterns
// before them.
INSTANTIATE_TEST_SUITE_P(
    canvas, HatchTest,
    testing::Values(
        HatchCase{"Horizontal", bsHorizontal, [](int, int y) { return y % 8 == 4; }},
        HatchCase{"Vertical", bsVertical, [](int x, int) { return x % 8 == 4; }},
        HatchCase{"FDiagonal", bsFDiagonal, [](int x, int y) { return x % 8 == y % 8; }},
        HatchCase{"BDiagonal", bsBDiagonal, [](int x, int y) { return x % 8 == 7 - y % 8; }},
        HatchCase{"Cross", bsCross, [](int x, int y) { return x % 8 == 4 || y % 8 == 4; }},
        HatchCase{"DiagCross", bsDiagCross,
                  [](int x, int y) { return x % 8 == y % 8 || x % 8 == 7 - y % 8; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeResetCase {
    const char* name;
    std::function<void(TBrush&)> change;
    bool transparent; // the background mode afterwards
};

class BackgroundModeTest : public testing::TestWithParam<ModeResetCase> {};

// Each change runs from both starting modes, which shows that the result depends on the brush
// change alone. The change is made on the canvas's own brush, so the canvas has to notice it
// without being called.
TEST_P(BackgroundModeTest, BrushChangesResetTheBackgroundMode)
{
    const ModeResetCase& c = GetParam();
    for (const bool before : {false, true}) {
        TImageCanvas canvas(4, 4);
        canvas.SetTransparentBackground(before);
        c.change(*canvas.Brush());
        EXPECT_EQ(canvas.TransparentBackground(), c.transparent) << "was " << before;
    }
}

// A solid result means opaque, a hatched or clear one transparent. ClearThenColour ends opaque
// because the colour turns the clear brush solid, and Assign has to reset the mode just as the
// setters do.
INSTANTIATE_TEST_SUITE_P(
    canvas, BackgroundModeTest,
    testing::Values(ModeResetCase{"SolidColour", [](TBrush& b) { b.SetColor(clRed); }, false},
                    ModeResetCase{"Hatch", [](TBrush& b) { b.SetStyle(bsCross); }, true},
                    ModeResetCase{"Clear", [](TBrush& b) { b.SetStyle(bsClear); }, true},
                    ModeResetCase{"ClearThenColour",
                                  [](TBrush& b) {
                                      b.SetStyle(bsClear);
                                      b.SetColor(clRed);
                                  },
                                  false},
                    ModeResetCase{"AssignedHatch",
                                  [](TBrush& b) {
                                      TBrush hatch;
                                      hatch.SetStyle(bsDiagCross);
                                      b.Assign(&hatch);
                                  },
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the clear style gives way to a new colour; a hatch keeps its style and is merely
// recoloured. Code that wants a clear brush must therefore set the style after the colour.
TEST(canvasBrush, SettingTheColourOfAClearBrushMakesItSolid)
{
    TBrush brush;
    brush.SetStyle(bsClear);
    brush.SetColor(clRed);
    EXPECT_EQ(brush.Style(), bsSolid);
    brush.SetStyle(bsCross);
    brush.SetColor(clGreen);
    EXPECT_EQ(brush.Style(), bsCross);
}

TEST(canvasObjects, AssigningCopiesIntoTheCanvasOwnObjects)
{
    TImageCanvas canvas(4, 4);
    // Kept to show that SetBrush fills the existing object. Callers may hold this pointer across
    // an assignment, so it must stay the same.
    TBrush* const ownBrush = canvas.Brush();
    TBrush brush;
    brush.SetColor(clRed);
    brush.SetStyle(bsCross);
    canvas.SetBrush(&brush);
    TPen pen;
    pen.SetColor(clBlue);
    pen.SetMode(pmXor);
    pen.SetStyle(psDot);
    pen.SetWidth(3);
    canvas.SetPen(&pen);
    EXPECT_EQ(canvas.Brush(), ownBrush);
    EXPECT_EQ(canvas.Brush()->Color(), clRed);
    EXPECT_EQ(canvas.Brush()->Style(), bsCross);
    EXPECT_EQ(canvas.Pen()->Color(), clBlue);
    EXPECT_EQ(canvas.Pen()->Mode(), pmXor);
    EXPECT_EQ(canvas.Pen()->Style(), psDot);
    EXPECT_EQ(canvas.Pen()->Width(), 3);
    // Changing the source afterwards must not reach the canvas, so the caller's brush can be
    // changed or destroyed freely.
    brush.SetColor(clLime);
    EXPECT_EQ(canvas.Brush()->Color(), clRed) << "a copy, not a reference";
}

// What a report script does in a cell-drawing event, through the meta-object
// system only: Brush.Color := clGreen; Rectangle(...); Font := Sender.Font;
// TextOut(...).
TEST(canvasScripting, ScriptStatementsDrawThroughTheMetaObjectSystem)
{
    TImageCanvas canvas(80, 40);
    // From here on the drawing goes through a QObject pointer. The property and method names are
    // looked up at run time, so renaming one or changing a parameter type makes the call return
    // false instead of failing to compile.
    QObject* const script = &canvas;
    auto* brush = script->property("Brush").value<TBrush*>();
    ASSERT_NE(brush, nullptr);
    ASSERT_TRUE(brush->setProperty("Color", int(clGreen)));
    ASSERT_TRUE(QMetaObject::invokeMethod(script, "Rectangle", Q_ARG(int, 0), Q_ARG(int, 0),
                                          Q_ARG(int, 80), Q_ARG(int, 40)));
    EXPECT_EQ(canvas.Pixel(10, 30), clGreen);
    EXPECT_EQ(canvas.Pixel(0, 0), clBlack);

    TFont senderFont;
    senderFont.SetName(QStringLiteral("Times New Roman"));
    senderFont.SetSize(14);
    senderFont.SetColor(clWhite);
    // The property takes a pointer, but the canvas copies the font into its own object, as the two
    // checks below show.
    ASSERT_TRUE(script->setProperty("Font", QVariant::fromValue(&senderFont)));
    EXPECT_EQ(canvas.Font()->Name(), QStringLiteral("Times New Roman"));
    EXPECT_NE(canvas.Font(), &senderFont);
    ASSERT_TRUE(QMetaObject::invokeMethod(script, "TextOut", Q_ARG(int, 3), Q_ARG(int, 2),
                                          Q_ARG(QString, QStringLiteral("Part:1"))));
    int width = 0;
    ASSERT_TRUE(QMetaObject::invokeMethod(script, "TextWidth", Q_RETURN_ARG(int, width),
                                          Q_ARG(QString, QStringLiteral("Part:1"))));
    EXPECT_GT(width, 0);
    // TextOut leaves the pen at the right end of the text, so text starting at x 3 ends at 3 +
    // width while y stays at 2.
    EXPECT_EQ(canvas.PenPos(), QPoint(3 + width, 2));
    int white = 0;
    for (int y = 2; y < 2 + canvas.TextHeight(QStringLiteral("P")); ++y)
        for (int x = 3; x < 3 + width; ++x)
            white += canvas.Pixel(x, y) == clWhite;
    // The cell was filled green, so white inside the text's box can only come from the letters.
    // The exact count depends on the font, hence a low threshold.
    EXPECT_GT(white, 10) << "white text on the green cell";
}

TEST(canvasWidget, DrawsOnAnyPaintDeviceWithThePlatformRules)
{
    // Both ways of making the canvas, from a paint device and from a running painter, draw on this
    // one image. The inner scopes end each canvas before the next step, as Qt allows one active
    // painter per image.
    QImage image = TImageCanvas::MakeImage(kSize, kSize);
    {
        TWidgetCanvas canvas(static_cast<QPaintDevice*>(&image));
        EXPECT_FALSE(canvas.IsVector());
        EXPECT_EQ(canvas.PixelsPerInchY(), 96);
        canvas.MoveTo(2, 5);
        canvas.LineTo(8, 5);
    }
    QPainter painter(&image);
    // Turned on deliberately: the canvas has to switch smoothing off on a painter it is given, or
    // blended edge pixels would break the exact comparison below.
    painter.setRenderHint(QPainter::Antialiasing, true);
    {
        TWidgetCanvas canvas(&painter);
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
        canvas.Rectangle(2, 10, 6, 14);
    }
    painter.end();
    // The 4 x 4 rectangle counts as a bare ring because its inside is still white, the colour
    // PaintedRegion takes as background.
    EXPECT_TRUE(SameRegion(PaintedRegion(image, clWhite),
                           QRegion(2, 5, 6, 1) + Frame(QRect(2, 10, 4, 4), 1)));
}

// A widget painting itself through the canvas in its paint event.
class CanvasWidget : public QWidget {
public:
    CanvasWidget() { resize(40, 30); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Qt permits painting on a widget only during its paint event, so the canvas is a local
        // that ends with the handler.
        TWidgetCanvas canvas(static_cast<QPaintDevice*>(this));
        canvas.Brush()->SetColor(clBtnFace);
        canvas.FillRect(0, 0, width(), height());
        canvas.Pen()->SetColor(clRed);
        canvas.Rectangle(5, 5, 35, 25);
    }
};

TEST(canvasWidget, PaintsAWidgetInItsPaintEvent)
{
    CanvasWidget widget;
    // The grab runs the paint event without showing the widget. The size check after it holds when
    // one widget unit is one pixel.
    const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(40, 30));
    // ColorToRGB turns clBtnFace into the plain RGB value that a pixel read back can hold.
    EXPECT_EQ(FromQColor(shot.pixelColor(4, 4)), ColorToRGB(clBtnFace));
    EXPECT_EQ(FromQColor(shot.pixelColor(5, 5)), clRed);
    // Rectangle(5,5,35,25) has its last pixel at (34,24); (35,25) is already outside and shows the
    // face colour again.
    EXPECT_EQ(FromQColor(shot.pixelColor(34, 24)), clRed);
    EXPECT_EQ(FromQColor(shot.pixelColor(35, 25)), ColorToRGB(clBtnFace));
    EXPECT_EQ(FromQColor(shot.pixelColor(20, 15)), ColorToRGB(clBtnFace)) << "brush fill";
}

} // namespace
