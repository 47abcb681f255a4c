// Writes the demo reports into demo/reports.

#include "DemoReports.h"
#include "host/base/Errors.h"
#include "host/core/ReportFile.h"
#include <QCoreApplication>
#include <cstdio>

// Builds and saves the reports of both demo lists in turn, printing each path after its save; an
// Exception stops the run with exit code 1, keeping reports already written.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        for (const QList<DemoReport>* list : {&DemoReports(), &FurtherDemoReports()})
            for (const DemoReport& demo : *list) {
                // A changed builder in FurtherDemoReports needs a rerun, as a test compares those
                // files byte for byte.
                SaveReportToFile(*demo.build(), DemoReportPath(demo.name));
                std::printf("%s\n", qPrintable(DemoReportPath(demo.name)));
            }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
