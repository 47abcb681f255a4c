// The rounding helpers and colour resolution the drawing code relies on.

#include "host/base/Color.h"
#include "host/base/Rounding.h"
#include "host/canvas/ImageCanvas.h"
#include <gtest/gtest.h>

namespace {

// Two tables of cases each feed one test body. The rounding body checks Round and Trunc on the
// same input; the colour body takes a constant through ColorToRGB, ToQColor and ColorFromName and
// then paints with it, so all these routes have to agree. The last test pins the byte order when
// packing three components and when converting from a QColor.
struct RoundCase {
    double value;
    int rounded;   // nearest, halves to the even neighbour
    int truncated; // toward zero
};

class RoundingTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundingTest, RoundsHalvesToEvenAndTruncatesTowardZero)
{
    const RoundCase& c = GetParam();
    EXPECT_EQ(Round(c.value), c.rounded) << c.value;
    EXPECT_EQ(Trunc(c.value), c.truncated) << c.value;
}

// The exact halves settle the tie rule: 1.5 and 2.5 both give 2, so neither rounding halves up nor
// rounding them down passes. 2.50001 gives 3 because it is no longer a tie. NaN compares false
// with both limits, so clamping alone can't place it; it has to give 0.
INSTANTIATE_TEST_SUITE_P(canvas, RoundingTest,
                         testing::Values(RoundCase{0.5, 0, 0}, RoundCase{1.5, 2, 1}, RoundCase{2.5, 2, 2},
                                         RoundCase{3.5, 4, 3}, RoundCase{-0.5, 0, 0},
                                         RoundCase{-1.5, -2, -1}, RoundCase{-2.5, -2, -2},
                                         RoundCase{-1.7, -2, -1}, RoundCase{1.7, 2, 1},
                                         RoundCase{0.49999, 0, 0}, RoundCase{2.50001, 3, 2},
                                         RoundCase{0.0, 0, 0}, RoundCase{1.0 * 200 * 1.5, 300, 300},
                                         // Beyond the pixel range: kept at its edge, never undefined.
                                         RoundCase{1073741823.6, kPixelLimit, kPixelLimit - 1},
                                         RoundCase{1e300, kPixelLimit, kPixelLimit},
                                         RoundCase{-HUGE_VAL, -kPixelLimit, -kPixelLimit},
                                         RoundCase{HUGE_VAL, kPixelLimit, kPixelLimit},
                                         RoundCase{NAN, 0, 0}));

struct ColorCase {
    const char* name;
    TColor color;
    int red, green, blue; // what it draws as
};

class ColorTest : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorTest, ResolvesToFixedRgbWithRedInTheLowByte)
{
    const ColorCase& c = GetParam();
    const TColor rgb = ColorToRGB(c.color);
    // For clSkyBlue the low byte is 0xA6, the next 0xCA and the third 0xF0. Bits above the third
    // byte are not compared.
    EXPECT_EQ(rgb & 0xFF, c.red);
    EXPECT_EQ((rgb >> 8) & 0xFF, c.green);
    EXPECT_EQ((rgb >> 16) & 0xFF, c.blue);
    EXPECT_EQ(ToQColor(c.color), QColor(c.red, c.green, c.blue));
    // The name has to give back the constant itself, not the RGB value it resolves to.
    EXPECT_EQ(ColorFromName(QString::fromLatin1(c.name)), c.color);

    // And the canvas paints exactly that.
    TImageCanvas canvas(4, 4);
    canvas.Brush()->SetColor(c.color);
    canvas.FillRect(0, 0, 4, 4);
    // The pixel at (1, 1) lies inside the filled square, so the check doesn't depend on how edges
    // are drawn.
    EXPECT_EQ(canvas.Image().pixelColor(1, 1), QColor(c.red, c.green, c.blue));
}

// The colour name also becomes the test name, so each row needs a unique one made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    canvas, ColorTest,
    testing::Values(ColorCase{"clRed", clRed, 0xFF, 0, 0}, ColorCase{"clNavy", clNavy, 0, 0, 0x80},
                    ColorCase{"clOlive", clOlive, 0x80, 0x80, 0},
                    ColorCase{"clSkyBlue", clSkyBlue, 0xA6, 0xCA, 0xF0},
                    ColorCase{"clBtnFace", clBtnFace, 0xF0, 0xF0, 0xF0},
                    ColorCase{"clInfoBk", clInfoBk, 0xFF, 0xFF, 0xE1},
                    ColorCase{"clMenuBar", clMenuBar, 0xF0, 0xF0, 0xF0},
                    ColorCase{"clGradientInactiveCaption", clGradientInactiveCaption, 0xD7, 0xE4, 0xF2},
                    ColorCase{"clWindowText", clWindowText, 0, 0, 0},
                    ColorCase{"clHighlight", clHighlight, 0x00, 0x78, 0xD7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(canvasColor, LowByteIsRed)
{
    // Three different bytes make a swap visible: 0x12 + (0x34 << 8) + (0x56 << 16) is 0x563412.
    EXPECT_EQ(RGBColor(0x12, 0x34, 0x56), 0x563412);
    EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
}

} // namespace
