#pragma once
// Line breaking of the canvas's formatted text output, with the platform's
// rules rather than Qt's:
//  - lines end at CR LF, a lone CR or a lone LF (unless single-line); a line
//    break at the very end of the text starts no further line;
//  - with word breaking, lines break at spaces only; the spaces at a break
//    belong to neither line; a word wider than the line stays whole on a line
//    of its own;
//  - single-line text drops its CR and LF characters.

#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextLayout>
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class QPaintDevice;

// A line shaped once, to be drawn as it was measured: its layout, drawn
// from the line's top-left corner with the baseline at Ascent.
struct TShapedLine {
    TShapedLine(const QString& text, const QFont& font, QPaintDevice* device) : layout(text, font, device) {}
    QTextLayout layout;
    double ascent = 0;
};

struct TTextLine {
    TTextLine() = default;
    TTextLine(QString lineText, int advance, std::shared_ptr<const TShapedLine> shape = nullptr)
        : text(std::move(lineText)), width(advance), shaped(std::move(shape))
    {
    }

    static constexpr int kUnmeasured = -1;

    QString text;
    int width = 0; // advance in pixels, or kUnmeasured
    std::shared_ptr<const TShapedLine> shaped; // none where the text is drawn as text
    // Or the line's glyphs cut from the shape of its whole paragraph, at
    // their places there: drawn from the line's left end on its baseline
    // moved by GlyphsShift.
    QList<QGlyphRun> glyphs;
    QPointF glyphsShift;
};

// What the lines of a paragraph wrapped from its shape come with.
enum class TLineDetail {
    Breaks, // lines whose break is plain from the shape are left unmeasured
    Widths, // every line measured
    Glyphs, // measured, and shaped for drawing: cut from the paragraph's shape
            // where it gives the line as shaped alone, else shaped alone
};

// Measures one whole line (text without line breaks).
using TLineMeasure = std::function<TTextLine(const QString& line)>;

QList<TTextLine> BreakTextLines(const QString& text, const QFontMetrics& metrics, int width,
                                bool wordBreak, bool singleLine);
// The same, lines that are not broken at words measured by Whole.
QList<TTextLine> BreakTextLines(const QString& text, const QFontMetrics& metrics, int width,
                                bool wordBreak, bool singleLine, const TLineMeasure& whole);
// The same; where Whole keeps the shape of a paragraph too wide for Width,
// its lines are found from that shape's advances (the lines are those of the
// word rule above all the same).  Lines are measured from the shape (Detail
// Widths, Glyphs: their glyphs kept for drawing) or, for callers that need
// only their number, not at all (Breaks: width kUnmeasured); a line the
// shape may not give as it measures alone (its last glyph kerned with the
// space after it, say) is measured by Wrapped where that could matter.
QList<TTextLine> BreakTextLines(const QString& text, const QFontMetrics& metrics, int width,
                                bool wordBreak, bool singleLine, const TLineMeasure& whole,
                                const TLineMeasure& wrapped, TLineDetail detail);

// Line measured with Metrics, drawn as text.
TTextLine MeasureTextLine(const QString& line, const QFontMetrics& metrics);
// Line measured by shaping it with Font on Device, the shape kept for
// drawing.  Text the painter's own text output would draw otherwise (a line
// separator inside it, underlined or struck-out fonts, whose lines the
// layout draws once for the whole line) is measured with Metrics and drawn
// as text.
TTextLine ShapeTextLine(const QString& line, const QFont& font, QPaintDevice* device,
                        const QFontMetrics& metrics);
