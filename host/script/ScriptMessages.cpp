/*
 * Builds the Russian texts of script errors and wraps them in exception objects. The functions
 * return the exception and leave the throwing to the caller. An expression goes through Quoted
 * first, so a long or multi-line one still gives a short message on one line.
 */
#include "host/script/ScriptMessages.h"

namespace pscript {

namespace {

constexpr qsizetype kQuotedWhole = 80;  // quoted whole up to this length
constexpr qsizetype kQuotedPart = 60;   // otherwise this much of the beginning

// The last two digits are looked at first, because in Russian 11 to 14 take the plural form
// whatever their last digit. So 21 gives "символ" and 22 "символа", but 11 and 112 give
// "символов".
QString CharactersText(qsizetype count)
{
    const qsizetype lastTwo = count % 100, last = count % 10;
    const char* word = lastTwo >= 11 && lastTwo <= 14 ? "символов"
                       : last == 1                    ? "символ"
                       : last >= 2 && last <= 4       ? "символа"
                                                      : "символов";
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(word));
}

} // namespace

QString Quoted(const QString& text, QChar open, QChar close)
{
    // Sizes are in UTF-16 units: a text of 80 is quoted whole, one of 81 is cut to its first 60,
    // or to 59 when the 60th is the first half of a surrogate pair.
    const bool whole = text.size() <= kQuotedWhole;
    qsizetype length = whole ? text.size() : kQuotedPart;
    if (!whole && text[length - 1].isHighSurrogate())
        --length; // never half a character
    QString part = text.left(length);
    for (QChar& c : part)
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    if (whole)
        return open + part + close;
    // One arg call with several strings fills the markers in a single pass, so a "%2" inside the
    // quoted text stays as it is.
    return QStringLiteral("%1%2…%3 (%4)").arg(QString(open), part, QString(close), CharactersText(text.size()));
}

ESyntaxError SyntaxError(const QString& what, int line, int column)
{
    // The free text goes in last: a chained arg call after it would take a "%2" inside it for a
    // marker.
    return ESyntaxError(QStringLiteral("Строка %1, столбец %2: %3").arg(line).arg(column).arg(what), what, line,
                        column);
}

EScriptError RuntimeError(const QString& procedure, int line, const QString& cause)
{
    return EScriptError(QStringLiteral("Ошибка в процедуре %1, строка %2: %3")
                            .arg(procedure).arg(line).arg(cause),
                        line, 0, procedure);
}

EScriptError ExpressionSyntaxError(const QString& expression, const ESyntaxError& error)
{
    const QString place = expression.contains(u'\n')
                              ? QStringLiteral("строка %1, столбец %2").arg(error.Line()).arg(error.Column())
                              : QStringLiteral("столбец %1").arg(error.Column());
    // Not a place in the report's script: the message says where in the expression.
    return EScriptError(QStringLiteral("Ошибка в выражении %1, %2: %3")
                            .arg(Quoted(expression, u'«', u'»'), place, error.What()));
}

EScriptError ExpressionError(const QString& expression, const QString& cause)
{
    return EScriptError(QStringLiteral("Ошибка в выражении %1: %2").arg(Quoted(expression, u'«', u'»'), cause));
}

QString ExpectedText(const QString& expected, const QString& found)
{
    return QStringLiteral("ожидается %1, найдено %2").arg(expected, found);
}

} // namespace pscript
