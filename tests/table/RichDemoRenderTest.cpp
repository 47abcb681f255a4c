// The formatted-table demo reports prepared by the report engine with the
// sample database and drawn: the title, strips and merged cells; a picture
// and a table per fish with the notes row grown to its text; the events
// header without lines; the category column merged over equal values with
// its group numbers.

#include "DemoRenderSupport.h"
#include "host/base/Rounding.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/DataSet.h"
#include "host/core/Picture.h"
#include "host/core/ReportFile.h"
#include "host/data/DemoDataSets.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/TextRecordingCanvas.h"
#include "rich/RichTableView.h"
#include "table/TableText.h"
#include <gtest/gtest.h>
#include <set>

namespace {

// Prepares a named demo report into a fresh pair of report and prepared pages for each test, then
// looks at the result in two ways. TextsOf records the strings a table draws, while DrawPage
// paints a whole page into an image whose pixels can be probed. Prepare has to run first, because
// the other helpers index the pages it fills. Expected values come from the report's own data
// sets, walked again after the preparation.
class tableRichDemoRender : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeHost(); }

    void Prepare(const char* name, bool withData = false)
    {
        PrepareDemoReport(report, prepared, name, withData);
        ASSERT_GE(prepared.PageCount(), 1);
    }
    // Filters by class and by name, so a view of the same name but another class is left out. One
    // page can yield several objects of one name, in the order of the page's views. The pointers
    // belong to the prepared page and must not be deleted.
    template <class T> QList<T*> Objects(int page, const QString& name) const
    {
        QList<T*> objects;
        for (TfrxView* view : prepared.Page(page)->Views())
            if (auto* object = qobject_cast<T*>(view); object && object->Name() == name)
                objects.append(object);
        return objects;
    }
    std::unique_ptr<TImageCanvas> DrawPage(int page) const
    {
        // The image has the page's size at scale 1.0 and the page is drawn at offset 0, so a
        // view's PixelLeft and PixelTop serve directly as image coordinates.
        const QSize size = prepared.PagePixelSize(page, 1.0);
        auto canvas = std::make_unique<TImageCanvas>(size.width(), size.height());
        prepared.DrawPage(page, *canvas, 1.0, 0, 0);
        return canvas;
    }
    // The texts a table draws, in drawing order.
    static QStringList TextsOf(TfrxView& table, const TfrxPreparedPage& page)
    {
        TTextRecordingCanvas canvas(800, 1200);
        table.DrawView(&canvas, 1.0, 1.0, page.OriginX(), page.OriginY());
        QStringList texts;
        for (const TRecordedText& text : canvas.TakeTexts())
            texts.append(text.text);
        return texts;
    }
    TfrxDataSet* DataSet(const char* name) const { return report.FindDataSet(QString::fromUtf8(name)); }

    TfrxReport report;
    TfrxPreparedReport prepared;
};

TEST_F(tableRichDemoRender, TheFormattingDemoShowsTheTitleTheStripsAndTheMergedCells)
{
    Prepare("RichTableDemoReport");
    ASSERT_EQ(prepared.PageCount(), 1);
    const auto tables = Objects<TfrxRichTableView>(0, QStringLiteral("RichTable1"));
    ASSERT_EQ(tables.size(), 1);
    TfrxRichTableView& table = *tables.first();
    // Each drawn line counts as one text, so the strip captions arrive as two entries each. The
    // merged cells contribute their text once, and the middle cells add nothing to the list.
    EXPECT_EQ(TextsOf(table, *prepared.Page(0)),
              (QStringList{"Заголовок", "Левая", "полоса", "Правая", "полоса"}));
    const auto canvas = DrawPage(0);
    const int left = table.PixelLeft(), top = table.PixelTop();
    // Column lines at 107 and 464, row lines at 59.33 and 242.66 (rounded).
    struct Probe {
        // Probes called "no line" sit exactly where a grid line would run if the cells were not
        // merged. For example, x = left + 107 is a column line, but at y = top + 30 it lies in the
        // title row, which ends at 59.
        const char* what;
        int x, y;
        TColor colour;
    } probes[] = {
        {"title fill", left + 20, top + 5, TColor(15000804)},
        {"no line inside the title", left + 107, top + 30, TColor(15000804)},
        {"left strip fill", left + 50, top + 200, TColor(13434879)},
        {"no line inside the left strip", left + 50, top + 243, TColor(13434879)},
        {"right strip fill", left + 500, top + 100, ColorToRGB(clBtnFace)},
        {"no line inside the right strip", left + 500, top + 243, ColorToRGB(clBtnFace)},
        {"the line between the middle cells", left + 200, top + 243, clBlack},
        {"middle cell", left + 200, top + 150, clWhite},
        {"the line under the title", left + 200, top + 59, clBlack},
        {"the table's right edge", left + 576, top + 100, clBlack},
        {"the table's bottom edge", left + 200, top + 292, clBlack},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(canvas->Pixel(p.x, p.y), p.colour) << p.what;
}

TEST_F(tableRichDemoRender, TheFishListGivesEachFishAPictureAndATableWhoseNotesRowFitsItsText)
{
    Prepare("RichTableDBReport", true);
    TfrxDataSet* fish = DataSet("BioLife");
    ASSERT_TRUE(fish);
    // The expected names and the notes are gathered in data set order. The printed tables are
    // gathered page by page, so comparing the two lists also catches a lost, doubled or misplaced
    // fish.
    QStringList expected;
    std::vector<QString> notes;
    for (fish->First(); !fish->Eof(); fish->Next()) {
        expected.append(fish->Value(QStringLiteral("Common_Name")).toString() + QLatin1Char('|') +
                        fish->Value(QStringLiteral("Species Name")).toString());
        notes.push_back(fish->Value(QStringLiteral("Notes")).toString());
    }
    // Without this an empty data set would make both lists empty and the comparison at the end
    // would pass.
    ASSERT_GE(expected.size(), 10);

    QStringList printed;
    std::set<double> noteHeights;
    for (int page = 0; page < prepared.PageCount(); ++page) {
        const auto tables = Objects<TfrxRichTableView>(page, QStringLiteral("RichTable2"));
        const auto pictures = Objects<TfrxPictureView>(page, QStringLiteral("Picture1"));
        // Pictures and tables are paired by index below, so the counts must agree before
        // pictures[i] is read.
        ASSERT_EQ(tables.size(), pictures.size()) << "a picture beside every table";
        EXPECT_EQ(Objects<TfrxRichTableView>(page, QStringLiteral("RichTable1")).size(), 1) << "the page header";
        for (int i = 0; i < tables.size(); ++i) {
            TfrxRichTableView& table = *tables[i];
            EXPECT_FALSE(pictures[i]->Image().isNull());
            EXPECT_EQ(pictures[i]->Top(), table.Top());
            // The record number is the count of fish printed so far. It runs on across pages and
            // must be taken before this fish is appended.
            const int record = int(printed.size());
            ASSERT_LT(record, int(notes.size()));
            // The notes row is as high as its text wrapped in the row's
            // width in Times New Roman 10, with the lines above and below.
            TImageCanvas measure(1, 1);
            // The one-pixel canvas is never drawn on; it supplies font metrics. It needs the font
            // of the notes cell, column 0 of row 1, or the wrapping would differ from the table's.
            table.GetCell(0, 1)->ApplyFont(measure.Font());
            // The text has 544 - 1 - 1 = 542 pixels of width, one pixel being lost to the line on
            // each side.
            const int textHeight = TextHeightIn(measure, notes[size_t(record)], QRect(0, 0, 544 - 1 - 1, 10));
            // A text 60 high gives a notes row of 62 and, with the fixed first row of 34, a table
            // of 96.
            EXPECT_EQ(table.GetRowHeight(1), textHeight + 2) << record;
            EXPECT_EQ(table.GetRowHeight(0), 34);
            EXPECT_EQ(table.Height(), 34 + textHeight + 2);
            noteHeights.insert(table.GetRowHeight(1));
            const QStringList texts = TextsOf(table, *prepared.Page(page));
            // The first two texts are the names used below; a third shows that something of the
            // notes was drawn as well.
            ASSERT_GE(texts.size(), 3);
            printed.append(texts[0] + QLatin1Char('|') + texts[1]);
        }
    }
    EXPECT_EQ(printed, expected);
    EXPECT_GT(noteHeights.size(), 1u) << "the rows follow their texts";
    // More than one page is needed for the record count to be carried over a page break.
    EXPECT_GT(prepared.PageCount(), 1);
}

TEST_F(tableRichDemoRender, TheEventsHeaderHasNoLinesAndEveryEventRowFitsItsDescription)
{
    Prepare("EventsReport", true);
    const auto headers = Objects<TfrxRichTableView>(0, QStringLiteral("RichTable2"));
    ASSERT_EQ(headers.size(), 1);
    TfrxRichTableView& header = *headers.first();
    EXPECT_EQ(TextsOf(header, *prepared.Page(0)),
              (QStringList{"Event name", "Date", "Time", "Description", "Photo"}));
    const auto canvas = DrawPage(0);
    // Along the header's edges and its column lines: nothing dark.
    const int left = header.PixelLeft(), top = header.PixelTop();
    // Black pixels are counted over all the scanned lines and checked once, so a stray line gives
    // one failure instead of hundreds.
    int dark = 0;
    for (int x = left; x <= left + 720; ++x)
        for (int y : {top, top + 40})
            dark += canvas->Pixel(x, y) == clBlack;
    // The offsets are running sums of the column widths: 138, then 138 + 106 = 244, 244 + 98 =
    // 342, 342 + 246 = 588 and 588 + 132 = 720.
    for (int x : {left, left + 138, left + 244, left + 342, left + 588, left + 720})
        for (int y = top; y <= top + 40; ++y)
            dark += canvas->Pixel(x, y) == clBlack;
    EXPECT_EQ(dark, 0);

    TfrxDataSet* events = DataSet("Events");
    ASSERT_TRUE(events);
    QStringList names;
    for (events->First(); !events->Eof(); events->Next())
        names.append(events->Value(QStringLiteral("Event_Name")).toString());
    QStringList printed;
    for (int page = 0; page < prepared.PageCount(); ++page)
        for (TfrxRichTableView* row : Objects<TfrxRichTableView>(page, QStringLiteral("RichTable1"))) {
            const QStringList texts = TextsOf(*row, *prepared.Page(page));
            ASSERT_FALSE(texts.isEmpty());
            printed.append(texts.first());
            // Never lower than the design row.
            EXPECT_GE(row->GetRowHeight(0), 52);
        }
    // The loop below reads both lists with one index, so a difference in size has to stop the test
    // here.
    ASSERT_EQ(printed.size(), names.size());
    // The first recorded text may be just the first line of a wrapped name, so it is compared as a
    // prefix of the stored name.
    for (int i = 0; i < names.size(); ++i)
        EXPECT_TRUE(names[i].startsWith(printed[i])) << names[i].toStdString();
}

TEST_F(tableRichDemoRender, TheCategoryColumnMergesEqualValuesUnderTheirGroupNumbers)
{
    Prepare("RichTableRepeatModeReport", true);
    TfrxDataSet* query = DataSet("Biolife query");
    ASSERT_TRUE(query);
    QStringList categories, names;
    for (query->First(); !query->Eof(); query->Next()) {
        categories.append(query->Value(QStringLiteral("Category")).toString());
        names.append(query->Value(QStringLiteral("Common_Name")).toString());
    }
    ASSERT_GE(categories.size(), 10);

    // What the merge leaves of each record: the group number and category on
    // the first record of a run, nothing on the others.
    QStringList expected;
    int group = 0;
    for (int i = 0; i < categories.size(); ++i) {
        // The test for i == 0 comes first, so the entry before the first is not read. A category
        // that returns after another one starts a new group: A, B, A gives groups 1, 2 and 3.
        const bool starts = i == 0 || categories[i] != categories[i - 1];
        group += starts;
        // Categories A, A, B with names x, y, z give "1|A|x", "||y" and "2|B|z".
        expected.append(starts ? QStringLiteral("%1|%2|%3").arg(group).arg(categories[i], names[i])
                               : QStringLiteral("||%1").arg(names[i]));
    }

    QStringList printed;
    int copyIndex = 0;
    for (int page = 0; page < prepared.PageCount(); ++page)
        for (TfrxRichTableView* part : Objects<TfrxRichTableView>(page, QStringLiteral("RichTable1"))) {
            // A part carries the values of all the records, not just of those it shows.
            ASSERT_EQ(part->CellValues().Count(), categories.size());
            // The stored values are drawn: the copies of this part in order.
            const QStringList texts = TextsOf(*part, *prepared.Page(page));
            for (; copyIndex < categories.size() && !texts.isEmpty(); ++copyIndex) {
                // GetText takes the column first: 0 is the group number, 1 the category and 2 the
                // name, all in row 0.
                const TCellValues& values = *part->CellValues().Items(copyIndex);
                printed.append(values.GetText(0, 0) + QLatin1Char('|') + values.GetText(1, 0) + QLatin1Char('|') +
                               values.GetText(2, 0));
            }
        }
    EXPECT_EQ(printed, expected);

    // Drawn: the line on top of a continued category is gone, except at the
    // top of a page column.
    const auto parts = Objects<TfrxRichTableView>(0, QStringLiteral("RichTable1"));
    ASSERT_FALSE(parts.isEmpty());
    TfrxRichTableView& part = *parts.first();
    const auto canvas = DrawPage(0);
    // The category column begins at 46.08 and is 152.67 wide, so the name column begins at 198.75.
    // The probes lie 80 further in, at 126 and 279 after rounding, away from the vertical lines;
    // numberX at 20 stays inside the first column.
    const int categoryX = part.PixelLeft() + Round(46.08 + 80);
    const int numberX = part.PixelLeft() + 20;
    const int nameX = part.PixelLeft() + Round(46.08 + 152.67 + 80);
    int continued = 0;
    for (int j = 1; j < 10 && j < categories.size(); ++j) {
        SCOPED_TRACE(j);
        // Copies are 58 high, so the line on top of copy 3 is at 174. Copy 0 is skipped because it
        // stands at the top of the page column, where the line stays even for a continued
        // category.
        const int y = part.PixelTop() + 58 * j;
        const bool starts = categories[j] != categories[j - 1];
        continued += !starts;
        EXPECT_EQ(canvas->Pixel(categoryX, y), starts ? clBlack : clWhite);
        EXPECT_EQ(canvas->Pixel(numberX, y), starts ? clBlack : clWhite);
        // Names are not merged, so their line is there for each copy.
        EXPECT_EQ(canvas->Pixel(nameX, y), clBlack);
    }
    // At least one continued category must be among the probed copies, or the white case would go
    // untested.
    EXPECT_GT(continued, 0);
}

} // namespace
