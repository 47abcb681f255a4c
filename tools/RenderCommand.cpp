#include "RenderCommand.h"
#include "CommandOutput.h"
#include "Commands.h"
#include "ReportObjects.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "host/data/DemoDataSets.h"
#include "host/data/SqliteDataSets.h"
#include "host/engine/EngineErrors.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/HtmlExport.h"
#include "host/export/PdfExport.h"
#include "host/export/PngExport.h"
#include "host/export/TextExport.h"
#include "host/export/XlsxExport.h"
#include <QFileInfo>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

enum class OutputKind { Pdf, Png, Text, Html, Xlsx };

struct RenderOptions {
    QString report;
    QString output;
    OutputKind kind = OutputKind::Pdf;
    int dpi = kDefaultPngResolution;
    bool sheetPerPage = false;
    QString database;
    QList<TfrxDataSetOption> dataSets;
    bool demoData = false;
    TfrxQueryLimits limits;
};

// A wrong argument.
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

RenderOptions ParseArguments(const QStringList& arguments)
{
    RenderOptions options;
    bool dpiGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw EUsageError(QStringLiteral("%1 needs a value").arg(argument));
            return arguments[++i];
        };
        if (argument == QLatin1String("-o") || argument == QLatin1String("--output")) {
            options.output = value();
        } else if (argument == QLatin1String("--dpi")) {
            const QString text = value();
            bool ok = false;
            options.dpi = text.toInt(&ok);
            if (!ok || options.dpi < 1 || options.dpi > kMaxPngResolution)
                throw EUsageError(QStringLiteral("--dpi takes a whole number from 1 to %1, not \"%2\"")
                                      .arg(kMaxPngResolution)
                                      .arg(text));
            dpiGiven = true;
        } else if (argument == QLatin1String("--sheet-per-page")) {
            options.sheetPerPage = true;
        } else if (argument == QLatin1String("--db")) {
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
            const QString text = value();
            bool ok = false;
            options.limits.maxRows = text.toInt(&ok);
            if (!ok || options.limits.maxRows < 1)
                throw EUsageError(QStringLiteral("--max-rows takes a whole number from 1 to %1, not \"%2\"")
                                      .arg(std::numeric_limits<int>::max())
                                      .arg(text));
        } else if (argument == QLatin1String("--query-timeout")) {
            const QString text = value();
            bool ok = false;
            options.limits.maxSeconds = text.toInt(&ok);
            if (!ok || options.limits.maxSeconds < 1)
                throw EUsageError(QStringLiteral("--query-timeout takes a whole number of seconds from 1 to %1, not \"%2\"")
                                      .arg(std::numeric_limits<int>::max())
                                      .arg(text));
        } else if (argument == QLatin1String("--demo-data")) {
            options.demoData = true;
        } else if (argument.startsWith(QLatin1Char('-'))) {
            throw EUsageError(QStringLiteral("unknown option \"%1\"").arg(argument));
        } else if (options.report.isEmpty()) {
            options.report = argument;
        } else {
            throw EUsageError(QStringLiteral("more than one report given (\"%1\")").arg(argument));
        }
    }
    if (options.report.isEmpty())
        throw EUsageError(QStringLiteral("no report file given"));
    if (options.output.isEmpty())
        throw EUsageError(QStringLiteral("no output file given (-o OUT.pdf, OUT.png, OUT.txt, OUT.html or OUT.xlsx)"));
    const QString suffix = QFileInfo(options.output).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        options.kind = OutputKind::Pdf;
    else if (suffix == QLatin1String("png"))
        options.kind = OutputKind::Png;
    else if (suffix == QLatin1String("txt"))
        options.kind = OutputKind::Text;
    else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        options.kind = OutputKind::Html;
    else if (suffix == QLatin1String("xlsx"))
        options.kind = OutputKind::Xlsx;
    else
        throw EUsageError(QStringLiteral("the output must end in .pdf, .png, .txt, .html or .xlsx, not \"%1\"").arg(options.output));
    if (dpiGiven && options.kind != OutputKind::Png)
        throw EUsageError(QStringLiteral("--dpi applies to PNG output only"));
    if (options.sheetPerPage && options.kind != OutputKind::Xlsx)
        throw EUsageError(QStringLiteral("--sheet-per-page applies to XLSX output only"));
    if (!options.dataSets.isEmpty() && options.database.isEmpty())
        throw EUsageError(QStringLiteral("--dataset needs --db FILE"));
    return options;
}

std::vector<std::unique_ptr<TfrxDBDataset>> OpenDataSets(const RenderOptions& options)
{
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
        throw;
    } catch (const EDataLimitError& e) {
        throw ECommandFailure(kExitFailed, e.Message());
    } catch (const Exception& e) {
        throw ECommandFailure(kExitBadInput, e.Message());
    }
    return result;
}

void Export(const TfrxPreparedReport& prepared, const RenderOptions& options, const QString& title)
{
    QStringList written;
    switch (options.kind) {
    case OutputKind::Pdf:
        ExportToPdf(prepared, options.output, title);
        written.append(options.output);
        break;
    case OutputKind::Png:
        written = ExportToPng(prepared, options.output, options.dpi);
        break;
    case OutputKind::Text:
        ExportToText(prepared, options.output);
        written.append(options.output);
        break;
    case OutputKind::Html:
        ExportToHtml(prepared, options.output, {.title = title});
        written.append(options.output);
        break;
    case OutputKind::Xlsx:
        ExportToXlsx(prepared, options.output, {.sheetPerPage = options.sheetPerPage});
        written.append(options.output);
        break;
    }
    PrintOut(QStringLiteral("%1 (%2 %3)\n")
                 .arg(written.join(QStringLiteral(", ")))
                 .arg(prepared.PageCount())
                 .arg(prepared.PageCount() == 1 ? QStringLiteral("page") : QStringLiteral("pages")));
}

int Render(const RenderOptions& options)
{
    InitializeHost();
    RegisterReportObjects();
    TfrxDBDataset::SetLimits(options.limits);
    if (!QFileInfo(options.report).isFile())
        throw ECommandFailure(kExitBadInput, QStringLiteral("report file not found: %1").arg(options.report));
    TfrxReport report;
    try {
        LoadReportFromFile(report, options.report);
    } catch (const Exception& e) {
        throw ECommandFailure(kExitBadInput, e.Message());
    } catch (const std::bad_alloc&) {
        throw ECommandFailure(kExitBadInput, QStringLiteral("%1: not enough memory to load the report")
                                                 .arg(options.report));
    }
    if (report.Pages().isEmpty())
        throw ECommandFailure(kExitBadInput, QStringLiteral("%1: the report has no pages").arg(options.report));

    const auto dataSets = OpenDataSets(options);
    for (const auto& ds : dataSets)
        report.AddDataSet(ds.get());

    TProgressLine progress;
    TfrxPrepareOptions prepareOptions;
    prepareOptions.progress = [&](int pages) { progress.Pages(pages); };
    std::unique_ptr<TfrxPreparedReport> prepared;
    try {
        prepared = PrepareReport(report, prepareOptions);
    } catch (const Exception& e) {
        progress.Finish();
        throw ECommandFailure(kExitFailed, QStringLiteral("%1: %2").arg(options.report, e.Message()));
    }
    progress.Finish();

    try {
        Export(*prepared, options, report.ReportTitle());
    } catch (const EFileWriteError& e) {
        throw ECommandFailure(kExitCannotWrite, e.Message());
    } catch (const Exception& e) {
        // Drawing runs the objects' drawing events too; their errors are the
        // report's.
        throw ECommandFailure(kExitFailed, QStringLiteral("%1: %2").arg(options.report, e.Message()));
    }
    return kExitOk;
}

} // namespace

QString RenderHelp()
{
    return QStringLiteral(
        "Usage: tabella render REPORT.tbr -o OUT.pdf|OUT.png|OUT.txt|OUT.html|OUT.xlsx [options]\n"
        "\n"
        "Prepares the report and exports its pages:\n"
        "  OUT.pdf   one PDF document (vector drawing, searchable text, fonts embedded)\n"
        "  OUT.png   one image per page: OUT.png for a single page, otherwise\n"
        "            OUT-1.png, OUT-2.png, ...\n"
        "  OUT.txt   a plain-text dump to compare runs: per page, every object's\n"
        "            class, name and bounds and the texts it drew, in drawing order\n"
        "  OUT.html  one web page: each page a sheet of its paper size, tables as\n"
        "            HTML tables (merged cells, borders, fills, fonts), texts as\n"
        "            boxes, pictures embedded\n"
        "  OUT.xlsx  one workbook: the whole report on one worksheet, a page break\n"
        "            before each page; tables as cells with merged ranges, borders,\n"
        "            fills and fonts; texts that are numbers as numbers\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE    the output file; its suffix chooses the format\n"
        "  --dpi N              resolution of PNG output, 1 to 1200 (default 96); a page\n"
        "                       image may have at most 250 million pixels (1 GB)\n"
        "  --sheet-per-page     XLSX output: a worksheet for each page\n"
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
        "  -h, --help           this text\n"
        "\n"
        "Errors are reported on standard error with the object and, for script\n"
        "errors, the script line; progress of long reports goes to standard error too.\n"
        "Exit codes: 0 done; 1 script, expression or data error; 2 wrong arguments;\n"
        "3 report or database file missing, unreadable or broken; 4 output not written\n"
        "(the old file is then kept).\n"
        "\n"
        "Examples:\n"
        "  tabella render demo/reports/CustomDBTextDemoReport.tbr --demo-data -o fish.pdf\n"
        "  tabella render list.tbr --db shop.db --dataset \"Orders=SELECT * FROM Orders\" \\\n"
        "      -o list.png --dpi 150\n")
        .arg(TfrxQueryLimits{}.maxRows)
        .arg(TfrxQueryLimits{}.maxSeconds);
}

int RunRender(const QStringList& arguments)
{
    RenderOptions options;
    try {
        options = ParseArguments(arguments);
        return Render(options);
    } catch (const EUsageError& e) {
        PrintError(QStringLiteral("tabella render: %1\nTry \"tabella render --help\".\n").arg(e.Message()));
        return kExitUsage;
    } catch (const ECommandFailure& f) {
        PrintError(QStringLiteral("tabella render: %1\n").arg(f.Message()));
        return f.Code();
    } catch (const Exception& e) {
        PrintError(QStringLiteral("tabella render: %1\n").arg(e.Message()));
        return kExitFailed;
    } catch (const std::bad_alloc&) {
        // Preparing or drawing the report needed more memory than there is.
        PrintError(QStringLiteral("tabella render: %1: not enough memory\n").arg(options.report));
        return kExitFailed;
    }
}
