// The committed demo reports: they are what the builders save, and they
// load with the objects, sizes, events and scripts of the catalogue.
// Run make_demo_reports to write them again after a deliberate change.

#include "DemoReports.h"
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/ReportFile.h"
#include "table/TableView.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<double> Sizes(const TCellSizeList& list)
{
    std::vector<double> sizes;
    for (int i = 0; i < list.Count(); ++i)
        sizes.push_back(list.GetSize(i));
    return sizes;
}

TEST(tableDemoReports, CommittedFilesAreWhatTheBuildersSave)
{
    for (const DemoReport& demo : DemoReports()) {
        SCOPED_TRACE(demo.name);
        const QByteArray committed = FileBytes(DemoReportPath(demo.name));
        ASSERT_FALSE(committed.isEmpty()) << "missing " << DemoReportPath(demo.name).toStdString();
        EXPECT_EQ(SaveReportToXml(*demo.build()), committed);
    }
}

struct Loaded {
    TfrxReport report;
    explicit Loaded(const char* name) { LoadReportFromFile(report, DemoReportPath(name)); }
    template <class T> T* Find(const char* name)
    {
        auto* object = qobject_cast<T*>(report.FindObject(QString::fromLatin1(name)));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    QStringList Script() const { return report.ScriptText().split(QLatin1Char('\n')); }
};

void ExpectA4Portrait(TfrxReport& report)
{
    ASSERT_EQ(report.Pages().size(), 1);
    const TfrxReportPage* page = report.Pages().first();
    EXPECT_EQ(page->PaperSize(), 9);
    EXPECT_EQ(page->Orientation(), poPortrait);
    EXPECT_EQ(page->PaperWidth(), 210);
    EXPECT_EQ(page->PaperHeight(), 297);
    for (double margin : {page->LeftMargin(), page->RightMargin(), page->TopMargin(), page->BottomMargin()})
        EXPECT_EQ(margin, 10);
}

void ExpectPageFooter(Loaded& loaded)
{
    auto* footer = loaded.Find<TfrxPageFooter>("PageFooter1");
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->Height(), 22.68);
    ASSERT_EQ(footer->Objects().size(), 1);
    auto* memo = qobject_cast<TfrxMemoView*>(footer->Objects().first());
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->Left(), 642.52);
    EXPECT_EQ(memo->Width(), 75.59);
    EXPECT_EQ(memo->Height(), 18.90);
    EXPECT_EQ(memo->HAlign(), haRight);
    EXPECT_EQ(memo->Text(), QStringLiteral("[Page#]"));
}

TEST(tableDemoReports, CustomDrawDemoReport)
{
    Loaded loaded("CustomDrawDemoReport");
    EXPECT_EQ(loaded.report.Name(), QStringLiteral("CustomDrawDemoReport"));
    EXPECT_EQ(loaded.report.ScriptLanguage(), QStringLiteral("PascalScript"));
    ExpectA4Portrait(loaded.report);
    auto* title = loaded.Find<TfrxReportTitle>("ReportTitle1");
    auto* table = loaded.Find<TfrxTableView>("frxTableView1");
    ASSERT_TRUE(title && table);
    EXPECT_EQ(title->Height(), 188.98);
    EXPECT_EQ(table->Parent(), title);
    EXPECT_EQ(table->Left(), 147.40);
    EXPECT_EQ(table->Top(), 22.68);
    EXPECT_EQ(table->Width(), 400.63);
    EXPECT_EQ(table->Height(), 128.50);
    EXPECT_EQ(Sizes(table->Columns()), (std::vector<double>{133.54, 133.54}));
    EXPECT_EQ(Sizes(table->Rows()), (std::vector<double>{42.83, 42.83}));
    EXPECT_EQ(table->Font()->Name(), QStringLiteral("Arial"));
    EXPECT_EQ(table->Font()->Height(), 0);
    EXPECT_EQ(table->OnDrawCell(), QStringLiteral("Table1OnDrawCell"));
    EXPECT_TRUE(table->OnGetCellText().isEmpty());
    EXPECT_EQ(table->Options(), TTableViewOptions());
    const QStringList script = loaded.Script();
    ASSERT_EQ(script.size(), 11);
    EXPECT_EQ(script[0], QStringLiteral("procedure Table1OnDrawCell(Sender: TfrxTableView; ACanvas: TCanvas;ACellColumn,"));
    EXPECT_EQ(script[7], QStringLiteral("  ACanvas.Rectangle(ACellLeft, ACellTop, ACellRight, ACellBottom);"));
    EXPECT_EQ(script[10], QStringLiteral("end."));
    ExpectPageFooter(loaded);
}

TEST(tableDemoReports, CustomTextDemoReport)
{
    Loaded loaded("CustomTextDemoReport");
    ExpectA4Portrait(loaded.report);
    auto* title = loaded.Find<TfrxReportTitle>("ReportTitle1");
    auto* table = loaded.Find<TfrxTableView>("frxTableView1");
    ASSERT_TRUE(title && table);
    EXPECT_EQ(title->Height(), 162.52);
    EXPECT_EQ(table->Left(), 102.05);
    EXPECT_EQ(table->Top(), 18.90);
    EXPECT_EQ(table->Width(), 400.63);
    EXPECT_EQ(table->Height(), 128.50);
    EXPECT_EQ(table->ColumnCount(), 2);
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(Sizes(table->Rows()), (std::vector<double>{42.83, 42.83}));
    EXPECT_EQ(table->Font()->Size(), 10);
    EXPECT_EQ(table->OnGetCellText(), QStringLiteral("frxTableView1OnGetCellText"));
    EXPECT_EQ(table->OnDrawCellText(), QStringLiteral("frxTableView1OnDrawCellText"));
    const QStringList script = loaded.Script();
    ASSERT_EQ(script.size(), 12);
    EXPECT_EQ(script[2], QStringLiteral("  ACellText := IntToStr(ACellColumn) + '-' + IntToStr(ACellRow);"));
    EXPECT_EQ(script[5], QStringLiteral("  var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);"));
    EXPECT_EQ(loaded.report.FindObject(QStringLiteral("PageFooter1")), nullptr);
}

TEST(tableDemoReports, CustomDBTextDemoReport)
{
    Loaded loaded("CustomDBTextDemoReport");
    ExpectA4Portrait(loaded.report);
    auto* title = loaded.Find<TfrxReportTitle>("ReportTitle1");
    auto* data = loaded.Find<TfrxMasterData>("MasterData1");
    auto* header = loaded.Find<TfrxTableView>("HeaderTable");
    auto* table = loaded.Find<TfrxTableView>("DataTable");
    ASSERT_TRUE(title && data && header && table);
    EXPECT_EQ(title->Height(), 37.80);
    EXPECT_EQ(data->Height(), 37.80);
    EXPECT_EQ(data->DataSetName(), QStringLiteral("Biolife query"));
    EXPECT_EQ(header->Parent(), title);
    EXPECT_EQ(header->Top(), 7.56);
    EXPECT_EQ(header->Width(), 718.11);
    EXPECT_EQ(header->Height(), 30.24);
    EXPECT_EQ(header->StretchMode(), smDontStretch);
    EXPECT_EQ(header->Color(), clMoneyGreen);
    EXPECT_EQ(header->ColumnSample(), table);
    EXPECT_EQ(Sizes(header->Columns()), (std::vector<double>{242.09, 476.02}));
    EXPECT_EQ(Sizes(header->Rows()), (std::vector<double>{30.24}));
    EXPECT_EQ(header->OnGetCellText(), QStringLiteral("HeaderTableOnGetCellText"));
    EXPECT_EQ(header->OnDrawCellText(), QStringLiteral("TableOnDrawCellText"));
    EXPECT_EQ(table->Parent(), data);
    EXPECT_EQ(table->Width(), 718.11);
    EXPECT_EQ(table->Height(), 37.80);
    EXPECT_EQ(table->StretchMode(), smActualHeight);
    EXPECT_EQ(Sizes(table->Columns()), (std::vector<double>{242.09, 476.02}));
    EXPECT_EQ(Sizes(table->Rows()), (std::vector<double>{37.80}));
    EXPECT_EQ(table->OnGetCellText(), QStringLiteral("DataTableOnGetCellText"));
    EXPECT_EQ(table->OnGetCellData(), QStringLiteral("DataTableOnGetCellData"));
    EXPECT_EQ(table->OnDrawCellText(), QStringLiteral("TableOnDrawCellText"));
    const QStringList script = loaded.Script();
    ASSERT_EQ(script.size(), 23);
    EXPECT_EQ(script[11], QStringLiteral("    0: ACellText := <BioLife query.\"Category\">;"));
    EXPECT_FALSE(loaded.report.ScriptText().contains(QStringLiteral("procedure DataTableOnGetCellText")));
    ExpectPageFooter(loaded);
}

} // namespace
