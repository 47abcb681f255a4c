/*
 * Walks a query's text once from left to right, cutting it into blanks and comments, quoted text,
 * parameters, words and single characters. Run picks the kind of piece by its first characters,
 * moves m_pos past it, mostly through the skipping methods, and has Copy append it unchanged when
 * numbering is on. A parameter is the exception: Parameter writes its number in place of the
 * piece. Position and result are never reset, so a Scanner serves one Run.
 */
#include "host/data/SqlText.h"

namespace {

// Digits are left out, so the colon in a[1:2] starts no parameter.
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

class Scanner {
public:
    Scanner(const QString& sql, bool number) : m_sql(sql), m_number(number) {}

    TfrxSqlScan Run()
    {
        bool afterSemicolon = false;
        while (m_pos < m_sql.size()) {
            const qsizetype start = m_pos;
            if (SkipSpaceOrComment()) {
                Copy(start);
                continue;
            }
            const QChar c = m_sql[m_pos];
            // Blanks and comments never get this far, so "SELECT 1; -- end" stays one statement
            // while "SELECT 1; x" sets the flag.
            if (afterSemicolon && c != u';')
                m_result.severalStatements = true;
            if (c == u';') {
                afterSemicolon = true;
                ++m_pos;
            } else if (c == u'\'') {
                // The E was passed as a word one round earlier, so it is looked up backwards. In
                // =E'a\'b' it stands alone and the backslash escapes; in nameE'a' it ends a longer
                // word and does not.
                const bool backslashes = start > 0 && (m_sql[start - 1] == u'E' || m_sql[start - 1] == u'e')
                                      && (start < 2 || !IsNamePart(m_sql[start - 2]));
                SkipQuoted(u'\'', backslashes);
            } else if (c == u'"' || c == u'`') {
                SkipQuoted(c, false);
            } else if (c == u'$' && SkipDollarQuote()) {
            } else if (c == u':' && At(1) == u':') {
                // Both colons are taken together; otherwise the second one in a::int would start a
                // parameter called int.
                m_pos += 2;
            } else if (c == u':' && IsNameStart(At(1))) {
                Parameter();
                // Parameter has already written the number, so Copy must not add the name as well.
                continue;
            } else if (IsNamePart(c)) {
                // A whole word, so that E'..' is told from a name ending in E.
                while (m_pos < m_sql.size() && IsNamePart(m_sql[m_pos]))
                    ++m_pos;
            } else {
                ++m_pos;
            }
            Copy(start);
        }
        if (!m_number)
            m_result.text = m_sql;
        return m_result;
    }

private:
    QChar At(qsizetype offset) const
    {
        const qsizetype i = m_pos + offset;
        // Past the end the null character matches nothing the callers compare with, so they can
        // look ahead without a check.
        return i < m_sql.size() ? m_sql[i] : QChar();
    }

    void Copy(qsizetype start)
    {
        if (m_number)
            m_result.text += QStringView(m_sql).mid(start, m_pos - start);
    }

    bool SkipSpaceOrComment()
    {
        const QChar c = m_sql[m_pos];
        if (c.isSpace()) {
            ++m_pos;
            return true;
        }
        if (c == u'-' && At(1) == u'-') {
            while (m_pos < m_sql.size() && m_sql[m_pos] != u'\n')
                ++m_pos;
            return true;
        }
        if (c == u'/' && At(1) == u'*') {
            int depth = 0;
            while (m_pos < m_sql.size()) {
                if (m_sql[m_pos] == u'/' && At(1) == u'*') {
                    ++depth;
                    m_pos += 2;
                } else if (m_sql[m_pos] == u'*' && At(1) == u'/') {
                    m_pos += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++m_pos;
                }
            }
            return true;
        }
        return false;
    }

    // From an opening quote past its closing one; a doubled quote stands for
    // itself, and so does a quote after a backslash when Backslashes is set.
    void SkipQuoted(QChar quote, bool backslashes)
    {
        ++m_pos;
        while (m_pos < m_sql.size()) {
            const QChar c = m_sql[m_pos];
            if (backslashes && c == u'\\') {
                // A backslash at the very end leaves m_pos one past the size; the loops compare
                // with < and mid() cuts the length.
                m_pos += 2;
            } else if (c == quote) {
                ++m_pos;
                if (m_pos < m_sql.size() && m_sql[m_pos] == quote)
                    ++m_pos;
                else
                    return;
            } else {
                ++m_pos;
            }
        }
    }

    // $tag$ ... $tag$ (tag empty or a name); false, nothing skipped, for a
    // lone '$' or a positional parameter such as $1.
    bool SkipDollarQuote()
    {
        qsizetype end = m_pos + 1;
        if (end < m_sql.size() && IsNameStart(m_sql[end]))
            while (end < m_sql.size() && IsNamePart(m_sql[end]) && m_sql[end] != u'$')
                ++end;
        if (end >= m_sql.size() || m_sql[end] != u'$')
            return false;
        // The tag keeps both dollar signs, so in "$a$ x $b$ y $a$" the inner $b$ closes nothing.
        const QString tag = m_sql.mid(m_pos, end - m_pos + 1);
        const qsizetype close = m_sql.indexOf(tag, end + 1);
        m_pos = close < 0 ? m_sql.size() : close + tag.size();
        return true;
    }

    void Parameter()
    {
        qsizetype end = m_pos + 1;
        while (end < m_sql.size() && IsNamePart(m_sql[end]))
            ++end;
        const QString name = m_sql.mid(m_pos + 1, end - m_pos - 1);
        qsizetype index = -1;
        // Case is ignored: ":Region, :day, :REGION" becomes "$1, $2, $1", and the list keeps the
        // spelling seen first.
        for (qsizetype i = 0; i < m_result.parameters.size(); ++i)
            if (m_result.parameters[i].compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0) {
            index = m_result.parameters.size();
            m_result.parameters.append(name);
        }
        if (m_number)
            m_result.text += QStringLiteral("$%1").arg(index + 1);
        m_pos = end;
    }

    // Only a reference, so the text must outlive the scanner.
    const QString& m_sql;
    const bool m_number;
    qsizetype m_pos = 0;
    TfrxSqlScan m_result;
};

} // namespace

TfrxSqlScan ScanSql(const QString& sql, bool numberParameters)
{
    return Scanner(sql, numberParameters).Run();
}
