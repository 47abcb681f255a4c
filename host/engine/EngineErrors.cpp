/*
 * Turns an exception in flight into an EReportError that carries the object's name and, for script
 * errors, the line. RethrowNamingObject chooses by exception type and builds the text with the two
 * helpers, each of which adds its part only when the message lacks it.
 */
#include "host/engine/EngineErrors.h"
#include "host/core/Component.h"
#include "host/core/ScriptInterface.h"
#include <QRegularExpression>

namespace {

QString WithObjectName(const QString& name, const QString& message)
{
    // A message that already reads "Memo1: ..." keeps its single prefix; an empty name would leave
    // a bare colon.
    if (name.isEmpty() || message.startsWith(name + QLatin1Char(':')))
        return message;
    return QStringLiteral("%1: %2").arg(name, message);
}

} // namespace

QString WithScriptLine(const QString& message, int line, int column)
{
    if (line <= 0)
        return message;
    const QRegularExpression said(QStringLiteral("(line|строка)\\s+%1\\b").arg(line),
                                  QRegularExpression::CaseInsensitiveOption);
    if (said.match(message).hasMatch())
        return message;
    return column > 0 ? QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column)
                      : QStringLiteral("%1 (line %2)").arg(message).arg(line);
}

void RethrowNamingObject(const TfrxComponent& object)
{
    try {
        // Rethrows the current exception just to sort it by type; with none being handled this
        // would end the program.
        throw;
    } catch (const EReportError&) {
        throw;
    } catch (const EFileWriteError&) {
        // A file that cannot be written is no fault of the object.
        throw;
    } catch (const EScriptError& e) {
        throw EReportError(WithObjectName(object.Name(), WithScriptLine(e.Message(), e.Line())), object.Name(),
                           e.Line());
    } catch (const Exception& e) {
        throw EReportError(WithObjectName(object.Name(), e.Message()), object.Name());
    }
}
