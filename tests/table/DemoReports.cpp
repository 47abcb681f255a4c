#include "DemoReports.h"
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "table/TableView.h"

namespace {

QString Lines(std::initializer_list<const char*> lines)
{
    QStringList text;
    for (const char* line : lines)
        text.append(QString::fromUtf8(line));
    return text.join(QLatin1Char('\n'));
}

std::unique_ptr<TfrxReport> NewReport(const char* name, const QString& script)
{
    auto report = std::make_unique<TfrxReport>();
    report->SetName(QString::fromLatin1(name));
    report->SetScriptLanguage(QStringLiteral("PascalScript"));
    report->SetScriptText(script);
    // Stored as the designer stores a report: design objects carry no
    // print-time state.
    report->SetDesigning(true);
    return report;
}

TfrxReportPage* NewPage(TfrxReport& report)
{
    auto* page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();
    return page;
}

constexpr double kBandWidth = 718.11;

template <class Band> Band* NewBand(TfrxReportPage* page, const char* name, double top, double height)
{
    auto* band = new Band(page);
    band->SetName(QString::fromLatin1(name));
    band->SetBounds(0, top, kBandWidth, height);
    return band;
}

void AddPageFooter(TfrxReportPage* page, double top)
{
    auto* footer = NewBand<TfrxPageFooter>(page, "PageFooter1", top, 22.68);
    auto* memo = new TfrxMemoView(footer);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(642.52, 0, 75.59, 18.90);
    memo->SetHAlign(haRight);
    memo->SetText(QStringLiteral("[Page#]"));
}

TfrxTableView* NewTable(TfrxComponent* band, const char* name, double left, double top, double width,
                        double height, std::initializer_list<double> columns, std::initializer_list<double> rows)
{
    auto* table = new TfrxTableView(band);
    table->SetName(QString::fromLatin1(name));
    table->SetBounds(left, top, width, height);
    table->SetColumnCount(int(columns.size()));
    table->SetRowCount(int(rows.size()));
    // The stored sizes, as the designer left them (they need not add up).
    table->Columns().Clear();
    for (double size : columns)
        table->Columns().AddSize(size);
    table->Rows().Clear();
    for (double size : rows)
        table->Rows().AddSize(size);
    return table;
}

} // namespace

std::unique_ptr<TfrxReport> BuildCustomDrawDemoReport()
{
    auto report = NewReport("CustomDrawDemoReport", Lines({
        "procedure Table1OnDrawCell(Sender: TfrxTableView; ACanvas: TCanvas;ACellColumn,",
        "  ACellRow: Integer; ACellLeft, ACellTop, ACellRight, ACellBottom: Integer);",
        "begin",
        "  if ACellRow + ACellColumn > 1 then",
        "    ACanvas.Brush.Color := clGreen",
        "  else",
        "    ACanvas.Brush.Color := clYellow;",
        "  ACanvas.Rectangle(ACellLeft, ACellTop, ACellRight, ACellBottom);",
        "end;",
        "begin",
        "end.",
    }));
    TfrxReportPage* page = NewPage(*report);
    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 188.98);
    TfrxTableView* table = NewTable(title, "frxTableView1", 147.40, 22.68, 400.63, 128.50,
                                    {133.54, 133.54}, {42.83, 42.83});
    table->Font()->SetHeight(0);
    table->SetOnDrawCell(QStringLiteral("Table1OnDrawCell"));
    AddPageFooter(page, 268.35);
    return report;
}

std::unique_ptr<TfrxReport> BuildCustomTextDemoReport()
{
    auto report = NewReport("CustomTextDemoReport", Lines({
        "procedure frxTableView1OnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);",
        "begin",
        "  ACellText := IntToStr(ACellColumn) + '-' + IntToStr(ACellRow);",
        "end;",
        "procedure frxTableView1OnDrawCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String;",
        "  var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);",
        "begin",
        "  HAlign := haCenter;",
        "  VAlign := vaCenter;",
        "end;",
        "begin",
        "end.",
    }));
    TfrxReportPage* page = NewPage(*report);
    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 162.52);
    TfrxTableView* table = NewTable(title, "frxTableView1", 102.05, 18.90, 400.63, 128.50,
                                    {133.54, 133.54}, {42.83, 42.83});
    table->SetOnGetCellText(QStringLiteral("frxTableView1OnGetCellText"));
    table->SetOnDrawCellText(QStringLiteral("frxTableView1OnDrawCellText"));
    return report;
}

std::unique_ptr<TfrxReport> BuildCustomDBTextDemoReport()
{
    auto report = NewReport("CustomDBTextDemoReport", Lines({
        "procedure HeaderTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);",
        "begin",
        "  case ACellColumn of",
        "    0: ACellText := 'Category';",
        "    1: ACellText := 'Species Name';",
        "    2: ACellText := 'Common Name';",
        "  end",
        "end;",
        "procedure DataTableOnGetCellData(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);",
        "begin",
        "  case ACellColumn of",
        "    0: ACellText := <BioLife query.\"Category\">;",
        "    1: ACellText := <BioLife query.\"Species Name\">;",
        "    2: ACellText := <BioLife query.\"Common_Name\">;",
        "  end",
        "end;",
        "procedure TableOnDrawCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);",
        "begin",
        "  HAlign := haCenter;",
        "  VAlign := vaCenter;",
        "end;",
        "begin",
        "end.",
    }));
    TfrxReportPage* page = NewPage(*report);
    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 37.80);
    auto* data = NewBand<TfrxMasterData>(page, "MasterData1", 79.37, 37.80);
    data->SetDataSetName(QStringLiteral("Biolife query"));

    TfrxTableView* dataTable = NewTable(data, "DataTable", 0, 0, 718.11, 37.80, {242.09, 476.02}, {37.80});
    dataTable->SetOnGetCellText(QStringLiteral("DataTableOnGetCellText"));
    dataTable->SetOnGetCellData(QStringLiteral("DataTableOnGetCellData"));
    dataTable->SetOnDrawCellText(QStringLiteral("TableOnDrawCellText"));

    TfrxTableView* header = NewTable(title, "HeaderTable", 0, 7.56, 718.11, 30.24, {242.09, 476.02}, {30.24});
    header->SetStretchMode(smDontStretch);
    header->SetColor(clMoneyGreen);
    header->SetColumnSample(dataTable);
    header->SetOnGetCellText(QStringLiteral("HeaderTableOnGetCellText"));
    header->SetOnDrawCellText(QStringLiteral("TableOnDrawCellText"));
    AddPageFooter(page, 177.64);
    return report;
}

const QList<DemoReport>& DemoReports()
{
    static const QList<DemoReport> reports = {
        {"CustomDrawDemoReport", &BuildCustomDrawDemoReport},
        {"CustomTextDemoReport", &BuildCustomTextDemoReport},
        {"CustomDBTextDemoReport", &BuildCustomDBTextDemoReport},
    };
    return reports;
}

QString DemoReportPath(const char* name)
{
    return QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports/%1.tbr").arg(QLatin1String(name));
}
