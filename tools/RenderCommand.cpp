/*
 * Turns the arguments of one command into an exported file or set of page images. The arguments
 * are parsed and checked in full before a report is loaded, so a wrong option costs no preparation
 * time. The report is then loaded, given its variables and data sets, prepared into pages, and
 * handed to the exporter that the output's suffix selected. Failures travel as exceptions: wrong
 * arguments as EUsageError, failed preparation or export as ECommandFailure carrying the exit
 * code. Progress is ended before the result or a preparation error is passed on.
 */
#include "RenderCommand.h"
#include "CommandOutput.h"
#include "Commands.h"
#include "ReportArguments.h"
#include "ReportObjects.h"
#include "host/core/Report.h"
#include "host/engine/EngineErrors.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/HtmlExport.h"
#include "host/export/PdfExport.h"
#include "host/export/PngExport.h"
#include "host/export/RtfExport.h"
#include "host/export/TextExport.h"
#include "host/export/XlsxExport.h"
#include <QFileInfo>
#include <memory>
#include <new>
#include <vector>

namespace {

enum class OutputKind { Pdf, Png, Text, Html, Rtf, Xlsx };

// What the command line asked for. The kind is derived from the output's suffix once parsing is
// done; until then it merely holds its default.
struct RenderOptions {
    TReportArguments input;
    QString output;
    OutputKind kind = OutputKind::Pdf;
    int dpi = kDefaultPngResolution;
    bool sheetPerPage = false;
};

// Shared report arguments are left to ParseReportArguments; the callback takes the options that
// belong to this command. Checks that involve two options wait until the whole list is read,
// because --dpi may stand before -o.
RenderOptions ParseArguments(const QStringList& arguments)
{
    RenderOptions options;
    // Tells an explicit --dpi from the default, which the number alone cannot: "--dpi 96 -o a.pdf"
    // is refused although 96 is also the default.
    bool dpiGiven = false;
    // The callback calls value() just for options that carry one, so --sheet-per-page leaves the
    // argument after it alone.
    options.input = ParseReportArguments(arguments, [&](const QString& argument, const auto& value) {
        if (argument == QLatin1String("-o") || argument == QLatin1String("--output")) {
            options.output = value();
        } else if (argument == QLatin1String("--dpi")) {
            const QString text = value();
            bool ok = false;
            options.dpi = text.toInt(&ok);
            // Text such as "1.5" or "abc" leaves ok false; "0" converts but falls below the range.
            // Both end in the same message, which quotes the text as typed.
            if (!ok || options.dpi < 1 || options.dpi > kMaxPngResolution)
                throw EUsageError(QStringLiteral("--dpi takes a whole number from 1 to %1, not \"%2\"")
                                      .arg(kMaxPngResolution)
                                      .arg(text));
            dpiGiven = true;
        } else if (argument == QLatin1String("--sheet-per-page")) {
            options.sheetPerPage = true;
        } else {
            // False reports the argument as not one of this command's own; true marks it as
            // consumed.
            return false;
        }
        return true;
    });
    RequireReport(options.input);
    if (options.output.isEmpty())
        throw EUsageError(QStringLiteral("no output file given (-o OUT.pdf, OUT.png, OUT.txt, OUT.html, OUT.rtf or OUT.xlsx)"));
    // Only the part after the last dot counts, in any case: "list.v2.PNG" gives "png". A name
    // without a dot gives an empty suffix and ends in the error below.
    const QString suffix = QFileInfo(options.output).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        options.kind = OutputKind::Pdf;
    else if (suffix == QLatin1String("png"))
        options.kind = OutputKind::Png;
    else if (suffix == QLatin1String("txt"))
        options.kind = OutputKind::Text;
    else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        options.kind = OutputKind::Html;
    else if (suffix == QLatin1String("rtf"))
        options.kind = OutputKind::Rtf;
    else if (suffix == QLatin1String("xlsx"))
        options.kind = OutputKind::Xlsx;
    else
        throw EUsageError(QStringLiteral("the output must end in .pdf, .png, .txt, .html, .rtf or .xlsx, not \"%1\"").arg(options.output));
    if (dpiGiven && options.kind != OutputKind::Png)
        throw EUsageError(QStringLiteral("--dpi applies to PNG output only"));
    if (options.sheetPerPage && options.kind != OutputKind::Xlsx)
        throw EUsageError(QStringLiteral("--sheet-per-page applies to XLSX output only"));
    return options;
}

// Writes the prepared pages in the chosen format and then names the files on standard output. An
// exporter that throws skips that line, so it appears only after a finished export.
void Export(const TfrxPreparedReport& prepared, const RenderOptions& options, const QString& title)
{
    QStringList written;
    switch (options.kind) {
    case OutputKind::Pdf:
        ExportToPdf(prepared, options.output, title);
        written.append(options.output);
        break;
    case OutputKind::Png:
        // The names come from the exporter here, since a report of several pages becomes several
        // files and the given name may not be among them.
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
    case OutputKind::Rtf:
        ExportToRtf(prepared, options.output);
        written.append(options.output);
        break;
    case OutputKind::Xlsx:
        ExportToXlsx(prepared, options.output, {.sheetPerPage = options.sheetPerPage});
        written.append(options.output);
        break;
    }
    // Three PNG pages for list.png give "list-1.png, list-2.png, list-3.png (3 pages)".
    PrintOut(QStringLiteral("%1 (%2 %3)\n")
                 .arg(written.join(QStringLiteral(", ")))
                 .arg(prepared.PageCount())
                 .arg(prepared.PageCount() == 1 ? QStringLiteral("page") : QStringLiteral("pages")));
}

// Loading, variables and data sets come before preparation, which needs them all. Errors thrown
// before the first try block pass to the caller unchanged.
int Render(const RenderOptions& options)
{
    InitializeHost();
    RegisterReportObjects();
    TfrxReport report;
    LoadReportArgument(report, options.input.report);
    SetReportVariables(report, options.input);
    // The report receives plain pointers from this container, so it has to stay in scope while the
    // report is prepared and exported.
    const auto dataSets = OpenReportDataSets(options.input);
    for (const auto& ds : dataSets)
        report.AddDataSet(ds.get());
    WarnAboutMissingEventHandlers(report, QStringLiteral("render"));

    TProgressLine progress;
    TfrxPrepareOptions prepareOptions;
    // Captures the progress line by reference; progress must therefore outlive the call to
    // PrepareReport.
    prepareOptions.progress = [&](int pages) { progress.Pages(pages); };
    std::unique_ptr<TfrxPreparedReport> prepared;
    try {
        prepared = PrepareReport(report, prepareOptions);
    } catch (const Exception& e) {
        // Ends the rewritten progress line first, so that the error message does not continue on
        // it.
        progress.Finish();
        throw ECommandFailure(kExitFailed, QStringLiteral("%1: %2").arg(options.input.report, e.Message()));
    }
    progress.Finish();

    try {
        Export(*prepared, options, report.ReportTitle());
    } catch (const EFileWriteError& e) {
        throw ECommandFailure(kExitCannotWrite, e.Message());
    } catch (const Exception& e) {
        // Drawing runs the objects' drawing events too; their errors are the
        // report's.
        throw ECommandFailure(kExitFailed, QStringLiteral("%1: %2").arg(options.input.report, e.Message()));
    }
    return kExitOk;
}

} // namespace

// The "%1" among the options is replaced by the help on data options. The resolution limits and
// default are written out here, while the parser takes them from constants, so a change to those
// has to be repeated in this text.
QString RenderHelp()
{
    return QStringLiteral(
        "Usage: tabella render REPORT.tbr -o OUT.pdf|OUT.png|OUT.txt|OUT.html|OUT.rtf|OUT.xlsx [options]\n"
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
        "  OUT.rtf   one document: each page a section of its paper size and\n"
        "            margins; tables as tables (merged cells, borders, fills, fonts),\n"
        "            objects side by side laid out in tables of their own\n"
        "  OUT.xlsx  one workbook: the whole report on one worksheet, a page break\n"
        "            before each page; tables as cells with merged ranges, borders,\n"
        "            fills and fonts; texts that are numbers as numbers\n"
        "\n"
        "Options:\n"
        "  -o, --output FILE    the output file; its suffix chooses the format\n"
        "  --dpi N              resolution of PNG output, 1 to 1200 (default 96); a page\n"
        "                       image may have at most 250 million pixels (1 GB)\n"
        "  --sheet-per-page     XLSX output: a worksheet for each page\n"
        "%1"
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
        .arg(ReportDataOptionsHelp());
}

// The report's name is handed out through the reference before Render starts, so RunReportCommand
// has it even if rendering throws. When parsing throws, the name stays as it was.
int RunRender(const QStringList& arguments)
{
    return RunReportCommand(QStringLiteral("render"), [&](QString& report) {
        const RenderOptions options = ParseArguments(arguments);
        report = options.input.report;
        return Render(options);
    });
}
