#include "host/script/ScriptMessages.h"

namespace pscript {

EScriptError SyntaxError(const QString& what, int line, int column)
{
    return EScriptError(QStringLiteral("Строка %1, столбец %2: %3").arg(line).arg(column).arg(what),
                        line, column);
}

EScriptError RuntimeError(const QString& procedure, int line, const QString& cause)
{
    return EScriptError(QStringLiteral("Ошибка в процедуре %1, строка %2: %3")
                            .arg(procedure).arg(line).arg(cause),
                        line, 0, procedure);
}

QString ExpectedText(const QString& expected, const QString& found)
{
    return QStringLiteral("ожидается %1, найдено %2").arg(expected, found);
}

} // namespace pscript
