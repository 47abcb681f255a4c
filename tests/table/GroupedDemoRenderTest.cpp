// The grouped listing demo report prepared with the sample database: every
// fish once, in category order, over several pages; each category drawn
// once on each page its run reaches; the notes rows grown.

#include "DemoRenderSupport.h"
#include "host/base/Rounding.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/DataSet.h"
#include "host/core/ReportFile.h"
#include "host/data/DemoDataSets.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/TextRecordingCanvas.h"
#include "rich/RichTableView.h"
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <set>

TEST(tableGroupedDemoRender, EveryFishOnceEachCategoryOncePerPageItReaches)
{
    InitializeHost();
    TfrxReport report;
    TfrxPreparedReport prepared;
    PrepareDemoReport(report, prepared, "RichTableGroupedListReport", true);
    ASSERT_GE(prepared.PageCount(), 2);

    TfrxDataSet* fish = report.FindDataSet(QStringLiteral("Biolife query"));
    ASSERT_TRUE(fish);
    QStringList names;
    std::map<QString, int> categoryPages; // pages showing each category
    QStringList categories;
    for (fish->First(); !fish->Eof(); fish->Next()) {
        names.append(fish->Value(QStringLiteral("Common_Name")).toString());
        categories.append(fish->Value(QStringLiteral("Category")).toString());
    }
    std::map<QString, int> reached; // pages holding a fish of each category
    ASSERT_GE(names.size(), 20);

    // The parts hold every fish once, in order; the category column shows
    // each category at most once a page.
    int next = 0;
    bool grown = false;
    for (int page = 0; page < prepared.PageCount(); ++page) {
        SCOPED_TRACE(page);
        std::map<QString, int> onPage;
        std::set<QString> held;
        for (TfrxView* view : prepared.Page(page)->Views()) {
            auto* table = qobject_cast<TfrxRichTableView*>(view);
            if (!table || table->Name() != QLatin1String("RichTable1"))
                continue;
            ASSERT_EQ(table->FirstCopy(), next);
            for (int i = 0; i < table->CopyCount(); ++i, ++next) {
                ASSERT_LT(next, names.size());
                EXPECT_EQ(table->CellValues().Items(next)->GetText(1, 0), names[next]);
                held.insert(categories[next]);
                grown = grown || table->CopyHeights()->Height(next) > 24;
            }
            TTextRecordingCanvas canvas(900, 1200);
            table->DrawView(&canvas, 1.0, 1.0, prepared.Page(page)->OriginX(), prepared.Page(page)->OriginY());
            const int categoryRight = table->PixelLeft() + Round(table->GetColumnWidth(0));
            for (const TRecordedText& text : canvas.TakeTexts())
                if (text.position.x() < categoryRight)
                    ++onPage[text.text];
        }
        for (auto& [category, count] : onPage) {
            EXPECT_LE(count, 1) << category.toStdString();
            categoryPages[category] += count;
        }
        for (const QString& category : held)
            ++reached[category];
    }
    EXPECT_EQ(next, names.size());
    EXPECT_TRUE(grown);
    // Every category is shown on each page its run reaches (the report
    // repeats it after a page break).
    EXPECT_EQ(categoryPages, reached);
}

namespace {

// Every page of a stored demo report as prepared and drawn, with Change
// made to the loaded report first.
std::vector<QImage> DrawnPages(const char* name, const std::function<void(TfrxReport&)>& change)
{
    InitializeHost();
    TfrxReport report;
    LoadReportFromFile(report, DemoReportPath(name));
    AddDemoDataSets(&report);
    change(report);
    TfrxPreparedReport prepared;
    TfrxReportEngine(report).Prepare(prepared);
    std::vector<QImage> pages;
    for (int page = 0; page < prepared.PageCount(); ++page) {
        const QSize size = prepared.PagePixelSize(page, 1.0);
        TImageCanvas canvas(size.width(), size.height());
        prepared.DrawPage(page, canvas, 1.0, 0, 0);
        pages.push_back(canvas.Image());
    }
    return pages;
}

} // namespace

// Where the setting does not apply (copies across the page) it changes
// nothing: the merging repeat-mode demo draws the same pages with it on.
TEST(tableGroupedDemoRender, TheSettingIgnoredLeavesTheRepeatModeDemoAsItWas)
{
    const auto asStored = DrawnPages("RichTableRepeatModeReport", [](TfrxReport&) {});
    const auto withSetting = DrawnPages("RichTableRepeatModeReport", [](TfrxReport& report) {
        for (const char* name : {"RichTable1", "RichTable2"}) {
            auto* table = qobject_cast<TfrxRichTableView*>(report.FindObject(QLatin1String(name)));
            ASSERT_NE(table, nullptr);
            table->SetGroupedListing(true);
            table->SetRepeatGroupValue(true);
            EXPECT_FALSE(table->GroupedListingApplies());
        }
    });
    ASSERT_FALSE(asStored.empty());
    ASSERT_EQ(withSetting.size(), asStored.size());
    for (size_t page = 0; page < asStored.size(); ++page)
        EXPECT_TRUE(withSetting[page] == asStored[page]) << page;
}
