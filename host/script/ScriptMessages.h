#pragma once
// The texts of script errors, in one place so that every layer words them
// the same way.

#include "host/core/ScriptInterface.h"

namespace pscript {

// "Строка 3, столбец 7: ожидается ';', найдено 'end'"
EScriptError SyntaxError(const QString& what, int line, int column);
// "Ошибка в процедуре Foo, строка 3: деление на ноль"
EScriptError RuntimeError(const QString& procedure, int line, const QString& cause);
// "ожидается ';', найдено 'end'"
QString ExpectedText(const QString& expected, const QString& found);

} // namespace pscript
