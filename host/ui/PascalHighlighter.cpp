/*
 * Colours PascalScript one line at a time. highlightBlock first marks reserved words and numbers
 * by pattern, then scans the line for strings and comments, whose formats replace the earlier
 * marks, so "begin" inside a comment does not stay bold. A comment left open is handed to the next
 * line through the block state, which is all that passes between lines.
 */
#include "host/ui/PascalHighlighter.h"

// The number pattern needs its second branch because no word boundary lies between a space and
// "$"; that branch finds "$FF" in "x := $FF".
TPascalHighlighter::TPascalHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document),
      m_keywords(QStringLiteral(
                     "\\b(and|array|begin|case|const|div|do|downto|else|end|except|finally|for|"
                     "function|if|in|is|mod|nil|not|of|or|procedure|program|record|repeat|set|shl|"
                     "shr|then|to|try|type|until|uses|var|while|with|xor|true|false|break|"
                     "continue|exit)\\b"),
                 QRegularExpression::CaseInsensitiveOption),
      m_numbers(QStringLiteral("\\b(\\d+(\\.\\d+)?([eE][+-]?\\d+)?|\\$[0-9A-Fa-f]+)\\b|\\$[0-9A-Fa-f]+"))
{
    m_keyword.setFontWeight(QFont::Bold);
    m_keyword.setForeground(QColor(0, 0, 128));
    m_comment.setForeground(QColor(0, 128, 0));
    m_comment.setFontItalic(true);
    m_string.setForeground(QColor(160, 0, 160));
    m_number.setForeground(QColor(0, 100, 180));
}

void TPascalHighlighter::highlightBlock(const QString& text)
{
    for (auto it = m_keywords.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), m_keyword);
    }
    for (auto it = m_numbers.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), m_number);
    }

    // Strings and comments, left to right, so that a quote inside a comment
    // (or a brace inside a string) is not taken for the start of the other.
    const int n = int(text.size());
    int i = 0;
    // The first line gets -1 here, which equals Normal.
    int state = previousBlockState();
    setCurrentBlockState(Normal);
    // The test on state lets an empty line inside a comment enter the loop and pass the open state
    // on.
    while (i < n || state > 0) {
        if (state == InBraceComment || state == InParenComment) {
            const QString closer = state == InBraceComment ? QStringLiteral("}") : QStringLiteral("*)");
            const int end = int(text.indexOf(closer, i));
            if (end < 0) {
                setFormat(i, n - i, m_comment);
                setCurrentBlockState(state);
                return;
            }
            setFormat(i, end + int(closer.size()) - i, m_comment);
            i = end + int(closer.size());
            state = Normal;
            continue;
        }
        if (i >= n)
            break;
        const QChar c = text.at(i);
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('/')) {
            setFormat(i, n - i, m_comment);
            return;
        }
        if (c == QLatin1Char('{')) {
            state = InBraceComment;
            continue;
        }
        if (c == QLatin1Char('(') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            state = InParenComment;
            setFormat(i, 2, m_comment);
            // Stepping over both characters keeps the "*" in "(*)" from also serving as part of
            // the closer.
            i += 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // A doubled quote needs no case of its own: 'it''s' is coloured as two adjoining
            // strings.
            int end = int(text.indexOf(QLatin1Char('\''), i + 1));
            end = end < 0 ? n - 1 : end;
            setFormat(i, end - i + 1, m_string);
            i = end + 1;
            continue;
        }
        ++i;
    }
}
