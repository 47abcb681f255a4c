#pragma once
// The texts of script errors, in one place so that every layer words them
// the same way.  Each error is one sentence: where it happened, then what.

#include "host/core/ScriptInterface.h"

namespace pscript {

// A syntax error: the full text, and what was wrong without the place.
class ESyntaxError : public EScriptError {
public:
    ESyntaxError(const QString& message, const QString& what, int line, int column)
        : EScriptError(message, line, column), m_what(what)
    {
    }
    const QString& What() const { return m_what; }

private:
    QString m_what;
};

// "Строка 3, столбец 7: ожидается ';', найдено 'end'"
ESyntaxError SyntaxError(const QString& what, int line, int column);
// "Ошибка в процедуре Foo, строка 3: деление на ноль"
EScriptError RuntimeError(const QString& procedure, int line, const QString& cause);
// "Ошибка в выражении «1 +», столбец 4: ожидается выражение, найдено конец текста";
// the line is named only for an expression of several lines.
EScriptError ExpressionSyntaxError(const QString& expression, const ESyntaxError& error);
// "Ошибка в выражении «1 div 0»: деление на ноль"
EScriptError ExpressionError(const QString& expression, const QString& cause);
// "ожидается ';', найдено 'end'"
QString ExpectedText(const QString& expected, const QString& found);

// Text of a script or a report quoted in a message: whole when short,
// otherwise its beginning, "…" and its length, on one line:
// 'abc', «((((((…» (200001 символ).
QString Quoted(const QString& text, QChar open = u'\'', QChar close = u'\'');

} // namespace pscript
