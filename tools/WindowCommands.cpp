#include "WindowCommands.h"
#include "Commands.h"
#include "CommandOutput.h"
#include "ReportObjects.h"
#include "host/base/Errors.h"
#include "host/data/DemoDataSets.h"
#include "host/ui/ReportWindows.h"
#include <memory>
#include <vector>

namespace {

// Takes --demo-data out of the arguments; the demo data sets live until the
// window closes.
int WithData(QStringList arguments, int (*run)(const QStringList&))
{
    std::vector<std::unique_ptr<TfrxDBDataset>> dataSets;
    if (arguments.removeAll(QStringLiteral("--demo-data")) > 0) {
        try {
            dataSets = CreateDemoDataSets();
        } catch (const Exception& e) {
            PrintError(QStringLiteral("tabella: %1\n").arg(e.Message()));
            return kExitBadInput;
        }
    }
    for (const QString& a : arguments)
        if (a.startsWith(QLatin1Char('-'))) {
            PrintError(QStringLiteral("tabella: unknown option \"%1\"\n").arg(a));
            return kExitUsage;
        }
    RegisterReportObjects();
    return run(arguments);
}

} // namespace

QString DesignHelp()
{
    return QStringLiteral(
        "Usage: tabella design [REPORT.tbr] [--demo-data]\n"
        "\n"
        "Opens the report designer on REPORT.tbr, or on a new report (saved as\n"
        "REPORT.tbr when that file does not exist yet).\n"
        "  --demo-data   make the demo data sets available to the report\n");
}

QString PreviewHelp()
{
    return QStringLiteral(
        "Usage: tabella preview REPORT.tbr [--demo-data]\n"
        "\n"
        "Prepares the report and shows it in the preview, from which it can be\n"
        "printed or exported.\n"
        "  --demo-data   make the demo data sets available to the report\n");
}

int RunDesign(const QStringList& arguments)
{
    return WithData(arguments, &RunDesignerCommand);
}

int RunPreview(const QStringList& arguments)
{
    return WithData(arguments, &RunPreviewCommand);
}
