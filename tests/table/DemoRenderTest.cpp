// The demo reports prepared by the report engine with the PascalScript
// engine and the sample database, then drawn: what each demo is meant to
// show comes out on the page.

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
#include "table/TableView.h"
#include <gtest/gtest.h>

namespace {

// Prepares stored demo reports and checks what they draw, by pixel colour and by recorded text.
// Each test first calls Prepare, which fills the fixture's report and prepared pages, and then
// picks tables off a page by name. From there a table is checked in two ways: DrawPage paints the
// whole page for colour samples, while TextsOf draws one table onto a recording canvas. Pixel
// positions are read from a table only after one of these draws, both at scale 1.0, so sizes in
// the report's units can be added to them directly.
class tableDemoRender : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeHost(); }

    // Returns void because ASSERT_GE leaves the function with a plain return. Page 0 is what the
    // tests look at, hence at least one page.
    void Prepare(const char* name, bool withData = false)
    {
        PrepareDemoReport(report, prepared, name, withData);
        ASSERT_GE(prepared.PageCount(), 1);
    }
    // Matches both type and name, in the order of the page's views; the list is empty when nothing
    // matches, so callers assert its size before taking first().
    QList<TfrxTableView*> Tables(int page, const QString& name) const
    {
        QList<TfrxTableView*> tables;
        for (TfrxView* view : prepared.Page(page)->Views())
            if (auto* table = qobject_cast<TfrxTableView*>(view); table && table->Name() == name)
                tables.append(table);
        return tables;
    }
    // Draws the page on an image; the tables then know their pixel rectangles.
    std::unique_ptr<TImageCanvas> DrawPage(int page) const
    {
        const QSize size = prepared.PagePixelSize(page, 1.0);
        auto canvas = std::make_unique<TImageCanvas>(size.width(), size.height());
        prepared.DrawPage(page, *canvas, 1.0, 0, 0);
        return canvas;
    }
    // The texts a table draws, with their positions.
    static std::vector<TRecordedText> TextsOf(TfrxTableView& table, const TfrxPreparedPage& page)
    {
        TTextRecordingCanvas canvas(800, 1200);
        table.DrawView(&canvas, 1.0, 1.0, page.OriginX(), page.OriginY());
        return canvas.TakeTexts();
    }

    // Kept as a member because a test may still read the report's data sets after preparing.
    // Declared before the prepared pages, it is destroyed after them.
    TfrxReport report;
    TfrxPreparedReport prepared;
};

TEST_F(tableDemoRender, CustomDrawPaintsThreeYellowCellsAndOneGreen)
{
    Prepare("CustomDrawDemoReport");
    const auto tables = Tables(0, QStringLiteral("frxTableView1"));
    ASSERT_EQ(tables.size(), 1);
    const auto canvas = DrawPage(0);
    const TfrxTableView& table = *tables.first();
    const int left = table.PixelLeft(), top = table.PixelTop();
    struct Cell { int column, row; TColor colour; };
    for (const Cell& cell : {Cell{0, 0, clYellow}, Cell{1, 0, clYellow}, Cell{0, 1, clYellow}, Cell{1, 1, clGreen}}) {
        // Samples near the middle of the cell, away from its lines: column 1 gives 133.54 + 66.77
        // = 200.31, so 200 pixels from the left edge.
        const int x = left + Round(133.54 * cell.column + 66.77);
        const int y = top + Round(42.83 * cell.row + 21.4);
        EXPECT_EQ(canvas->Pixel(x, y), cell.colour) << cell.column << "-" << cell.row;
    }
    // The line between the two columns; the last column and row reach the
    // table's right and bottom edges, beyond the sum of the sizes.
    EXPECT_EQ(canvas->Pixel(left + Round(133.54), top + 20), clBlack);
    // Two columns of 133.54 end at 267.08, so 350 lies in the part that only a stretched last
    // column covers; likewise 120 is below two rows of 42.83, which end at 85.66.
    EXPECT_EQ(canvas->Pixel(left + 350, top + 20), clYellow);
    EXPECT_EQ(canvas->Pixel(left + 350, top + 120), clGreen);
    EXPECT_EQ(canvas->Pixel(table.PixelRight(), top + 20), clBlack);
    EXPECT_EQ(canvas->Pixel(table.PixelRight() + 1, top + 20), clWhite);
}

TEST_F(tableDemoRender, CustomTextCentresColumnRowInEveryCell)
{
    Prepare("CustomTextDemoReport");
    const auto tables = Tables(0, QStringLiteral("frxTableView1"));
    ASSERT_EQ(tables.size(), 1);
    TfrxTableView& table = *tables.first();
    const std::vector<TRecordedText> texts = TextsOf(table, *prepared.Page(0));
    ASSERT_EQ(texts.size(), 4u);
    // Column first, then row, in drawing order: index 2 is column 2 % 2 = 0 and row 2 / 2 = 1,
    // hence "0-1".
    const char* expected[] = {"0-0", "1-0", "0-1", "1-1"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(texts[i].text, QLatin1String(expected[i]));
        // The last column and row reach the table's right and bottom edges.
        const double centresX[] = {133.54 / 2, (133.54 + 400.63) / 2};
        const double centresY[] = {42.83 / 2, (42.83 + 128.5) / 2};
        const double centreX = table.PixelLeft() + centresX[i % 2];
        const double centreY = table.PixelTop() + centresY[i / 2];
        TImageCanvas measure(10, 10);
        measure.SetFont(table.Font());
        const int width = measure.TextWidth(texts[i].text);
        // The recorded x is the left end of the text, so half the width measured in the table's
        // own font is added. Dividing by 2.0 keeps the half pixel of an odd width.
        EXPECT_NEAR(texts[i].position.x() + width / 2.0, centreX, 2.0);
        EXPECT_NEAR(texts[i].position.y(), centreY + 5, 4.0) << "baseline a little below the middle";
    }
}

TEST_F(tableDemoRender, CustomDBTextPrintsTheGreenHeaderThenOneRowPerRecordInCategoryOrder)
{
    Prepare("CustomDBTextDemoReport", true);
    TfrxDataSet* query = report.FindDataSet(QStringLiteral("Biolife query"));
    ASSERT_TRUE(query);

    const auto headers = Tables(0, QStringLiteral("HeaderTable"));
    ASSERT_EQ(headers.size(), 1);
    const std::vector<TRecordedText> headerTexts = TextsOf(*headers.first(), *prepared.Page(0));
    ASSERT_EQ(headerTexts.size(), 2u);
    EXPECT_EQ(headerTexts[0].text, QStringLiteral("Category"));
    EXPECT_EQ(headerTexts[1].text, QStringLiteral("Species Name"));
    const auto canvas = DrawPage(0);
    EXPECT_EQ(canvas->Pixel(headers.first()->PixelLeft() + 5, headers.first()->PixelTop() + 5), clMoneyGreen);

    QStringList printed;
    double lastTop = -1;
    for (int page = 0; page < prepared.PageCount(); ++page)
        for (TfrxTableView* row : Tables(page, QStringLiteral("DataTable"))) {
            // Tops are compared on the first page only, since the header was taken from there and
            // positions start over on another page.
            if (page == 0) {
                EXPECT_GT(row->Top(), headers.first()->Top()) << "rows follow the header";
                EXPECT_GT(row->Top(), lastTop);
                lastTop = row->Top();
            }
            QStringList cells;
            for (const TRecordedText& text : TextsOf(*row, *prepared.Page(page)))
                cells.append(text.text);
            // Joined in the same "category|species" form as the records below, so one list
            // comparison checks the texts, their order and the number of rows over all pages.
            printed.append(cells.join(QLatin1Char('|')));
        }
    QStringList records;
    // First() rewinds the data set, which the preparation has already read through.
    for (query->First(); !query->Eof(); query->Next())
        records.append(query->Value(QStringLiteral("Category")).toString() + QLatin1Char('|') +
                       query->Value(QStringLiteral("Species Name")).toString());
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(printed, records);
    QStringList sorted = records;
    // Compares only the part before the first bar. Being stable, the sort leaves records of equal
    // category as they were: "A|z", "A|b" stays unchanged, while "B|a", "A|b" is swapped and fails
    // the check.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('|'), 0, 0) < b.section(QLatin1Char('|'), 0, 0);
    });
    EXPECT_EQ(records, sorted) << "the query is in category order";
}

} // namespace
