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

} // namespace
