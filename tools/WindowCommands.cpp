#include "WindowCommands.h"
#include "Commands.h"
#include "Display.h"
#include "ReportArguments.h"
#include "ReportObjects.h"
#include "host/core/Report.h"
#include "host/engine/HostInit.h"
#include "host/ui/QtTranslations.h"
#include "host/ui/ReportDesigner.h"
#include "host/ui/ReportWindows.h"
#include "host/ui/UiErrors.h"
#include <QFileInfo>

namespace {

// A window cannot open without a display; everything that can be checked
// without one has been by now.
void RequireDisplay(const QString& window)
{
    if (!HaveDisplay())
        throw ECommandFailure(kExitNoDisplay,
                              QStringLiteral("%1 needs a display, and none could be opened (%2). Run it in a "
                                             "desktop session, or under a virtual display: xvfb-run tabella ...")
                                  .arg(window, NoDisplayReason()));
    // Both commands pass here once a display is known to exist and before their first window or
    // message box opens.
    LoadQtTranslations();
}

struct TOpenedReport {
    TfrxReport report;
    // Owns the data sets that the report refers to by plain pointer, so the whole struct must live
    // until the window's call has returned.
    std::vector<std::unique_ptr<TfrxDBDataset>> dataSets;
};

// Reads the report (when given and required to exist) and opens the data
// sets, with render's checks and exit codes.
void OpenReport(const TReportArguments& arguments, TOpenedReport& opened, bool mayBeNew)
{
    InitializeHost();
    RegisterReportObjects();
    const QString& path = arguments.report;
    // A file that does not exist yet is where the new report is saved.
    if (!path.isEmpty() && (!mayBeNew || QFileInfo::exists(path)))
        LoadReportArgument(opened.report, path);
    else
        TReportDesigner::AddDefaultPage(opened.report);
    SetReportVariables(opened.report, arguments);
    opened.dataSets = OpenReportDataSets(arguments);
    for (const auto& ds : opened.dataSets)
        opened.report.AddDataSet(ds.get());
}

QString WindowHelp(const QString& usage, const QString& what)
{
    // One arg() call with three texts replaces the markers in a single pass, so a percent sign
    // inside an inserted text is left alone.
    return QStringLiteral("%1\n\n%2\n\nOptions:\n%3  -h, --help           this text\n\n"
                          "Errors are reported on standard error (and in a message box once the window\n"
                          "is up). Exit codes: 0 done; 1 script, expression or data error; 2 wrong\n"
                          "arguments; 3 report or database file missing, unreadable or broken; 5 no\n"
                          "display to show the window on.\n")
        .arg(usage, what, ReportDataOptionsHelp());
}

} // namespace

QString DesignHelp()
{
    return WindowHelp(QStringLiteral("Usage: tabella design [REPORT.tbr] [options]"),
                      QStringLiteral("Opens the report designer on REPORT.tbr, or on a new report (saved as\n"
                                     "REPORT.tbr when that file does not exist yet). The data sets of the\n"
                                     "options are offered in the designer's data tree. Needs a display."));
}

QString PreviewHelp()
{
    return WindowHelp(QStringLiteral("Usage: tabella preview REPORT.tbr [options]"),
                      QStringLiteral("Prepares the report and shows it in the preview, from which it can be\n"
                                     "printed or exported. Needs a display."));
}

int RunDesign(const QStringList& arguments)
{
    return RunReportCommand(QStringLiteral("design"), [&](QString& report) {
        const TReportArguments parsed = ParseReportArguments(arguments);
        report = parsed.report;
        TOpenedReport opened;
        OpenReport(parsed, opened, true);
        RequireDisplay(QStringLiteral("The designer"));
        // The path is handed over even when no such file exists yet, and is empty when none was
        // given.
        OpenDesigner(opened.report, nullptr, parsed.report);
        return int(kExitOk);
    });
}

int RunPreview(const QStringList& arguments)
{
    return RunReportCommand(QStringLiteral("preview"), [&](QString& report) {
        const TReportArguments parsed = ParseReportArguments(arguments);
        report = parsed.report;
        RequireReport(parsed);
        TOpenedReport opened;
        OpenReport(parsed, opened, false);
        WarnAboutMissingEventHandlers(opened.report, QStringLiteral("preview"));
        RequireDisplay(QStringLiteral("The preview"));
        const TfrxReport& shown = opened.report;
        const QString title = shown.ReportTitle().isEmpty() ? shown.Name() : shown.ReportTitle();
        QString lateError;
        try {
            // The preview opens on the first page while the rest is prepared.
            lateError = PreviewReport(opened.report, nullptr, title, parsed.report);
        } catch (const Exception& e) {
            // Shown where the user looks now, and said like render says it.
            ShowErrorMessage(nullptr, e.Message());
            throw ECommandFailure(kExitFailed, QStringLiteral("%1: %2").arg(parsed.report, e.Message()));
        }
        // An error after the first page was shown over the preview already.
        if (!lateError.isEmpty())
            throw ECommandFailure(kExitFailed, QStringLiteral("%1: %2").arg(parsed.report, lateError));
        return int(kExitOk);
    });
}
