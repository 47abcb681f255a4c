// Exports of prepared reports: the file round trip of prepared pages, the
// text dump, PNG pages and a PDF whose text is read back with pdftotext.

#include "../engine/EngineTestSupport.h"
#include "../support/WriteFailures.h"
#include "host/data/DemoDataSets.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/PdfExport.h"
#include "host/export/PngExport.h"
#include "host/export/TextExport.h"
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets a new folder and a new report with one empty page. The two builders fill that
// report, and a test may change or drop it without touching the others.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeHost();
        RegisterEngineTestClasses();
        ASSERT_TRUE(dir.isValid());
    }

    // A footer with the page number, a title memo, a split object and rows of
    // lines: several pages of everything the exports draw.
    void BuildMixedReport(int rows)
    {
        auto* title = t.AddBand<TfrxReportTitle>(QStringLiteral("Title"), 0, 30);
        auto* caption = TestReport::AddMemo(title, QStringLiteral("Caption"), QStringLiteral("Каталог \"рыб\""));
        caption->SetColor(clYellow);
        auto* footer = t.AddBand<TfrxPageFooter>(QStringLiteral("Footer"), 900, 25);
        TestReport::AddMemo(footer, QStringLiteral("PageMemo"), QStringLiteral("Page [Page#] of [TotalPages#]"));
        auto* split = t.AddBand<TfrxMasterData>(QStringLiteral("SplitBand"), 40, 50);
        split->SetRowCount(1);
        split->SetStretched(true);
        split->SetAllowSplit(true);
        // The view needs 1500, more than a page can give: A4 is 1122.52 high, and less the title's
        // 30 and the footer's 25 at most 1067.52 remains, even without margins. So the object is
        // split in every report built here.
        TestReport::AddStepView(split, QStringLiteral("Steps"), 0, 1500, 100);
        auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Rows"), 100, 40);
        // These rows follow the split object, so the last of them end up on the last page.
        data->SetRowCount(rows);
        TestReport::AddMemo(data, QStringLiteral("RowMemo"), QStringLiteral("Row [Line#]"));
    }

    // Three pages, each with more lines of text than the one before, so each
    // page's image is larger than the last.
    void BuildGrowingReport()
    {
        for (int p = 0; p < 3; ++p) {
            TfrxReportPage* page = t.page;
            // The first page exists already; the others are made here with the report as owner and
            // the same default paper.
            if (p > 0) {
                page = new TfrxReportPage(t.report.get());
                page->SetName(QStringLiteral("Page%1").arg(p + 1));
                page->SetDefaults();
            }
            auto* band = new TfrxReportTitle(page);
            band->SetName(QStringLiteral("Title%1").arg(p + 1));
            band->SetBounds(0, 0, page->PrintableWidth(), 950);
            // Gives 5, 20 and 45 lines. The last of the 45 starts at 880 and ends at 900, inside
            // the band of 950, so each design page yields one prepared page.
            for (int line = 0; line < (p + 1) * (p + 1) * 5; ++line)
                TestReport::AddMemo(band, QStringLiteral("Line%1_%2").arg(p + 1).arg(line),
                                    QStringLiteral("Page %1, line %2: Съешь же ещё этих мягких булок").arg(p + 1).arg(line),
                                    line * 20, 20, 0, 600);
        }
    }

    // Exports go into the fixture's folder, which some tests list afterwards to see what was left
    // there.
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TestReport t;
};

TEST_F(ExportTest, PreparedReportSurvivesItsFileAndDrawsTheSame)
{
    BuildMixedReport(30);
    const auto prepared = PrepareReport(*t.report);
    // Fewer pages would mean that the split object or the rows did not run over a page, and the
    // comparison below would prove little.
    ASSERT_GE(prepared->PageCount(), 3);
    prepared->SaveToFile(Path(QStringLiteral("out.tbp")));
    // The report that made the pages is not needed to draw them again.
    t.report.reset();

    TfrxPreparedReport loaded;
    loaded.LoadFromFile(Path(QStringLiteral("out.tbp")));

    ASSERT_EQ(loaded.PageCount(), prepared->PageCount());
    // The text shows at a glance which object differs; the images compared below also catch
    // differences in colour, font and position.
    EXPECT_EQ(PreparedReportToText(loaded), PreparedReportToText(*prepared));
    for (int i = 0; i < loaded.PageCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RenderPageImage(loaded, i), RenderPageImage(*prepared, i));
        const auto views = loaded.Page(i)->Views();
        ASSERT_EQ(views.size(), prepared->Page(i)->Views().size());
        for (qsizetype v = 0; v < views.size(); ++v) {
            if (auto* part = qobject_cast<TStepView*>(views[v])) {
                // SplitHeights is neither drawn nor listed in the text, so a loss in the file
                // would show only here. The cast relies on both pages holding the same class at
                // the same position, which is why the sizes are asserted first.
                EXPECT_EQ(part->SplitHeights, static_cast<TStepView*>(prepared->Page(i)->Views()[v])->SplitHeights);
            }
        }
    }
}

// Every record's copy of an object that refers to its own part keeps that
// reference, in memory and after the file, though the page holds namesakes.
TEST_F(ExportTest, ReferencesInsideACopyStayInsideIt)
{
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Rows"), 0, 40);
    data->SetRowCount(3);
    // Needed height, step and band height are all 40, so the view fits its band and is not split:
    // three rows give three copies.
    auto* box = TestReport::AddStepView(data, QStringLiteral("Box"), 0, 40, 40);
    // Inner belongs to the box and not to the band. It is therefore not among the page's Views,
    // whose count below is 3 and not 6.
    auto* inner = new TfrxMemoView(box);
    inner->SetName(QStringLiteral("Inner"));
    box->SetBuddy(inner);

    const auto prepared = PrepareReport(*t.report);
    TfrxPreparedReport loaded;
    loaded.LoadFromXml(prepared->SaveToXml());

    for (const TfrxPreparedReport* pages : {prepared.get(), &loaded}) {
        const auto views = pages->Page(0)->Views();
        ASSERT_EQ(views.size(), 3);
        for (TfrxView* view : views) {
            auto* copy = qobject_cast<TStepView*>(view);
            ASSERT_NE(copy, nullptr);
            ASSERT_NE(copy->Buddy(), nullptr);
            // After three rows there are three memos called Inner. A reference resolved by name
            // across the page would lead every copy to the same one; the parent shows that each
            // points to its own.
            EXPECT_EQ(copy->Buddy()->parent(), copy);
        }
    }
}

TEST_F(ExportTest, LoadingABrokenFileKeepsThePages)
{
    BuildMixedReport(3);
    const auto prepared = PrepareReport(*t.report);
    const QByteArray good = prepared->SaveToXml();
    TfrxPreparedReport target;
    // The target holds pages before the first bad file is read, so that there is something to
    // lose.
    target.LoadFromXml(good);
    const int pages = target.PageCount();

    // Four ways to fail: XML cut off in the middle, an object of an unknown class, another root
    // element, and a version that is not known. replace changes an array in place, hence the
    // copies of good.
    const QByteArray broken[] = {
        good.left(good.size() / 2),
        QByteArray(good).replace("TfrxMemoView", "TNoSuchView"),
        QByteArray(good).replace("<TfrxPreparedReport", "<TfrxReport"),
        QByteArray(good).replace("Version=\"1\"", "Version=\"99\""),
    };
    for (const QByteArray& xml : broken) {
        EXPECT_THROW(target.LoadFromXml(xml), EReadError);
        // The same target takes all four files in turn, so it must come out of each failure with
        // its pages still there.
        EXPECT_EQ(target.PageCount(), pages);
    }
}

TEST_F(ExportTest, TextDumpListsObjectsAndTheirTextsInDrawingOrder)
{
    BuildMixedReport(2);
    const auto prepared = PrepareReport(*t.report);
    const QStringList lines = PreparedReportToText(*prepared).split(QLatin1Char('\n'));

    ASSERT_GE(lines.size(), 4);
    // A4 in report units of 96 to the inch: 210 / 25.4 * 96 = 793.70 and 297 / 25.4 * 96 =
    // 1122.52.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Page 1 793.70 x 1122.52"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("  TfrxMemoView Caption 0.00 0.00 300.00 20.00"));
    // The dump puts texts in quotes, so quotes inside a text are written with a backslash.
    EXPECT_EQ(lines[2], QStringLiteral("    \"Каталог \\\"рыб\\\"\""));
    // The first part begins under the title, at 30, and takes all the room down to the footer of
    // 25. Its height is not rounded down to whole steps of 100.
    EXPECT_EQ(lines[3], QStringLiteral("  TStepView Steps 10.00 30.00 200.00 %1")
                            .arg(QString::number(t.page->PrintableHeight() - 25 - 30, 'f', 2)));
    EXPECT_EQ(lines[4], QStringLiteral("    \"Steps part 0\""));
    // The expression has to match a whole line, so the page memos, which are indented and quoted,
    // are not taken for page headers.
    const qsizetype lastPage = lines.lastIndexOf(QRegularExpression(QStringLiteral("Page \\d+ .*")));
    ASSERT_GT(lastPage, 0);
    EXPECT_TRUE(lines.mid(lastPage).contains(QStringLiteral("    \"Row 2\"")));
    // The footer of the last page, for example "Page 3 of 3": the total is known only when all
    // pages are made, and it must be filled in by then.
    EXPECT_TRUE(lines.contains(QStringLiteral("    \"Page %1 of %1\"").arg(prepared->PageCount())));
}

TEST_F(ExportTest, PngWritesOneImagePerPageAtTheResolutionAskedFor)
{
    BuildMixedReport(2);
    const auto prepared = PrepareReport(*t.report);
    const int pages = prepared->PageCount();
    ASSERT_GE(pages, 2);

    // Original size, half and double, so that a scale applied the wrong way round or not at all is
    // noticed.
    for (const int dpi : {96, 48, 192}) {
        SCOPED_TRACE(dpi);
        const QString base = Path(QStringLiteral("page%1.png").arg(dpi));
        const QStringList files = ExportToPng(*prepared, base, dpi);
        ASSERT_EQ(files.size(), pages);
        for (int i = 0; i < pages; ++i) {
            // The page number, counted from 1, goes before the extension: page96.png becomes
            // page96-1.png, page96-2.png and so on.
            EXPECT_EQ(files[i], Path(QStringLiteral("page%1-%2.png").arg(dpi).arg(i + 1)));
            QImageReader reader(files[i]);
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), prepared->PagePixelSize(i, dpi / 96.0));
            // PNG stores whole dots per metre, so the resolution does not come back exactly: 96
            // dpi is stored as 3780, which is 96.012.
            EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, dpi, 0.5);
        }
    }
    // A single page keeps the name it was given, without a number.
    EXPECT_EQ(PngFileNames(QStringLiteral("one.png"), 1), QStringList({"one.png"}));
    EXPECT_THROW(ExportToPng(*prepared, Path(QStringLiteral("x.png")), 0), Exception);
}

// Every export under a file-size limit: the exception names the file that
// did not fit and why, and every file it would have replaced keeps its old
// bytes.  The PNG pages fit the limit but the third: none of the three is
// replaced.
TEST_F(ExportTest, AnExportThatDoesNotFitKeepsTheOldFiles)
{
    BuildGrowingReport();
    const auto prepared = PrepareReport(*t.report);
    ASSERT_EQ(prepared->PageCount(), 3);
    // The trial export goes to another folder, so that the fixture's folder holds nothing but the
    // files of the cases.
    QTemporaryDir probe;
    const QStringList probed = ExportToPng(*prepared, probe.filePath(QStringLiteral("p.png")));
    // The size of the second image becomes the limit of the PNG case: the first two pages fit
    // exactly and the third does not. The two assertions below make sure that the sizes really
    // grow.
    const qint64 second = QFileInfo(probed[1]).size();
    ASSERT_LT(QFileInfo(probed[0]).size(), second);
    ASSERT_LT(second, QFileInfo(probed[2]).size());

    const QStringList pngs = PngFileNames(Path(QStringLiteral("pages.png")), 3);
    const struct {
        const char* name;
        QStringList targets;
        // For PNG this is 2, the third page; the other cases have a single target.
        qsizetype failing;  // the target the message names
        rlim_t limit;
        std::function<void(const QStringList&)> write;
    } cases[] = {
        {"PDF", {Path("out.pdf")}, 0, 1024, [&](const QStringList& f) { ExportToPdf(*prepared, f[0]); }},
        {"text", {Path("out.txt")}, 0, 1024, [&](const QStringList& f) { ExportToText(*prepared, f[0]); }},
        {"prepared report", {Path("out.tbp")}, 0, 1024, [&](const QStringList& f) { prepared->SaveToFile(f[0]); }},
        {"PNG", pngs, 2, rlim_t(second), [&](const QStringList& f) { ExportToPng(*prepared, Path("pages.png")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& target : c.targets)
            ASSERT_TRUE(PutFileBytes(target, "old " + target.toUtf8()));
        try {
            // Lives inside the try block, so the limit is gone before the handler and the checks
            // below run, and it does not hinder the next case.
            TFileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.Active());
            c.write(c.targets);
            ADD_FAILURE() << "reported as written";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.File(), c.targets[c.failing]);
            // The system's own text for a write beyond the file-size limit, so the reason has come
            // through from the failed write.
            EXPECT_EQ(e.Reason(), QStringLiteral("File too large"));
        }
        for (const QString& target : c.targets)
            EXPECT_TRUE(HoldsBytes(target, "old " + target.toUtf8()));
        // A name with a leading dot would be a temporary file that the failed export did not
        // remove.
        for (const QString& file : FilesIn(dir.path()))
            EXPECT_FALSE(file.startsWith(QLatin1Char('.'))) << "left behind: " << file.toStdString();
    }
    // Without the limit the same calls replace the files.
    ExportToPng(*prepared, Path("pages.png"));
    // The trial files serve as the expected bytes: same pages, same default resolution, so the
    // images must be identical.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(HoldsBytes(pngs[i], FileBytes(probed[i])));
}

// A page whose image would be over the budget is refused before anything is
// drawn or written, with the page, the size and the limit in the message.
TEST_F(ExportTest, APngPageOverTheBudgetIsRefusedBeforeItIsMade)
{
    TestReport::AddMemo(t.AddBand<TfrxReportTitle>(QStringLiteral("T1"), 0, 20), QStringLiteral("M"),
                        QStringLiteral("A4"));
    // The large page comes second, after an ordinary one. This shows whether the page number in
    // the message is right and whether page 1 gets written before page 2 is looked at.
    auto* huge = new TfrxReportPage(t.report.get());
    huge->SetName(QStringLiteral("Huge"));
    huge->SetDefaults();
    auto* title = new TfrxReportTitle(huge);
    title->SetName(QStringLiteral("T2"));
    title->SetBounds(0, 0, 300, 20);
    // Changes the one large page and prepares the report again, so each case has pages of its own
    // and the design is built once.
    const auto paper = [&](double width, double height) {
        huge->SetPaperSize(256);  // custom
        huge->SetPaperWidth(width);
        huge->SetPaperHeight(height);
        return PrepareReport(*t.report);
    };
    // Pixels are millimetres / 25.4 * dpi, rounded to the nearest: 297 gives 14031 and 420 gives
    // 19843 at 1200 dpi. That is about 278 million pixels, not far over the limit, while the other
    // two cases are far beyond it.
    const struct {
        const char* name;
        double width, height;  // mm
        int dpi;
        const char* size;       // in the message
    } cases[] = {
        {"A3 at the highest resolution", 297, 420, 1200, "14031 x 19843"},
        {"five metres square", 5000, 5000, 1200, "236220 x 236220"},
        {"the longest roll a page may be", 80, 100'000, 1200, "3780 x 4724409"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepared = paper(c.width, c.height);
        ASSERT_EQ(prepared->PageCount(), 2);
        const QStringList names = PngFileNames(Path(QStringLiteral("big.png")), 2);
        try {
            ExportToPng(*prepared, Path(QStringLiteral("big.png")), c.dpi);
            ADD_FAILURE() << "exported";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.File(), names[1]);
            EXPECT_TRUE(e.Reason().startsWith(QStringLiteral("page 2 at %1 dpi would be an image of %2 pixels")
                                                  .arg(c.dpi)
                                                  .arg(QString::fromLatin1(c.size))))
                << e.what();
            EXPECT_TRUE(e.Reason().contains(QStringLiteral("the limit is 250 million pixels (1 GB)"))) << e.what();
        }
        // Drawing a page without writing a file obeys the same budget. The index counts from 0, so
        // 1 is the large page.
        EXPECT_THROW(RenderPageImage(*prepared, 1, c.dpi), Exception);
        // The A4 page would fit at 1200 dpi with 9921 x 14031, about 139 million pixels. An empty
        // folder therefore shows that all pages are checked before the first is written.
        EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << "not even the first page is written";
    }
    // The resolution the message offers fits.
    const auto a3 = paper(297, 420);
    try {
        ExportToPng(*a3, Path(QStringLiteral("big.png")), 1200);
    } catch (const EFileWriteError& e) {
        // At 1137 dpi A3 is 13295 x 18801, or 249.96 million pixels; at 1138 it is 13307 x 18817,
        // or 250.4 million, which is over the limit.
        EXPECT_TRUE(e.Reason().endsWith(QStringLiteral("at most 1137 dpi fits this page"))) << e.what();
    }
}

// Gives the tool's standard output, or an empty string if it is missing, fails or takes over 30
// seconds. Callers check for empty before they judge the text.
QString Poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfText(const QString& pdf)
{
    // The lone dash sends the text to standard output. pdftotext ends each page with a form feed,
    // and the tests split the text into pages there.
    return Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// Each PDF page takes the paper of the design page it was made from.
TEST_F(ExportTest, PdfPagesHaveTheirOwnPaper)
{
    // Set before the band is added, because AddBand takes its width from the page as it is then.
    t.page->SetOrientation(poLandscape);
    TestReport::AddMemo(t.AddBand<TfrxReportTitle>(QStringLiteral("T1"), 0, 20), QStringLiteral("M"),
                        QStringLiteral("Landscape"));
    auto* small = new TfrxReportPage(t.report.get());
    small->SetName(QStringLiteral("Page2"));
    small->SetPaperSize(11);
    auto* title = new TfrxReportTitle(small);
    title->SetName(QStringLiteral("T2"));
    title->SetBounds(0, 0, 300, 20);
    TestReport::AddMemo(title, QStringLiteral("M"), QStringLiteral("Small"));

    const auto prepared = PrepareReport(*t.report);
    const QString pdf = Path(QStringLiteral("papers.pdf"));
    ExportToPdf(*prepared, pdf);

    // With a page range pdfinfo prints the size of each page in it; without one it gives the size
    // of the first page only.
    const QString info = Poppler(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("2"), pdf});
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo failed";
    // A4 landscape is 842 x 595 points, A5 portrait 420 x 595.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +1 size: +841\\.\\d+ x 595\\.\\d+|Page +1 size: +842 x 595"))))
        << info.toStdString();
    // 148 mm are 419.53 points. The patterns accept the size with decimals or rounded to whole
    // points, as either may be printed.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page +2 size: +419\\.\\d+ x 595|Page +2 size: +420 x 595"))))
        << info.toStdString();
    const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'));
    // The form feed after the last page leaves an empty item at the end of the list, so the count
    // may be above 2.
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Landscape")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Small")));
}

// The sample fish printed one per record: the PDF's text lists every record in
// order, and every page ends with its number.
TEST_F(ExportTest, BioLifeMemoReportToPdfListsEveryRecordWithPageNumbers)
{
    const QString database = QStringLiteral(TABELLA_BINARY_DIR "/demo/demo.db");
    ASSERT_TRUE(QFile::exists(database)) << database.toStdString();
    // The report is given plain pointers to these data sets, so dataSets has to stay alive while
    // the report is prepared and while bioLife is read below.
    const auto dataSets = CreateDemoDataSets(database);
    TfrxDataSet* bioLife = nullptr;
    for (const auto& ds : dataSets) {
        t.report->AddDataSet(ds.get());
        if (ds->UserName() == QLatin1String("BioLife"))
            bioLife = ds.get();
    }
    ASSERT_NE(bioLife, nullptr);

    auto* footer = t.AddBand<TfrxPageFooter>(QStringLiteral("Footer"), 900, 22.68);
    auto* number = TestReport::AddMemo(footer, QStringLiteral("PageNumber"), QStringLiteral("Page [Page#]"), 0,
                                       18.9, 600, 118);
    number->SetHAlign(haRight);
    auto* data = t.AddBand<TfrxMasterData>(QStringLiteral("Fish"), 40, 60);
    data->SetDataSetName(QStringLiteral("BioLife"));
    // Band and memos stretch together: a long note makes its memo higher and the band grows with
    // it. Records thus differ in height, and the number on a page is not fixed.
    data->SetStretched(true);
    const struct {
        const char* field;
        double left, width;
    } columns[] = {{"Common_Name", 0, 200}, {"Category", 210, 120}, {"Notes", 340, 378}};
    for (const auto& column : columns) {
        auto* memo = TestReport::AddMemo(data, QString::fromLatin1(column.field), {}, 0, 20, column.left, column.width);
        memo->SetDataSetName(QStringLiteral("BioLife"));
        memo->SetDataField(QString::fromLatin1(column.field));
        memo->SetStretchMode(smActualHeight);
    }

    const auto prepared = PrepareReport(*t.report);
    ASSERT_GE(prepared->PageCount(), 2);
    const QString pdf = Path(QStringLiteral("biolife.pdf"));
    ExportToPdf(*prepared, pdf, QStringLiteral("BioLife"));
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext failed";

    QStringList names;
    // The expected names come from the same data set after the preparation has used it, so First
    // is needed to go back to the start.
    for (bioLife->First(); !bioLife->Eof(); bioLife->Next())
        names.append(bioLife->Value(QStringLiteral("Common_Name")).toString());
    // Without a minimum an empty data set would pass, since the search below would have nothing to
    // find.
    ASSERT_GE(names.size(), 25);

    QStringList pages = text.split(QLatin1Char('\f'));
    // The form feed after the last page leaves an empty item, which would spoil the comparison of
    // the page counts.
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_EQ(pages.size(), prepared->PageCount());
    // next is the record looked for and carries over from page to page; position is where the
    // search on the current page goes on. If page 1 holds records 0 and 1, the search for record 2
    // fails there, the loop breaks with next at 2, and page 2 begins with that record.
    qsizetype position = 0;
    int next = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const QString& page = pages[p];
        // Records continue in order from page to page.
        for (qsizetype at = 0; next < names.size(); ++next) {
            at = page.indexOf(names[next], position);
            if (at < 0)
                break;
            // Moves past the name just found, so a name that occurs again, or is part of another,
            // needs a later place of its own and the order is checked as well.
            position = at + names[next].size();
        }
        position = 0;
        const QStringList lines = page.trimmed().split(QLatin1Char('\n'));
        // The footer is the lowest thing on the page, so its text is the last line once the blank
        // ones are trimmed.
        EXPECT_EQ(lines.last().trimmed(), QStringLiteral("Page %1").arg(p + 1));
    }
    // Falls short if a name was found on no page or only before its predecessor; next is then the
    // index of the first such record.
    EXPECT_EQ(next, names.size()) << "record " << next << " missing or out of order";
}

} // namespace
