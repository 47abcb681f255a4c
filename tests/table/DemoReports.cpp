#include "DemoReports.h"
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "table/TableView.h"
#include <vector>

namespace {

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList text;
    for (const char* line : lines)
        text.append(QString::fromUtf8(line));
    return text;
}

// The start of the cell handler of both drawing demos: the cell painted.
QStringList ColouredCellLines()
{
    return Lines({
        "procedure Table1OnDrawCell(Sender: TfrxTableView; ACanvas: TCanvas;ACellColumn,",
        "  ACellRow: Integer; ACellLeft, ACellTop, ACellRight, ACellBottom: Integer);",
        "begin",
        "  if ACellRow + ACellColumn > 1 then",
        "    ACanvas.Brush.Color := clGreen",
        "  else",
        "    ACanvas.Brush.Color := clYellow;",
        "  ACanvas.Rectangle(ACellLeft, ACellTop, ACellRight, ACellBottom);",
    });
}

// An OnDrawCellText handler that centres the text both ways.
QStringList CentredTextLines(const char* procedure)
{
    return QStringList{QStringLiteral("procedure %1(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; "
                                      "ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; "
                                      "var WordWrap: Boolean; var Font: TFont);")
                           .arg(QLatin1String(procedure))} +
           Lines({"begin", "  HAlign := haCenter;", "  VAlign := vaCenter;", "end;"});
}

const QStringList kEmptyMainBlock{QStringLiteral("begin"), QStringLiteral("end.")};

std::unique_ptr<TfrxReport> NewReport(const char* name, const QStringList& script)
{
    auto report = std::make_unique<TfrxReport>();
    report->SetName(QString::fromLatin1(name));
    report->SetScriptLanguage(QStringLiteral("PascalScript"));
    report->SetScriptText(script.join(QLatin1Char('\n')));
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
constexpr double kLandscapeBandWidth = 1046.93;

template <class Band>
Band* NewBand(TfrxReportPage* page, const char* name, double top, double height, double width = kBandWidth)
{
    auto* band = new Band(page);
    band->SetName(QString::fromLatin1(name));
    band->SetBounds(0, top, width, height);
    return band;
}

// A4 on its side with the given margins (mm).
void MakeLandscape(TfrxReportPage* page, double left, double right, double top, double bottom)
{
    page->SetOrientation(poLandscape);
    page->SetLeftMargin(left);
    page->SetRightMargin(right);
    page->SetTopMargin(top);
    page->SetBottomMargin(bottom);
}

// A framed caption centred both ways in Times New Roman 18.
TfrxMemoView* NewCaption(TfrxComponent* band, const char* name, double top, double width, double height,
                         const char* text, TColor color)
{
    auto* memo = new TfrxMemoView(band);
    memo->SetName(QString::fromLatin1(name));
    memo->SetBounds(0, top, width, height);
    memo->SetText(QString::fromUtf8(text));
    memo->Font()->SetName(QStringLiteral("Times New Roman"));
    memo->Font()->SetSize(18);
    memo->SetColor(color);
    memo->Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
    memo->SetHAlign(haCenter);
    memo->SetVAlign(vaCenter);
    return memo;
}

struct RepeatSettings {
    int columns = 0, rows = 0;
    TTableRepeatDirection direction = rdVertical;
    double horizontalOffset = 0, verticalOffset = 0;
    int recordCount = 0;
};

void Repeat(TfrxTableView* table, const RepeatSettings& settings)
{
    TTableRepeatMode* mode = table->RepeatMode();
    mode->SetEnabled(true);
    mode->SetTableColumnCount(settings.columns);
    mode->SetTableRowCount(settings.rows);
    mode->SetDirection(settings.direction);
    mode->SetHorizontalOffset(settings.horizontalOffset);
    mode->SetVerticalOffset(settings.verticalOffset);
    mode->SetRecordCount(settings.recordCount);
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
                        double height, const std::vector<double>& columns, const std::vector<double>& rows)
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
    auto report = NewReport("CustomDrawDemoReport", ColouredCellLines() + Lines({"end;"}) + kEmptyMainBlock);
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
    }) + kEmptyMainBlock);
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
    }) + CentredTextLines("TableOnDrawCellText") + kEmptyMainBlock);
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

std::unique_ptr<TfrxReport> BuildCustomDrawDemoExReport()
{
    auto report = NewReport("CustomDrawDemoExReport", ColouredCellLines() + Lines({
        "  ACanvas.Font := Sender.Font;",
        "  if (ACellColumn = 0) and (ACellRow = 0) then",
        "    ACanvas.TextOut(ACellLeft+3, ACellTop+2, 'Part:'+IntToStr(Sender.CurrentTablePart))",
        "  else",
        "  if (ACellColumn + ACellRow = 1) then",
        "    ACanvas.TextOut(ACellLeft+3, ACellTop+2, 'Table:'+IntToStr(Sender.CurrentTableColumn)+'-'+IntToStr(Sender.CurrentTableRow))",
        "  else",
        "    ACanvas.TextOut(ACellLeft+3, ACellTop+2, 'Cell:'+IntToStr(ACellColumn)+'-'+IntToStr(ACellRow))",
        "end;",
        "procedure frxTableView1OnGetPageRowCount(Sender: TfrxTableView; PartNumber: Integer; PageColumnIndex: Integer; var PageRowCount: Integer);",
        "begin",
        "  if (PartNumber = 1) and (PageColumnIndex = 0) then PageRowCount := PageRowCount - 1;",
        "end;",
    }) + kEmptyMainBlock);
    TfrxReportPage* page = NewPage(*report);
    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 188.98);
    title->SetStretched(true);
    TfrxTableView* table = NewTable(title, "frxTableView1", 26.46, 18.90, 294.80, 128.50,
                                    {98.27, 196.54}, {42.83, 85.67});
    table->SetStretchMode(smMaxHeight);
    Repeat(table, {.columns = 2, .horizontalOffset = 30, .verticalOffset = 10, .recordCount = 10});
    table->Font()->SetHeight(0);
    table->SetOnDrawCell(QStringLiteral("Table1OnDrawCell"));
    table->SetOnGetPageRowCount(QStringLiteral("frxTableView1OnGetPageRowCount"));
    AddPageFooter(page, 268.35);
    return report;
}

std::unique_ptr<TfrxReport> BuildCustomTextDemoExReport()
{
    auto report = NewReport("CustomTextDemoExReport", Lines({
        "var",
        "  Month: array of String = ['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь',",
        "    'Июль', 'Август', 'Сентябрь', 'Октябрь', 'Ноябрь', 'Декабрь'];",
        "  Income: array of Integer = [5,4,7,3,6,2,3,4,9,6,2,10];",
        "procedure MonthNameTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);",
        "begin",
        "  ACellText := '  ' + Month[Sender.CurrentTableRow];",
        "end;",
        "procedure MonthNameTableOnDrawCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);",
        "begin",
        "  VAlign := vaCenter;",
        "end;",
        "procedure DataTableOnGetPageColumnCount(Sender: TfrxTableView; PartNumber: Integer; PageRowIndex: Integer; var PageColumnCount: Integer);",
        "begin",
        "  PageColumnCount := Income[Sender.CurrentTableRow]",
        "end;",
        "procedure DataTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);",
        "begin",
        "  if Sender.CurrentTableColumn + 1 = Income[Sender.CurrentTableRow] then",
        "    ACellText := IntToStr(Income[Sender.CurrentTableRow]*10)",
        "end;",
    }) + CentredTextLines("DataTableOnDrawCellText") + Lines({
        "procedure DayNumberTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);",
        "begin",
        "  ACellText := IntToStr(ACellColumn+1)",
        "end;",
        "procedure DataTable2OnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);",
        "begin",
        "  ACellText := FormatFloat('0.#', Income[Sender.CurrentTableRow]*10/ DaysInMonth(YearOf(Date), Sender.CurrentTableRow+1))",
        "end;",
        "procedure DataTable2OnGetPageColumnCount(Sender: TfrxTableView; PartNumber: Integer; PageRowIndex: Integer; var PageColumnCount: Integer);",
        "begin",
        "  PageColumnCount := DaysInMonth(YearOf(Date), Sender.CurrentTableRow+1);",
        "end;",
    }) + kEmptyMainBlock);
    TfrxReportPage* page = NewPage(*report);
    MakeLandscape(page, 10.00, 10.00, 6.61, 1.32);

    // The months down the left, the income copies across beside them.
    const auto monthNames = [](TfrxComponent* band, const char* name, double top) {
        TfrxTableView* table = NewTable(band, name, 0, top, 108, 24, {108}, {24});
        table->SetStretchMode(smMaxHeight);
        Repeat(table, {.columns = 1, .recordCount = 12});
        table->SetColor(clGradientInactiveCaption);
        table->SetOnGetCellText(QStringLiteral("MonthNameTableOnGetCellText"));
        table->SetOnDrawCellText(QStringLiteral("MonthNameTableOnDrawCellText"));
        return table;
    };
    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 64.40, kLandscapeBandWidth);
    title->SetStretched(true);
    NewCaption(title, "Memo1", 4, 976, 36, "Выручка по месяцам", TColor(10218495));
    monthNames(title, "MonthNameTable", 40);
    TfrxTableView* income = NewTable(title, "DataTable", 108, 39.90, 42, 24, {200}, {50});
    income->SetStretchMode(smMaxHeight);
    Repeat(income, {.rows = 12, .direction = rdHorizontal});
    income->SetColor(clInfoBk);
    income->Frame()->SetTyp(ftLeft | ftTop | ftBottom);
    income->SetOnGetCellText(QStringLiteral("DataTableOnGetCellText"));
    income->SetOnGetPageColumnCount(QStringLiteral("DataTableOnGetPageColumnCount"));
    income->SetOnDrawCellText(QStringLiteral("DataTableOnDrawCellText"));

    // The same per day: a row of day numbers, the months, a copy per day.
    auto* data = NewBand<TfrxMasterData>(page, "MasterData1", 102.05, 132, kLandscapeBandWidth);
    data->SetRowCount(1);
    data->SetStretched(true);
    NewCaption(data, "Memo2", 24, 976, 40, "Выручка по дням", TColor(10218495))->SetStretchMode(smActualHeight);
    TfrxTableView* corner = NewTable(data, "Table3", 0, 64, 108, 24, {108}, {24});
    corner->SetStretchMode(smDontStretch);
    corner->SetColor(clMenuBar);
    std::vector<double> days{28, 27, 29};
    days.resize(31, 28);
    TfrxTableView* dayNumbers = NewTable(data, "DayNumberTable", 108, 64, 868, 24, days, {24});
    dayNumbers->SetStretchMode(smDontStretch);
    dayNumbers->SetColor(clMenuBar);
    dayNumbers->SetOnGetCellText(QStringLiteral("DayNumberTableOnGetCellText"));
    dayNumbers->SetOnDrawCellText(QStringLiteral("DataTableOnDrawCellText"));
    monthNames(data, "Table1", 88);
    TfrxTableView* perDay = NewTable(data, "DataTable2", 108, 88, 28, 24, {200}, {50});
    perDay->SetStretchMode(smMaxHeight);
    Repeat(perDay, {.columns = 31, .rows = 12, .direction = rdHorizontal});
    perDay->SetColor(clInfoBk);
    perDay->SetOnGetCellText(QStringLiteral("DataTable2OnGetCellText"));
    perDay->SetOnGetPageColumnCount(QStringLiteral("DataTable2OnGetPageColumnCount"));
    perDay->SetOnDrawCellText(QStringLiteral("DataTableOnDrawCellText"));
    return report;
}

std::unique_ptr<TfrxReport> BuildCustomDBTexDemoExReport()
{
    auto report = NewReport("CustomDBTexDemoExReport", Lines({
        "procedure HeaderTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);",
        "begin",
        "  case ACellColumn of",
        "    1: ACellText := 'Common Name';",
        "    2: ACellText := 'Species Name';",
        "    0: ACellText := 'Category';",
        "  end",
        "end;",
    }) + CentredTextLines("TableOnDrawCellText") + Lines({
        "procedure DataTableOnGetCellData(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);",
        "begin",
        "  case ACellColumn of",
        "    1: ACellText := <BioLife query.\"Common_Name\">;",
        "    2: ACellText := <BioLife query.\"Species Name\">;",
        "    0: ACellText := <BioLife query.\"Category\">;",
        "  end",
        "end;",
    }) + kEmptyMainBlock);
    TfrxReportPage* page = NewPage(*report);
    MakeLandscape(page, 10.00, 10.00, 6.61, 10.00);

    const auto headerTable = [](TfrxComponent* band, const char* name, double top, double width,
                                double horizontalOffset) {
        TfrxTableView* table = NewTable(band, name, 0, top, width, 44, {width}, {44});
        Repeat(table, {.columns = 3, .rows = 1, .direction = rdHorizontal,
                       .horizontalOffset = horizontalOffset, .recordCount = 3});
        table->SetColor(clInfoBk);
        table->SetOnGetCellText(QStringLiteral("HeaderTableOnGetCellText"));
        table->SetOnDrawCellText(QStringLiteral("TableOnDrawCellText"));
        return table;
    };
    const auto dataTable = [](TfrxComponent* band, const char* name, double top, double width,
                              const RepeatSettings& settings, TfrxTableView* sample) {
        TfrxTableView* table = NewTable(band, name, 0, top, width, 40, {272}, {40});
        table->SetStretchMode(smMaxHeight);
        Repeat(table, settings);
        table->SetColor(clCream);
        table->SetDataSetName(QStringLiteral("Biolife query"));
        table->SetColumnSample(sample);
        table->SetOnGetCellData(QStringLiteral("DataTableOnGetCellData"));
        table->SetOnDrawCellText(QStringLiteral("TableOnDrawCellText"));
        return table;
    };

    // By columns: the records run down three page columns.
    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 148, kLandscapeBandWidth);
    title->SetStretched(true);
    NewCaption(title, "Memo1", 8, 836, 36, "Отчет формируемый по столбцам", TColor(13296895));
    TfrxTableView* sample = headerTable(title, "Table1", 52, 272, 10);
    dataTable(title, "Table2", 96, 272, {.columns = 3, .horizontalOffset = 10}, sample);

    // By rows: three records to a page row, continued over the pages.
    auto* header = NewBand<TfrxHeader>(page, "Header1", 188.98, 104, kLandscapeBandWidth);
    NewCaption(header, "Memo2", 12, 837, 36, "Отчет формируемый по строкам", TColor(13296895));
    headerTable(header, "Table3", 48, 279, 0);
    auto* data = NewBand<TfrxMasterData>(page, "MasterData1", 315.21, 40, kLandscapeBandWidth);
    data->SetRowCount(1);
    data->SetStretched(true);
    data->SetAllowSplit(true);
    dataTable(data, "Table4", 0, 279, {.columns = 3, .direction = rdHorizontal, .verticalOffset = 10}, sample);
    return report;
}

const QList<DemoReport>& DemoReports()
{
    static const QList<DemoReport> reports = {
        {"CustomDrawDemoReport", &BuildCustomDrawDemoReport},
        {"CustomTextDemoReport", &BuildCustomTextDemoReport},
        {"CustomDBTextDemoReport", &BuildCustomDBTextDemoReport},
        {"CustomDrawDemoExReport", &BuildCustomDrawDemoExReport},
        {"CustomTextDemoExReport", &BuildCustomTextDemoExReport},
        {"CustomDBTexDemoExReport", &BuildCustomDBTexDemoExReport},
    };
    return reports;
}

QString DemoReportPath(const char* name)
{
    return QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports/%1.tbr").arg(QLatin1String(name));
}
