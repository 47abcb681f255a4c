#include "host/canvas/TextLayout.h"

#include <algorithm>
#include <cstddef>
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

// The lines of one paragraph.  A line is the longest run of whole words
// from its start whose advance fits Width, at least one word.  A longer run
// never measures less than a shorter one, so the longest that fits lies
// between the longest run known to fit and the shortest known not to; each
// measurement narrows that range, the next run tried being the one the
// average advance of the characters measured so far says is the last to
// fit.  That takes a measurement or two a line instead of one per word.
// WholeWidth is the advance of the whole paragraph, already measured and
// wider than Width.
void WrapParagraph(const QString& paragraph, const QFontMetrics& metrics, int width, int wholeWidth,
                   QList<TTextLine>& lines)
{
    std::vector<qsizetype> ends; // where the runs from the line's start end
    double perCharacter = 0;     // advance per character, once something was measured
    qsizetype pos = 0;
    do {
        ends.clear();
        for (qsizetype end = pos; end < paragraph.size();) {
            end = SkipWord(paragraph, SkipSpaces(paragraph, end));
            ends.push_back(end);
        }
        if (ends.empty())
            ends.push_back(paragraph.size());
        // Runs up to Fits are known to fit, from Fails on known not to.
        std::ptrdiff_t fits = -1;
        auto fails = std::ptrdiff_t(ends.size());
        int fitsWidth = 0;
        int firstWidth = 0;
        if (pos == 0) {
            // The first line's longest run is the whole paragraph, which
            // does not fit.
            fails = std::ptrdiff_t(ends.size()) - 1;
            if (ends.back() > 0)
                perCharacter = double(wholeWidth) / double(ends.back());
            if (fails == 0)
                firstWidth = wholeWidth;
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
        lines.append({paragraph.mid(pos, ends[chosen] - pos), fits >= 0 ? fitsWidth : firstWidth});
        pos = SkipSpaces(paragraph, ends[chosen]);
    } while (pos < paragraph.size());
}

} // namespace

QList<TTextLine> BreakTextLines(const QString& text, const QFontMetrics& metrics, int width,
                                bool wordBreak, bool singleLine)
{
    return BreakTextLines(text, metrics, width, wordBreak, singleLine, [&](const QString& line) {
        return TTextLine{line, metrics.horizontalAdvance(line), nullptr};
    });
}

QList<TTextLine> BreakTextLines(const QString& text, const QFontMetrics& metrics, int width,
                                bool wordBreak, bool singleLine, const TLineMeasure& whole)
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
        else
            WrapParagraph(paragraph, metrics, width, line.width, lines);
    }
    return lines;
}

TTextLine ShapeTextLine(const QString& line, const QFont& font, QPaintDevice* device, const QFontMetrics& metrics)
{
    // U+009C separates the variants of a text the metrics measure the first of.
    if (line.isEmpty() || font.underline() || font.strikeOut() || font.overline() || line.contains(QChar(0x9C)))
        return {line, metrics.horizontalAdvance(line)};
    auto shaped = std::make_shared<TShapedLine>(line, font, device);
    // The glyphs stay with the layout for drawing.
    shaped->layout.setCacheEnabled(true);
    shaped->layout.beginLayout();
    const QTextLine shapedLine = shaped->layout.createLine();
    shaped->layout.endLayout();
    if (shaped->layout.lineCount() != 1 || shapedLine.textLength() != line.size())
        return {line, metrics.horizontalAdvance(line)};
    shaped->ascent = shapedLine.ascent();
    const int width = qRound(shapedLine.horizontalAdvance());
    return {line, width, std::move(shaped)};
}
