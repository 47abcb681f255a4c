#pragma once
// What the commands that take a report share: the report file and its data
// options (--db, --dataset, --max-rows, --query-timeout, --connection,
// --demo-data) and report variables (--var), their
// checks and messages, reading the report and opening its data sets, and the
// exit code each kind of failure gives.

#include "host/base/Errors.h"
#include "host/data/DBDataset.h"
#include "host/data/NamedConnections.h"
#include "host/data/SqliteDataSets.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TfrxReport;

// A wrong argument (exit code 2).
class EUsageError : public Exception {
public:
    using Exception::Exception;
};

// A failed step, with the exit code that tells its kind.
class ECommandFailure : public Exception {
public:
    ECommandFailure(int code, const QString& message) : Exception(message), m_code(code) {}
    int Code() const { return m_code; }

private:
    int m_code;
};

struct TReportArguments {
    QString report;  // empty when none was given
    QString database;
    QList<TfrxDataSetOption> dataSets;
    bool demoData = false;
    TfrxQueryLimits limits;
    QList<TfrxConnectionOption> connections;
    // --var NAME=VALUE, in order (a later value of a name wins).
    QList<std::pair<QString, QString>> variables;
};

// A command's own option: called with each argument before the shared ones
// are looked at; Value takes the next argument as the option's value (a
// usage error when there is none).  True when the option was the command's.
using TOwnOption = std::function<bool(const QString& option, const std::function<QString()>& value)>;

// Reads the arguments: the command's own options, the shared ones, and at
// most one report file.  Throws EUsageError for an unknown option, a second
// report, a bad value or --dataset without --db.
TReportArguments ParseReportArguments(const QStringList& arguments, const TOwnOption& own = {});
// Throws EUsageError when no report file was given.
void RequireReport(const TReportArguments& arguments);

// Reads the report file into Report; a missing, unreadable or broken file,
// or one without pages, is ECommandFailure with exit code 3.
void LoadReportArgument(TfrxReport& report, const QString& path);

// Sets the report variables of --var on Report, adding those it lacks; a
// name another object of the report has is a usage error.
void SetReportVariables(TfrxReport& report, const TReportArguments& arguments);

// The data sets of --db, --dataset and --demo-data, the user's own first (so
// their names win), with the row and time limits set and the connections of
// --connection defined.  Missing or broken
// files give exit code 3, a data set over its limits exit code 1.
std::vector<std::unique_ptr<TfrxDBDataset>> OpenReportDataSets(const TReportArguments& arguments);

// Says on standard error, for each event property of Report that names a
// procedure its script does not contain, that the event does nothing
// ("tabella NAME: warning: ..."), then the script check's warnings (a
// function without its result, a handler that does not fit its event); the
// exit code is not changed.  A script
// that does not compile says nothing here: the preparation reports it.
void WarnAboutMissingEventHandlers(TfrxReport& report, const QString& name);

// Runs Body for the command Name: usage errors print the message and a hint
// to "tabella NAME --help" (exit code 2), failures their message (their exit
// code), other errors and a failed allocation exit code 1; every message
// starts with "tabella NAME: ".  Body sets Report to the report file once it
// knows it, for the message of an allocation that failed.
int RunReportCommand(const QString& name, const std::function<int(QString& report)>& body);

// The help lines of the shared data options.
QString ReportDataOptionsHelp();
