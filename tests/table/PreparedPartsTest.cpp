// The parts of a repeated table made by the report engine: they share the
// captured value sets instead of each holding a copy, a part that draws past
// them keeps its extra sets to itself, and a stored prepared report still
// carries every part's full value sets and draws the same when read back.

#include "TableTestSupport.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Filer.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/TextRecordingCanvas.h"
#include "host/base/Rounding.h"
#include "host/export/PdfExport.h"
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <numeric>
#include <set>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class tablePreparedParts : public TableFixture {
protected:
    tablePreparedParts()
    {
        table->SetName(QStringLiteral("Shared"));
        SetUpSplittingTable(*band, *table);
        On(QStringLiteral("GetData"), [this](QVariantList& p) { p[3] = QStringLiteral("№%1").arg(++captured); });
        table->SetOnGetCellData(QStringLiteral("GetData"));
    }

    // The table parts on one page, valid while that page is kept (a
    // prepared report keeps only the pages asked for last).
    static QList<TfrxTableView*> PartsOn(const TfrxPreparedReport& prepared, int page)
    {
        QList<TfrxTableView*> parts;
        for (TfrxView* view : prepared.Page(page)->Views())
            if (auto* part = qobject_cast<TfrxTableView*>(view))
                parts.append(part);
        return parts;
    }
    QList<TfrxTableView*> Parts(const TfrxPreparedReport& prepared) const
    {
        QList<TfrxTableView*> parts;
        for (int page = 0; page < prepared.PageCount(); ++page)
            parts += PartsOn(prepared, page);
        return parts;
    }

    static QImage Drawn(const TfrxPreparedReport& prepared, int page)
    {
        const QSize size = prepared.PagePixelSize(page, 1.0);
        TImageCanvas canvas(size.width(), size.height());
        prepared.DrawPage(page, canvas, 1.0, 0, 0);
        return canvas.Image();
    }

    // The texts a page draws, each with its baseline origin.
    static QStringList DrawnTexts(const TfrxPreparedReport& prepared, int page)
    {
        const QSize size = prepared.PagePixelSize(page, 1.0);
        TTextRecordingCanvas canvas(size.width(), size.height());
        prepared.DrawPage(page, canvas, 1.0, 0, 0);
        QStringList texts;
        for (const TRecordedText& text : canvas.TakeTexts())
            texts.append(QStringLiteral("%1,%2 %3").arg(text.position.x()).arg(text.position.y()).arg(text.text));
        return texts;
    }
    // Every page's texts, the pages drawn from the last to the first.
    static std::vector<QStringList> DrawnLastPageFirst(const TfrxPreparedReport& prepared)
    {
        std::vector<QStringList> pages(std::size_t(prepared.PageCount()));
        for (int page = prepared.PageCount() - 1; page >= 0; --page)
            pages[std::size_t(page)] = DrawnTexts(prepared, page);
        return pages;
    }

    int captured = 0;
};

// A stream of defined properties without the named integer property.
QByteArray WithoutInteger(QByteArray bytes, const char* name)
{
    const QByteArray entry = char(qstrlen(name)) + QByteArray(name);
    const qsizetype at = bytes.indexOf(entry);
    if (at < 0)
        return bytes;
    const QByteArray value = bytes.mid(at + entry.size());
    TReader reader(value);
    reader.ReadInteger();
    bytes.remove(at, entry.size() + reader.Position());
    return bytes;
}

// The record numbers among drawn texts, in the order drawn.
std::vector<int> RecordNumbers(const QString& texts)
{
    std::vector<int> numbers;
    static const QRegularExpression number(QStringLiteral("№(\\d+)"));
    for (auto match = number.globalMatch(texts); match.hasNext();)
        numbers.push_back(match.next().captured(1).toInt());
    return numbers;
}

// The engine prepares a copy of the report: the table in the designer keeps
// no captured texts, part number or print height from a preview.
TEST_F(tablePreparedParts, TheDesignTableKeepsNothingOfAPreparation)
{
    report->SetDesigning(true);
    const double height = table->Height();
    const int part = table->CurrentPart();
    const auto prepared = PrepareReport(*report);
    ASSERT_GE(Parts(*prepared).size(), 3);
    EXPECT_EQ(captured, 50);
    EXPECT_EQ(table->CellValues().Count(), 0);
    EXPECT_EQ(table->CurrentPart(), part);
    EXPECT_EQ(table->Height(), height);
    EXPECT_TRUE(report->IsDesigning());
    EXPECT_TRUE(table->IsDesigning());
    // Drawn in the designer it asks for no captured text.
    TTextRecordingCanvas canvas(800, 600);
    table->DrawView(&canvas, 1, 1, 0, 0);
    for (const TRecordedText& text : canvas.TakeTexts())
        EXPECT_FALSE(text.text.startsWith(QStringLiteral("№"))) << text.text.toStdString();
}

TEST_F(tablePreparedParts, PartsShareTheCapturedSetsAndFilesStillCarryThemAll)
{
    const auto prepared = PrepareReport(*report);
    const QList<TfrxTableView*> parts = Parts(*prepared);
    ASSERT_GE(parts.size(), 3);
    EXPECT_EQ(captured, 50);
    for (TfrxTableView* part : parts) {
        ASSERT_EQ(part->CellValues().Count(), 50);
        for (int i : {0, 49})
            EXPECT_TRUE(part->CellValues().SharesItem(parts.first()->CellValues(), i)) << part->CurrentPart();
    }
    EXPECT_EQ(parts.last()->CellValues().Items(49)->GetText(0, 0), QStringLiteral("№50"));

    std::vector<QImage> before;
    for (int page = 0; page < prepared->PageCount(); ++page)
        before.push_back(Drawn(*prepared, page));

    // Every part writes all fifty sets to the file, and the file read back
    // draws the same pages and writes the same bytes.
    const QByteArray xml = prepared->SaveToXml();
    for (TfrxTableView* part : parts) {
        const QByteArray defined = WriteDefinedProperties(*part);
        EXPECT_TRUE(defined.contains("CellValues"));
        EXPECT_TRUE(xml.contains(defined.toHex().toUpper())) << part->CurrentPart();
    }
    TfrxPreparedReport loaded;
    loaded.LoadFromXml(xml);
    ASSERT_EQ(loaded.PageCount(), prepared->PageCount());
    const QList<TfrxTableView*> loadedParts = Parts(loaded);
    ASSERT_EQ(loadedParts.size(), parts.size());
    for (TfrxTableView* part : loadedParts) {
        EXPECT_EQ(part->CellValues().Count(), 50);
        EXPECT_TRUE(part->CellValues().SharesItem(loadedParts.first()->CellValues(), 49))
            << "parts read back share their equal sets again";
    }
    for (int page = 0; page < loaded.PageCount(); ++page)
        EXPECT_EQ(Drawn(loaded, page), before[size_t(page)]) << "page " << page;
    EXPECT_EQ(loaded.SaveToXml(), xml);
}

TEST_F(tablePreparedParts, APartThatDrawsPastTheCapturedSetsKeepsItsExtraSetsToItself)
{
    table->RepeatMode()->SetRecordCount(3);
    table->RepeatMode()->SetTableColumnCount(1);
    const auto prepared = PrepareReport(*report);
    const QList<TfrxTableView*> parts = Parts(*prepared);
    ASSERT_EQ(parts.size(), 1);
    // One stored part, and a second copy of it as another part would be.
    TfrxTableView* part = parts.first();
    auto* twin = new TfrxTableView(prepared->Page(0));
    part->CellValues().ShareWith(twin->CellValues());
    // Without a data set a part draws all its page rows: more than three.
    part->RepeatMode()->SetTableRowCount(5);
    TImageCanvas canvas(800, 1200);
    part->DrawView(&canvas, 1, 1, 0, 0);
    EXPECT_EQ(part->CellValues().Count(), 5);
    EXPECT_EQ(twin->CellValues().Count(), 3);
    EXPECT_TRUE(part->CellValues().SharesItem(twin->CellValues(), 2));
}

TEST_F(tablePreparedParts, CopiesTallerThanAPageOrWithoutHeightEndThePreparation)
{
    // A copy taller than the printable page never fits; a table without
    // height needs none.  Neither may keep the engine splitting for ever.
    struct Case { double height, verticalOffset; };
    for (const Case& c : {Case{2000, 0}, Case{0, 0}, Case{0, 10}, Case{20, -20}}) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.verticalOffset);
        table->SetHeight(c.height);
        table->Rows().SetSize(0, c.height > 0 ? c.height : 1);
        table->RepeatMode()->SetVerticalOffset(c.verticalOffset);
        const auto prepared = PrepareReport(*report);
        EXPECT_GE(prepared->PageCount(), 1);
        EXPECT_LE(prepared->PageCount(), 60);
        for (int page = 0; page < prepared->PageCount(); ++page)
            Drawn(*prepared, page);
    }
}

// Each split part of a repeated table draws the page rows of copies its
// height holds, inside the page's printable area, and the next part goes on
// with the next copy: every record is drawn once, whatever the rounding of
// the part's height against the step of the copies.
TEST_F(tablePreparedParts, EachPartDrawsTheRowsItHoldsAndTheNextGoesOnFromThere)
{
    // The printable height of the page (1046.9) is no whole number of
    // steps; in each case the space left below the last whole step is less
    // than a copy.  The steps are whole pixels, so the copies do not drift
    // from where the steps put them.
    struct Case {
        const char* name;
        TTableRepeatDirection direction;
        double copyHeight, verticalOffset;
        int records; // 0: 80 copies without a data set
    };
    const Case cases[] = {
        {"across, gaps", rdHorizontal, 40, 20, 150},
        {"across, fractional copy", rdHorizontal, 33.5, 6.5, 120},
        {"across, no gaps", rdHorizontal, 45, 0, 100},
        {"across, without data", rdHorizontal, 40, 20, 0},
        {"down, fractional copy", rdVertical, 40.5, 9.5, 200},
    };
    struct Copy {
        int index, part, top, bottom, partBottom;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->SetName(QStringLiteral("Across%1").arg(c.name));
        table->SetBounds(0, 0, 200, c.copyHeight);
        table->Rows().SetSize(0, c.copyHeight);
        table->RepeatMode()->SetDirection(c.direction);
        table->RepeatMode()->SetTableColumnCount(3);
        table->RepeatMode()->SetVerticalOffset(c.verticalOffset);
        table->RepeatMode()->SetRecordCount(c.records > 0 ? 0 : 80);
        std::unique_ptr<TRecords> records;
        if (c.records > 0) {
            records = std::make_unique<TRecords>(c.records);
            report->AddDataSet(records.get());
            table->SetDataSetName(QStringLiteral("Records"));
        }
        std::vector<Copy> copies;
        On(QStringLiteral("DrawCell"), [&](QVariantList& p) {
            auto* part = qobject_cast<TfrxTableView*>(p[0].value<QObject*>());
            copies.push_back({part->TableIndex(), part->PartIndex(), p[5].toInt(), p[7].toInt() - 1,
                              part->PixelBottom()});
        });
        table->SetOnDrawCell(QStringLiteral("DrawCell"));
        const auto prepared = PrepareReport(*report);
        ASSERT_GE(prepared->PageCount(), 2);

        std::vector<int> perPart;
        for (int page = 0; page < prepared->PageCount(); ++page) {
            SCOPED_TRACE(page);
            copies.clear();
            Drawn(*prepared, page);
            const TfrxPreparedPage* drawn = prepared->Page(page);
            const int printableTop = Round(drawn->OriginY());
            const int printableBottom = Round(drawn->OriginY() + drawn->PrintableHeight());
            std::set<int> rowTops;
            for (const Copy& copy : copies) {
                EXPECT_GE(copy.top, printableTop) << "copy " << copy.index;
                EXPECT_LE(copy.bottom, copy.partBottom) << "copy " << copy.index;
                EXPECT_LE(copy.bottom, printableBottom) << "copy " << copy.index;
                if (perPart.size() <= std::size_t(copy.part))
                    perPart.resize(std::size_t(copy.part) + 1);
                ++perPart[std::size_t(copy.part)];
                rowTops.insert(copy.top);
            }
            // Whole page rows of three copies, in copy order, each page's
            // part going on where the part before stopped.
            if (page < prepared->PageCount() - 1) {
                EXPECT_EQ(int(copies.size()), 3 * int(rowTops.size()));
            }
            for (std::size_t i = 1; i < copies.size(); ++i)
                EXPECT_EQ(copies[i].index, copies[i - 1].index + 1);
            if (!copies.empty() && page > 0) {
                EXPECT_EQ(copies.front().index, std::accumulate(perPart.begin(), perPart.end() - 1, 0));
            }
        }
        const int drawnCopies = std::accumulate(perPart.begin(), perPart.end(), 0);
        // Without a data set the last page row is drawn whole.
        EXPECT_EQ(drawnCopies, c.records > 0 ? c.records : 81);
        EXPECT_EQ(int(perPart.size()), prepared->PageCount()) << "one part per page";
        if (records)
            report->RemoveDataSet(records.get());
        table->SetDataSetName(QString());
    }
}

// A table repeated over many records keeps its captured sets out of memory:
// every copy is still drawn once, in order, with its own text, from the
// prepared pages and from a stored prepared report read back.
TEST_F(tablePreparedParts, ManyCopiesAreDrawnOnceEachFromSetsKeptOutOfMemory)
{
    const int count = TCellValuesList::kSetsKeptInMemory + 150;
    table->SetBounds(0, 0, 200, 20);
    table->Rows().SetSize(0, 20);
    table->RepeatMode()->SetRecordCount(count);
    const auto prepared = PrepareReport(*report);
    ASSERT_GE(Parts(*prepared).size(), 2);
    EXPECT_EQ(captured, count);
    // Pages are read back a few at a time and dropped again: the two parts
    // compared come from two pages asked for one after the other.
    TfrxTableView* first = PartsOn(*prepared, 0).first();
    TfrxTableView* last = PartsOn(*prepared, prepared->PageCount() - 1).last();
    EXPECT_TRUE(first->CellValues().Spilled());
    EXPECT_TRUE(last->CellValues().SharesItem(first->CellValues(), count - 1));

    const auto drawnTexts = [](const TfrxPreparedReport& pages) {
        QStringList texts;
        for (int page = 0; page < pages.PageCount(); ++page) {
            const QSize size = pages.PagePixelSize(page, 1.0);
            TTextRecordingCanvas canvas(size.width(), size.height());
            pages.DrawPage(page, canvas, 1.0, 0, 0);
            for (const TRecordedText& text : canvas.TakeTexts())
                if (text.text.startsWith(QStringLiteral("№")))
                    texts.append(text.text);
        }
        return texts;
    };
    QStringList expected;
    for (int i = 1; i <= count; ++i)
        expected.append(QStringLiteral("№%1").arg(i));
    EXPECT_EQ(drawnTexts(*prepared), expected);

    TfrxPreparedReport loaded;
    loaded.LoadFromXml(prepared->SaveToXml());
    EXPECT_EQ(drawnTexts(loaded), expected) << "the stored parts carry every set";
}

// A part of a repeated table shows its own copies whatever order the pages
// are drawn in: the preview going straight to a page, a page range printed
// or exported, a stored prepared report read back.
TEST_F(tablePreparedParts, EveryPageShowsItsOwnCopiesWhateverOrderThePagesAreDrawnIn)
{
    enum Events { kNone, kFewerRowsOnOddParts, kOddPartsAcross };
    struct Case {
        const char* name;
        TTableRepeatDirection direction;
        int tableColumns, tableRows; // 0: from the page width, from the part's height
        double width;
        Events events;
        bool everyRecord; // the layout draws every record
    };
    const Case cases[] = {
        {"down, two page columns", rdVertical, 2, 0, 200, kNone, true},
        {"across, three a page row", rdHorizontal, 3, 0, 200, kNone, true},
        {"down, page columns from the page width", rdVertical, 0, 0, 150, kNone, true},
        {"down, fixed page rows", rdVertical, 2, 3, 200, kNone, false},
        {"down, page rows from the page event", rdVertical, 2, 0, 200, kFewerRowsOnOddParts, false},
        {"layout from the page event", rdVertical, 2, 0, 200, kOddPartsAcross, false},
    };
    On(QStringLiteral("Rows"), [](QVariantList& p) { p[3] = p[3].toInt() - p[1].toInt() % 2; });
    On(QStringLiteral("Layout"), [](QVariantList& p) {
        if (p[1].toInt() % 2)
            p[2] = int(rdHorizontal);
    });
    TRecords records(90);
    report->AddDataSet(&records);
    table->SetDataSetName(QStringLiteral("Records"));
    table->RepeatMode()->SetRecordCount(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of its own: no counts of an earlier case's drawing.
        table->SetName(QStringLiteral("Order%1").arg(&c - cases));
        table->SetWidth(c.width);
        table->Columns().SetSize(0, c.width);
        table->RepeatMode()->SetDirection(c.direction);
        table->RepeatMode()->SetTableColumnCount(c.tableColumns);
        table->RepeatMode()->SetTableRowCount(c.tableRows);
        table->SetOnGetPageRowCount(c.events == kFewerRowsOnOddParts ? QStringLiteral("Rows") : QString());
        table->SetOnGetPageLayout(c.events == kOddPartsAcross ? QStringLiteral("Layout") : QString());
        captured = 0;
        const auto prepared = PrepareReport(*report);
        ASSERT_GE(prepared->PageCount(), 3);
        const QByteArray xml = prepared->SaveToXml();

        // Read back and drawn before anything else is.
        TfrxPreparedReport loaded;
        loaded.LoadFromXml(xml);
        const std::vector<QStringList> loadedPages = DrawnLastPageFirst(loaded);
        const std::vector<QStringList> lastFirst = DrawnLastPageFirst(*prepared);
        std::vector<int> numbers;
        for (int page = 0; page < prepared->PageCount(); ++page) {
            SCOPED_TRACE(page);
            const QStringList inOrder = DrawnTexts(*prepared, page);
            const std::vector<int> onPage = RecordNumbers(inOrder.join(QLatin1Char(' ')));
            EXPECT_FALSE(onPage.empty());
            numbers.insert(numbers.end(), onPage.begin(), onPage.end());
            EXPECT_EQ(lastFirst[std::size_t(page)], inOrder);
            EXPECT_EQ(loadedPages[std::size_t(page)], inOrder);
        }
        // In order every copy drawn is the next record.
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            ASSERT_EQ(numbers[i], int(i) + 1);
        }
        if (c.everyRecord) {
            EXPECT_EQ(int(numbers.size()), records.RecordCount());
        }
    }
    report->RemoveDataSet(&records);
}

// A part stored without its copy range (a prepared report written before
// parts kept one) starts after the copies the parts drawn before it drew.
TEST_F(tablePreparedParts, PartsStoredWithoutTheirRangeGoOnFromThePartsDrawnBefore)
{
    table->SetName(QStringLiteral("Unranged"));
    const auto prepared = PrepareReport(*report);
    ASSERT_GE(prepared->PageCount(), 3);
    QByteArray xml = prepared->SaveToXml();
    int stripped = 0;
    for (TfrxTableView* part : Parts(*prepared)) {
        const QByteArray defined = WriteDefinedProperties(*part);
        const QByteArray old = WithoutInteger(WithoutInteger(defined, "FirstCopy"), "CopyCount");
        ASSERT_EQ(old.size(), defined.size() - 2 * 12) << "two names of 9 letters, two small integers";
        ASSERT_TRUE(xml.contains(defined.toHex().toUpper()));
        xml.replace(defined.toHex().toUpper(), old.toHex().toUpper());
        ++stripped;
    }
    TfrxPreparedReport loaded;
    loaded.LoadFromXml(xml);
    for (TfrxTableView* part : Parts(loaded)) {
        EXPECT_FALSE(part->HasCopyRange());
    }
    std::vector<int> numbers;
    for (int page = 0; page < loaded.PageCount(); ++page) {
        const std::vector<int> onPage = RecordNumbers(DrawnTexts(loaded, page).join(QLatin1Char(' ')));
        numbers.insert(numbers.end(), onPage.begin(), onPage.end());
    }
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(stripped, int(Parts(*prepared).size()));
}

// An exported page range draws only its pages: the last page alone shows
// the records it shows in the preview.
TEST_F(tablePreparedParts, APageRangeExportedShowsThePagesOwnRecords)
{
    table->SetName(QStringLiteral("Exported"));
    const auto prepared = PrepareReport(*report);
    const int last = prepared->PageCount() - 1;
    ASSERT_GE(last, 2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("last.pdf"));
    ExportToPdf(*prepared, pdf, {}, last, last);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    ASSERT_EQ(pdftotext.exitCode(), 0);
    std::vector<int> exported = RecordNumbers(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    std::vector<int> shown = RecordNumbers(DrawnTexts(*prepared, last).join(QLatin1Char(' ')));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 50);
    std::sort(exported.begin(), exported.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(exported, shown);
}

} // namespace

namespace {

// A table on a later design page of another width lays out as many copies
// across as that page holds, while the report is prepared and when its
// pages are drawn afterwards.
TEST_F(tablePreparedParts, ATableOnAWiderLaterPageDrawsEveryRecordOnce)
{
    auto* wide = new TfrxReportPage(report.get());
    wide->SetName(QStringLiteral("Wide"));
    wide->SetDefaults();
    wide->SetOrientation(poLandscape);
    auto* title = new TfrxReportTitle(wide);
    title->SetName(QStringLiteral("WideTitle"));
    title->SetBounds(0, 0, 1000, 200);
    auto* across = new TfrxTableView(title);
    across->SetName(QStringLiteral("WideTable"));
    SetUpSplittingTable(*title, *across);
    across->RepeatMode()->SetTableColumnCount(0);
    across->SetOnGetCellData(QStringLiteral("GetData"));
    table->RepeatMode()->SetRecordCount(1);
    TRecords records(90);
    report->AddDataSet(&records);
    across->SetDataSetName(QStringLiteral("Records"));
    across->RepeatMode()->SetRecordCount(0);
    const auto prepared = PrepareReport(*report);
    report->RemoveDataSet(&records);
    ASSERT_GE(prepared->PageCount(), 3);
    std::vector<int> numbers;
    for (int page = 1; page < prepared->PageCount(); ++page) {
        const std::vector<int> onPage = RecordNumbers(DrawnTexts(*prepared, page).join(QLatin1Char(' ')));
        numbers.insert(numbers.end(), onPage.begin(), onPage.end());
    }
    std::vector<int> expected(90);
    std::iota(expected.begin(), expected.end(), 2); // after the one copy on the first page
    EXPECT_EQ(numbers, expected);
}

} // namespace
