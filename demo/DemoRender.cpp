/*
 * Turns the catalogue's reports into PDF files without opening a window. Each one is loaded,
 * prepared and exported in turn, and its path, name or error goes into one of three lists.
 * RunRenderAll prints these lists after the whole run and derives the exit code from them.
 */
#include "demo/DemoRender.h"
#include "demo/DemoCatalogue.h"
#include "host/base/Errors.h"
#include "host/core/Report.h"
#include "host/data/DemoDataSets.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/PdfExport.h"
#include "host/ui/UiErrors.h"
#include <QDir>
#include <cstdio>

TDemoRenderResult RenderAllDemoReports(const QString& directory, const QString& databaseFile)
{
    if (!QDir().mkpath(directory))
        throw Exception(QStringLiteral("Не удалось создать папку %1").arg(directory));
    // The reports find their data sets by user name among all that exist.
    const auto dataSets = CreateDemoDataSets(databaseFile);
    TDemoRenderResult result;
    for (const QString& name : DemoReportNames() + FurtherDemoReportNames()) {
        if (!DemoReportExists(name)) {
            result.missing.append(name);
            continue;
        }
        const QString path = QDir(directory).filePath(name + QStringLiteral(".pdf"));
        // The try block sits inside the loop, so an exception costs one report and the next name
        // still runs. The path is appended only after the export has returned, so a report that
        // fails halfway is listed under failures alone.
        try {
            const auto report = LoadDemoReport(name);
            const auto prepared = PrepareReport(*report);
            // A report without a title passes its catalogue name instead.
            ExportToPdf(*prepared, path, report->ReportTitle().isEmpty() ? name : report->ReportTitle());
            result.written.append(path);
        } catch (const std::exception& e) {
            result.failures.append(QStringLiteral("%1: %2").arg(name, ExceptionMessage(e)));
        }
    }
    return result;
}

int RunRenderAll(const QString& directory)
{
    try {
        const TDemoRenderResult result = RenderAllDemoReports(directory, DefaultDemoDatabasePath());
        for (const QString& file : result.written)
            std::printf("%s\n", QDir::toNativeSeparators(file).toUtf8().constData());
        for (const QString& name : result.missing)
            std::printf("%s\n", MissingDemoReportMessage(name).toUtf8().constData());
        for (const QString& failure : result.failures)
            std::fprintf(stderr, "tabella-demo: %s\n", failure.toUtf8().constData());
        // Missing reports do not count as failures: ten written and two missing give 0, one
        // failure gives 1.
        return result.failures.isEmpty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tabella-demo: %s\n", ExceptionMessage(e).toUtf8().constData());
        return 1;
    }
}
