// The grouped listing demo report: the committed file is what its builder
// saves, and it loads as a listing of fish by category.

#include "DemoReports.h"
#include "host/core/ReportFile.h"
#include "rich/RichTableView.h"
#include <QFile>
#include <gtest/gtest.h>

TEST(tableGroupedDemoReport, TheCommittedFileIsWhatTheBuilderSavesAndLoadsAsAGroupedListing)
{
    for (const DemoReport& demo : FurtherDemoReports()) {
        SCOPED_TRACE(demo.name);
        QFile file(DemoReportPath(demo.name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing " << DemoReportPath(demo.name).toStdString();
        EXPECT_EQ(SaveReportToXml(*demo.build()), file.readAll());
    }
    TfrxReport report;
    LoadReportFromFile(report, DemoReportPath("RichTableGroupedListReport"));
    auto* fish = qobject_cast<TfrxRichTableView*>(report.FindObject(QStringLiteral("RichTable1")));
    ASSERT_NE(fish, nullptr);
    EXPECT_TRUE(fish->GroupedListingApplies());
    EXPECT_TRUE(fish->RepeatGroupValue());
    EXPECT_EQ(fish->DataSetName(), QStringLiteral("Biolife query"));
    EXPECT_TRUE(fish->GetCell(0, 0)->AutoMerge);
    EXPECT_TRUE(fish->GetCell(3, 0)->Expandable);
}
