#include "host/canvas/TextLayout.h"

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

void WrapParagraph(const QString& paragraph, const QFontMetrics& metrics, int width,
                   QList<TTextLine>& lines)
{
    qsizetype pos = 0;
    do {
        const QString rest = paragraph.mid(pos);
        const int restWidth = metrics.horizontalAdvance(rest);
        if (restWidth <= width) {
            lines.append({rest, restWidth});
            return;
        }
        // The longest run of whole words from pos that fits; at least one word.
        qsizetype end = SkipWord(paragraph, SkipSpaces(paragraph, pos));
        int endWidth = metrics.horizontalAdvance(paragraph.mid(pos, end - pos));
        for (qsizetype next = end; next < paragraph.size();) {
            next = SkipWord(paragraph, SkipSpaces(paragraph, next));
            const int nextWidth = metrics.horizontalAdvance(paragraph.mid(pos, next - pos));
            if (nextWidth > width)
                break;
            end = next;
            endWidth = nextWidth;
        }
        lines.append({paragraph.mid(pos, end - pos), endWidth});
        pos = SkipSpaces(paragraph, end);
    } while (pos < paragraph.size());
}

} // namespace

QList<TTextLine> BreakTextLines(const QString& text, const QFontMetrics& metrics, int width,
                                bool wordBreak, bool singleLine)
{
    QList<TTextLine> lines;
    if (singleLine) {
        QString line = text;
        line.removeIf(IsLineBreak);
        lines.append({line, metrics.horizontalAdvance(line)});
        return lines;
    }
    for (const QString& paragraph : SplitParagraphs(text)) {
        if (wordBreak)
            WrapParagraph(paragraph, metrics, width, lines);
        else
            lines.append({paragraph, metrics.horizontalAdvance(paragraph)});
    }
    return lines;
}
