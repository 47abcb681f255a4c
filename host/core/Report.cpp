/*
 * Ties a report's component tree to its script, the engine that prepares it and the data sets it
 * may use. The script engine is made on first use, and m_compiled records whether it holds the
 * current text, so events, expressions and the main block compile only when that flag is clear.
 * The script engine receives the report as its context and can ask it for objects, fields and
 * variables. Variables are child components, found by walking the children, while registered data
 * sets are guarded pointers that the report does not own.
 */
#include "host/core/Report.h"
#include "host/core/DataSet.h"
#include "host/core/Page.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Registry.h"
#include "host/core/ReportVariable.h"

TfrxReport::TfrxReport(TfrxComponent* owner) : TfrxComponent(owner) {}

TfrxReport::~TfrxReport() = default;

void TfrxReport::SetScriptText(const QString& value)
{
    // Assigning the same text keeps the compiled program; a different text makes the next use of
    // the script compile again.
    if (value != m_scriptText) {
        m_scriptText = value;
        m_compiled = false;
    }
}

QList<TfrxReportPage*> TfrxReport::Pages() const
{
    QList<TfrxReportPage*> result;
    for (auto* c : Objects())
        if (auto* page = qobject_cast<TfrxReportPage*>(c))
            result.append(page);
    return result;
}

QList<TfrxReportVariable*> TfrxReport::Variables() const
{
    QList<TfrxReportVariable*> result;
    for (auto* c : Objects())
        if (auto* variable = qobject_cast<TfrxReportVariable*>(c))
            result.append(variable);
    return result;
}

TfrxReportVariable* TfrxReport::FindVariable(const QString& name) const
{
    // Asked for every bracket of every printed memo: no lists are made.
    for (QObject* child : children())
        if (auto* variable = qobject_cast<TfrxReportVariable*>(child))
            if (variable->Name().compare(name, Qt::CaseInsensitive) == 0)
                return variable;
    return nullptr;
}

TfrxReportVariable* TfrxReport::SetVariable(const QString& name, const QString& value)
{
    TfrxReportVariable* variable = FindVariable(name);
    if (!variable) {
        // Reached only when no variable has the name, so anything found here is another kind of
        // object. For a page named "Page1", SetVariable("Page1", "5") throws and adds nothing.
        if (const TfrxComponent* other = FindObject(name); other || name.isEmpty())
            throw Exception(QStringLiteral("\"%1\" cannot be a variable of the report: %2")
                                .arg(name, name.isEmpty() ? QStringLiteral("a variable needs a name")
                                                          : QStringLiteral("an object of the report has that name")));
        variable = new TfrxReportVariable(this);
        variable->SetName(name);
        // A variable added while the report is being designed must share its designing state.
        variable->SetDesigning(IsDesigning());
    }
    variable->SetValue(value);
    return variable;
}

void TfrxReport::Clear()
{
    // The loop walks its own list because deleting a child also removes it from its parent's
    // children.
    const auto children = Objects();
    for (auto* c : children)
        delete c;
    // Defaults come from a new report, so the initial values in the header stay their only source.
    // Registered data sets, the engine and the designer are left alone.
    const TfrxReport fresh;
    m_scriptLanguage = fresh.m_scriptLanguage;
    SetScriptText(fresh.m_scriptText);
    m_reportTitle.clear();
}

void TfrxReport::AddDataSet(TfrxDataSet* dataSet)
{
    if (dataSet && !DataSets().contains(dataSet))
        m_dataSets.append(dataSet);
}

void TfrxReport::RemoveDataSet(TfrxDataSet* dataSet)
{
    m_dataSets.removeAll(dataSet);
}

QList<TfrxDataSet*> TfrxReport::DataSets() const
{
    QList<TfrxDataSet*> result;
    // A QPointer turns null when its data set is destroyed, so dead entries are skipped here and
    // callers get live pointers only.
    for (const auto& ds : m_dataSets)
        if (ds)
            result.append(ds.data());
    return result;
}

TfrxDataSet* TfrxReport::FindDataSet(const QString& userName) const
{
    for (auto* ds : DataSets())
        if (ds->UserName().compare(userName, Qt::CaseInsensitive) == 0)
            return ds;
    for (auto* c : AllObjects())
        if (auto* ds = qobject_cast<TfrxDataSet*>(c))
            if (ds->UserName().compare(userName, Qt::CaseInsensitive) == 0)
                return ds;
    return TfrxDataSet::FindGlobal(userName);
}

IReportScript& TfrxReport::Script()
{
    // The engine is kept for the report's lifetime; a factory installed later does not replace it.
    if (!m_script) {
        const auto& factory = GetReportScriptFactory();
        if (!factory)
            throw Exception(QStringLiteral("No script engine is installed"));
        m_script = factory(*this);
    }
    return *m_script;
}

void TfrxReport::CompileScript()
{
    // Cleared first, so that when Compile throws, the flag stays false and the next use tries
    // again.
    m_compiled = false;
    Script().Compile(m_scriptText);
    m_compiled = true;
}

void TfrxReport::CallScriptEvent(const QString& name, QVariantList& params, bool always)
{
    // Tested before compiling, so an event raised outside a run, without always, never reports a
    // script error.
    if (name.isEmpty() || !(always || EngineRunning()))
        return;
    if (!m_compiled)
        CompileScript();
    IReportScript& script = Script();
    if (!script.HasProcedure(name))
        return;
    script.Call(name, params);
}

QVariant TfrxReport::Calc(const QString& expression)
{
    if (!m_compiled)
        CompileScript();
    return Script().Evaluate(expression);
}

void TfrxReport::RunScriptMain()
{
    if (!m_compiled)
        CompileScript();
    Script().RunMain();
}

void TfrxReport::ForEachEventHandler(
    const std::function<void(const TfrxComponent&, const QMetaProperty&, const QString&)>& visit) const
{
    // The report goes first, since its own event properties count too. The cast only fits the
    // list's element type; the objects are read, not changed.
    QList<TfrxComponent*> objects{const_cast<TfrxReport*>(this)};
    objects += AllObjects();
    for (const TfrxComponent* object : objects)
        for (const QMetaProperty& p : PublishedProperties(object->metaObject()))
            if (IsEventProperty(p.name(), p.metaType().id()))
                if (const QString procedure = p.read(object).toString(); !procedure.isEmpty())
                    visit(*object, p, procedure);
}

QList<TfrxMissingHandler> TfrxReport::MissingEventHandlers()
{
    if (!m_compiled)
        CompileScript();
    IReportScript& script = Script();
    QList<TfrxMissingHandler> missing;
    ForEachEventHandler([&](const TfrxComponent& object, const QMetaProperty& p, const QString& procedure) {
        if (!script.HasProcedure(procedure))
            missing.append({object.Name(), QLatin1String(p.name()), procedure});
    });
    return missing;
}

QList<TfrxScriptFinding> TfrxReport::CheckScript()
{
    IReportScript& script = Script();
    bool compiled = true;
    // Only script errors are caught; a missing script engine still throws from Script() above.
    try {
        if (!m_compiled)
            CompileScript();
    } catch (const EScriptError&) {
        compiled = false;  // the check reports it
    }
    QList<TfrxEventHandlerUse> handlers;
    ForEachEventHandler([&](const TfrxComponent& object, const QMetaProperty& p, const QString& procedure) {
        // After a failed compile the handler list stays empty, and the check gets the text alone.
        if (!compiled || !script.HasProcedure(procedure))
            return;
        const QString type = EventTypeName(object.metaObject(), QLatin1String(p.name()));
        handlers.append({object.Name(), QLatin1String(p.name()), procedure,
                         type.isEmpty() ? QString() : TfrxResources::Get(type)});
    });
    return script.CheckScript(m_scriptText, handlers);
}

double TfrxReport::EnginePageWidth() const
{
    return m_engine ? m_engine->PageWidth() : 0.0;
}

QObject* TfrxReport::FindScriptObject(const QString& name) const
{
    if (name.compare(QLatin1String("Report"), Qt::CaseInsensitive) == 0)
        return const_cast<TfrxReport*>(this);
    // Components come before data sets, so an object hides a data set of the same name.
    if (auto* c = FindObject(name))
        return c;
    return FindDataSet(name);
}

QVariant TfrxReport::FieldValue(const QString& dataSetName, const QString& fieldName) const
{
    TfrxDataSet* ds = FindDataSet(dataSetName);
    if (!ds)
        throw Exception(QStringLiteral("Unknown data set \"%1\"").arg(dataSetName));
    if (!ds->HasField(fieldName))
        throw Exception(QStringLiteral("Unknown field \"%1\" in data set \"%2\"")
                            .arg(fieldName, dataSetName));
    return ds->Value(fieldName);
}

QVariant TfrxReport::SystemVariable(const QString& name) const
{
    // The engine's value wins over a report variable of the same name; an invalid answer falls
    // through to the variable.
    if (m_engine)
        if (QVariant value = m_engine->SystemVariable(name); value.isValid())
            return value;
    if (const TfrxReportVariable* variable = FindVariable(name))
        return variable->Value();
    return {};
}

std::optional<QVariant> TfrxReport::ParameterValue(const QString& name) const
{
    if (const TfrxReportVariable* variable = FindVariable(name))
        return QVariant(variable->Value());
    // Distinguishes an unknown parameter from a variable whose value is empty text. The engine's
    // variables are not consulted here.
    return std::nullopt;
}
