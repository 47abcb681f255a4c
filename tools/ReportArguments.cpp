/*
 * Turns a report command's arguments into a TReportArguments and carries it out step by step:
 * loading the report, setting its variables and opening its data sets. Parsing opens no report or
 * database, so a mistyped option is refused before the report or database is opened. Each step
 * turns its errors into EUsageError or ECommandFailure, and RunReportCommand, wrapped around the
 * whole command body, turns those into a message and an exit code. OpenReportDataSets also sets
 * limits and named connections through static calls, so these are shared state and not part of the
 * vector it returns.
 */
#include "ReportArguments.h"
#include "CommandOutput.h"
#include "Commands.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "host/data/DemoDataSets.h"
#include <QFileInfo>
#include <limits>
#include <new>

namespace {

// Zero, a negative number, text that is no number and a value too large for int are all refused,
// the last because toInt then clears ok. The text in what continues the sentence and so brings its
// own leading space: "--query-timeout 0" gives "--query-timeout takes a whole number of seconds
// from 1 to 2147483647, not "0"".
int PositiveNumber(const QString& option, const QString& text, const QString& what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1)
        throw EUsageError(QStringLiteral("%1 takes a whole number%2 from 1 to %3, not \"%4\"")
                              .arg(option, what)
                              .arg(std::numeric_limits<int>::max())
                              .arg(text));
    return value;
}

} // namespace

TReportArguments ParseReportArguments(const QStringList& arguments, const TOwnOption& own)
{
    TReportArguments options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Calling this moves the loop index, so the loop does not see the value again as an
        // argument. The reference argument stays bound to the option itself, which keeps the
        // messages right after the move. The next argument is taken as it stands, even when it
        // starts with a dash.
        const std::function<QString()> value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw EUsageError(QStringLiteral("%1 needs a value").arg(argument));
            return arguments[++i];
        };
        // The command's own options go first, so they can take over a shared name. A callback
        // should call value only for an option it then accepts: after a false return the index
        // stays moved, and the value would be skipped.
        if (own && own(argument, value))
            continue;
        if (argument == QLatin1String("--db")) {
            if (!options.database.isEmpty())
                throw EUsageError(QStringLiteral("--db may be given once"));
            options.database = value();
        } else if (argument == QLatin1String("--dataset")) {
            try {
                options.dataSets.append(ParseDataSetOption(value()));
            } catch (const Exception& e) {
                throw EUsageError(QStringLiteral("--dataset: %1").arg(e.Message()));
            }
        } else if (argument == QLatin1String("--max-rows")) {
            // A repeated limit is no error; the last one given holds.
            options.limits.maxRows = PositiveNumber(argument, value(), QString());
        } else if (argument == QLatin1String("--query-timeout")) {
            options.limits.maxSeconds = PositiveNumber(argument, value(), QStringLiteral(" of seconds"));
        } else if (argument == QLatin1String("--connection")) {
            try {
                options.connections.append(ParseConnectionOption(value()));
            } catch (const Exception& e) {
                throw EUsageError(QStringLiteral("--connection %1").arg(e.Message()));
            }
        } else if (argument == QLatin1String("--demo-data")) {
            options.demoData = true;
        } else if (argument == QLatin1String("--var")) {
            const QString text = value();
            // Only the first equals sign splits, so "Filter=a=b" sets Filter to "a=b". The name is
            // trimmed, the value is kept exactly and may be empty.
            const qsizetype equals = text.indexOf(u'=');
            const QString name = text.left(equals).trimmed();
            // Without an equals sign the index is -1 and left(-1) returns the whole text, which
            // could pass as a name; the test on equals refuses that case as well as an empty name
            // (index 0).
            if (equals <= 0 || !IsValidTableName(name))
                throw EUsageError(QStringLiteral("--var takes NAME=VALUE with NAME a plain name, not \"%1\"").arg(text));
            options.variables.append({name, text.mid(equals + 1)});
        } else if (argument.startsWith(QLatin1Char('-'))) {
            throw EUsageError(QStringLiteral("unknown option \"%1\"").arg(argument));
        } else if (options.report.isEmpty()) {
            options.report = argument;
        } else {
            throw EUsageError(QStringLiteral("more than one report given (\"%1\")").arg(argument));
        }
    }
    // Checked after the loop because --dataset may come before --db.
    if (!options.dataSets.isEmpty() && options.database.isEmpty())
        throw EUsageError(QStringLiteral("--dataset needs --db FILE"));
    return options;
}

// Kept apart from parsing because the design command may start without a report, while preview
// calls this.
void RequireReport(const TReportArguments& arguments)
{
    if (arguments.report.isEmpty())
        throw EUsageError(QStringLiteral("no report file given"));
}

void LoadReportArgument(TfrxReport& report, const QString& path)
{
    // isFile also turns away a directory, which a plain test for existence would let through.
    if (!QFileInfo(path).isFile())
        throw ECommandFailure(kExitBadInput, QStringLiteral("report file not found: %1").arg(path));
    try {
        LoadReportFromFile(report, path);
    } catch (const Exception& e) {
        throw ECommandFailure(kExitBadInput, e.Message());
    } catch (const std::bad_alloc&) {
        // Running out of memory while loading counts as bad input (exit code 3); the same failure
        // in a later step reaches RunReportCommand and gives exit code 1.
        throw ECommandFailure(kExitBadInput, QStringLiteral("%1: not enough memory to load the report").arg(path));
    }
    if (report.Pages().isEmpty())
        throw ECommandFailure(kExitBadInput, QStringLiteral("%1: the report has no pages").arg(path));
}

void SetReportVariables(TfrxReport& report, const TReportArguments& arguments)
{
    // Variables are set one by one, so those before a refused one are already in the report when
    // this throws.
    for (const auto& [name, value] : arguments.variables) {
        try {
            report.SetVariable(name, value);
        } catch (const Exception& e) {
            throw EUsageError(QStringLiteral("--var %1").arg(e.Message()));
        }
    }
}

std::vector<std::unique_ptr<TfrxDBDataset>> OpenReportDataSets(const TReportArguments& options)
{
    // Limits and connections are set before the first data set is created, since opening one can
    // already run into a limit, as the handler for EDataLimitError below shows.
    TfrxDBDataset::SetLimits(options.limits);
    for (const TfrxConnectionOption& connection : options.connections)
        TfrxNamedConnections::Define(connection.name, connection.settings);
    // The vector owns the data sets, and a throw below destroys those opened so far. OpenReport
    // hands the report plain pointers to them, so the caller must keep the vector for as long as
    // the report uses them.
    std::vector<std::unique_ptr<TfrxDBDataset>> result;
    try {
        // The user's own data sets come first, so their names win.
        if (!options.database.isEmpty()) {
            // SQLite would make an empty database of a missing file.
            if (!QFileInfo::exists(options.database))
                throw ECommandFailure(kExitBadInput, QStringLiteral("database file not found: %1").arg(options.database));
            const QString problem = SqliteFileProblem(options.database);
            if (!problem.isEmpty())
                throw ECommandFailure(kExitBadInput, QStringLiteral("--db %1: %2").arg(options.database, problem));
            // Naming any --dataset replaces the automatic sets: a file with tables A and B gives
            // two sets alone, but only Q with "--dataset Q=SELECT ...".
            if (options.dataSets.isEmpty()) {
                for (auto& ds : CreateSqliteTableDataSets(options.database))
                    result.push_back(std::move(ds));
            }
            for (const TfrxDataSetOption& set : options.dataSets)
                result.push_back(OpenSqliteQuery(set.name, options.database, set.sql));
        }
        if (options.demoData) {
            const QString path = DefaultDemoDatabasePath();
            if (!QFileInfo::exists(path))
                throw ECommandFailure(kExitBadInput, QStringLiteral("sample database not found: %1").arg(path));
            for (auto& ds : CreateDemoDataSets(path))
                result.push_back(std::move(ds));
        }
    } catch (const ECommandFailure&) {
        // ECommandFailure is itself an Exception, so without this clause the last handler would
        // catch it and replace its code with 3.
        throw;
    } catch (const EDataLimitError& e) {
        throw ECommandFailure(kExitFailed, e.Message());
    } catch (const Exception& e) {
        throw ECommandFailure(kExitBadInput, e.Message());
    }
    return result;
}

void WarnAboutMissingEventHandlers(TfrxReport& report, const QString& name)
{
    QList<TfrxMissingHandler> missing;
    try {
        missing = report.MissingEventHandlers();
    } catch (const Exception&) {
        // This return skips the script check below too, which counts on a script that compiled.
        return;
    }
    for (const TfrxMissingHandler& m : missing)
        PrintError(QStringLiteral("tabella %1: warning: %2.%3 names the procedure %4, which the script does not "
                                  "contain; the event does nothing\n")
                       .arg(name, m.objectName, m.eventName, m.procedure));
    // The script compiled, so the check finds warnings only.
    for (const TfrxScriptFinding& finding : report.CheckScript())
        if (!finding.error)
            PrintError(QStringLiteral("tabella %1: warning: script: %2\n").arg(name, finding.text));
}

int RunReportCommand(const QString& name, const std::function<int(QString& report)>& body)
{
    // Declared outside the try so that the handler for a failed allocation can still read what
    // body stored.
    QString report;
    try {
        // The handlers run from the derived types to Exception; with Exception first, usage errors
        // and failures would lose their own exit codes. Other types, apart from a failed
        // allocation, pass on to the caller.
        return body(report);
    } catch (const EUsageError& e) {
        // Both texts go into one arg call, which fills the places in a single pass, so a "%1"
        // inside the message is printed as it is.
        PrintError(QStringLiteral("tabella %1: %2\nTry \"tabella %1 --help\".\n").arg(name, e.Message()));
        return kExitUsage;
    } catch (const ECommandFailure& f) {
        PrintError(QStringLiteral("tabella %1: %2\n").arg(name, f.Message()));
        return f.Code();
    } catch (const Exception& e) {
        PrintError(QStringLiteral("tabella %1: %2\n").arg(name, e.Message()));
        return kExitFailed;
    } catch (const std::bad_alloc&) {
        // Preparing or drawing the report needed more memory than there is.
        const QString what = report.isEmpty() ? QString() : report + QStringLiteral(": ");
        // With the report known this reads "tabella design: r.tbr: not enough memory"; before that
        // the file part is left out.
        PrintError(QStringLiteral("tabella %1: %2not enough memory\n").arg(name, what));
        return kExitFailed;
    }
}

// The defaults come from a freshly made TfrxQueryLimits, so the help follows that type. Each arg
// call fills the lowest place still open, so the calls must keep the order of %1, %2 and %3.
QString ReportDataOptionsHelp()
{
    return QStringLiteral(
        "  --demo-data          register the demo data sets \"BioLife\", \"Events\",\n"
        "                       \"Biolife query\" and \"Customers\" over the sample database\n"
        "                       (demo/demo.db beside the program's directory, or the\n"
        "                       file named by $TABELLA_DEMO_DB)\n"
        "  --db FILE            a SQLite database, opened read-only; without --dataset\n"
        "                       every table and view of it becomes a data set named\n"
        "                       after it\n"
        "  --dataset NAME=SQL   a data set called NAME over the query SQL on the --db\n"
        "                       file (may be repeated); the query runs as written and\n"
        "                       may only read\n"
        "  --max-rows N         the most rows one data set may read (default %1); a\n"
        "                       query that returns more stops the report with an error\n"
        "  --query-timeout S    the most seconds one data set's query may run, reading\n"
        "                       its rows included (default %2)\n"
        "  --connection NAME=URL\n"
        "                       where the connection NAME that the report's data sets\n"
        "                       name is: Sales=postgresql://report@db1:5432/sales (may\n"
        "                       be repeated). It wins over the connection file, which\n"
        "                       only you may read and which may hold passwords:\n"
        "                       %3\n"
        "                       or the file named by $TABELLA_CONNECTIONS. A URL with\n"
        "                       a password is refused: passwords go in that file or in\n"
        "                       libpq's ~/.pgpass\n"
        "  --var NAME=VALUE     sets the report variable NAME (adding it when the report\n"
        "                       has none) for this run (may be repeated): scripts and\n"
        "                       memos read it as <NAME>, and a data set's query\n"
        "                       parameter :NAME is bound to it by the database driver,\n"
        "                       never pasted into the SQL\n")
        .arg(TfrxQueryLimits{}.maxRows)
        .arg(TfrxQueryLimits{}.maxSeconds)
        .arg(TfrxNamedConnections::UserFilePath());
}
