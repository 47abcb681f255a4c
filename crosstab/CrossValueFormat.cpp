/*
 * The constructor splits a pattern once into prefix, number part and suffix, and Format then
 * rounds, trims, groups and reassembles each value by those stored settings. A pattern without "0"
 * or "#" stays general, and its text is not printed.
 */
#include "crosstab/CrossValueFormat.h"

CrossValueFormat::CrossValueFormat(const QString& pattern)
{
    const auto isPatternChar = [](QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; };
    qsizetype start = 0;
    while (start < pattern.size() && pattern[start] != u'0' && pattern[start] != u'#')
        ++start;
    if (start == pattern.size())
        return; // no digits: the general format
    qsizetype end = start;
    while (end < pattern.size() && isPatternChar(pattern[end]))
        ++end;
    m_general = false;
    m_prefix = pattern.left(start);
    m_suffix = pattern.mid(end);
    const QString number = pattern.mid(start, end - start);
    const qsizetype point = number.indexOf(u'.');
    m_grouping = number.left(point < 0 ? number.size() : point).contains(u',');
    if (point >= 0) {
        const QString decimals = number.mid(point + 1);
        for (const QChar c : decimals)
            if (c == u'0' || c == u'#')
                ++m_decimals;
        // Only zeros before the first "#" are compulsory: "0.0#" allows two decimals and keeps at
        // least one.
        for (const QChar c : decimals)
            if (c == u'0')
                ++m_minimumDecimals;
            else
                break;
    }
}

QString CrossValueFormat::Format(const CrossDecimal& value) const
{
    if (m_general)
        return value.Text(); // the decimals the data came with: 10.50 stays 10.50
    QString text = value.Rounded(m_decimals).Text();
    // The sign is set aside so that grouping counts digits only; otherwise -123 would become "-
    // 123".
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    qsizetype point = text.indexOf(u'.');
    // Optional decimals ("#") go when they are zeros.
    if (point >= 0) {
        while (text.size() - point - 1 > m_minimumDecimals && text.endsWith(u'0'))
            text.chop(1);
        // With "0.##" a text of "5.00" is cut to "5.", and the bare point goes too.
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    point = text.indexOf(u'.');
    // Working leftwards keeps the positions still to come valid: 1234567 gets spaces at 4, then 1.
    if (m_grouping)
        for (qsizetype at = (point < 0 ? text.size() : point) - 3; at > 0; at -= 3)
            text.insert(at, u' ');
    return m_prefix + (negative ? QStringLiteral("-") : QString()) + text + m_suffix;
}
