/*
 * Matches the procedures named by a report object's events against the signatures those events
 * carry, and turns each mismatch into a warning. TfsScript::CheckScript repacks the report's
 * handler records, passes them with the source to Check and converts the resulting diagnostics
 * back. CheckEventHandlers looks each handler up in the compiled program, so compilation has to
 * come first; it then parses the event's signature and asks Reason for the first difference.
 * Reason leaves type questions to TypesAgree, which consults the class registry through
 * DerivesFrom.
 */
#include "host/script/EventSignatures.h"
#include "host/script/ClassRegistry.h"
#include "host/script/ScriptMessages.h"
#include "host/script/Script.h"

namespace pscript {

namespace {

// Whether the class named Derived is Base or descends from it, by the real
// class chain or the script ancestors of registered classes.
bool DerivesFrom(const TfsClassRegistry& classes, const QString& derived, const QString& base)
{
    const TfsClassVariable* entry = classes.FindClass(derived);
    if (!entry)
        return false;
    // A class without a meta-object skips this loop and is judged by its script ancestors alone.
    for (const QMetaObject* meta = entry->Meta(); meta; meta = meta->superClass())
        if (base.compare(QLatin1String(meta->className()), Qt::CaseInsensitive) == 0)
            return true;
    // The cap of 64 steps ends the walk even if the registered ancestors form a cycle. The
    // starting class's own name is not compared here, because TypesAgree has already accepted
    // equal names.
    for (int guard = 0; entry && guard < 64; ++guard) {
        if (entry->AncestorName().compare(base, Qt::CaseInsensitive) == 0)
            return true;
        entry = classes.FindClass(entry->AncestorName());
    }
    return false;
}

bool TypesAgree(const TfsClassRegistry& classes, const Parameter& expected, const Parameter& declared)
{
    if (expected.typeName.compare(declared.typeName, Qt::CaseInsensitive) == 0)
        return true;
    // Both type pointers must be set from here on; only identical written names return before they
    // are dereferenced.
    const TypeSpec& a = *expected.type;
    const TypeSpec& b = *declared.type;
    // A Variant that carries a type name is treated as a class too, so it goes through the
    // ancestry test instead of SameType.
    const bool aClass = a.kind == TypeKind::Object || (a.kind == TypeKind::Variant && !a.name.isEmpty());
    const bool bClass = b.kind == TypeKind::Object || (b.kind == TypeKind::Variant && !b.name.isEmpty());
    // The direction matters: the procedure may declare a descendant of the event's class, but not
    // an ancestor. A class never agrees with a non-class.
    if (aClass || bClass)
        return aClass && bClass && DerivesFrom(classes, declared.typeName, expected.typeName);
    return SameType(a, b);
}

// Returns an empty text when everything agrees, otherwise only the first difference.
QString Reason(const TfsClassRegistry& classes, const std::vector<Parameter>& expected, const Procedure& procedure)
{
    // Equal counts are what make indexing both lists with the same i valid below.
    if (expected.size() != procedure.parameters.size())
        return QStringLiteral("событие передаёт параметров: %1, процедура принимает: %2")
            .arg(expected.size())
            .arg(procedure.parameters.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Parameter& e = expected[i];
        const Parameter& d = procedure.parameters[i];
        // Var and out count as the same here, as do const and plain value parameters.
        if (e.ByReference() != d.ByReference())
            return e.ByReference() ? QStringLiteral("параметр %1 (%2) должен быть var").arg(i + 1).arg(d.name)
                                   : QStringLiteral("параметр %1 (%2) не должен быть var").arg(i + 1).arg(d.name);
        if (!TypesAgree(classes, e, d))
            return QStringLiteral("параметр %1 (%2): событие передаёт %3, процедура ждёт %4")
                .arg(i + 1)
                .arg(d.name, e.typeName.isEmpty() ? TypeText(e.type) : e.typeName,
                     d.typeName.isEmpty() ? TypeText(d.type) : d.typeName);
    }
    return {};
}

} // namespace

void CheckEventHandlers(const CompiledProgram& program, const std::vector<ExpectedHandler>& handlers,
                        const SymbolEnvironment& environment, const TfsClassRegistry& classes,
                        Diagnostics& diagnostics)
{
    for (const ExpectedHandler& handler : handlers) {
        if (handler.handler.isEmpty())
            continue;
        // The table is keyed by upper-case names, which makes the lookup case-insensitive; an
        // absent name yields null.
        const Procedure* procedure = program.procedures.value(handler.handler.toUpper());
        if (!procedure) {
            diagnostics.push_back(ScriptDiagnostic{
                ScriptDiagnostic::Severity::Warning, 0, 0,
                QStringLiteral("процедура '%1' события %2 объекта %3 в сценарии не найдена")
                    .arg(handler.handler, handler.eventName, handler.objectName)});
            continue;
        }
        if (handler.signature.trimmed().isEmpty())
            continue; // an event of no known type: any procedure will do
        QString signature = handler.signature.trimmed();
        // Only an '=' ahead of the first '(' ends a prefix, so one inside the parameter list is
        // kept. In "PascalScript=(Sender: TObject)" the '=' is at 12 and the '(' at 13, leaving
        // the text from 13 on.
        const auto equals = signature.indexOf(u'=');
        if (equals >= 0 && equals < signature.indexOf(u'('))
            signature = signature.mid(equals + 1); // "PascalScript=(...)"
        std::vector<Parameter> expected;
        try {
            expected = ParseSignature(signature, environment);
        } catch (const ESyntaxError& error) {
            diagnostics.push_back(ScriptDiagnostic{
                ScriptDiagnostic::Severity::Warning, procedure->line, procedure->column,
                QStringLiteral("описание события %1 не читается: %2").arg(handler.eventName, error.What())});
            continue;
        }
        const QString reason = Reason(classes, expected, *procedure);
        if (!reason.isEmpty())
            diagnostics.push_back(ScriptDiagnostic{
                ScriptDiagnostic::Severity::Warning, procedure->line, procedure->column,
                QStringLiteral("процедура '%1' не подходит к событию %2 объекта %3 %4: %5")
                    .arg(procedure->name, handler.eventName, handler.objectName, signature.trimmed(), reason)});
    }
}

} // namespace pscript

// The report's check (IReportScript), in the report's terms.
QList<TfrxScriptFinding> TfsScript::CheckScript(const QString& source, const QList<TfrxEventHandlerUse>& handlers) const
{
    std::vector<pscript::ExpectedHandler> expected;
    // The braces fill ExpectedHandler by position, so this order must follow its field order.
    for (const TfrxEventHandlerUse& use : handlers)
        expected.push_back({use.objectName, use.eventName, use.procedure, use.signature});
    QList<TfrxScriptFinding> findings;
    for (const pscript::ScriptDiagnostic& d : Check(source, expected))
        findings.append({d.IsError(), d.line, d.column, d.Text()});
    return findings;
}
