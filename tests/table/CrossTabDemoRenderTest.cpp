// The cross-tab demo report prepared with the sample database: a row per
// category, the counts adding up to the fish of the data set, each count
// the fish of its category in its class of length.

#include "DemoRenderSupport.h"
#include "crosstab/CrossView.h"
#include "host/core/DataSet.h"
#include "host/core/ReportFile.h"
#include "host/data/DemoDataSets.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "rich/RichTableViewCell.h"
#include <gtest/gtest.h>
#include <cmath>
#include <map>

TEST(tableCrossTabDemoRender, CountsAreTheFishOfEachCategoryAndClass)
{
    InitializeHost();
    TfrxReport report;
    TfrxPreparedReport prepared;
    PrepareDemoReport(report, prepared, "CrossTabBiolifeReport", true);
    ASSERT_EQ(prepared.PageCount(), 1);
    TfrxCrossView* cross = nullptr;
    for (TfrxView* view : prepared.Page(0)->Views())
        if (auto* found = qobject_cast<TfrxCrossView*>(view))
            cross = found;
    ASSERT_NE(cross, nullptr);

    // The fish counted by hand: category and "lower–upper" class.
    TfrxDataSet* fish = report.FindDataSet(QStringLiteral("BioLife"));
    ASSERT_TRUE(fish);
    std::map<std::pair<QString, QString>, int> expected;
    int all = 0;
    for (fish->First(); !fish->Eof(); fish->Next()) {
        const double length = fish->Value(QStringLiteral("Length (cm)")).toDouble();
        const int lower = int(std::floor(length / 150)) * 150;
        ++expected[{fish->Value(QStringLiteral("Category")).toString(),
                    QStringLiteral("%1\u2013%2").arg(lower).arg(lower + 150)}];
        ++all;
    }
    ASSERT_GE(all, 20);

    const TRichTableViewCellManager& grid = cross->CellManager();
    const auto text = [&](int column, int row) {
        return qobject_cast<TRichTableViewCell*>(grid.GetCell(column, row, cfAny))->Text;
    };
    // Two header rows; each class heads a count and an average column.
    std::map<std::pair<QString, QString>, int> counted;
    for (int row = 2; row + 1 < grid.RowCount(); ++row)
        for (int column = 1; column + 2 < grid.ColumnCount(); column += 2) {
            const QString count = text(column, row);
            if (!count.isEmpty())
                counted[{text(0, row), text(column, 0)}] = count.toInt();
        }
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(text(0, grid.RowCount() - 1), QStringLiteral("Итого"));
    EXPECT_EQ(text(grid.ColumnCount() - 2, grid.RowCount() - 1), QString::number(all));
}
