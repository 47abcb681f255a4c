#pragma once
// What a report needs of a script engine, and what a script engine needs of
// the report it runs in.  The report (host/core) knows only these interfaces;
// host/script implements IReportScript and installs its factory.

#include "host/base/Errors.h"
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// A script or expression error: syntax errors carry the line and column,
// run-time errors the procedure, the line and the cause.
class EScriptError : public Exception {
public:
    EScriptError(const QString& message, int line = 0, int column = 0,
                 const QString& procedure = {})
        : Exception(message), m_line(line), m_column(column), m_procedure(procedure)
    {
    }
    int Line() const { return m_line; }
    int Column() const { return m_column; }
    QString Procedure() const { return m_procedure; }

private:
    int m_line;
    int m_column;
    QString m_procedure;
};

// Services of the report to the scripts running in it.
class IScriptContext {
public:
    virtual ~IScriptContext() = default;
    // A named object of the report (component, data set) or nullptr.
    virtual QObject* FindScriptObject(const QString& name) const = 0;
    // The current value of a data field, as <Data set."Field"> refers to it.
    // Throws Exception naming the data set or field when either is unknown.
    virtual QVariant FieldValue(const QString& dataSetName, const QString& fieldName) const = 0;
    // A variable the report supplies, as <Page#> refers to it ("Page#",
    // "TotalPages#", "Line#"); invalid when it is unknown or not available now.
    virtual QVariant SystemVariable(const QString& name) const
    {
        (void)name;
        return {};
    }
};

// An event property of a report object that names a procedure, and what the
// event passes (its signature text, "PascalScript=(Sender: TfrxComponent);";
// empty when the event's type is not known).
struct TfrxEventHandlerUse {
    QString objectName;
    QString eventName;
    QString procedure;
    QString signature;
};

// One finding of the script check: an error stops a preparation, a warning
// does not.  Text carries the place ("Строка 3, столбец 7: ...").
struct TfrxScriptFinding {
    bool error = false;
    int line = 0;
    int column = 0;
    QString text;
};

class IReportScript {
public:
    virtual ~IReportScript() = default;
    // Parses and checks the whole program; throws EScriptError.
    virtual void Compile(const QString& source) = 0;
    // Runs the main begin ... end. block.
    virtual void RunMain() = 0;
    virtual bool HasProcedure(const QString& name) const = 0;
    // Calls a procedure of the program with the given arguments; the values of
    // var parameters are written back into Params.
    virtual void Call(const QString& name, QVariantList& params) = 0;
    // Evaluates an expression in the program's context (variables, functions,
    // data fields).
    virtual QVariant Evaluate(const QString& expression) = 0;
    // Reads Source whole without running it and returns every error and
    // warning, the handlers compared with their events' signatures.  An
    // engine without a check finds nothing.
    virtual QList<TfrxScriptFinding> CheckScript(const QString& source,
                                                 const QList<TfrxEventHandlerUse>& handlers) const
    {
        (void)source;
        (void)handlers;
        return {};
    }
};

using ReportScriptFactory = std::function<std::unique_ptr<IReportScript>(IScriptContext&)>;
// The engine used for new reports; host/script installs the PascalScript one.
void SetReportScriptFactory(ReportScriptFactory factory);
const ReportScriptFactory& GetReportScriptFactory();
