// Formatted text output and measurement: line breaking, alignment, vertical
// centring, clipping, the calculate-rectangle mode, font resolution and
// Cyrillic text.

#include "CanvasTestSupport.h"
#include "host/canvas/TextLayout.h"
#include "host/canvas/WidgetCanvas.h"
#include <QPainter>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

QStringList Texts(const QList<TTextLine>& lines)
{
    QStringList texts;
    for (const TTextLine& line : lines)
        texts << line.text;
    return texts;
}

// Joining puts the line count and every line's text into one string, so a single comparison covers
// both and a failure prints readable text. An empty list and a list of one empty line both join to
// an empty string.
std::string Joined(const QStringList& lines)
{
    return lines.join(QStringLiteral(" | ")).toStdString();
}

// The width is given as a text rather than in pixels, so each case states which words must fit and
// holds for whatever font the metrics resolve to.
struct BreakCase {
    const char* name;
    QString text;
    QString fits; // the line width is this text's width; empty: unlimited
    unsigned flags;
    QStringList lines;
};

class LineBreakTest : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakTest, BreaksAsThePlatformDoes)
{
    const BreakCase& c = GetParam();
    TImageCanvas canvas(10, 10);
    // The metrics are made for the canvas's own image, so they measure at the resolution the
    // canvas draws with. The checks below compare the two to the pixel.
    const QFontMetrics metrics(canvas.Font()->ToQFont(), &const_cast<QImage&>(canvas.Image()));
    // A sample text's exact advance is the tightest width it still fits, so these cases also check
    // that a line exactly as wide as the limit is not broken. With no sample text, 100000 is far
    // wider than any text in the list.
    const int width = c.fits.isEmpty() ? 100000 : metrics.horizontalAdvance(c.fits);
    const QList<TTextLine> lines = BreakTextLines(c.text, metrics, width, c.flags & DT_WORDBREAK,
                                                  c.flags & DT_SINGLELINE);
    EXPECT_EQ(Joined(Texts(lines)), Joined(c.lines));
    // A line's width must be the advance of its text measured alone, without the spaces dropped at
    // the break. Alignment would be off by those spaces otherwise.
    for (const TTextLine& line : lines)
        EXPECT_EQ(line.width, metrics.horizontalAdvance(line.text)) << line.text.toStdString();

    // Measuring gives the same lines: their count times the line height,
    // the widest of them across.
    QRect rect(5, 7, width, 1);
    // The rectangle goes in one pixel high and away from the origin, which shows that measuring
    // keeps the corner at (5, 7) and replaces both the width and the height.
    const int height = canvas.DrawText(c.text, rect, c.flags | DT_CALCRECT);
    // The widest line can exceed the requested width: in LongWordStaysWhole the limit is the
    // advance of "x y", yet the rectangle must grow to hold the long word.
    int widest = 0;
    for (const TTextLine& line : lines)
        widest = std::max(widest, line.width);
    EXPECT_EQ(height, int(c.lines.size()) * metrics.height());
    EXPECT_EQ(rect, QRect(5, 7, widest, height));
}

// One word with no space to break at. It is wider than the limit in both cases that use it, so it
// must end up alone on a line that overflows.
const QString kLong = QStringLiteral("Supercalifragilistic");

// The limits are picked to tempt a wrong break. "well-kno" leaves room for "well-", yet the
// hyphenated word must stay whole. "one  " has room for two of the four spaces, yet all four go at
// the break. In single-line mode the CR LF is removed, not turned into a space, so "a\r\nb c"
// becomes "ab c" and DT_WORDBREAK has no effect.
INSTANTIATE_TEST_SUITE_P(
    canvas, LineBreakTest,
    testing::Values(
        BreakCase{"WordsFillTheLine", QStringLiteral("one two three"), QStringLiteral("one two"),
                  DT_WORDBREAK, {QStringLiteral("one two"), QStringLiteral("three")}},
        BreakCase{"EveryWordAlone", QStringLiteral("one two three"), QStringLiteral("three"),
                  DT_WORDBREAK, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}},
        BreakCase{"LongWordStaysWhole", QStringLiteral("x ") + kLong + QStringLiteral(" y"),
                  QStringLiteral("x y"), DT_WORDBREAK, {QStringLiteral("x"), kLong, QStringLiteral("y")}},
        BreakCase{"LongFirstWord", kLong + QStringLiteral(" y"), QStringLiteral("Super"),
                  DT_WORDBREAK, {kLong, QStringLiteral("y")}},
        BreakCase{"HyphenIsNoBreak", QStringLiteral("well-known fact"), QStringLiteral("well-kno"),
                  DT_WORDBREAK, {QStringLiteral("well-known"), QStringLiteral("fact")}},
        BreakCase{"SpacesAtBreakDropped", QStringLiteral("one    two"), QStringLiteral("one  "),
                  DT_WORDBREAK, {QStringLiteral("one"), QStringLiteral("two")}},
        BreakCase{"LeadingSpacesKept", QStringLiteral("  one"), {}, DT_WORDBREAK,
                  {QStringLiteral("  one")}},
        BreakCase{"AllLineBreaks", QStringLiteral("a\r\nb\rc\nd"), {}, DT_LEFT,
                  {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
        BreakCase{"EmptyLineKept", QStringLiteral("a\n\nb"), {}, DT_LEFT,
                  {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        BreakCase{"TrailingBreakAddsNoLine", QStringLiteral("a\r\n"), {}, DT_LEFT,
                  {QStringLiteral("a")}},
        BreakCase{"LineBreaksAndWordBreaks", QStringLiteral("one two\r\nthree"),
                  QStringLiteral("one"), DT_WORDBREAK,
                  {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}},
        BreakCase{"NoWordBreakKeepsLongLines", QStringLiteral("one two three"),
                  QStringLiteral("one"), DT_LEFT, {QStringLiteral("one two three")}},
        BreakCase{"SingleLineIgnoresBreaks", QStringLiteral("a\r\nb c"), QStringLiteral("a"),
                  DT_SINGLELINE | DT_WORDBREAK, {QStringLiteral("ab c")}},
        BreakCase{"AmpersandIsLiteral", QStringLiteral("R&D"), {}, DT_LEFT, {QStringLiteral("R&D")}},
        BreakCase{"Cyrillic", QStringLiteral("Съешь же ещё этих булок"),
                  QStringLiteral("Съешь же ещё"), DT_WORDBREAK,
                  {QStringLiteral("Съешь же ещё"), QStringLiteral("этих булок")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rule of word breaking, one measurement per word: the longest run of
// whole words that fits (all of the rest when it does), at least one word.
QList<TTextLine> WordByWord(const QString& paragraph, const QFontMetrics& metrics, int width)
{
    // Returns the first position at or after pos that ends a run: a run of spaces when the flag is
    // true, a run of other characters when it is false. At the end of the paragraph it returns the
    // size, so nested calls need no bounds check.
    const auto skip = [&](qsizetype pos, bool spaces) {
        while (pos < paragraph.size() && (paragraph[pos] == u' ') == spaces)
            ++pos;
        return pos;
    };
    QList<TTextLine> lines;
    qsizetype pos = 0;
    // The body runs once even for an empty paragraph: the empty rest has advance 0, fits, and
    // gives one empty line.
    do {
        const QString rest = paragraph.mid(pos);
        // When the rest fits it is taken as it stands, trailing spaces included. This is the only
        // way trailing spaces get into a line.
        if (metrics.horizontalAdvance(rest) <= width) {
            lines.append({rest, metrics.horizontalAdvance(rest)});
            break;
        }
        // The first word is taken before any width check, which is what gives an overlong word a
        // line of its own and moves the loop forward even at width 1. Spaces before it stay in the
        // line, but only the paragraph's first line can have them, since later lines start past
        // the spaces.
        qsizetype end = skip(skip(pos, true), false);
        int endWidth = metrics.horizontalAdvance(paragraph.mid(pos, end - pos));
        // Each trial measures the whole run from the line's start instead of adding up word
        // widths, because kerning can make a run's advance differ from the sum of its parts. For
        // "one two three" at the width of "one two", "one two" is accepted, the trial with "three"
        // is too wide, and end stays after "two".
        for (qsizetype next = end; next < paragraph.size();) {
            next = skip(skip(next, true), false);
            const int nextWidth = metrics.horizontalAdvance(paragraph.mid(pos, next - pos));
            if (nextWidth > width)
                break;
            end = next;
            endWidth = nextWidth;
        }
        lines.append({paragraph.mid(pos, end - pos), endWidth});
        // The spaces at the break belong to neither line. If only spaces were left, this reaches
        // the end of the paragraph and the loop stops without adding an empty line.
        pos = skip(end, true);
    } while (pos < paragraph.size());
    return lines;
}

// The lines found from the advances of the paragraph shaped whole, each
// measured alone, as the canvases break text.
QList<TTextLine> BreakShaped(const QString& text, const QFont& font, const TImageCanvas& canvas,
                             const QFontMetrics& metrics, int width,
                             TLineDetail detail = TLineDetail::Widths)
{
    QPaintDevice* device = &const_cast<QImage&>(canvas.Image());
    // Word breaking is on and single-line mode off. The first callback shapes a whole line, the
    // second measures one run alone; both use the same font metrics, so their advances can be
    // compared.
    return BreakTextLines(
        text, metrics, width, true, false,
        [&](const QString& line) { return ShapeTextLine(line, font, device, metrics); },
        [&](const QString& line) { return TTextLine{line, metrics.horizontalAdvance(line)}; }, detail);
}

// Line breaking takes a few measurements a line, not one per word: the lines
// are those of the word-by-word rule for texts of every shape and widths from
// narrower than a word to wider than the text.
TEST(canvasLineBreak, FindsTheLinesOfTheWordByWordRule)
{
    TImageCanvas canvas(10, 10);
    // The fixed seed gives the same texts and widths on every run, so a failure can be repeated.
    // Each call to next advances the shared state, so adding or removing a call changes all
    // samples after it.
    quint32 seed = 12345;
    // A linear congruential generator that relies on unsigned wrap-around. The low bits of such a
    // generator repeat quickly, so the lowest eight are shifted away. The result lies in 0 to
    // range - 1, and range must not be zero.
    const auto next = [&seed](quint32 range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    // Narrow and wide letters, punctuation and Cyrillic make word widths vary strongly, so a guess
    // from the average letter width often misses the break. There is no space here, since only the
    // code below may end a word.
    const QString letters = QStringLiteral("aiwmMWlI.,ЖщЫю1");
    for (const char* face : {"Arial", "Times New Roman", "Tahoma"}) {
        TFont font;
        font.SetName(QLatin1String(face));
        for (int size : {8, 10, 14}) {
            font.SetSize(size);
            const QFontMetrics metrics(font.ToQFont(), &const_cast<QImage&>(canvas.Image()));
            for (int sample = 0; sample < 25; ++sample) {
                QString text;
                if (next(4) == 0)
                    text += QStringLiteral("  ");
                // A sample has 0 to 39 words, so empty texts and texts of spaces alone occur too.
                for (int word = 0, words = int(next(40)); word < words; ++word) {
                    // Words are 1 to 8 letters long, but about one in five draws from 1 to 25,
                    // which gives words wider than the narrow limits.
                    for (int c = 0, length = 1 + int(next(next(5) == 0 ? 25 : 8)); c < length; ++c)
                        text += letters[int(next(quint32(letters.size())))];
                    // One to three spaces follow each word, so breaks also fall on runs of spaces.
                    text += QString(1 + int(next(3) == 0) + int(next(9) == 0), u' ');
                }
                // In half of the samples the last character goes, most often the single space
                // after the last word. The rest keep their trailing spaces, which matter for
                // whether the remaining text fits. Chopping an empty text does nothing.
                if (next(2))
                    text.chop(1);
                // The random width lies between 20 and 319 pixels and is drawn once per sample;
                // the fixed ones cover the extremes.
                for (int width : {1, 30, int(next(300)) + 20, 450, 100000}) {
                    SCOPED_TRACE(testing::Message() << face << " " << size << " " << width << " \""
                                                    << text.toStdString() << "\"");
                    const QList<TTextLine> expected = WordByWord(text, metrics, width);
                    for (const QList<TTextLine>& lines :
                         {BreakTextLines(text, metrics, width, true, false),
                          BreakShaped(text, font.ToQFont(), canvas, metrics, width)}) {
                        // The texts are asserted before the widths: a mismatch ends the test here,
                        // before the loop compares the two lists index by index.
                        ASSERT_EQ(Joined(Texts(lines)), Joined(Texts(expected)));
                        for (qsizetype i = 0; i < lines.size(); ++i)
                            ASSERT_EQ(lines[i].width, expected[i].width) << i;
                    }
                }
            }
        }
    }
}

// Where a run measured alone differs from its part of the whole paragraph
// (kerning with the space beside it, a long word, runs of spaces, line
// breaks, Cyrillic), the lines found from the whole paragraph's advances are
// those the line-by-line search finds, at every width from one pixel short
// of a run's own advance to one pixel over it.
struct ShapedBreakCase {
    const char* name;
    QString text;
};

class ShapedBreakTest : public testing::TestWithParam<ShapedBreakCase> {};

TEST_P(ShapedBreakTest, FindsTheLinesOfTheSearch)
{
    const ShapedBreakCase& c = GetParam();
    TImageCanvas canvas(10, 10);
    // The copy is needed because replace changes the string it is called on. Line breaks count as
    // spaces and runs of spaces give no empty words, but a tab does not separate: "a\tAV" stays
    // one word.
    const QStringList words = QString(c.text).replace(u'\r', u' ').replace(u'\n', u' ').split(u' ', Qt::SkipEmptyParts);
    for (const char* face : {"Times New Roman", "Arial", "Tahoma", "Courier New", "DejaVu Serif"}) {
        for (int size : {8, 10, 13, 24, 48}) {
            TFont font;
            font.SetName(QLatin1String(face));
            font.SetSize(size);
            const QFontMetrics metrics(font.ToQFont(), &const_cast<QImage&>(canvas.Image()));
            QList<int> widths;
            // Every run of consecutive words, joined by single spaces, supplies three widths.
            // Three words make six runs and so 18 widths.
            for (qsizetype first = 0; first < words.size(); ++first)
                for (qsizetype last = first; last < words.size(); ++last) {
                    const int own = metrics.horizontalAdvance(QStringList(words.mid(first, last - first + 1)).join(u' '));
                    // One pixel under the advance the run no longer fits, at the advance it just
                    // does. An error of a single pixel in the shaped advances therefore moves a
                    // break and shows up.
                    widths << own - 1 << own << own + 1;
                }
            for (int width : widths) {
                SCOPED_TRACE(testing::Message() << face << " " << size << " width " << width);
                // Without callbacks the lines are found by measuring candidates. This result is
                // the reference for both shaped variants below.
                const QList<TTextLine> searched = BreakTextLines(c.text, metrics, width, true, false);
                const QList<TTextLine> shaped = BreakShaped(c.text, font.ToQFont(), canvas, metrics, width);
                ASSERT_EQ(Joined(Texts(shaped)), Joined(Texts(searched)));
                for (qsizetype i = 0; i < shaped.size(); ++i)
                    ASSERT_EQ(shaped[i].width, searched[i].width) << i;
                // Counting lines without their widths breaks them alike.
                const QList<TTextLine> counted = BreakShaped(c.text, font.ToQFont(), canvas, metrics, width, TLineDetail::Breaks);
                ASSERT_EQ(Joined(Texts(counted)), Joined(Texts(searched)));
                // In this mode a line may carry the marker instead of a width, but a width that is
                // given must still be the right one.
                for (qsizetype i = 0; i < counted.size(); ++i)
                    ASSERT_TRUE(counted[i].width == searched[i].width || counted[i].width == TTextLine::kUnmeasured) << i;
                // The canvas measures with its own font, so it has to take over the font of this
                // round. Otherwise the height check would run on the default font for every face
                // and size.
                canvas.Font()->Assign(&font);
                QRect rect(0, 0, width, 1);
                // The height query and the measuring mode of DrawText must agree at every width,
                // so a height got one way also holds the text laid out the other way. The
                // rectangle is made anew each round because measuring overwrites it.
                ASSERT_EQ(canvas.TextHeightInWidth(c.text, width, DT_WORDBREAK),
                          canvas.DrawText(c.text, rect, DT_WORDBREAK | DT_CALCRECT));
            }
        }
    }
}

// The texts bring together what makes a run's own advance differ from its share of the paragraph:
// kerning pairs on both sides of a space, right-to-left words, combining marks, and changes of
// script next to quotes and brackets.
INSTANTIATE_TEST_SUITE_P(
    canvas, ShapedBreakTest,
    testing::Values(
        ShapedBreakCase{"KerningPairsAtTheBreaks", QStringLiteral("LAY AVA To Wa Yo T. AV Vy A \"Y\" LT")},
        ShapedBreakCase{"LongWords", QStringLiteral("a Supercalifragilistic b AVAVAVAVAVAVAVAVAVAV c")},
        ShapedBreakCase{"SeveralSpaces", QStringLiteral("  one   two    AV  Yo     three  ")},
        ShapedBreakCase{"LineBreaks", QStringLiteral("AV To Wa\r\nYo AV\rTa Wa\nLTA A\r\n\r\nYo")},
        ShapedBreakCase{"Cyrillic", QStringLiteral("ТАК ГАУ Съешь же ещё этих мягких французских булок, Г. У А")},
        ShapedBreakCase{"TabsAndRightToLeft", QStringLiteral("a\tAV To\tb \u05E9\u05DC\u05D5\u05DD AV \u05D0 Yo")},
        ShapedBreakCase{"Punctuation", QStringLiteral("f. ff, fi; \"quoted\" (paren) y, r. 1,234.50 %")},
        ShapedBreakCase{"ScriptsMeet", QStringLiteral("Ты (Yes) «Да» 12,5 — Г. (Со) AV. Т, \u201CAT\u201D Ту "
                                                      "(Ау) 1Т A\u0301V \u00ABТо\u00BB")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(canvasMeasure, EmptyTextNeedsNoRoom)
{
    TImageCanvas canvas(10, 10);
    // Both modes must return 0 and shrink the rectangle to nothing while keeping its corner. The
    // casts give the braced list a single element type.
    for (const unsigned flags : {unsigned(DT_WORDBREAK), unsigned(DT_LEFT)}) {
        QRect rect(3, 4, 50, 20);
        EXPECT_EQ(canvas.DrawText(QString(), rect, flags | DT_CALCRECT), 0);
        EXPECT_EQ(rect, QRect(3, 4, 0, 0));
    }
}

TEST(canvasMeasure, MeasuringDrawsNothing)
{
    // The rectangle covers the whole image, so text drawn by mistake would land on the image and
    // be found.
    TImageCanvas canvas(120, 60);
    QRect rect(0, 0, 120, 60);
    canvas.DrawText(QStringLiteral("Alpha Beta"), rect, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_TRUE(PaintedRegion(canvas.Image(), clWhite).isEmpty());
}

enum class HPos { Left, Center, Right };
enum class VPos { Top, Center, Bottom };

// The flags are the input, h and v the expected placement. They are stored apart because the two
// can disagree: vertical flags are given in some multi-line cases whose text must still start at
// the top.
struct AlignCase {
    const char* name;
    unsigned flags;
    HPos h;
    VPos v; // where the text block lands
};

class AlignmentTest : public testing::TestWithParam<AlignCase> {};

// Drawing with the flags gives exactly the image of TextOut calls at the
// platform's positions: lines one font height apart, each placed on its own.
TEST_P(AlignmentTest, PlacesEveryLineAsThePlatformDoes)
{
    const AlignCase& c = GetParam();
    const QString text = QStringLiteral("Alpha Beta Gamma");
    TImageCanvas drawn(240, 120);
    TImageCanvas expected(240, 120);
    // Both canvases get the same font and a clear brush. A solid brush would also fill the text
    // cell, and the comparison is about glyph positions only.
    for (TCanvas* canvas : {static_cast<TCanvas*>(&drawn), static_cast<TCanvas*>(&expected)}) {
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetHeight(-16);
    }
    const bool wrap = c.flags & DT_WORDBREAK;
    // Three pixels more than "Alpha Beta" needs: the first two words fit with some slack to align
    // in, while "Gamma" must wrap.
    const int width = wrap ? expected.TextWidth(QStringLiteral("Alpha Beta")) + 3 : 200;
    const QRect bounds(20, 10, width, 90);
    QRect rect = bounds;
    // Unclipped, as TextOut is: glyphs may reach a pixel past their advance.
    drawn.DrawText(text, rect, c.flags | DT_NOCLIP);
    EXPECT_EQ(rect, bounds) << "drawing leaves the rectangle alone";

    const QStringList lines = wrap ? QStringList{QStringLiteral("Alpha Beta"), QStringLiteral("Gamma")}
                                   : QStringList{text};
    const int lineHeight = expected.TextHeight(text);
    // This is the edge just past the rectangle, 20 + 200 = 220 for the unwrapped cases.
    // QRect::right() would give 219 and shift right-aligned and centred lines.
    const int right = bounds.left() + bounds.width();
    int top = bounds.top();
    // Only one line height is subtracted, which holds because the centre and bottom placements are
    // expected only in single-line cases.
    if (c.v == VPos::Center)
        top = bounds.top() + (bounds.height() - lineHeight) / 2;
    else if (c.v == VPos::Bottom)
        top = bounds.top() + bounds.height() - lineHeight;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineWidth = expected.TextWidth(lines[i]);
        // Each line is placed by its own width. Centring halves the free space and drops the odd
        // pixel: a 101 pixel line between 20 and 220 starts at (240 - 101) / 2 = 69, with 49
        // pixels to its left and 50 to its right.
        const int x = c.h == HPos::Left ? bounds.left()
                      : c.h == HPos::Right ? right - lineWidth
                                           : (bounds.left() + right - lineWidth) / 2;
        expected.TextOut(x, top + int(i) * lineHeight, lines[i]);
    }
    // Two blank images would compare equal, so the test first makes sure that something was drawn.
    EXPECT_FALSE(PaintedRegion(drawn.Image(), clWhite).isEmpty());
    EXPECT_TRUE(drawn.Image() == expected.Image())
        << "drawn: " << Describe(PaintedRegion(drawn.Image(), clWhite).boundingRect())
        << "\nexpected: " << Describe(PaintedRegion(expected.Image(), clWhite).boundingRect());
}

constexpr unsigned kSingle = DT_SINGLELINE;

INSTANTIATE_TEST_SUITE_P(
    canvas, AlignmentTest,
    testing::Values(
        AlignCase{"TopLeft", DT_LEFT, HPos::Left, VPos::Top},
        AlignCase{"TopCenter", DT_CENTER, HPos::Center, VPos::Top},
        AlignCase{"TopRight", DT_RIGHT, HPos::Right, VPos::Top},
        AlignCase{"SingleTopLeft", kSingle, HPos::Left, VPos::Top},
        AlignCase{"SingleCenterLeft", kSingle | DT_VCENTER, HPos::Left, VPos::Center},
        AlignCase{"SingleCenterCenter", kSingle | DT_VCENTER | DT_CENTER, HPos::Center, VPos::Center},
        AlignCase{"SingleCenterRight", kSingle | DT_VCENTER | DT_RIGHT, HPos::Right, VPos::Center},
        AlignCase{"SingleBottomLeft", kSingle | DT_BOTTOM, HPos::Left, VPos::Bottom},
        AlignCase{"SingleBottomCenter", kSingle | DT_BOTTOM | DT_CENTER, HPos::Center, VPos::Bottom},
        AlignCase{"SingleBottomRight", kSingle | DT_BOTTOM | DT_RIGHT, HPos::Right, VPos::Bottom},
        // Without DT_SINGLELINE the vertical flags have no effect.
        AlignCase{"MultiLineIgnoresVCenter", DT_VCENTER | DT_CENTER, HPos::Center, VPos::Top},
        AlignCase{"MultiLineIgnoresBottom", DT_BOTTOM | DT_RIGHT, HPos::Right, VPos::Top},
        AlignCase{"WrapLeft", DT_WORDBREAK, HPos::Left, VPos::Top},
        AlignCase{"WrapCenter", DT_WORDBREAK | DT_CENTER, HPos::Center, VPos::Top},
        AlignCase{"WrapRight", DT_WORDBREAK | DT_RIGHT, HPos::Right, VPos::Top},
        AlignCase{"WrapIgnoresVCenter", DT_WORDBREAK | DT_VCENTER, HPos::Left, VPos::Top},
        AlignCase{"WrapIgnoresBottom", DT_WORDBREAK | DT_BOTTOM | DT_CENTER, HPos::Center, VPos::Top}),
    [](const auto& info) { return std::string(info.param.name); });

struct VCenterCase {
    int rectHeight;
    int expectedTop; // offset of the line's top from the rectangle's top
};

class VerticalCentreTest : public testing::TestWithParam<VCenterCase> {};

// Single-line centring puts the line's top (H - h) / 2 below the rectangle's
// top, truncated toward zero (so a line taller than the rectangle overhangs
// both edges); the return value reaches the bottom of the text.
TEST_P(VerticalCentreTest, CentresOneLine)
{
    const VCenterCase& c = GetParam();
    TImageCanvas canvas(100, 100);
    // The expected offsets are worked out for a 15 pixel line. If the font resolves to another
    // height, the test stops here with the reason instead of failing on the numbers below.
    ASSERT_EQ(canvas.TextHeight(QStringLiteral("X")), 15) << "Arial at -13 is 15 pixels high";
    QRect rect(0, 10, 100, c.rectHeight);
    // Clipping is off so that the 10 pixel rectangle shows the whole overhanging line, as the
    // reference TextOut does.
    const int result = canvas.DrawText(QStringLiteral("X"), rect, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    // The returned height counts from the rectangle's top to the text's bottom, not the line
    // height alone: 12 + 15 = 27 for height 40, and -2 + 15 = 13 for height 10.
    EXPECT_EQ(result, c.expectedTop + 15);
    TImageCanvas reference(100, 100);
    reference.TextOut(0, 10 + c.expectedTop, QStringLiteral("X"));
    EXPECT_TRUE(canvas.Image() == reference.Image());
}

// The heights cover the rounding: (41 - 15) / 2 is exactly 13, (16 - 15) / 2 drops to 0, and (10 -
// 15) / 2 gives -2, where rounding down would give -3.
INSTANTIATE_TEST_SUITE_P(canvas, VerticalCentreTest,
                         testing::Values(VCenterCase{40, 12}, VCenterCase{41, 13}, VCenterCase{15, 0},
                                         VCenterCase{16, 0}, VCenterCase{10, -2}),
                         [](const auto& info) {
                             // The height is the only thing that tells the test names apart, and
                             // GoogleTest needs unique names, so a height may appear only once in
                             // the list.
                             return "Height" + std::to_string(info.param.rectHeight);
                         });

// Text that does not lie well inside its rectangle is clipped to it: text
// narrower and lower than the text, and lines whose glyphs reach out of
// their advance (a "j" at the left edge, an "ff" at the right one, by a
// pixel at 16 pixels).
struct ClipCase {
    const char* name;
    QString text;
    QRect bounds;
    unsigned flags;
    // True demands ink outside the bounds, not merely allows it. That proves the text really
    // reaches out, so the clipped case with the same text has something to cut off.
    bool inkOutside;
};

class ClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, ClipsToTheRectangleUnlessNoClip)
{
    const ClipCase& c = GetParam();
    TImageCanvas canvas(200, 60);
    // With a clear brush the painted pixels are the glyphs alone, not a filled background cell.
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetHeight(-16);
    QRect rect = c.bounds;
    canvas.DrawText(c.text, rect, c.flags);
    const QRegion painted = PaintedRegion(canvas.Image(), clWhite);
    // Without this, a clipped case that drew nothing at all would pass the check below.
    EXPECT_FALSE(painted.isEmpty());
    EXPECT_EQ(!painted.subtracted(QRegion(c.bounds)).isEmpty(), c.inkOutside) << Describe(painted);
}

const QString kClipped = QStringLiteral("Clipped text");
const QRect kNarrow(10, 10, 30, 8); // narrower and lower than the text
// Roomy enough for the short texts used with it, so what crosses its edge is only the part of a
// glyph that lies outside its advance.
const QRect kWide(20, 10, 120, 30);

INSTANTIATE_TEST_SUITE_P(
    canvas, ClipTest,
    testing::Values(ClipCase{"Clipped", kClipped, kNarrow, DT_LEFT, false},
                    ClipCase{"ClippedWrapped", kClipped, kNarrow, DT_WORDBREAK, false},
                    ClipCase{"NoClip", kClipped, kNarrow, DT_NOCLIP, true},
                    ClipCase{"NoClipWrapped", kClipped, kNarrow, DT_NOCLIP | DT_WORDBREAK, true},
                    ClipCase{"LeftBearing", QStringLiteral("jump"), kWide, DT_LEFT, false},
                    ClipCase{"LeftBearingNoClip", QStringLiteral("jump"), kWide, DT_NOCLIP, true},
                    ClipCase{"RightBearing", QStringLiteral("chaff"), kWide, DT_RIGHT, false},
                    ClipCase{"RightBearingNoClip", QStringLiteral("chaff"), kWide, DT_RIGHT | DT_NOCLIP, true},
                    ClipCase{"RightBearingWrapped", QStringLiteral("jump over the chaff"), kWide,
                             DT_WORDBREAK | DT_RIGHT, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Targets that draw the glyphs a line was measured with (the screen, PDF)
// paint what the painter's own text output paints, whatever the text: same
// widths for the alignment, same baseline, same glyphs.
struct MeasuredGlyphsCase {
    const char* name;
    QString text;
    unsigned flags;
    bool bold;
    bool underline;
};

class MeasuredGlyphsTest : public testing::TestWithParam<MeasuredGlyphsCase> {};

TEST_P(MeasuredGlyphsTest, DrawLikeTheTextOutput)
{
    const MeasuredGlyphsCase& c = GetParam();
    TImageCanvas asText(260, 90);
    QImage image = TImageCanvas::MakeImage(260, 90);
    QPainter painter(&image);
    TWidgetCanvas asGlyphs(&painter);
    // Guards the point of the test: the two canvases must take different drawing routes, or the
    // comparison would check one route against itself.
    ASSERT_TRUE(asGlyphs.DrawsMeasuredGlyphs() && !asText.DrawsMeasuredGlyphs());
    for (TCanvas* canvas : {static_cast<TCanvas*>(&asText), static_cast<TCanvas*>(&asGlyphs)}) {
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetHeight(-15);
        TFontStyles styles;
        if (c.bold)
            styles |= fsBold;
        if (c.underline)
            styles |= fsUnderline;
        canvas->Font()->SetStyle(styles);
        QRect rect(8, 6, 240, 76);
        canvas->DrawText(c.text, rect, c.flags);
    }
    // Painting has to end before the image is read and compared.
    painter.end();
    EXPECT_FALSE(PaintedRegion(image, clWhite).isEmpty());
    EXPECT_TRUE(image == asText.Image()) << "glyphs: " << Describe(PaintedRegion(image, clWhite).boundingRect())
                                         << "\ntext: " << Describe(PaintedRegion(asText.Image(), clWhite).boundingRect());
}

// Beside plain text the cases cover what could separate the two routes: tabs, right-to-left runs,
// combining marks, a line separator inside a line, and underlining. WrappedThatFits has word
// breaking on but fits on one line, while Wrapped really breaks. Clipped is wider than the 240
// pixel rectangle.
INSTANTIATE_TEST_SUITE_P(
    canvas, MeasuredGlyphsTest,
    testing::Values(
        MeasuredGlyphsCase{"Plain", QStringLiteral("Record number 12345"), DT_LEFT, false, false},
        MeasuredGlyphsCase{"BoldCentred", QStringLiteral("City 17"), DT_CENTER | DT_SINGLELINE | DT_VCENTER, true,
                           false},
        MeasuredGlyphsCase{"Right", QStringLiteral("Итого: 1 234,50"), DT_RIGHT, false, false},
        MeasuredGlyphsCase{"Kerning", QStringLiteral("AVATAR To Wa"), DT_LEFT, false, false},
        MeasuredGlyphsCase{"Tabs", QStringLiteral("a\tb\tc"), DT_LEFT, false, false},
        MeasuredGlyphsCase{"RightToLeft", QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD 12"), DT_RIGHT, false, false},
        MeasuredGlyphsCase{"Marks", QStringLiteral("e\u0301 n\u0303"), DT_CENTER, false, false},
        MeasuredGlyphsCase{"LineSeparator", QStringLiteral("one\u2028two"), DT_LEFT, false, false},
        MeasuredGlyphsCase{"Paragraphs", QStringLiteral("first line\r\nsecond"), DT_RIGHT, false, false},
        MeasuredGlyphsCase{"WrappedThatFits", QStringLiteral("Record number 12345"), DT_WORDBREAK | DT_RIGHT, false,
                           false},
        MeasuredGlyphsCase{"Wrapped", QStringLiteral("the quick brown fox jumps over the lazy dog again and again"),
                           DT_WORDBREAK | DT_CENTER, false, false},
        MeasuredGlyphsCase{"WrappedKerning", QStringLiteral("LAY AVA To Wa Yo T. AV Vy A AVA Ta LT Yo Wa AV"),
                           DT_WORDBREAK | DT_RIGHT, false, false},
        MeasuredGlyphsCase{"Underlined", QStringLiteral("a\tb under"), DT_LEFT, false, true},
        MeasuredGlyphsCase{"Clipped", QStringLiteral("a text far wider than the rectangle it is drawn into, clipped"),
                           DT_LEFT, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct BackgroundCase {
    const char* name;
    TBrushStyle brush;
    bool transparent;
    bool cellFilled;
};

class TextBackgroundTest : public testing::TestWithParam<BackgroundCase> {};

TEST_P(TextBackgroundTest, SolidBrushFillsTheTextCell)
{
    const BackgroundCase& c = GetParam();
    TImageCanvas canvas(100, 40);
    canvas.Brush()->SetColor(clYellow);
    canvas.Brush()->SetStyle(c.brush);
    canvas.SetTransparentBackground(c.transparent);
    canvas.TextOut(5, 5, QStringLiteral("Text"));
    // The cell is the text's advance wide and one line high, with its top left corner at the
    // TextOut position.
    const QRect cell(5, 5, canvas.TextWidth(QStringLiteral("Text")), canvas.TextHeight(QStringLiteral("T")));
    int yellow = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool isYellow = canvas.Pixel(x, y) == clYellow;
            yellow += isYellow;
            // Each yellow pixel must lie in the cell, so a fill that spills over fails at the
            // exact pixel.
            if (isYellow) {
                EXPECT_TRUE(cell.contains(x, y)) << x << "," << y;
            }
        }
    EXPECT_EQ(yellow > 0, c.cellFilled);
    // QRect's right() and bottom() are the last pixels inside, so this corner checks that the fill
    // covers the cell completely and does not stop one pixel short.
    EXPECT_EQ(canvas.Pixel(cell.right(), cell.bottom()), c.cellFilled ? clYellow : clWhite);
}

INSTANTIATE_TEST_SUITE_P(canvas, TextBackgroundTest,
                         testing::Values(BackgroundCase{"Solid", bsSolid, false, true},
                                         BackgroundCase{"Clear", bsClear, false, false},
                                         BackgroundCase{"Hatched", bsCross, false, false},
                                         BackgroundCase{"Transparent", bsSolid, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FontCase {
    const char* name;
    const char* family; // what fontconfig resolves the name to
};

class FontResolutionTest : public testing::TestWithParam<FontCase> {};

TEST_P(FontResolutionTest, ResolvesToAnInstalledFaceWithCyrillic)
{
    const FontCase& c = GetParam();
    TFont font;
    font.SetName(QString::fromLatin1(c.name));
    const QFont qfont = font.ToQFont();
    // QFontInfo reports the font actually found, while the QFont itself would only repeat the name
    // asked for.
    EXPECT_EQ(QFontInfo(qfont).family().toStdString(), c.family);
    EXPECT_EQ(QFontInfo(qfont).pixelSize(), 13);
    const QFontMetrics metrics(qfont);
    const QString pangram = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. ЁЖЩЪ");
    // Each character of this text is a single QChar, so testing them one by one covers all of it.
    for (const QChar ch : pangram)
        EXPECT_TRUE(metrics.inFont(ch)) << c.name << " lacks U+" << std::hex << int(ch.unicode());
    // Character 40 falls inside the word "булок", between "бул" and "ок". Equal sums show that
    // cutting a word there changes no advance.
    EXPECT_EQ(metrics.horizontalAdvance(pangram), metrics.horizontalAdvance(pangram.left(40)) +
                                                      metrics.horizontalAdvance(pangram.mid(40)))
        << "measured glyph by glyph, without fallback shaping";
}

INSTANTIATE_TEST_SUITE_P(canvas, FontResolutionTest,
                         testing::Values(FontCase{"Arial", "Liberation Sans"},
                                         FontCase{"Times New Roman", "Liberation Serif"},
                                         FontCase{"Tahoma", "DejaVu Sans"}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test names may not contain spaces, so "Times New Roman" becomes
                             // "TimesNewRoman".
                             std::erase(name, ' ');
                             return name;
                         });

TEST(canvasCyrillic, RendersAndMeasuresLikeLatinText)
{
    TImageCanvas canvas(300, 40);
    const QString word = QStringLiteral("Таблица");
    const int width = canvas.TextWidth(word);
    // Each letter takes room of its own: a missing glyph would measure as
    // the same box for every letter.
    EXPECT_NE(canvas.TextWidth(QStringLiteral("Ш")), canvas.TextWidth(QStringLiteral("г")));
    // Seven letters at more than four pixels each on average, a loose lower bound that does not
    // depend on exact glyph widths.
    EXPECT_GT(width, 7 * 4);
    canvas.TextOut(10, 10, word);
    const QRect ink = PaintedRegion(canvas.Image(), clWhite).boundingRect();
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.right(), 10 + width);
    EXPECT_GT(ink.width(), width - 4);
    // The width is exact for the first two words, so "отчёт" must go to a second line and the
    // measured height is that of two lines.
    QRect rect(0, 0, canvas.TextWidth(QStringLiteral("Таблица и")), 1);
    EXPECT_EQ(canvas.DrawText(QStringLiteral("Таблица и отчёт"), rect, DT_CALCRECT | DT_WORDBREAK),
              2 * canvas.TextHeight(word));
}

struct SizeCase {
    int points;
    int height;
};

class FontSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(FontSizeTest, PointsAndPixelsAgreeAt96PerInch)
{
    const SizeCase& c = GetParam();
    TFont font;
    font.SetSize(c.points);
    // A negative height gives the character size in pixels, points * 96 / 72 rounded to nearest: 8
    // points are 10.67, so -11, and 10 points are 13.33, so -13.
    EXPECT_EQ(font.Height(), c.height);
    // The rounded height must still lead back to the same points: 13 pixels are 9.75 points, which
    // rounds to 10.
    EXPECT_EQ(font.Size(), c.points);
    EXPECT_EQ(font.ToQFont().pixelSize(), -c.height);
}

INSTANTIATE_TEST_SUITE_P(canvas, FontSizeTest,
                         testing::Values(SizeCase{8, -11}, SizeCase{9, -12}, SizeCase{10, -13},
                                         SizeCase{11, -15}, SizeCase{12, -16}, SizeCase{14, -19},
                                         SizeCase{20, -27}),
                         [](const auto& info) { return std::to_string(info.param.points) + "pt"; });

TEST(canvasFont, ZeroHeightIsTheDefaultTenPoints)
{
    TFont font;
    font.SetHeight(0);
    // Ten points are 13.33 pixels at 96 per inch and 41.67 at 300, hence 13 and 42. The default is
    // scaled by the resolution, not fixed in pixels.
    EXPECT_EQ(font.ToQFont(96).pixelSize(), 13);
    EXPECT_EQ(font.ToQFont(300).pixelSize(), 42);
    TImageCanvas canvas(10, 10);
    canvas.Font()->SetHeight(0);
    EXPECT_GT(canvas.TextWidth(QStringLiteral("visible")), 20);
}

TEST(canvasFont, PositiveHeightIsTheCellHeight)
{
    TImageCanvas canvas(10, 10);
    canvas.Font()->SetHeight(20);
    // A positive height sets the whole line, whereas a negative one sets the character size: -13
    // gives a 15 pixel line above. One pixel of tolerance allows for a whole-pixel font size that
    // cannot hit the cell height exactly.
    EXPECT_NEAR(canvas.TextHeight(QStringLiteral("X")), 20, 1);
}

TEST(canvasFont, ChangesReachTheCanvas)
{
    TImageCanvas canvas(10, 10);
    const int normal = canvas.TextWidth(QStringLiteral("Width"));
    canvas.Font()->SetSize(20);
    const int large = canvas.TextWidth(QStringLiteral("Width"));
    // Going from the default 10 points to 20 should about double the width. Half as much again is
    // required, which leaves room for rounding of the glyph advances.
    EXPECT_GT(large, normal * 3 / 2);
    canvas.Font()->SetStyle(fsBold);
    EXPECT_NE(canvas.TextWidth(QStringLiteral("Width")), large);
}

TEST(canvasFont, MeasuringFollowsFontChanges)
{
    TImageCanvas canvas(10, 10);
    const QString text = QStringLiteral("one two three four");
    const auto measure = [&] {
        // A new rectangle for every call, because measuring writes its result into it and the next
        // call would otherwise start from a narrower width.
        QRect rect(0, 0, 80, 0);
        canvas.DrawText(text, rect, DT_CALCRECT | DT_WORDBREAK);
        return rect.size();
    };
    const QSize small = measure();
    // The same text measured twice must give the same size. The steps after it change the font in
    // place and then replace it, and each time the result has to follow.
    EXPECT_EQ(measure(), small);
    canvas.Font()->SetSize(16);
    const QSize large = measure();
    EXPECT_GT(large.height(), small.height());
    // A newly made font has the defaults the canvas started with, so setting it must bring back
    // the first size exactly.
    TFont narrow;
    canvas.SetFont(&narrow);
    EXPECT_EQ(measure(), small);
}

TEST(canvasFont, SignalsOnlyRealChanges)
{
    TFont font;
    int changes = 0;
    QObject::connect(&font, &TFont::Changed, [&] { ++changes; });
    // These are the values a new font already has, so setting them again must not signal.
    font.SetName(QStringLiteral("Arial"));
    font.SetHeight(-13);
    EXPECT_EQ(changes, 0);
    font.SetName(QStringLiteral("Tahoma"));
    font.SetStyle(fsItalic);
    TFont copy;
    copy.Assign(&font);
    // Two signals, one for the name and one for the style. Copying from the font must not signal
    // on the source.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(copy == font);
}

} // namespace
