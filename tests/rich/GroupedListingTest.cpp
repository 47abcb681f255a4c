// A formatted table as a grouped listing, prepared by the report engine:
// copies of their own heights split over pages (each copy drawn once,
// inside the page), a run of equal categories drawn as one cell over grown
// copies, the category again after a page break when asked for, a copy
// taller than a page, parts read back from a file; and the setting left off
// or ignored changing nothing.

#include "RichTableTestSupport.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Filer.h"
#include "host/core/ReportFile.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/ExportContent.h"
#include "host/export/TextRecordingCanvas.h"

#include <functional>
#include <map>

namespace {

constexpr double kUnitsPerMm = 96 / 25.4;

// A note of Words words.
QString Note(int words)
{
    QStringList note;
    for (int i = 0; i < words; ++i)
        note.append(QStringLiteral("word%1").arg(i % 10));
    return note.join(QLatin1Char(' '));
}

struct Listed {
    QString category;
    int words; // of the note
};

class richGroupedListing : public RichTableFixture {
protected:
    // Category (centred, merged automatically), name, and a note that wraps
    // and grows its row, on a 20-unit row; the title band holding the table
    // may split over pages.
    richGroupedListing()
    {
        band->SetBounds(0, 0, 718, 20);
        band->SetStretched(true);
        band->SetAllowSplit(true);
        table->SetBounds(0, 0, 500, 20);
        table->SetColumnCount(3);
        table->SetRowCount(1);
        for (int column = 0; column < 3; ++column)
            table->SetColumnWidth(column, column == 2 ? 300 : 100);
        table->SetRowHeight(0, 20);
        const auto set = [&](int column, const char* field) {
            TRichTableViewCell& cell = Cell(column, 0);
            cell.Text = QStringLiteral("<Fish.\"%1\">").arg(QLatin1String(field));
            cell.Expression = true;
        };
        set(0, "Category");
        set(1, "Name");
        set(2, "Notes");
        Cell(0, 0).AutoMerge = true;
        Cell(0, 0).HAlign = haCenter;
        Cell(0, 0).VAlign = vaCenter;
        Cell(2, 0).Expandable = true;
        Cell(2, 0).WordWrap = true;
        table->RepeatMode()->SetEnabled(true);
        table->RepeatMode()->SetTableColumnCount(1);
        table->SetDataSetName(QStringLiteral("Fish"));
        table->SetGroupedListing(true);
    }
    ~richGroupedListing() override
    {
        if (fish)
            report->RemoveDataSet(fish.get());
    }

    void List(const std::vector<Listed>& records)
    {
        std::vector<QStringList> rows;
        for (int i = 0; i < int(records.size()); ++i)
            rows.push_back({records[size_t(i)].category, QStringLiteral("N%1").arg(i),
                            Note(records[size_t(i)].words)});
        if (fish)
            report->RemoveDataSet(fish.get());
        fish = std::make_unique<TTextRecords>(
            QStringLiteral("Fish"),
            QStringList{QStringLiteral("Category"), QStringLiteral("Name"), QStringLiteral("Notes")},
            std::move(rows));
        report->AddDataSet(fish.get());
    }

    static QList<TfrxRichTableView*> Parts(const TfrxPreparedReport& prepared, int page)
    {
        QList<TfrxRichTableView*> parts;
        for (TfrxView* view : prepared.Page(page)->Views())
            if (auto* part = qobject_cast<TfrxRichTableView*>(view))
                parts.append(part);
        return parts;
    }

    // The texts each page draws, with their baselines, at one pixel a unit.
    static std::vector<std::vector<TRecordedText>> DrawnTexts(const TfrxPreparedReport& prepared)
    {
        std::vector<std::vector<TRecordedText>> pages;
        for (int page = 0; page < prepared.PageCount(); ++page) {
            const QSize size = prepared.PagePixelSize(page, 1.0);
            TTextRecordingCanvas canvas(size.width(), size.height());
            prepared.DrawPage(page, canvas, 1.0, 0, 0);
            pages.push_back(canvas.TakeTexts());
        }
        return pages;
    }

    // How often each text is drawn, over all pages.
    static std::map<QString, int> Counts(const std::vector<std::vector<TRecordedText>>& pages)
    {
        std::map<QString, int> counts;
        for (const auto& texts : pages)
            for (const TRecordedText& text : texts)
                ++counts[text.text];
        return counts;
    }

    double BodyBottom() const { return page->TopMargin() * kUnitsPerMm + page->PrintableHeight(); }

    std::unique_ptr<TTextRecords> fish;
};

// Notes of 1 to 60 words, categories in runs of three.
std::vector<Listed> VariedRecords(int count)
{
    std::vector<Listed> records;
    for (int i = 0; i < count; ++i)
        records.push_back({QStringLiteral("C%1").arg(i / 3), 1 + i * 37 % 60});
    return records;
}

} // namespace

TEST_F(richGroupedListing, CopiesOfTheirOwnHeightsSplitOverPagesEachDrawnOnceInsideThePage)
{
    const struct {
        const char* name;
        double verticalOffset;
        double tableTop; // where the listing starts on the first page
    } cases[] = {
        {"copies touching, from the top", 0, 0},
        {"gaps between copies", 6, 0},
        {"starting low on the first page", 0, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table->RepeatMode()->SetVerticalOffset(c.verticalOffset);
        band->SetHeight(c.tableTop + 20);
        table->SetTop(c.tableTop);
        List(VariedRecords(90));
        const auto prepared = PrepareReport(*report);
        ASSERT_GE(prepared->PageCount(), 3);

        // The parts hold consecutive copies, from the first to the last,
        // each copy in one part, and their copies fit in them.
        int next = 0;
        for (int p = 0; p < prepared->PageCount(); ++p)
            for (TfrxRichTableView* part : Parts(*prepared, p)) {
                SCOPED_TRACE(p);
                EXPECT_EQ(part->FirstCopy(), next);
                ASSERT_NE(part->CopyHeights(), nullptr);
                double height = 0;
                for (int i = 0; i < part->CopyCount(); ++i)
                    height += part->CopyHeights()->Height(part->FirstCopy() + i) + (i ? c.verticalOffset : 0);
                EXPECT_GT(part->CopyCount(), 0);
                EXPECT_LE(height, part->Height() + 1e-3);
                EXPECT_LE(part->Top() + part->Height(), page->PrintableHeight() + 1e-3);
                next += part->CopyCount();
            }
        EXPECT_EQ(next, 90);

        // Drawn: every name once, none below the page's printable area, and
        // the copies really differ in height.
        const auto pages = DrawnTexts(*prepared);
        const auto counts = Counts(pages);
        for (int i = 0; i < 90; ++i)
            EXPECT_EQ(counts.count(QStringLiteral("N%1").arg(i)) ? counts.at(QStringLiteral("N%1").arg(i)) : 0, 1)
                << i;
        for (const auto& texts : pages)
            for (const TRecordedText& text : texts)
                EXPECT_LE(text.position.y(), BodyBottom()) << text.text.toStdString();
        const TCopyHeights& heights = *Parts(*prepared, 0).first()->CopyHeights();
        EXPECT_GT(heights.Height(1), 3 * heights.Height(0));
    }
}

TEST_F(richGroupedListing, ARunOfEqualCategoriesIsOneCellCentredOverItsGrownCopies)
{
    // A short copy, then two tall ones: centred in the first copy alone the
    // category would sit near the top.
    List({{"Reef", 1}, {"Reef", 50}, {"Reef", 50}, {"Sand", 1}});
    const auto prepared = PrepareReport(*report);
    ASSERT_EQ(prepared->PageCount(), 1);
    const TCopyHeights& heights = *Parts(*prepared, 0).first()->CopyHeights();
    const double runHeight = heights.Height(0) + heights.Height(1) + heights.Height(2);
    ASSERT_GT(runHeight, 5 * heights.Height(0));
    const auto pages = DrawnTexts(*prepared);
    const auto counts = Counts(pages);
    EXPECT_EQ(counts.at(QStringLiteral("Reef")), 1);
    EXPECT_EQ(counts.at(QStringLiteral("Sand")), 1);

    const double top = page->TopMargin() * kUnitsPerMm;
    std::map<QString, int> baseline;
    for (const TRecordedText& text : pages[0])
        baseline[text.text] = text.position.y();
    EXPECT_NEAR(baseline.at(QStringLiteral("Reef")), top + runHeight / 2, 12);
    // The next run starts below the merged one, in its own copy.
    EXPECT_GT(baseline.at(QStringLiteral("Sand")), top + runHeight);
    EXPECT_LT(baseline.at(QStringLiteral("Sand")), top + runHeight + heights.Height(3) + 2);
}

TEST_F(richGroupedListing, ExportsGetThePagesCopiesAsOneGridEachRunOneCell)
{
    List({{"Reef", 1}, {"Reef", 50}, {"Reef", 50}, {"Sand", 1}});
    const auto prepared = PrepareReport(*report);
    ASSERT_EQ(prepared->PageCount(), 1);
    std::vector<TExportGrid> grids;
    ForEachExportPage(*prepared, TExportWalk(), [&](const TExportPage& page) {
        for (const TExportObject& object : page.objects)
            if (const auto* own = std::get_if<std::vector<TExportGrid>>(&object.content))
                grids.insert(grids.end(), own->begin(), own->end());
    });
    ASSERT_EQ(grids.size(), 1u);
    const TExportGrid& grid = grids.front();
    ASSERT_EQ(grid.rowHeights.size(), 4u);
    const auto cellAt = [&](int column, int row) -> const TGridCell* {
        for (const TGridCell& cell : grid.cells)
            if (cell.column == column && cell.row == row)
                return &cell;
        return nullptr;
    };
    const auto line = [&](int column, int row) {
        return std::any_of(grid.segments.begin(), grid.segments.end(), [&](const TGridSegment& s) {
            return !s.vertical && s.column == column && s.row == row;
        });
    };
    ASSERT_NE(cellAt(0, 0), nullptr);
    EXPECT_EQ(cellAt(0, 0)->text, QStringLiteral("Reef"));
    EXPECT_EQ(cellAt(0, 0)->rowSpan, 3);
    EXPECT_EQ(cellAt(0, 1), nullptr);
    EXPECT_EQ(cellAt(0, 2), nullptr);
    ASSERT_NE(cellAt(0, 3), nullptr);
    EXPECT_EQ(cellAt(0, 3)->text, QStringLiteral("Sand"));
    EXPECT_EQ(cellAt(0, 3)->rowSpan, 1);
    for (int row = 0; row <= 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(line(0, row), row == 0 || row >= 3) << "inside the run no line";
        EXPECT_TRUE(line(1, row));
        ASSERT_NE(cellAt(1, std::min(row, 3)), nullptr);
    }
    EXPECT_EQ(cellAt(1, 2)->text, QStringLiteral("N2"));
}

TEST_F(richGroupedListing, ARunGoingOnAfterAPageBreakShowsItsValueAgainOnlyWhenAsked)
{
    std::vector<Listed> records(60, Listed{QStringLiteral("Long run"), 30});
    records.push_back({QStringLiteral("Last"), 1});
    const struct {
        bool repeat;
        int pagesShowingIt; // of the pages the run reaches
    } cases[] = {{false, 1}, {true, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat);
        table->SetRepeatGroupValue(c.repeat);
        List(records);
        const auto prepared = PrepareReport(*report);
        ASSERT_GE(prepared->PageCount(), 2);
        const auto pages = DrawnTexts(*prepared);
        int showing = 0;
        for (const auto& texts : pages) {
            int onPage = 0;
            for (const TRecordedText& text : texts)
                onPage += text.text == QLatin1String("Long run");
            EXPECT_LE(onPage, 1);
            showing += onPage;
        }
        // Repeated: once on every page the run reaches (all of them).
        EXPECT_EQ(showing, c.pagesShowingIt < 0 ? int(pages.size()) : c.pagesShowingIt);
        EXPECT_EQ(Counts(pages).at(QStringLiteral("Last")), 1);
    }
}

TEST_F(richGroupedListing, ACopyTallerThanAPageGetsAPageOfItsOwnAndTheListingGoesOn)
{
    for (const double tableTop : {0.0, 500.0}) {
        SCOPED_TRACE(tableTop);
        band->SetHeight(tableTop + 20);
        table->SetTop(tableTop);
        List({{"A", 5}, {"A", 2000}, {"B", 5}, {"B", 5}});
        const auto prepared = PrepareReport(*report);
        const auto pages = DrawnTexts(*prepared);
        const auto counts = Counts(pages);
        for (const char* name : {"N0", "N1", "N2", "N3"})
            EXPECT_EQ(counts.count(QLatin1String(name)) ? counts.at(QLatin1String(name)) : 0, 1) << name;
        // The tall copy has a part of its own, cut at the page's bottom.
        bool alone = false;
        for (int p = 0; p < prepared->PageCount(); ++p)
            for (TfrxRichTableView* part : Parts(*prepared, p))
                if (part->FirstCopy() == 1) {
                    alone = part->CopyCount() == 1;
                    EXPECT_LE(part->Top() + part->Height(), page->PrintableHeight() + 1e-3);
                }
        EXPECT_TRUE(alone);
        // Nothing is painted below the printable area, the cut copy's lines
        // and text included.
        for (int p = 0; p < prepared->PageCount(); ++p) {
            const QSize size = prepared->PagePixelSize(p, 1.0);
            TImageCanvas canvas(size.width(), size.height());
            prepared->DrawPage(p, canvas, 1.0, 0, 0);
            int painted = 0;
            for (int y = int(BodyBottom()) + 2; y < size.height(); y += 3)
                for (int x = 0; x < size.width(); x += 3)
                    painted += canvas.Pixel(x, y) != clWhite;
            EXPECT_EQ(painted, 0) << "page " << p;
        }
    }
}

// Where a copy fits nowhere, the split after one that took nothing takes
// it anyway (cut), so the listing cannot move it on for ever.
TEST_F(richGroupedListing, AfterASplitThatTookNothingTheNextTakesTheCopy)
{
    List(VariedRecords(6));
    table->PrepareForPrint();
    table->FetchData();
    table->CalcHeight();
    table->SetHeight(1);
    table->SplitPart();
    EXPECT_EQ(table->CopyCount(), 0);
    table->SplitPart();
    EXPECT_EQ(table->FirstCopy(), 0);
    EXPECT_EQ(table->CopyCount(), 1);
    table->SplitPart();
    EXPECT_EQ(table->FirstCopy(), 1);
    EXPECT_EQ(table->CopyCount(), 0);
}

TEST_F(richGroupedListing, PartsReadBackFromAFileDrawTheSameCopies)
{
    List(VariedRecords(40));
    const auto prepared = PrepareReport(*report);
    ASSERT_GE(prepared->PageCount(), 2);
    const QByteArray stored = prepared->SaveToXml();
    EXPECT_TRUE(stored.contains("FirstCopy") || stored.contains("PropData"));
    TfrxPreparedReport loaded;
    loaded.LoadFromXml(stored);
    ASSERT_EQ(loaded.PageCount(), prepared->PageCount());
    for (int p = 0; p < loaded.PageCount(); ++p) {
        const auto before = Parts(*prepared, p);
        const auto after = Parts(loaded, p);
        ASSERT_EQ(before.size(), after.size());
        for (int i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i]->FirstCopy(), before[i]->FirstCopy());
            EXPECT_EQ(after[i]->CopyCount(), before[i]->CopyCount());
        }
    }
    const auto drawn = DrawnTexts(*prepared);
    const auto again = DrawnTexts(loaded);
    ASSERT_EQ(drawn.size(), again.size());
    for (size_t p = 0; p < drawn.size(); ++p) {
        ASSERT_EQ(drawn[p].size(), again[p].size()) << p;
        for (size_t i = 0; i < drawn[p].size(); ++i) {
            EXPECT_EQ(again[p][i].text, drawn[p][i].text);
            EXPECT_EQ(again[p][i].position, drawn[p][i].position);
        }
    }
}

TEST_F(richGroupedListing, OffOrIgnoredTheCopiesKeepTheDesignHeight)
{
    List(VariedRecords(12));
    const struct {
        const char* name;
        std::function<void(TfrxRichTableView&)> setUp;
    } cases[] = {
        {"left off", [](TfrxRichTableView& t) { t.SetGroupedListing(false); }},
        {"copies across the page", [](TfrxRichTableView& t) { t.RepeatMode()->SetTableColumnCount(2); }},
        {"as many across as fit", [](TfrxRichTableView& t) { t.RepeatMode()->SetTableColumnCount(0); }},
        {"horizontal", [](TfrxRichTableView& t) { t.RepeatMode()->SetDirection(rdHorizontal); }},
        {"page rows fixed", [](TfrxRichTableView& t) { t.RepeatMode()->SetTableRowCount(4); }},
        {"page row count handler", [](TfrxRichTableView& t) { t.SetOnGetPageRowCount(QStringLiteral("Rows")); }},
        {"page layout handler", [](TfrxRichTableView& t) { t.SetOnGetPageLayout(QStringLiteral("Layout")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* copy = new TfrxRichTableView(band);
        copy->Assign(table);
        copy->SetName(QStringLiteral("Copy"));
        copy->SetBounds(0, 0, 500, 20);
        c.setUp(*copy);
        EXPECT_FALSE(copy->GroupedListingApplies());
        copy->PrepareForPrint();
        copy->FetchData();
        EXPECT_DOUBLE_EQ(copy->CalcHeight(), copy->PartsHeight(copy->PartRowCount()));
        // A split keeps whole design-height copies; its range starts at the
        // first copy as any split part's does.
        copy->SetHeight(65);
        EXPECT_DOUBLE_EQ(copy->SplitPart(), 5);
        EXPECT_TRUE(copy->HasCopyRange());
        EXPECT_EQ(copy->FirstCopy(), 0);
        delete copy;
    }
    // Applied, the same records need far more than their design height.
    table->PrepareForPrint();
    table->FetchData();
    EXPECT_GT(table->CalcHeight(), 3 * table->PartsHeight(table->PartRowCount()));
}

TEST_F(richGroupedListing, TheSettingsAreStoredOnlyWhenSet)
{
    table->SetGroupedListing(false);
    EXPECT_FALSE(SaveReportToXml(*report).contains("GroupedListing"));
    EXPECT_FALSE(SaveReportToXml(*report).contains("RepeatGroupValue"));
    table->SetGroupedListing(true);
    table->SetRepeatGroupValue(true);
    TfrxReport loaded;
    LoadReportFromXml(loaded, SaveReportToXml(*report));
    auto* read = qobject_cast<TfrxRichTableView*>(loaded.FindObject(QStringLiteral("RichTable1")));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GroupedListing());
    EXPECT_TRUE(read->RepeatGroupValue());
}

// A category cell below the copy's first row does not meet the same cell of
// the next copy: its value stays in its own copy, as without the setting.
TEST_F(richGroupedListing, AMergedCellLowerInTheCopyKeepsItsValueInItsOwnCopy)
{
    table->SetRowCount(2);
    table->SetRowHeight(1, 20);
    Cell(0, 1).Text = Cell(0, 0).Text;
    Cell(0, 1).Expression = true;
    Cell(0, 1).AutoMerge = true;
    Cell(0, 1).VAlign = vaCenter;
    Cell(0, 0).AutoMerge = false;
    Cell(0, 0).Text = QStringLiteral("<Fish.\"Name\">");
    List({{"Reef", 1}, {"Reef", 50}, {"Reef", 50}});
    const auto prepared = PrepareReport(*report);
    const TCopyHeights& heights = *Parts(*prepared, 0).first()->CopyHeights();
    const auto pages = DrawnTexts(*prepared);
    int shown = 0;
    for (const TRecordedText& text : pages[0])
        if (text.text == QLatin1String("Reef")) {
            ++shown;
            EXPECT_LT(text.position.y(), page->TopMargin() * kUnitsPerMm + heights.Height(0));
        }
    EXPECT_EQ(shown, 1);
}

// A stored part names its copies; a file that names a negative first copy
// or count is refused, and a range past the captured copies draws nothing.
TEST_F(richGroupedListing, AStoredCopyRangeIsCheckedWhenReadAndDrawn)
{
    List(VariedRecords(6));
    table->PrepareForPrint();
    table->FetchData();
    table->CalcHeight();
    table->SetHeight(60);
    table->SplitPart();
    const QByteArray stored = WriteDefinedProperties(*table);
    ASSERT_TRUE(DefinedNames(stored).contains(QStringLiteral("FirstCopy")));
    ASSERT_TRUE(DefinedNames(stored).contains(QStringLiteral("CopyCount")));
    for (const char* name : {"FirstCopy", "CopyCount"}) {
        SCOPED_TRACE(name);
        QByteArray bad;
        TWriter writer(bad);
        writer.WritePropName(QLatin1String(name));
        writer.WriteInteger(-3);
        writer.WritePropName(QString());
        TfrxRichTableView part;
        EXPECT_THROW(ReadDefinedProperties(part, bad), EReadError);
    }
    // The part draws its own copies; with a range beyond its six copies it
    // draws none.
    const auto names = [&] {
        TTextRecordingCanvas canvas(800, 600);
        table->DrawView(&canvas, 1, 1, 0, 0);
        QStringList drawn;
        for (const TRecordedText& text : canvas.TakeTexts())
            if (text.text.startsWith(QLatin1Char('N')))
                drawn.append(text.text);
        return drawn;
    };
    EXPECT_EQ(names().value(0), QStringLiteral("N0"));
    QByteArray far;
    TWriter writer(far);
    writer.WritePropName(QStringLiteral("FirstCopy"));
    writer.WriteInteger(1000);
    writer.WritePropName(QString());
    ReadDefinedProperties(*table, far);
    EXPECT_EQ(table->FirstCopy(), 1000);
    EXPECT_TRUE(names().isEmpty());
}

namespace {

// A repeated formatted table shows the same picture on every page whatever
// order the pages are drawn in (the preview going straight to a page, a
// page range printed or exported): its copies, the top lines of values
// continuing a merged run, a run carried over a page break, group numbers.
TEST_F(richGroupedListing, EveryPageIsTheSamePictureWhateverOrderThePagesAreDrawnIn)
{
    const struct {
        const char* name;
        bool grouped, repeatValue;
        int pageColumns;
    } cases[] = {
        {"grouped listing", true, false, 1},
        {"grouped listing, the value again after a break", true, true, 1},
        {"merged values, one page column", false, false, 1},
        {"merged values, two page columns", false, false, 2},
    };
    // A fourth column numbers the category groups.
    table->SetColumnCount(4);
    table->SetColumnWidth(3, 50);
    Cell(3, 0).Text = QStringLiteral("<COUNT,0>");
    Cell(3, 0).Expression = true;
    List(VariedRecords(200));
    const auto pictures = [](const TfrxPreparedReport& prepared, bool lastFirst) {
        std::vector<QImage> pages(std::size_t(prepared.PageCount()));
        for (int i = 0; i < prepared.PageCount(); ++i) {
            const int page = lastFirst ? prepared.PageCount() - 1 - i : i;
            const QSize size = prepared.PagePixelSize(page, 1.0);
            TImageCanvas canvas(size.width(), size.height());
            prepared.DrawPage(page, canvas, 1.0, 0, 0);
            pages[std::size_t(page)] = canvas.Image();
        }
        return pages;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of its own: nothing drawn for an earlier case counts.
        table->SetName(QStringLiteral("Pictured%1").arg(&c - cases));
        table->SetGroupedListing(c.grouped);
        table->SetRepeatGroupValue(c.repeatValue);
        table->RepeatMode()->SetTableColumnCount(c.pageColumns);
        table->SetColumnWidth(2, c.pageColumns == 1 ? 300 : 100);
        const auto prepared = PrepareReport(*report);
        ASSERT_GE(prepared->PageCount(), 2);
        const std::vector<QImage> lastFirst = pictures(*prepared, true);
        const std::vector<QImage> inOrder = pictures(*prepared, false);
        for (std::size_t page = 0; page < inOrder.size(); ++page)
            EXPECT_TRUE(lastFirst[page] == inOrder[page]) << "page " << page;
        // In order each name is drawn once, the group numbers up to the last.
        const auto counts = Counts(DrawnTexts(*prepared));
        for (const char* name : {"N0", "N100", "N199"})
            EXPECT_EQ(counts.count(QLatin1String(name)) ? counts.at(QLatin1String(name)) : 0, 1) << name;
        EXPECT_GE(counts.count(QStringLiteral("67")), 1u) << "the last group's number";
    }
}

} // namespace
