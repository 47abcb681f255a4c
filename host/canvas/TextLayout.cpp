#include "host/canvas/TextLayout.h"

#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The paragraphs between line breaks; CR LF counts as one break.
QStringList SplitParagraphs(const QString& text)
{
    QStringList paragraphs;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsLineBreak(text[i]))
            continue;
        paragraphs.append(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size() || paragraphs.isEmpty())
        paragraphs.append(text.mid(start));
    return paragraphs;
}

// Text whose advance from one place to another in its shaping as a whole
// is close to that of the same run shaped alone: left-to-right scripts
// (Latin, Greek, Cyrillic), no tabs (their stops depend on where the line
// starts) nor control characters.
bool AdvancesAdd(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u < 0x590 && !(u >= 0x7F && u < 0xA0) && u != 0xAD;
    });
}

qsizetype SkipSpaces(const QString& text, qsizetype pos)
{
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    return pos;
}

qsizetype SkipWord(const QString& text, qsizetype pos)
{
    while (pos < text.size() && text[pos] != u' ')
        ++pos;
    return pos;
}

// The word ends of the runs from Pos: a run is the words from Pos up to one
// of them, the spaces between included.
void RunEnds(const QString& paragraph, qsizetype pos, std::vector<qsizetype>& ends)
{
    ends.clear();
    for (qsizetype end = pos; end < paragraph.size();) {
        end = SkipWord(paragraph, SkipSpaces(paragraph, end));
        ends.push_back(end);
    }
    if (ends.empty())
        ends.push_back(paragraph.size());
}

// The line from Pos: the longest run of whole words whose advance fits
// Width, at least one word.  A longer run never measures less than a shorter
// one, so the longest that fits lies between the longest run known to fit
// and the shortest known not to; each measurement narrows that range, the
// next run tried being the one the average advance of the characters
// measured so far says is the last to fit.  That takes a measurement or two
// a line instead of one per word.  RestWidth, when known, is the advance of
// the whole rest from Pos, wider than Width.
TTextLine SearchLine(const QString& paragraph, qsizetype pos, const std::vector<qsizetype>& ends,
                     const QFontMetrics& metrics, int width, double& perCharacter, std::optional<int> restWidth)
{
    // Runs up to Fits are known to fit, from Fails on known not to.
    std::ptrdiff_t fits = -1;
    auto fails = std::ptrdiff_t(ends.size());
    int fitsWidth = 0;
    int firstWidth = 0;
    if (restWidth) {
        // The longest run is the whole rest, which does not fit.
        fails = std::ptrdiff_t(ends.size()) - 1;
        if (ends.back() > pos)
            perCharacter = double(*restWidth) / double(ends.back() - pos);
        if (fails == 0)
            firstWidth = *restWidth;
    }
    while (fails - fits > 1) {
        // The whole rest first, while there is no average (a paragraph
        // often fits on one line).
        std::ptrdiff_t probe = fails - 1;
        if (perCharacter > 0)
            while (probe > fits + 1 && double(ends[size_t(probe)] - pos) * perCharacter > width)
                --probe;
        const qsizetype length = ends[size_t(probe)] - pos;
        const int advance = metrics.horizontalAdvance(paragraph.mid(pos, length));
        if (length > 0)
            perCharacter = double(advance) / double(length);
        if (probe == 0)
            firstWidth = advance;
        if (advance <= width) {
            fits = probe;
            fitsWidth = advance;
        } else {
            fails = probe;
        }
    }
    // When not even the first word fits, it goes alone.
    const size_t chosen = fits >= 0 ? size_t(fits) : 0;
    return {paragraph.mid(pos, ends[chosen] - pos), fits >= 0 ? fitsWidth : firstWidth};
}

// The lines of one paragraph.  WholeWidth is the advance of the whole
// paragraph, already measured and wider than Width.
void WrapParagraph(const QString& paragraph, const QFontMetrics& metrics, int width, int wholeWidth,
                   QList<TTextLine>& lines)
{
    std::vector<qsizetype> ends;
    double perCharacter = 0; // advance per character, once something was measured
    qsizetype pos = 0;
    do {
        RunEnds(paragraph, pos, ends);
        lines.append(SearchLine(paragraph, pos, ends, metrics, width, perCharacter,
                                pos == 0 ? std::optional<int>(wholeWidth) : std::nullopt));
        pos = SkipSpaces(paragraph, pos + lines.back().text.size());
    } while (pos < paragraph.size());
}

// The line of Paragraph from From to End (a word start, a word end) as the
// whole paragraph's shape Shaped gives it, Start and Stop being where the
// line starts and ends there: its advance and, with Glyphs, its glyphs.
// Alone, a line's glyphs have the advances they have in the paragraph but
// for the last one's, which there may be kerned with the space after it;
// none where that glyph has its own advance.  Otherwise (a kerned or placed
// last glyph) the line is to be measured alone.
std::optional<TTextLine> LineFromShape(const QString& paragraph, const QTextLine& shaped, qsizetype from,
                                       qsizetype end, qreal start, qreal stop, bool glyphs)
{
    // A line that starts with a character of no script of its own (digits,
    // punctuation) takes its script from what follows when alone but from
    // what precedes in the paragraph: it may be shaped otherwise.
    if (from > 0 && paragraph[from].script() <= QChar::Script_Common)
        return std::nullopt;
    // Without glyphs to keep, those of the last word are enough to find the
    // last glyph (a word's glyphs are its own, spaces separate clusters).
    const qsizetype first = glyphs ? from : std::max(from, paragraph.lastIndexOf(u' ', end - 1) + 1);
    QList<QGlyphRun> runs = shaped.glyphRuns(int(first), int(end - first));
    // The last glyph: the rightmost (the text runs left to right).
    const QGlyphRun* lastRun = nullptr;
    qsizetype last = -1;
    qreal lastX = 0;
    for (const QGlyphRun& run : runs) {
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < positions.size(); ++i)
            if (!lastRun || positions[i].x() > lastX) {
                lastRun = &run;
                last = i;
                lastX = positions[i].x();
            }
    }
    if (!lastRun)
        return std::nullopt;
    const QList<QPointF> own = lastRun->rawFont().advancesForGlyphIndexes({lastRun->glyphIndexes()[last]});
    // Advances are whole 1/64 pixels.
    if (own.size() != 1 || std::abs(stop - lastX - own.front().x()) > 1.0 / 128)
        return std::nullopt;
    TTextLine line(paragraph.mid(from, end - from), qRound(stop - start));
    if (glyphs) {
        line.glyphs = std::move(runs);
        line.glyphsShift = QPointF(-start, -shaped.ascent());
    }
    return line;
}

// The lines of a paragraph found from the advances of its glyphs shaped
// whole: a line's run is the longest whose advance there fits.  Alone, a run
// can measure a little differently (kerning or other shaping across its
// ends).  Where the whole shaping puts the run that close to the width, or
// the next run (one word more) that close to fitting, it decides only when
// it gives both runs as they measure alone (LineFromShape); otherwise the run
// is measured alone (Line), and the next run too, and where a measurement
// contradicts the whole shaping the line is searched for as WrapParagraph
// does.  The lines are taken from the whole shaping as Detail says.
void WrapShapedParagraph(const QString& paragraph, const QTextLine& shaped, const QFontMetrics& metrics,
                         int width, const TLineMeasure& line, TLineDetail detail, QList<TTextLine>& lines)
{
    // Far more than kerning or a contextual form at a line's ends can change.
    const int margin = (metrics.height() + 1) / 2;
    std::vector<qsizetype> ends;
    std::vector<std::optional<qreal>> endXs;
    qsizetype pos = 0;
    do {
        RunEnds(paragraph, pos, ends);
        const qreal start = shaped.cursorToX(int(pos));
        // Where the runs end in the shape, each looked up once (a lookup
        // walks the glyphs from the paragraph's start).
        endXs.assign(ends.size(), std::nullopt);
        const auto endX = [&](size_t run) {
            if (!endXs[run])
                endXs[run] = shaped.cursorToX(int(ends[run]));
            return *endXs[run];
        };
        const auto predicted = [&](size_t run) { return qRound(endX(run) - start); };
        // The last run that fits by the whole shaping, from where the
        // line's width falls in the text.
        const int atWidth = shaped.xToCursor(start + width, QTextLine::CursorOnCharacter);
        auto fits = std::ptrdiff_t(std::upper_bound(ends.begin(), ends.end(), qsizetype(atWidth)) - ends.begin()) - 1;
        while (fits + 1 < std::ptrdiff_t(ends.size()) && predicted(size_t(fits + 1)) <= width)
            ++fits;
        while (fits >= 0 && predicted(size_t(fits)) > width)
            --fits;
        const size_t chosen = size_t(std::max<std::ptrdiff_t>(fits, 0));
        const bool nextFar = chosen + 1 == ends.size() || predicted(chosen + 1) > width + margin;
        const bool far = nextFar && (fits < 0 || predicted(chosen) <= width - margin);
        std::optional<TTextLine> plain;
        if (far && detail == TLineDetail::Breaks) {
            // Far from the width both ways: no measurement can move the break.
            plain = TTextLine(paragraph.mid(pos, ends[chosen] - pos), TTextLine::kUnmeasured);
        } else {
            plain = LineFromShape(paragraph, shaped, pos, ends[chosen], start, endX(chosen),
                                  detail == TLineDetail::Glyphs);
            // Near the width: a line that fits as it measures alone, and a
            // next run that does not (the shaping says so).
            if (plain && !far && fits >= 0 && !nextFar &&
                !LineFromShape(paragraph, shaped, pos, ends[chosen + 1], start, endX(chosen + 1), false))
                plain.reset();
            if (plain && detail == TLineDetail::Breaks)
                plain->width = TTextLine::kUnmeasured;
        }
        if (plain) {
            lines.append(std::move(*plain));
            pos = SkipSpaces(paragraph, ends[chosen]);
            continue;
        }
        TTextLine measured = line(paragraph.mid(pos, ends[chosen] - pos));
        bool agrees = measured.width <= width || chosen == 0;
        if (agrees && measured.width <= width && !nextFar)
            agrees = metrics.horizontalAdvance(paragraph.mid(pos, ends[chosen + 1] - pos)) > width;
        if (!agrees) {
            double perCharacter = 0;
            measured = SearchLine(paragraph, pos, ends, metrics, width, perCharacter, std::nullopt);
        }
        pos = SkipSpaces(paragraph, pos + measured.text.size());
        lines.append(std::move(measured));
    } while (pos < paragraph.size());
}

} // namespace

QList<TTextLine> BreakTextLines(const QString& text, const QFontMetrics& metrics, int width,
                                bool wordBreak, bool singleLine)
{
    return BreakTextLines(text, metrics, width, wordBreak, singleLine,
                          [&](const QString& line) { return MeasureTextLine(line, metrics); });
}

QList<TTextLine> BreakTextLines(const QString& text, const QFontMetrics& metrics, int width,
                                bool wordBreak, bool singleLine, const TLineMeasure& whole)
{
    return BreakTextLines(text, metrics, width, wordBreak, singleLine, whole, {}, TLineDetail::Widths);
}

QList<TTextLine> BreakTextLines(const QString& text, const QFontMetrics& metrics, int width,
                                bool wordBreak, bool singleLine, const TLineMeasure& whole,
                                const TLineMeasure& wrapped, TLineDetail detail)
{
    QList<TTextLine> lines;
    if (singleLine) {
        QString line = text;
        line.removeIf(IsLineBreak);
        lines.append(whole(line));
        return lines;
    }
    // Text without a line break is one paragraph: no copy, no search.
    const bool oneParagraph = std::none_of(text.begin(), text.end(), IsLineBreak);
    if (!wordBreak && oneParagraph) {
        lines.append(whole(text));
        return lines;
    }
    for (const QString& paragraph : oneParagraph ? QStringList{text} : SplitParagraphs(text)) {
        // A paragraph that fits is one line, measured (and shaped) whole.
        TTextLine line = whole(paragraph);
        if (!wordBreak || line.width <= width)
            lines.append(std::move(line));
        else if (wrapped && line.shaped && line.shaped->layout.lineCount() == 1 && AdvancesAdd(paragraph))
            WrapShapedParagraph(paragraph, line.shaped->layout.lineAt(0), metrics, width, wrapped, detail, lines);
        else
            WrapParagraph(paragraph, metrics, width, line.width, lines);
    }
    return lines;
}

TTextLine MeasureTextLine(const QString& line, const QFontMetrics& metrics)
{
    return {line, metrics.horizontalAdvance(line)};
}

TTextLine ShapeTextLine(const QString& line, const QFont& font, QPaintDevice* device, const QFontMetrics& metrics)
{
    // U+009C separates the variants of a text the metrics measure the first of.
    if (line.isEmpty() || font.underline() || font.strikeOut() || font.overline() || line.contains(QChar(0x9C)))
        return MeasureTextLine(line, metrics);
    auto shaped = std::make_shared<TShapedLine>(line, font, device);
    // The glyphs stay with the layout for drawing.
    shaped->layout.setCacheEnabled(true);
    shaped->layout.beginLayout();
    const QTextLine shapedLine = shaped->layout.createLine();
    shaped->layout.endLayout();
    if (shaped->layout.lineCount() != 1 || shapedLine.textLength() != line.size())
        return MeasureTextLine(line, metrics);
    shaped->ascent = shapedLine.ascent();
    const int width = qRound(shapedLine.horizontalAdvance());
    return {line, width, std::move(shaped)};
}
