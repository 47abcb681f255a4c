/*
 * Maps report names to .tbr files built in as resources and loads them. A name becomes a resource
 * path, the existence check registers the resources and looks the path up, and loading goes
 * through that check first, so callers need no set-up call. The name lists are fixed and do not
 * depend on which resources exist.
 */
#include "demo/DemoCatalogue.h"
#include "host/base/Errors.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include <QFile>

// Resources of a static library are registered by name (outside every
// namespace); the program and the tests both come through here first.
static void EnsureResources()
{
    // The initialiser of the static runs on the first call alone; later calls find it done.
    static const bool done = [] {
        Q_INIT_RESOURCE(demo_reports);
        return true;
    }();
    (void)done;
}

const QStringList& DemoReportNames()
{
    static const QStringList names = {
        QStringLiteral("CustomDrawDemoReport"),    QStringLiteral("CustomTextDemoReport"),
        QStringLiteral("CustomDBTextDemoReport"),  QStringLiteral("CustomDrawDemoExReport"),
        QStringLiteral("CustomTextDemoExReport"),  QStringLiteral("CustomDBTexDemoExReport"),
        QStringLiteral("RichTableDemoReport"),     QStringLiteral("RichTableDBReport"),
        QStringLiteral("EventsReport"),            QStringLiteral("RichTableRepeatModeReport"),
    };
    return names;
}

const QStringList& FurtherDemoReportNames()
{
    static const QStringList names = {QStringLiteral("RichTableGroupedListReport"),
                                      QStringLiteral("CrossTabBiolifeReport")};
    return names;
}

QString DemoReportResource(const QString& reportName)
{
    return QStringLiteral(":/demo/reports/%1.tbr").arg(reportName);
}

bool DemoReportExists(const QString& reportName)
{
    // Registration has to come before the lookup, or resources linked from a static library could
    // be reported as absent.
    EnsureResources();
    return QFile::exists(DemoReportResource(reportName));
}

QString MissingDemoReportMessage(const QString& reportName)
{
    return QStringLiteral("Отчёт «%1» ещё не добавлен в демонстрацию.").arg(reportName);
}

std::unique_ptr<TfrxReport> LoadDemoReport(const QString& reportName)
{
    if (!DemoReportExists(reportName))
        throw EReadError(MissingDemoReportMessage(reportName));
    auto report = std::make_unique<TfrxReport>();
    // The pointer already owns the report, so it is freed if reading throws.
    LoadReportFromFile(*report, DemoReportResource(reportName));
    return report;
}
