/*
 * Builds a set of demo reports in code, object by object: drawing and text handlers on plain
 * tables, formatted tables, grouped listings and a cross table. DemoReports and FurtherDemoReports
 * pair a report name with a builder function, and a builder runs only when its pointer is called,
 * returning a new report that the caller owns. A builder makes the report with its script first,
 * then the page, then the bands, then the tables and memos on them, since each object is
 * constructed with its parent. Script handlers are attached by procedure name, so a name given to
 * a table has to match the script text in the same builder.
 */
#include "DemoReports.h"
#include "crosstab/CrossView.h"
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Picture.h"
#include "rich/RichTableView.h"
#include "table/TableView.h"
#include <vector>

namespace {

// The strings go through UTF-8 because some scripts and labels hold Cyrillic text, so this source
// has to stay UTF-8 encoded. Each argument becomes one list entry, which lets callers join script
// fragments with + before NewReport turns them into text.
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
    // The fragment leaves its begin open, so the caller has to add any further statements and the
    // closing "end;". In a 2 by 2 table only cell (1, 1) has a sum above 1 and turns green, while
    // (0, 0), (1, 0) and (0, 1) are yellow. The rectangle fills the whole cell, so text has to be
    // drawn after this fragment, not before it.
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
    // The handler name is the only varying part and fills %1, so one body can serve several tables
    // under different names. The braces turn the finished heading into a one-entry list that the
    // body lines are appended to. Unlike ColouredCellLines, this is a complete procedure and needs
    // no closing line from the caller.
    return QStringList{QStringLiteral("procedure %1(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; "
                                      "ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; "
                                      "var WordWrap: Boolean; var Font: TFont);")
                           .arg(QLatin1String(procedure))} +
           Lines({"begin", "  HAlign := haCenter;", "  VAlign := vaCenter;", "end;"});
}

// Closes a script that has no main program of its own and therefore goes last, after the
// procedures. It is initialised at program start, so the builders must not be called from static
// initialisers in other source files, where this list could still be empty.
const QStringList kEmptyMainBlock{QStringLiteral("begin"), QStringLiteral("end.")};

// The name passed here is the one the report carries itself; the lists at the end of the file
// repeat it as their key, so a rename has to touch both places.
std::unique_ptr<TfrxReport> NewReport(const char* name, const QStringList& script)
{
    auto report = std::make_unique<TfrxReport>();
    report->SetName(QString::fromLatin1(name));
    report->SetScriptLanguage(QStringLiteral("PascalScript"));
    // Joining with line feeds keeps each list entry on its own script line, whichever fragments
    // the builder put together.
    report->SetScriptText(script.join(QLatin1Char('\n')));
    // Stored as the designer stores a report: design objects carry no
    // print-time state.
    report->SetDesigning(true);
    return report;
}

// The page name is fixed, so this helper suits reports with a single page, as here; a second call
// on the same report would give two pages the name Page1.
TfrxReportPage* NewPage(TfrxReport& report)
{
    // The report is handed over as the parent, and the raw pointer returned is only for further
    // set-up; no builder deletes it.
    auto* page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();
    return page;
}

// 190 mm in report units, where 27 mm is 102.05: the 210 mm of upright A4 less two side margins of
// 10 mm.
constexpr double kBandWidth = 718.11;
// 277 mm in the same units, the 297 mm long side of A4 less two margins of 10 mm. Builders that
// call MakeLandscape pass it to NewBand explicitly, because the default width there is the upright
// one.
constexpr double kLandscapeBandWidth = 1046.93;

// The band type is the template argument, so the caller gets the concrete type back and can call
// setters such as SetDataSetName without a cast. Bands start at the left edge, and only top,
// height and width vary.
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
    // Callers run this after NewPage, so the orientation and margins are set on top of what
    // SetDefaults chose. The bands are not resized here: they need kLandscapeBandWidth when they
    // are made.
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
    // The caption starts at the left edge of its band, so the width alone decides what it is
    // centred over. Callers pass either the band width or the summed width of the tables below, as
    // with 976 for a 108 wide month column plus 868 of days.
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

// Values for Repeat, written by callers with designated initialisers, which must follow the order
// of declaration here. Fields that are left out keep the defaults below, so reordering the members
// breaks the calls.
struct RepeatSettings {
    int columns = 0, rows = 0;
    TTableRepeatDirection direction = rdVertical;
    double horizontalOffset = 0, verticalOffset = 0;
    int recordCount = 0;
};

// Turns repetition on and writes all the settings, so a field the caller omitted overwrites the
// table's own value with the default from RepeatSettings. The formatted tables further down set
// RepeatMode directly instead, which leaves the settings they do not name untouched.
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

// The memo takes the name Memo1, so a page that has this footer needs another name for its
// caption; the grouped list uses Memo2 for that reason.
void AddPageFooter(TfrxReportPage* page, double top, double height = 22.68)
{
    auto* footer = NewBand<TfrxPageFooter>(page, "PageFooter1", top, height);
    auto* memo = new TfrxMemoView(footer);
    memo->SetName(QStringLiteral("Memo1"));
    // 642.52 + 75.59 is 718.11, so the right-aligned page number ends flush with the edge of an
    // upright page's band. On a landscape band it would stop short of the edge.
    memo->SetBounds(642.52, 0, 75.59, 18.90);
    memo->SetHAlign(haRight);
    memo->SetText(QStringLiteral("[Page#]"));
}

// Bounds and grid sizes are stored independently. The first demo is 400.63 wide but its two
// columns of 133.54 add up to 267.08, and both figures are kept as given.
TfrxTableView* NewTable(TfrxComponent* band, const char* name, double left, double top, double width,
                        double height, const std::vector<double>& columns, const std::vector<double>& rows)
{
    auto* table = new TfrxTableView(band);
    table->SetName(QString::fromLatin1(name));
    table->SetBounds(left, top, width, height);
    // Counts and size lists come from the same vectors, so they agree by construction; passing an
    // empty vector would ask for a table without columns or rows.
    table->SetColumnCount(int(columns.size()));
    table->SetRowCount(int(rows.size()));
    // The stored sizes, as the designer left them (they need not add up).
    table->Columns().Clear();
    // The sizes are appended, so the list has to be cleared first: for {133.54, 133.54} it then
    // holds exactly two entries, in column order from the left.
    for (double size : columns)
        table->Columns().AddSize(size);
    table->Rows().Clear();
    for (double size : rows)
        table->Rows().AddSize(size);
    return table;
}


// A formatted table with the stored sizes, its grid built as the designer
// builds it (columns first, then rows), every segment in its default style.
TfrxRichTableView* NewRichTable(TfrxComponent* band, const char* name, double left, double top, double width,
                                double height, const std::vector<double>& columns, const std::vector<double>& rows)
{
    auto* table = new TfrxRichTableView(band);
    table->SetName(QString::fromLatin1(name));
    table->SetBounds(left, top, width, height);
    // The counts come before the sizes because SetColumnWidth and SetRowHeight address a column or
    // row by index, which has to exist by then. Cells are formatted or merged only after this
    // function returns, when the grid is complete.
    table->SetColumnCount(int(columns.size()));
    table->SetRowCount(int(rows.size()));
    for (int i = 0; i < int(columns.size()); ++i)
        table->SetColumnWidth(i, columns[size_t(i)]);
    for (int i = 0; i < int(rows.size()); ++i)
        table->SetRowHeight(i, rows[size_t(i)]);
    return table;
}

// The look of one cell, given to Format or Merge with designated initialisers in the order of
// declaration. Fields left out are not "unchanged": Format writes their defaults, such as a white
// background and top left alignment, with the font as the one exception.
struct CellFormat {
    // Only the pointer is kept, so the text has to live until Format has converted it; the string
    // literals used here always do.
    const char* text = "";
    bool expression = false;
    TColor color = clWhite;
    const char* font = nullptr; // none: the table's font
    // Size and styles take effect only together with a font name. Format skips both when font is
    // null, so a size given alone is ignored.
    int size = 0;
    TFontStyles styles = {};
    TfrxHAlign hAlign = haLeft;
    TfrxVAlign vAlign = vaTop;
    bool wordWrap = false;
    int leftMargin = 0;
    int verticalMargins = 0; // top and bottom
    bool autoMerge = false;
    bool expandable = false;
};

// Overwrites the text, colour, alignment and flags of the cell whatever they were, so a direct
// change to one of those has to come after this call. Text is read as UTF-8, and with expression
// set it is a formula such as a data field rather than literal text.
void Format(TRichTableViewCell* cell, const CellFormat& format)
{
    cell->Text = QString::fromUtf8(format.text);
    cell->Expression = format.expression;
    cell->Color = format.color;
    // Without a font name the cell keeps its font fields as they are, which is how the record
    // table in the repeat mode report gets the size set on the table itself.
    if (format.font) {
        cell->FontName = QString::fromLatin1(format.font);
        cell->FontSize = format.size;
        cell->FontStyles = format.styles;
    }
    cell->HAlign = format.hAlign;
    cell->VAlign = format.vAlign;
    cell->WordWrap = format.wordWrap;
    // Left, top and bottom are set and the right margin keeps its value. Top and bottom share one
    // number, so verticalMargins = 2 takes 4 from the height in total.
    cell->TextMargins()->Left = format.leftMargin;
    cell->TextMargins()->Top = format.verticalMargins;
    cell->TextMargins()->Bottom = format.verticalMargins;
    cell->AutoMerge = format.autoMerge;
    cell->Expandable = format.expandable;
}

// A merged cell over the rectangle (inclusive), formatted.
TRichTableViewCell* Merge(TfrxRichTableView* table, int left, int top, int right, int bottom,
                          const CellFormat& format)
{
    // Coordinates are column before row and both corners belong to the cell: 0, 1, 0, 2 covers
    // rows 1 and 2 of the first column. The cast is unchecked and the result is used at once, so
    // the rectangle has to lie inside a grid of formatted cells. Format touches only the returned
    // cell, not the ones it covers.
    auto* cell = static_cast<TRichTableViewCell*>(table->CellManager().MergeCells(left, top, right, bottom));
    Format(cell, format);
    return cell;
}

TfrxPictureView* NewFieldPicture(TfrxComponent* band, const char* name, double left, double top, double width,
                                 double height, const char* dataSet, const char* field)
{
    // The picture is bound to a data set and a field by name; no image is loaded here. Returning
    // the object lets the caller add the frame or centring afterwards.
    auto* picture = new TfrxPictureView(band);
    picture->SetName(QString::fromLatin1(name));
    picture->SetBounds(left, top, width, height);
    picture->SetDataSetName(QString::fromUtf8(dataSet));
    picture->SetDataField(QString::fromUtf8(field));
    return picture;
}

} // namespace

std::unique_ptr<TfrxReport> BuildCustomDrawDemoReport()
{
    // ColouredCellLines leaves its procedure open and the lone "end;" closes it before the main
    // block; without that entry the main block would end up nested in the handler.
    auto report = NewReport("CustomDrawDemoReport", ColouredCellLines() + Lines({"end;"}) + kEmptyMainBlock);
    TfrxReportPage* page = NewPage(*report);
    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 188.98);
    TfrxTableView* table = NewTable(title, "frxTableView1", 147.40, 22.68, 400.63, 128.50,
                                    {133.54, 133.54}, {42.83, 42.83});
    table->Font()->SetHeight(0);
    // The link to the script is this string alone. The handler is called Table1OnDrawCell although
    // the table is frxTableView1, so renaming the table does not affect it, but renaming the
    // procedure does.
    table->SetOnDrawCell(QStringLiteral("Table1OnDrawCell"));
    AddPageFooter(page, 268.35);
    return report;
}

std::unique_ptr<TfrxReport> BuildCustomTextDemoReport()
{
    // The first handler supplies the text and the second only its placement. The text is column
    // before row, both from zero, so the top right cell of this 2 by 2 table reads 1-0 and the
    // bottom left one 0-1.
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
    // The data set sits on the band, so the band is printed once per record and the table in it is
    // one row of the listing. The Ex reports do the reverse: one band row and a table that repeats
    // itself.
    data->SetDataSetName(QStringLiteral("Biolife query"));

    // Built before the header, although the header stands above it on the page, because the header
    // needs it as its column sample. The columns 242.09 and 476.02 together fill the band width of
    // 718.11.
    TfrxTableView* dataTable = NewTable(data, "DataTable", 0, 0, 718.11, 37.80, {242.09, 476.02}, {37.80});
    dataTable->SetOnGetCellText(QStringLiteral("DataTableOnGetCellText"));
    dataTable->SetOnGetCellData(QStringLiteral("DataTableOnGetCellData"));
    dataTable->SetOnDrawCellText(QStringLiteral("TableOnDrawCellText"));

    // 7.56 + 30.24 is 37.80, the height of the title band, so the header row sits on the band's
    // lower edge with the spare room above it.
    TfrxTableView* header = NewTable(title, "HeaderTable", 0, 7.56, 718.11, 30.24, {242.09, 476.02}, {30.24});
    header->SetStretchMode(smDontStretch);
    header->SetColor(clMoneyGreen);
    header->SetColumnSample(dataTable);
    header->SetOnGetCellText(QStringLiteral("HeaderTableOnGetCellText"));
    // Both tables share this handler, since it sets only the alignment and does not look at the
    // sender.
    header->SetOnDrawCellText(QStringLiteral("TableOnDrawCellText"));
    AddPageFooter(page, 177.64);
    return report;
}

std::unique_ptr<TfrxReport> BuildCustomDrawDemoExReport()
{
    // The shared fragment paints the cell first and the added lines write over it. In each copy
    // cell (0, 0) shows the part, (1, 0) and (0, 1) show the position of the copy, and (1, 1)
    // shows Cell:1-1. The second handler lowers the row count handed in by one, only for part 1
    // and page column 0, and leaves it as it came everywhere else.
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
    // The band is designed for one copy of the table, so it has to be allowed to grow for the ten
    // that are printed.
    title->SetStretched(true);
    TfrxTableView* table = NewTable(title, "frxTableView1", 26.46, 18.90, 294.80, 128.50,
                                    {98.27, 196.54}, {42.83, 85.67});
    table->SetStretchMode(smMaxHeight);
    // Ten copies, two side by side, with gaps of 30 across and 10 down. Direction is left out and
    // is therefore rdVertical, the default of RepeatSettings.
    Repeat(table, {.columns = 2, .horizontalOffset = 30, .verticalOffset = 10, .recordCount = 10});
    table->Font()->SetHeight(0);
    table->SetOnDrawCell(QStringLiteral("Table1OnDrawCell"));
    table->SetOnGetPageRowCount(QStringLiteral("frxTableView1OnGetPageRowCount"));
    AddPageFooter(page, 268.35);
    return report;
}

std::unique_ptr<TfrxReport> BuildCustomTextDemoExReport()
{
    // The arrays are indexed from zero by the current table row. For January Income[0] is 5: the
    // row gets 5 copies, and only the one with CurrentTableColumn 4 passes 4 + 1 = 5 and prints
    // 50, so the row works as a bar with its value at the end. The daily table divides by the
    // length of the month: 50 / 31 is 1.61 and prints with one decimal. DaysInMonth counts months
    // from 1, hence the + 1, and uses the current year, so February has 28 or 29 copies depending
    // on when the report runs.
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
        // Twelve copies match the twelve entries of Month; with more, CurrentTableRow would index
        // past the end of the array.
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
    // Starts at 108, the width of the month names, so that each bar begins right beside its month.
    TfrxTableView* income = NewTable(title, "DataTable", 108, 39.90, 42, 24, {200}, {50});
    income->SetStretchMode(smMaxHeight);
    // Only the twelve rows are fixed here. How many copies stand in a row comes from
    // DataTableOnGetPageColumnCount, which returns the month's income, so the rows end at
    // different places.
    Repeat(income, {.rows = 12, .direction = rdHorizontal});
    income->SetColor(clInfoBk);
    income->Frame()->SetTyp(ftLeft | ftTop | ftBottom);
    income->SetOnGetCellText(QStringLiteral("DataTableOnGetCellText"));
    income->SetOnGetPageColumnCount(QStringLiteral("DataTableOnGetPageColumnCount"));
    income->SetOnDrawCellText(QStringLiteral("DataTableOnDrawCellText"));

    // The same per day: a row of day numbers, the months, a copy per day.
    auto* data = NewBand<TfrxMasterData>(page, "MasterData1", 102.05, 132, kLandscapeBandWidth);
    // There is no data set behind this band, so one row is requested to have it printed once; the
    // tables on it do the repeating themselves.
    data->SetRowCount(1);
    data->SetStretched(true);
    NewCaption(data, "Memo2", 24, 976, 40, "Выручка по дням", TColor(10218495))->SetStretchMode(smActualHeight);
    // Fills the corner left of the day numbers and above the month names: 108 wide like the names,
    // and 64 + 24 = 88 is where they begin.
    TfrxTableView* corner = NewTable(data, "Table3", 0, 64, 108, 24, {108}, {24});
    corner->SetStretchMode(smDontStretch);
    corner->SetColor(clMenuBar);
    std::vector<double> days{28, 27, 29};
    // Keeps the first three widths and adds 28 more entries of 28. Since 28 + 27 + 29 equals three
    // times 28, the sum is 31 * 28 = 868, the width of the table below.
    days.resize(31, 28);
    TfrxTableView* dayNumbers = NewTable(data, "DayNumberTable", 108, 64, 868, 24, days, {24});
    dayNumbers->SetStretchMode(smDontStretch);
    dayNumbers->SetColor(clMenuBar);
    dayNumbers->SetOnGetCellText(QStringLiteral("DayNumberTableOnGetCellText"));
    dayNumbers->SetOnDrawCellText(QStringLiteral("DataTableOnDrawCellText"));
    monthNames(data, "Table1", 88);
    // As wide as one day column and placed directly under the first, so the copies line up with
    // the day numbers. Changing the 28 here means changing the widths of the day row too.
    TfrxTableView* perDay = NewTable(data, "DataTable2", 108, 88, 28, 24, {200}, {50});
    perDay->SetStretchMode(smMaxHeight);
    // 31 is the longest month; DataTable2OnGetPageColumnCount then gives each row its own number
    // of days, for instance 30 in April.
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
        // One row of three copies of a single-cell table, one heading for each page column. The
        // offset has to equal that of the data table below, or headings and records drift apart
        // from the second column on.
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
        // The data set belongs to the table, not to the band, so the records are walked by the
        // table's repetition within one printing of the band.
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
    // The heading is kept because both data tables take it as their column sample, including
    // Table4 on the other band; it therefore has to be made before either of them.
    TfrxTableView* sample = headerTable(title, "Table1", 52, 272, 10);
    // 3 * 272 + 2 * 10 is 836, the width of the caption above, and 52 + 44 = 96 puts the first
    // record right under the headings. Direction stays rdVertical, which fills one page column
    // before the next.
    dataTable(title, "Table2", 96, 272, {.columns = 3, .horizontalOffset = 10}, sample);

    // By rows: three records to a page row, continued over the pages.
    auto* header = NewBand<TfrxHeader>(page, "Header1", 188.98, 104, kLandscapeBandWidth);
    NewCaption(header, "Memo2", 12, 837, 36, "Отчет формируемый по строкам", TColor(13296895));
    // No gap between the columns this time: 3 * 279 is 837, again the width of the caption. Table4
    // has a horizontal offset of zero to match and a gap of 10 only between rows.
    headerTable(header, "Table3", 48, 279, 0);
    auto* data = NewBand<TfrxMasterData>(page, "MasterData1", 315.21, 40, kLandscapeBandWidth);
    data->SetRowCount(1);
    data->SetStretched(true);
    // All records come from one band row, so the band has to be divisible to carry on to the next
    // page.
    data->SetAllowSplit(true);
    dataTable(data, "Table4", 0, 279, {.columns = 3, .direction = rdHorizontal, .verticalOffset = 10}, sample);
    return report;
}

std::unique_ptr<TfrxReport> BuildRichTableDemoReport()
{
    auto report = NewReport("RichTableDemoReport", kEmptyMainBlock);
    TfrxReportPage* page = NewPage(*report);
    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 620);
    // The sizes fill the bounds: 107 + 357 + 112 is 576, and the three row heights come to 291.99
    // of 292.
    TfrxRichTableView* table =
        NewRichTable(title, "RichTable1", 64, 36, 576, 292, {107, 357, 112}, {59.33, 183.33, 49.33});
    // The title over the three columns, a strip down each side.
    Merge(table, 0, 0, 2, 0, {.text = "Заголовок", .color = TColor(15000804), .font = "Times New Roman", .size = 26,
                              .hAlign = haCenter, .vAlign = vaCenter});
    // What the two side strips share. Each strip copies it and changes only its own text, colour
    // and alignment, so a change here reaches both.
    const CellFormat strip{.font = "Times New Roman", .size = 16, .styles = fsItalic, .hAlign = haCenter,
                           .wordWrap = true};
    CellFormat left = strip;
    left.text = "Левая полоса";
    left.color = TColor(13434879);
    // The strips take rows 1 and 2 of the outer columns, below the merged title row. The two
    // middle cells are not formatted and keep the style the grid was built with.
    Merge(table, 0, 1, 0, 2, left);
    CellFormat right = strip;
    right.text = "Правая полоса";
    right.color = clBtnFace;
    right.vAlign = vaBottom;
    Merge(table, 2, 1, 2, 2, right);
    return report;
}

std::unique_ptr<TfrxReport> BuildRichTableDBReport()
{
    auto report = NewReport("RichTableDBReport", kEmptyMainBlock);
    TfrxReportPage* page = NewPage(*report);

    auto* header = NewBand<TfrxPageHeader>(page, "PageHeader1", 18.90, 72);
    TfrxRichTableView* captions =
        NewRichTable(header, "RichTable1", 0, 0, 718, 72, {174.41, 239.67, 303.93}, {37, 35});
    const CellFormat caption{.color = TColor(15790320), .font = "Times New Roman", .size = 12, .styles = fsBold,
                             .hAlign = haCenter, .vAlign = vaCenter};
    // Returns a copy of the shared caption format with its own text, so the calls cannot affect
    // one another. Cells formatted this way differ in text alone.
    const auto captionText = [&](const char* text) {
        CellFormat format = caption;
        format.text = text;
        return format;
    };
    // Texts typed into the cells before they were merged over stay in the
    // hidden ones.
    captions->GetCell(0, 1)->Text = QStringLiteral("Image");
    captions->GetCell(2, 1)->Text = QStringLiteral("Notes");
    // Column 0 is merged downwards and row 1 across columns 1 and 2, which leaves (1, 0) and (2,
    // 0) as the only single cells. Only the cell returned by the merge is formatted, so the texts
    // written to (0, 1) and (2, 1) above are not overwritten by Format.
    Merge(captions, 0, 0, 0, 1, captionText("Image"));
    Format(captions->GetCell(1, 0), captionText("Common name"));
    Format(captions->GetCell(2, 0), captionText("Species name"));
    Merge(captions, 1, 1, 2, 1, captionText("Notes"));

    auto* data = NewBand<TfrxMasterData>(page, "MasterData1", 151.18, 136);
    data->SetDataSetName(QStringLiteral("BioLife"));
    data->SetStretched(true);
    // Ends at 2.38 + 170 = 172.38, just before the table that begins at 174. That table is 544
    // wide and so reaches 718, the edge of the captions in the page header.
    TfrxPictureView* picture = NewFieldPicture(data, "Picture1", 2.38, 0, 170, 134, "BioLife", "Graphic");
    picture->Frame()->SetTyp(ftTop);
    TfrxRichTableView* fish = NewRichTable(data, "RichTable2", 174, 0, 544, 136, {245, 299}, {34, 102});
    const CellFormat name{.expression = true, .font = "Times New Roman", .size = 12, .hAlign = haCenter,
                          .vAlign = vaCenter};
    CellFormat common = name;
    common.text = "<BioLife.\"Common_Name\">";
    Format(fish->GetCell(0, 0), common);
    CellFormat species = name;
    species.text = "<BioLife.\"Species Name\">";
    Format(fish->GetCell(1, 0), species);
    // The notes span both columns without being flagged as merged (and the
    // line between the cells under them without being hidden), as the
    // stored table has it.
    TRichTableViewCell* notes = Merge(fish, 0, 1, 1, 1,
                                      {.text = "<BioLife.\"Notes\">", .expression = true, .font = "Times New Roman",
                                       .size = 10, .wordWrap = true, .expandable = true});
    // Both changes have to come after Merge, so that merging does not have the last word on them.
    // The border is looked up by position and used at once, so it has to exist in the grid.
    notes->Merged = false;
    fish->CellManager().FindBorder(1, 1, true)->Hidden = false;
    AddPageFooter(page, 347.72);
    return report;
}

std::unique_ptr<TfrxReport> BuildEventsReport()
{
    auto report = NewReport("EventsReport", kEmptyMainBlock);
    TfrxReportPage* page = NewPage(*report);

    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 52.91);
    // The first three widths, 138, 106 and 98, are repeated in the data table below so that the
    // captions stand over their fields. The last column has no counterpart there: the photo is a
    // separate picture object.
    TfrxRichTableView* captions =
        NewRichTable(title, "RichTable2", 0, 12, 720, 40, {138, 106, 98, 246, 132}, {40});
    const char* texts[] = {"Event name", "Date", "Time", "Description", "Photo"};
    // The bound has to match both the number of texts and the number of columns in the table
    // above; a sixth column needs all three changed.
    for (int column = 0; column < 5; ++column)
        Format(captions->GetCell(column, 0), {.text = texts[column], .hAlign = haCenter, .vAlign = vaCenter});
    TCellBorderList& lines = captions->CellManager().Borders();
    // Runs after the grid is built, because only then does the list hold the borders. It hides
    // those of the caption row alone; the event table below has its own grid and keeps its lines.
    for (int i = 0; i < lines.Count(); ++i)
        static_cast<TRichTableViewBorder*>(lines.Items(i))->SetVisible(false);

    auto* data = NewBand<TfrxMasterData>(page, "MasterData1", 109.61, 52);
    data->SetDataSetName(QStringLiteral("Events"));
    data->SetStretched(true);
    TfrxRichTableView* event = NewRichTable(data, "RichTable1", 0, 0, 604, 52, {138, 106, 98, 262}, {52});
    event->SetStretchMode(smMaxHeight);
    // Each text ends with a line break, as typed in the editor.
    Format(event->GetCell(0, 0), {.text = "<Events.\"Event_Name\">\r\n", .expression = true, .hAlign = haCenter,
                                  .vAlign = vaCenter, .wordWrap = true});
    Format(event->GetCell(1, 0),
           {.text = "<Events.\"Event_Date\">\r\n", .expression = true, .hAlign = haCenter, .vAlign = vaCenter});
    Format(event->GetCell(2, 0),
           {.text = "<Events.\"Event_Time\">\r\n", .expression = true, .hAlign = haCenter, .vAlign = vaCenter});
    // The only cell of the row that may grow with its text. The table's smMaxHeight and the
    // stretched band go with it, so a long description makes the whole row higher.
    Format(event->GetCell(3, 0), {.text = "<Events.\"Event_Description\">\r\n", .expression = true,
                                  .font = "Tahoma", .size = 10, .wordWrap = true, .expandable = true});
    // Placed at 608.50, just right of the 604 wide table.
    NewFieldPicture(data, "Picture1", 608.50, 3.78, 102.05, 40.91, "Events", "Event_Photo")->SetCenter(true);
    AddPageFooter(page, 215.43);
    return report;
}

std::unique_ptr<TfrxReport> BuildRichTableRepeatModeReport()
{
    auto report = NewReport("RichTableRepeatModeReport", kEmptyMainBlock);
    TfrxReportPage* page = NewPage(*report);
    // Used by the captions and the records alike, so that each caption stays over its field. The
    // widths add up to 356, the width of both tables.
    const std::vector<double> columns{46.08, 152.67, 157.25};

    // The column captions once above each page column of records.
    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 62);
    TfrxRichTableView* captions = NewRichTable(title, "RichTable2", 8, 12, 356, 50, columns, {50});
    captions->RepeatMode()->SetEnabled(true);
    // Two copies side by side, one for each page column of records: 8 + 2 * 356 is 720.
    captions->RepeatMode()->SetTableColumnCount(2);
    captions->RepeatMode()->SetRecordCount(2);
    captions->SetOptions(toEqualRows);
    const char* texts[] = {"№", "Category", "Common name"};
    for (int column = 0; column < 3; ++column)
        Format(captions->GetCell(column, 0), {.text = texts[column], .color = TColor(15000804), .font = "Tahoma",
                                              .size = 12, .hAlign = haCenter, .vAlign = vaCenter});

    // One copy per record, down the page and across; equal categories merge,
    // and the first column numbers their groups.
    auto* data = NewBand<TfrxMasterData>(page, "MasterData1", 105.83, 58);
    data->SetRowCount(1);
    data->SetStretched(true);
    TfrxRichTableView* records = NewRichTable(data, "RichTable1", 8, 0, 356, 58, columns, {58});
    // Only the switch is set, so the counts and direction of the repetition stay at the table's
    // own values. No record count is given here, as the table has a data set.
    records->RepeatMode()->SetEnabled(true);
    // Reaches the three cells below because none of them names a font. Giving one of them a font
    // name would also require a size, since Format then writes its own.
    records->Font()->SetSize(11);
    records->SetDataSetName(QStringLiteral("Biolife query"));
    records->SetOptions(toEqualRows);
    records->SetColumnSample(captions);
    // This cell and the category merge over equal neighbours, while the common name does not and
    // so stays one line per record.
    Format(records->GetCell(0, 0), {.text = "<Count,1>", .expression = true, .hAlign = haCenter,
                                    .vAlign = vaCenter, .autoMerge = true});
    Format(records->GetCell(1, 0), {.text = "<Biolife query.\"Category\">", .expression = true,
                                    .vAlign = vaCenter, .leftMargin = 5, .autoMerge = true});
    Format(records->GetCell(2, 0), {.text = "<Biolife query.\"Common_Name\">", .expression = true,
                                    .vAlign = vaCenter, .leftMargin = 5});
    AddPageFooter(page, 192.76, 20);
    return report;
}

std::unique_ptr<TfrxReport> BuildRichTableGroupedListReport()
{
    auto report = NewReport("RichTableGroupedListReport", kEmptyMainBlock);
    TfrxReportPage* page = NewPage(*report);
    // 27, 40, 48 and 75 mm: the printable width of A4.
    const std::vector<double> columns{102.05, 151.18, 181.42, 283.46};

    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 45.35);
    NewCaption(title, "Memo2", 0, kBandWidth, 37.80, "Рыбы по категориям", TColor(15790320));

    // The column captions on every page.
    auto* header = NewBand<TfrxPageHeader>(page, "PageHeader1", 86.93, 30);
    TfrxRichTableView* captions = NewRichTable(header, "RichTable2", 0, 0, 718.11, 30, columns, {30});
    const char* texts[] = {"Category", "Common name", "Species name", "Notes"};
    // Cell text is plain here, not an expression, so the words are printed as they stand. The
    // bound of 4 has to follow the number of texts and of columns.
    for (int column = 0; column < 4; ++column)
        Format(captions->GetCell(column, 0), {.text = texts[column], .color = TColor(15000804), .font = "Tahoma",
                                              .size = 10, .styles = fsBold, .hAlign = haCenter,
                                              .vAlign = vaCenter});

    // One copy per fish, down the page: each as high as its notes need, the
    // category once over each run of equal ones, and again at the top of a
    // page the run goes on to.
    auto* data = NewBand<TfrxMasterData>(page, "MasterData1", 139.61, 24);
    data->SetRowCount(1);
    data->SetStretched(true);
    // The whole listing is one band row that grows with the table, so without permission to split
    // it could not run on from page to page.
    data->SetAllowSplit(true);
    TfrxRichTableView* fish = NewRichTable(data, "RichTable1", 0, 0, 718.11, 24, columns, {24});
    fish->RepeatMode()->SetEnabled(true);
    // A single page column, because the four columns of one copy already take the full width.
    fish->RepeatMode()->SetTableColumnCount(1);
    fish->SetDataSetName(QStringLiteral("Biolife query"));
    fish->SetGroupedListing(true);
    fish->SetRepeatGroupValue(true);
    // The merged category needs autoMerge on this cell as well as the grouping options on the
    // table. The other three cells leave it off, so two fish with the same text in a column still
    // get their own cells.
    Format(fish->GetCell(0, 0), {.text = "<Biolife query.\"Category\">", .expression = true, .font = "Tahoma",
                                 .size = 10, .styles = fsBold, .hAlign = haCenter, .vAlign = vaCenter,
                                 .wordWrap = true, .autoMerge = true});
    Format(fish->GetCell(1, 0), {.text = "<Biolife query.\"Common_Name\">", .expression = true, .font = "Tahoma",
                                 .size = 9, .vAlign = vaCenter, .wordWrap = true, .leftMargin = 3});
    Format(fish->GetCell(2, 0), {.text = "<Biolife query.\"Species Name\">", .expression = true,
                                 .font = "Tahoma", .size = 9, .styles = fsItalic, .vAlign = vaCenter,
                                 .wordWrap = true, .leftMargin = 3});
    // Notes are the one expandable cell and so set the height of the record; the other cells wrap
    // within it. The margins keep 2 free above and below the text.
    Format(fish->GetCell(3, 0), {.text = "<Biolife query.\"Notes\">", .expression = true, .font = "Tahoma",
                                 .size = 8, .wordWrap = true, .leftMargin = 3, .verticalMargins = 2,
                                 .expandable = true});
    AddPageFooter(page, 1020.47);
    return report;
}

std::unique_ptr<TfrxReport> BuildCrossTabBiolifeReport()
{
    auto report = NewReport("CrossTabBiolifeReport", kEmptyMainBlock);
    TfrxReportPage* page = NewPage(*report);
    MakeLandscape(page, 10, 10, 10, 10);
    auto* title = NewBand<TfrxReportTitle>(page, "ReportTitle1", 18.90, 45.35, kLandscapeBandWidth);
    NewCaption(title, "Memo1", 0, kLandscapeBandWidth, 37.80, "Рыбы по категориям и длине", TColor(15790320));

    // How many fish of each category fall into each 150 cm class of length,
    // and how long they are on average; the totals of every class, every
    // category and all fish.
    auto* summary = NewBand<TfrxMasterData>(page, "MasterData1", 86.93, 40, kLandscapeBandWidth);
    summary->SetRowCount(1);
    summary->SetStretched(true);
    summary->SetAllowSplit(true);
    auto* cross = new TfrxCrossView(summary);
    cross->SetName(QStringLiteral("Cross1"));
    // 40 is only the starting height and equals that of the band, which is stretched and may
    // split, so the cross table can grow with the data.
    cross->SetBounds(0, 0, kLandscapeBandWidth, 40);
    cross->Font()->SetName(QStringLiteral("Tahoma"));
    cross->Font()->SetSize(9);
    cross->SetDataSetName(QStringLiteral("BioLife"));
    cross->SetRowFields(QStringLiteral("Category"));
    // The parts after the field name are separated by colons: ascending order, then the class
    // width of 150. The field name must match the data set's spelling, including the space and the
    // brackets.
    cross->SetColumnFields(QStringLiteral("Length (cm):asc:150"));
    // Two measures over the same field, separated by a semicolon, so every crossing shows both.
    // For two fish of 160 and 175 cm in one class these are a count of 2 and an average of 167.5,
    // written with one decimal.
    cross->SetCellFields(QStringLiteral("Length (cm):count; Length (cm):avg:0.0"));
    return report;
}

const QList<DemoReport>& FurtherDemoReports()
{
    // Created on the first call and kept until the program ends, so the reference stays valid for
    // callers. The entries hold function pointers, so reading the list builds no report.
    static const QList<DemoReport> reports = {
        {"RichTableGroupedListReport", &BuildRichTableGroupedListReport},
        {"CrossTabBiolifeReport", &BuildCrossTabBiolifeReport},
    };
    return reports;
}

// Kept apart from FurtherDemoReports, and neither list contains the other, so code that wants
// every report has to go through both. A new builder is found through these lists only after an
// entry is added to one of them.
const QList<DemoReport>& DemoReports()
{
    static const QList<DemoReport> reports = {
        {"CustomDrawDemoReport", &BuildCustomDrawDemoReport},
        {"CustomTextDemoReport", &BuildCustomTextDemoReport},
        {"CustomDBTextDemoReport", &BuildCustomDBTextDemoReport},
        {"CustomDrawDemoExReport", &BuildCustomDrawDemoExReport},
        {"CustomTextDemoExReport", &BuildCustomTextDemoExReport},
        {"CustomDBTexDemoExReport", &BuildCustomDBTexDemoExReport},
        {"RichTableDemoReport", &BuildRichTableDemoReport},
        {"RichTableDBReport", &BuildRichTableDBReport},
        {"EventsReport", &BuildEventsReport},
        {"RichTableRepeatModeReport", &BuildRichTableRepeatModeReport},
    };
    return reports;
}

QString DemoReportPath(const char* name)
{
    // The directory macro has to be a string literal, because it is joined to the rest at compile
    // time. EventsReport gives demo/reports/EventsReport.tbr below that directory. The function
    // only forms the path and does not check that the file exists.
    return QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports/%1.tbr").arg(QLatin1String(name));
}
