#pragma once
// The report: the root of the component tree (pages, bands, objects), its
// script, the data sets it may use, and the services report objects call:
// script events, expressions, the engine's state and the designer's repaint.

#include "host/core/Component.h"
#include "host/core/QueryContext.h"
#include "host/core/ScriptInterface.h"
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <memory>

class TfrxDataSet;
class TfrxReportPage;
class TfrxReportVariable;

// What the engine that is preparing the report tells its objects.
class IReportEngine {
public:
    virtual ~IReportEngine() = default;
    virtual bool Running() const = 0;
    // Printable width of the current page, in report units.
    virtual double PageWidth() const = 0;
    // Engine variables such as "Page#" and "TotalPages#"; invalid when unknown.
    virtual QVariant SystemVariable(const QString& name) const = 0;
    // The height of the page being made between its headers and footers,
    // in report units; 0 when not known.
    virtual double PageBodyHeight() const { return 0; }
};

// What an open designer offers the objects it edits.
class IReportDesigner {
public:
    virtual ~IReportDesigner() = default;
    virtual void RepaintWorkspace() = 0;
    virtual void SetModified(bool modified) = 0;
    // The cursor the workspace shows now.
    virtual void SetWorkspaceCursor(int cursor) = 0;
};

// An event property whose procedure the script does not contain.
struct TfrxMissingHandler {
    QString objectName;  // "DataTable"
    QString eventName;   // "OnGetCellText"
    QString procedure;   // "DataTableOnGetCellText"
};

class TfrxReport : public TfrxComponent, public IScriptContext, public IQueryParameterSource {
    Q_OBJECT
    Q_PROPERTY(QString ScriptLanguage READ ScriptLanguage WRITE SetScriptLanguage)
    Q_PROPERTY(QString ScriptText READ ScriptText WRITE SetScriptText)
    Q_PROPERTY(QString ReportTitle READ ReportTitle WRITE SetReportTitle)
    Q_CLASSINFO("Published", "Name,ScriptLanguage,ScriptText,ReportTitle")
public:
    explicit TfrxReport(TfrxComponent* owner = nullptr);
    ~TfrxReport() override;

    QString ScriptLanguage() const { return m_scriptLanguage; }
    void SetScriptLanguage(const QString& value) { m_scriptLanguage = value; }
    QString ScriptText() const { return m_scriptText; }
    void SetScriptText(const QString& value);
    QString ReportTitle() const { return m_reportTitle; }
    void SetReportTitle(const QString& value) { m_reportTitle = value; }

    QList<TfrxReportPage*> Pages() const;

    // The report's variables (ReportVariable.h), in order.
    QList<TfrxReportVariable*> Variables() const;
    // By name, compared without regard to case; nullptr when there is none.
    TfrxReportVariable* FindVariable(const QString& name) const;
    // Sets the variable's value, adding the variable when the report has
    // none of that name.  Throws Exception when another object has the name.
    TfrxReportVariable* SetVariable(const QString& name, const QString& value);

    // Removes every page and object and resets the report's own settings.
    void Clear();

    // Data sets the report may use besides the process-wide ones (not owned).
    void AddDataSet(TfrxDataSet* dataSet);
    void RemoveDataSet(TfrxDataSet* dataSet);
    QList<TfrxDataSet*> DataSets() const;
    // By user name: the report's own list, its child data sets, then the
    // process-wide list.
    TfrxDataSet* FindDataSet(const QString& userName) const;

    // Script services.
    // Parses and checks the script; throws EScriptError.
    void CompileScript();
    // Runs the named procedure when Name is not empty and Always is true or the
    // engine is running.  A name the script does not define does nothing.
    void CallScriptEvent(const QString& name, QVariantList& params, bool always);
    // Evaluates an expression in the report's script context.
    QVariant Calc(const QString& expression);
    void RunScriptMain();
    // Every event property of the report and its objects that names a
    // procedure the script does not contain, in the objects' order.  Such an
    // event does nothing when raised (stored reports rely on that), which is
    // what the designer's script check and the command line point out.
    // Compiles the script first: EScriptError when it does not compile.
    QList<TfrxMissingHandler> MissingEventHandlers();
    // The script check: every error and warning of the script, without
    // running it, and each event property whose procedure the script has
    // compared with its event's signature (the class info
    // "EventType:OnName" names the event's type, whose signature is the
    // resource of that name); a handler that does not agree is a warning.
    QList<TfrxScriptFinding> CheckScript();

    // Engine and designer services.
    void SetEngine(IReportEngine* engine) { m_engine = engine; }
    IReportEngine* Engine() const { return m_engine; }
    bool EngineRunning() const { return m_engine && m_engine->Running(); }
    double EnginePageWidth() const;
    void SetDesigner(IReportDesigner* designer) { m_designer = designer; }
    IReportDesigner* Designer() const { return m_designer; }

    // IScriptContext
    QObject* FindScriptObject(const QString& name) const override;
    QVariant FieldValue(const QString& dataSetName, const QString& fieldName) const override;
    // The engine's variables (Page#, ...), then the report's own.
    QVariant SystemVariable(const QString& name) const override;

    // IQueryParameterSource: a query's :Name is the variable Name.
    std::optional<QVariant> ParameterValue(const QString& name) const override;

private:
    IReportScript& Script();
    // Visit(object, property, procedure) for every event property of the
    // report and its objects that names a procedure.
    void ForEachEventHandler(
        const std::function<void(const TfrxComponent&, const QMetaProperty&, const QString&)>& visit) const;

    QString m_scriptLanguage = QStringLiteral("PascalScript");
    QString m_scriptText = QStringLiteral("begin\n\nend.");
    QString m_reportTitle;
    QList<QPointer<TfrxDataSet>> m_dataSets;
    std::unique_ptr<IReportScript> m_script;
    QString m_compiledText;
    bool m_compiled = false;
    IReportEngine* m_engine = nullptr;
    IReportDesigner* m_designer = nullptr;
};
