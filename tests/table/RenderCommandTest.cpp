// The three demo reports through the command line: `tabella render` with
// the demo data, as a user runs it, then the text dump and the PNG checked
// for what each demo shows.

#include "TableTestSupport.h"
#include "host/base/Color.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "table/TableView.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct DumpedObject {
    QString className, name;
    double left, top, width, height;
    QStringList texts;
};

// The objects of every page of a text dump, in drawing order.
QList<QList<DumpedObject>> ParseDump(const QString& dump)
{
    QList<QList<DumpedObject>> pages;
    const QRegularExpression object(QStringLiteral(R"(^  (\S+) (\S*) (\S+) (\S+) (\S+) (\S+)$)"));
    for (const QString& line : dump.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Page ")))
            pages.append(QList<DumpedObject>());
        else if (const auto m = object.match(line); m.hasMatch())
            pages.last().append({m.captured(1), m.captured(2), m.captured(3).toDouble(), m.captured(4).toDouble(),
                                 m.captured(5).toDouble(), m.captured(6).toDouble(), {}});
        else if (line.startsWith(QLatin1String("    \"")))
            pages.last().last().texts.append(line.mid(5, line.size() - 6));
    }
    return pages;
}

class tableRenderCommand : public testing::Test {
protected:
    // Renders the committed demo report (or a report file) to Suffix; the output path.
    QString Render(const char* report, const char* suffix, QString path = {})
    {
        if (path.isEmpty())
            path = QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports/%1.tbr").arg(QLatin1String(report));
        const QString output = dir.filePath(QStringLiteral("%1.%2").arg(QLatin1String(report), QLatin1String(suffix)));
        QProcess process;
        process.start(QStringLiteral(TABELLA_CLI),
                      {QStringLiteral("render"), path, QStringLiteral("-o"), output, QStringLiteral("--demo-data")});
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return output;
    }
    QList<QList<DumpedObject>> Dump(const char* report, const QString& path = {})
    {
        QFile file(Render(report, "txt", path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return ParseDump(QString::fromUtf8(file.readAll()));
    }
    static constexpr double kMargin = 10 * 96 / 25.4; // printable area's origin on the paper

    QTemporaryDir dir;
};

TEST_F(tableRenderCommand, CustomTextShowsColumnRowInTheFourCells)
{
    const auto pages = Dump("CustomTextDemoReport");
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(pages[0].size(), 1);
    EXPECT_EQ(pages[0][0].name, QStringLiteral("frxTableView1"));
    EXPECT_EQ(pages[0][0].texts, (QStringList{"0-0", "1-0", "0-1", "1-1"}));
}

TEST_F(tableRenderCommand, CustomDrawShowsThreeYellowCellsAndOneGreen)
{
    const auto pages = Dump("CustomDrawDemoReport");
    ASSERT_EQ(pages.size(), 1);
    ASSERT_GE(pages[0].size(), 1);
    const DumpedObject& table = pages[0][0];
    EXPECT_EQ(table.name, QStringLiteral("frxTableView1"));
    EXPECT_TRUE(table.texts.isEmpty()) << "the script draws the cells, no text";
    const QImage image(Render("CustomDrawDemoReport", "png"));
    ASSERT_FALSE(image.isNull());
    struct Cell { double x, y; TColor colour; };
    const Cell cells[] = {{60, 20, clYellow}, {250, 20, clYellow}, {60, 80, clYellow}, {250, 80, clGreen}};
    for (const Cell& cell : cells) {
        const QPoint at(int(kMargin + table.left + cell.x), int(kMargin + table.top + cell.y));
        EXPECT_EQ(FromQColor(image.pixelColor(at)), cell.colour) << cell.x << "," << cell.y;
    }
}

TEST_F(tableRenderCommand, CustomDBTextShowsTheHeaderThenOneRowPerRecordInCategoryOrder)
{
    const auto pages = Dump("CustomDBTextDemoReport");
    ASSERT_GE(pages.size(), 1);
    ASSERT_GE(pages[0].size(), 2);
    EXPECT_EQ(pages[0][0].name, QStringLiteral("HeaderTable"));
    EXPECT_EQ(pages[0][0].texts, (QStringList{"Category", "Species Name"}));
    QStringList categories;
    int rows = 0;
    for (const auto& page : pages)
        for (const DumpedObject& object : page)
            if (object.name == QLatin1String("DataTable")) {
                ++rows;
                ASSERT_EQ(object.texts.size(), 2) << "row " << rows;
                EXPECT_FALSE(object.texts[1].isEmpty());
                categories.append(object.texts[0]);
            }
    EXPECT_GT(rows, 20);
    QStringList sorted = categories;
    std::stable_sort(sorted.begin(), sorted.end());
    EXPECT_EQ(categories, sorted);
    EXPECT_EQ(pages[0][1].top, pages[0][0].top + pages[0][0].height) << "the first row follows the header";

    const QImage image(Render("CustomDBTextDemoReport", "png").replace(QLatin1String(".png"), QLatin1String("-1.png")));
    ASSERT_FALSE(image.isNull());
    const QPoint header(int(kMargin + 5), int(kMargin + pages[0][0].top + 5));
    EXPECT_EQ(FromQColor(image.pixelColor(header)), clMoneyGreen);
}

TEST_F(tableRenderCommand, ARepeatedTableSplitsOverPagesAndItsPartsShareOutTheCopies)
{
    // 50 copies numbered while the report is prepared, two page columns,
    // nine page rows to a page; the script takes one page row from page
    // column 0 of part 1, so the parts after it start one copy earlier.
    TfrxReport report;
    report.SetScriptText(QStringLiteral(
        "var\n  N: Integer;\n"
        "procedure GetData(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);\n"
        "begin\n  N := N + 1;\n  ACellText := IntToStr(N);\nend;\n"
        "procedure Rows(Sender: TfrxTableView; PartNumber: Integer; PageColumnIndex: Integer; var PageRowCount: Integer);\n"
        "begin\n  if (PartNumber = 1) and (PageColumnIndex = 0) then PageRowCount := PageRowCount - 1;\nend;\n"
        "begin\n  N := 0;\nend."));
    auto* page = new TfrxReportPage(&report);
    page->SetDefaults();
    auto* band = new TfrxReportTitle(page);
    band->SetBounds(0, 0, 718.11, 150);
    auto* table = new TfrxTableView(band);
    table->SetName(QStringLiteral("Repeated"));
    SetUpSplittingTable(*band, *table);
    table->SetOnGetCellData(QStringLiteral("GetData"));
    table->SetOnGetPageRowCount(QStringLiteral("Rows"));
    const QString path = dir.filePath(QStringLiteral("Repeated.tbr"));
    SaveReportToFile(report, path);

    QList<QStringList> parts;
    for (const auto& p : Dump("Repeated", path))
        for (const DumpedObject& object : p)
            if (object.name == QLatin1String("Repeated"))
                parts.append(object.texts);
    const auto numbers = [](int first, int last) {
        QStringList list;
        for (int n = first; n <= last; ++n)
            list.append(QString::number(n));
        return list;
    };
    // Pages hold 1047 units: 9 page rows of 110.  Part 0 draws 18 copies,
    // part 1 draws 17, the last part (780 units, 7 page rows) 14.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], numbers(1, 18));
    EXPECT_EQ(parts[1], numbers(19, 35));
    EXPECT_EQ(parts[2], numbers(36, 49));
}

// The repeat-mode demos: each copy of the grid is a table of its own on the
// page, and what the copies show follows the script and the records.

// The PNG of page Page (from 1) of a report rendered to PNG.
QImage PageImage(const QString& png, int page, int pages)
{
    if (pages == 1)
        return QImage(png);
    return QImage(QString(png).replace(QLatin1String(".png"), QStringLiteral("-%1.png").arg(page)));
}

// Rows of pixels inside Area that hold a pixel darker than mid grey: the
// height of what text was drawn there.
int InkRows(const QImage& image, const QRect& area)
{
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                ++rows;
                break;
            }
    return rows;
}

const DumpedObject* FindDumped(const QList<DumpedObject>& page, const char* name)
{
    for (const DumpedObject& object : page)
        if (object.name == QLatin1String(name))
            return &object;
    return nullptr;
}

TEST_F(tableRenderCommand, CustomDrawExLabelsTheTenCopiesWithPartAndPlaceInAReadableFont)
{
    const auto pages = Dump("CustomDrawDemoExReport");
    ASSERT_EQ(pages.size(), 1);
    const DumpedObject* table = FindDumped(pages[0], "frxTableView1");
    ASSERT_TRUE(table);
    // Down page column 0, then page column 1; five page rows each.
    QStringList expected;
    for (int copy = 0; copy < 10; ++copy) {
        const QString place = QStringLiteral("Table:%1-%2").arg(copy / 5).arg(copy % 5);
        expected << QStringLiteral("Part:0") << place << place << QStringLiteral("Cell:1-1");
    }
    EXPECT_EQ(table->texts, expected);
    EXPECT_TRUE(FindDumped(pages[0], "Memo1")) << "the page footer";

    const QImage image(Render("CustomDrawDemoExReport", "png"));
    ASSERT_FALSE(image.isNull());
    // Copies are 294.81 across plus 30 between page columns, 128.5 high
    // plus 10 between page rows; the cells 98.27 and 196.54 by 42.83 and 85.67.
    for (int copy = 0; copy < 10; ++copy) {
        SCOPED_TRACE(copy);
        const double left = kMargin + table->left + (copy / 5) * (294.81 + 30);
        const double top = kMargin + table->top + (copy % 5) * (128.5 + 10);
        const auto at = [&](double x, double y) { return FromQColor(image.pixelColor(int(left + x), int(top + y))); };
        EXPECT_EQ(at(90, 30), clYellow);
        EXPECT_EQ(at(280, 30), clYellow);
        EXPECT_EQ(at(90, 120), clYellow);
        EXPECT_EQ(at(280, 120), clGreen);
        // "Part:0" in the font of height 0: a default-sized, readable text.
        const int ink = InkRows(image, QRect(int(left) + 3, int(top) + 2, 60, 30));
        EXPECT_GE(ink, 7);
        EXPECT_LE(ink, 16);
    }
}

TEST_F(tableRenderCommand, CustomDrawExSplitOverPagesLabelsEachPartAndItsScriptShortensPartOne)
{
    // The stored report fits its ten copies on one page; with forty copies
    // and a title that may split, the table runs over pages and the
    // script's page-row handler takes one copy from page column 0 of part 1.
    TfrxReport report;
    LoadReportFromFile(report, QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports/CustomDrawDemoExReport.tbr"));
    auto* title = qobject_cast<TfrxBand*>(report.FindObject(QStringLiteral("ReportTitle1")));
    auto* table = qobject_cast<TfrxTableView*>(report.FindObject(QStringLiteral("frxTableView1")));
    ASSERT_TRUE(title && table);
    title->SetAllowSplit(true);
    table->RepeatMode()->SetRecordCount(40);
    const QString path = dir.filePath(QStringLiteral("Split.tbr"));
    SaveReportToFile(report, path);

    QList<QStringList> parts;
    for (const auto& page : Dump("Split", path))
        if (const DumpedObject* part = FindDumped(page, "frxTableView1"))
            parts.append(part->texts);
    ASSERT_GE(parts.size(), 3);
    for (qsizetype p = 0; p < parts.size(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(parts[p].size() % 4, 0);
        EXPECT_EQ(parts[p].count(QStringLiteral("Part:%1").arg(p)), parts[p].size() / 4);
    }
    const auto copiesIn = [](const QStringList& texts, int column) {
        return texts.filter(QRegularExpression(QStringLiteral("^Table:%1-").arg(column))).size() / 2;
    };
    EXPECT_EQ(copiesIn(parts[0], 0), copiesIn(parts[0], 1));
    EXPECT_EQ(copiesIn(parts[1], 0), copiesIn(parts[1], 1) - 1);
    EXPECT_GT(copiesIn(parts[1], 0), 0);
}

TEST_F(tableRenderCommand, CustomTextExShowsTheMonthsWithTheirIncomeCopiesAndTheDailyShares)
{
    const auto pages = Dump("CustomTextDemoExReport");
    ASSERT_EQ(pages.size(), 1);
    const int income[] = {5, 4, 7, 3, 6, 2, 3, 4, 9, 6, 2, 10};
    const QStringList months{"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь",
                             "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    QStringList monthTexts, figures, days, shares;
    const int year = QDate::currentDate().year();
    for (int m = 0; m < 12; ++m) {
        monthTexts.append(QStringLiteral("  ") + months[m]);
        figures.append(QString::number(income[m] * 10));
        const int count = QDate(year, m + 1, 1).daysInMonth();
        QString share = QString::number(income[m] * 10.0 / count, 'f', 1);
        if (share.endsWith(QLatin1String(".0")))
            share.chop(2);
        for (int d = 0; d < count; ++d)
            shares.append(share);
    }
    for (int d = 1; d <= 31; ++d)
        days.append(QString::number(d));
    struct Expected { const char* name; QStringList texts; };
    const Expected tables[] = {{"MonthNameTable", monthTexts}, {"DataTable", figures}, {"DayNumberTable", days},
                               {"Table1", monthTexts}, {"DataTable2", shares}, {"Table3", {}}};
    for (const Expected& e : tables) {
        SCOPED_TRACE(e.name);
        const DumpedObject* table = FindDumped(pages[0], e.name);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->texts, e.texts);
    }

    const QImage image(Render("CustomTextDemoExReport", "png"));
    ASSERT_FALSE(image.isNull());
    const QPointF origin(10 * 96 / 25.4, 6.61 * 96 / 25.4);
    const DumpedObject* data = FindDumped(pages[0], "DataTable");
    const DumpedObject* names = FindDumped(pages[0], "MonthNameTable");
    ASSERT_TRUE(data && names);
    const auto colourAt = [&](double x, double y) {
        return FromQColor(image.pixelColor(int(origin.x() + x), int(origin.y() + y)));
    };
    // Each month's page row holds as many 42-wide copies as its figure.
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(months[m].toStdString());
        const double y = data->top + 24 * m + 12;
        EXPECT_EQ(colourAt(names->left + 100, y), ColorToRGB(clGradientInactiveCaption));
        EXPECT_EQ(colourAt(data->left + 42 * (income[m] - 1) + 3, y), ColorToRGB(clInfoBk));
        EXPECT_EQ(colourAt(data->left + 42 * income[m] + 3, y), clWhite);
    }
    const DumpedObject* dayNumbers = FindDumped(pages[0], "DayNumberTable");
    ASSERT_TRUE(dayNumbers);
    EXPECT_EQ(colourAt(dayNumbers->left + 5, dayNumbers->top + 5), ColorToRGB(clMenuBar));
}

TEST_F(tableRenderCommand, CustomDBTexExRunsTheRecordsDownThreeColumnsThenThreeAcrossOverPages)
{
    const auto pages = Dump("CustomDBTexDemoExReport");
    ASSERT_EQ(pages.size(), 2);
    for (const char* header : {"Table1", "Table3"}) {
        const DumpedObject* table = FindDumped(pages[0], header);
        ASSERT_TRUE(table) << header;
        EXPECT_EQ(table->texts, QStringList(3, QStringLiteral("Category"))) << header;
    }
    const DumpedObject* byColumns = FindDumped(pages[0], "Table2");
    ASSERT_TRUE(byColumns);
    const QStringList categories = byColumns->texts;
    ASSERT_GT(categories.size(), 20);
    QStringList sorted = categories;
    std::stable_sort(sorted.begin(), sorted.end());
    EXPECT_EQ(categories, sorted) << "one copy per record of the query, in its order";
    // By rows: the first page holds what fits below the header, the next
    // page the rest; together every record once.
    const DumpedObject* first = FindDumped(pages[0], "Table4");
    const DumpedObject* rest = FindDumped(pages[1], "Table4");
    ASSERT_TRUE(first && rest);
    EXPECT_EQ(first->texts.size() % 3, 0) << "whole page rows of three";
    EXPECT_FALSE(first->texts.isEmpty());
    EXPECT_EQ(first->texts + rest->texts, categories);
    EXPECT_EQ(rest->top, 0) << "continued at the top of the next page";

    const QPointF origin(10 * 96 / 25.4, 6.61 * 96 / 25.4);
    for (int page = 1; page <= 2; ++page) {
        const QImage image = PageImage(Render("CustomDBTexDemoExReport", "png"), page, 2);
        ASSERT_FALSE(image.isNull());
        const auto colourAt = [&](double x, double y) {
            return FromQColor(image.pixelColor(int(origin.x() + x), int(origin.y() + y)));
        };
        if (page == 1) {
            // Three page columns 272 wide with 10 between them.
            for (int column = 0; column < 3; ++column) {
                EXPECT_EQ(colourAt(byColumns->left + 282 * column + 5, FindDumped(pages[0], "Table1")->top + 5),
                          ColorToRGB(clInfoBk)) << column;
                EXPECT_EQ(colourAt(byColumns->left + 282 * column + 5, byColumns->top + 5), clCream) << column;
            }
        }
        // Three copies 279 wide side by side, 50 between page rows.
        const DumpedObject* rows = page == 1 ? first : rest;
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(colourAt(rows->left + 279 * column + 5, rows->top + 5), clCream) << page << " " << column;
        EXPECT_EQ(colourAt(rows->left + 5, rows->top + 45), clWhite) << "the gap between page rows";
    }
}

} // namespace
