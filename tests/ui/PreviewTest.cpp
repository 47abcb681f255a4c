// The preview: page navigation, zoom modes, export, and ShowReport's
// handling of preparation errors.

#include "PreviewReports.h"
#include "UiTestSupport.h"
#include "../support/WriteFailures.h"
#include "host/core/Memo.h"
#include "host/core/Registry.h"
#include "host/core/ReportFile.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/PngExport.h"
#include "host/ui/DesignerSettings.h"
#include "host/ui/PreviewExport.h"
#include "host/ui/PreviewWindow.h"
#include "host/ui/ReportWindows.h"
#include "host/ui/UiErrors.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTimer>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

namespace {

// Closes the modal preview as soon as it shows, noting its page count and title.
struct PreviewCloser {
    PreviewCloser()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && cancel && progress->isVisible())
                    progress->cancel();
            if (auto* preview = qobject_cast<TPreviewWindow*>(QApplication::activeModalWidget())) {
                pages = preview->PageCount();
                title = preview->windowTitle();
                suggestedPdf = preview->SuggestedExportPath(QStringLiteral("pdf"));
                preview->accept();
            }
        });
        timer.start(20);
    }
    QTimer timer;
    bool cancel = false;  // also press the progress display's cancel button
    int pages = -1;
    QString title;
    QString suggestedPdf;
};

class PreviewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeHost();
        // Exports remember their folder; the user's settings stay as they are.
        DesignerSettings::UseFile(settingsDir.filePath(QStringLiteral("designer.conf")));
        report = LongReport(25);
        prepared = PrepareReport(*report);
        ASSERT_GE(prepared->PageCount(), 3);
        window = std::make_unique<TPreviewWindow>(*prepared);
        window->show();
    }
    void TearDown() override { DesignerSettings::UseFile(QString()); }
    QTemporaryDir settingsDir;
    MessageRecorder recorder;
    std::unique_ptr<TfrxReport> report;
    std::unique_ptr<TfrxPreparedReport> prepared;
    std::unique_ptr<TPreviewWindow> window;
};

// A preview whose export dialogs answer from the test and note what they
// were asked with.
class TAnsweringPreview : public TPreviewWindow {
public:
    using TPreviewWindow::TPreviewWindow;
    QString answer;                   // empty: the dialog is cancelled
    std::optional<int> dpiAnswer = 96; // nullopt: cancelled
    QStringList filters;
    QStringList suggested;
    QList<int> suggestedDpi;

    void Trigger(const QString& caption)
    {
        for (QAction* action : ToolBar()->actions())
            if (action->text() == caption) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no action " << caption.toStdString();
    }

protected:
    QString AskExportFileName(const QString& filter, const QString& suggestedPath) override
    {
        filters.append(filter);
        suggested.append(suggestedPath);
        return answer;
    }
    std::optional<int> AskPngResolution(int suggestedResolution) override
    {
        suggestedDpi.append(suggestedResolution);
        return dpiAnswer;
    }
};

} // namespace

TEST_F(PreviewFixture, NavigationStaysWithinThePages)
{
    const int last = prepared->PageCount() - 1;
    auto* pageBox = window->findChild<QSpinBox*>();
    ASSERT_NE(pageBox, nullptr);
    EXPECT_EQ(window->PageIndex(), 0);
    window->NextPage();
    EXPECT_EQ(window->PageIndex(), 1);
    // The box counts pages from 1 while PageIndex counts from 0.
    EXPECT_EQ(pageBox->value(), 2);
    window->LastPage();
    EXPECT_EQ(window->PageIndex(), last);
    // Stepping past either end leaves the index where it is.
    window->NextPage();
    EXPECT_EQ(window->PageIndex(), last);
    window->PriorPage();
    EXPECT_EQ(window->PageIndex(), last - 1);
    window->FirstPage();
    window->PriorPage();
    EXPECT_EQ(window->PageIndex(), 0);
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_EQ(window->PageIndex(), 1);
    QTest::keyClick(window.get(), Qt::Key_End);
    EXPECT_EQ(window->PageIndex(), last);
    pageBox->setValue(1);
    EXPECT_EQ(window->PageIndex(), 0);
    // An index beyond the end is brought back to the last page instead of being ignored: the page
    // shown before was 0.
    window->SetPageIndex(100);
    EXPECT_EQ(window->PageIndex(), last);
}

TEST_F(PreviewFixture, ZoomModesScaleThePageToTheWindowOrThePercentage)
{
    window->resize(900, 700);
    // The resize has to reach the layout before the viewport's size is used for the scales.
    QCoreApplication::processEvents();
    const double paperWidth = prepared->Page(0)->Width();
    const double paperHeight = prepared->Page(0)->Height();
    auto* scroll = window->findChild<QScrollArea*>();
    window->SetZoomMode(TPreviewWindow::ZoomMode::PageWidth);
    const double byWidth = window->Scale();
    // Fitting by width leaves a gap on both sides of the paper. The tolerance of 8 pixels takes up
    // small differences in the layout.
    EXPECT_NEAR(byWidth * paperWidth, scroll->viewport()->width() - 2 * TPreviewPageView::kGap, 8);
    window->SetZoomMode(TPreviewWindow::ZoomMode::WholePage);
    EXPECT_LE(window->Scale() * paperHeight, scroll->viewport()->height());
    // Showing the whole page must fit the height as well, so its scale cannot exceed the one by
    // width.
    EXPECT_LE(window->Scale(), byWidth);
    window->SetZoomMode(TPreviewWindow::ZoomMode::Percent, 150);
    EXPECT_DOUBLE_EQ(window->Scale(), 1.5);
    EXPECT_GE(window->PageView()->width(), int(paperWidth * 1.5));

    // The page is drawn through the objects: the yellow memo shows.
    window->SetZoomMode(TPreviewWindow::ZoomMode::Percent, 100);
    const QImage shot = window->PageView()->grab().toImage();
    const double left = prepared->Page(0)->OriginX();
    const double top = prepared->Page(0)->OriginY();
    // The centre of the first memo: 150 is half its width of 300, 20 is the band's top and 45 is
    // half the memo's height of 90. The gap and the page's origin shift it into the image.
    const QColor inside = shot.pixelColor(TPreviewPageView::kGap + int(left) + 150,
                                          TPreviewPageView::kGap + int(top) + 20 + 45);
    EXPECT_EQ(inside, QColor(255, 255, 0));
}

TEST_F(PreviewFixture, ExportsWriteEveryPage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(window->ExportPdf(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after "Page" matters: without the line break or space, the "/Type /Pages" tree
    // node would be counted too.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), prepared->PageCount());

    const QString png = dir.filePath(QStringLiteral("out.png"));
    ASSERT_TRUE(window->ExportPng(png));
    // One file per page, under names derived from the one given.
    for (const QString& name : PngFileNames(png, prepared->PageCount())) {
        const QImage image(name);
        EXPECT_FALSE(image.isNull()) << name.toStdString();
    }
    // A file that cannot be written is reported, not thrown.
    EXPECT_FALSE(window->ExportPdf(dir.filePath(QStringLiteral("missing/dir/out.pdf"))));
    // Also shows that the two successful exports above gave no message.
    EXPECT_EQ(recorder.messages.size(), 1);
}

// The toolbar's HTML, RTF and XLSX entries ask for a file with their
// format's filter and write it; the suffix is added when none is typed.
TEST_F(PreviewFixture, TableKeepingExportsAreOfferedWithTheirFileFilters)
{
    TAnsweringPreview answering(*prepared);
    QTemporaryDir dir;
    const struct {
        const char* action;
        const char* filter;
        const char* suffix;
        const char* start;
    } cases[] = {
        {"HTML…", "Веб-страница HTML (*.html *.htm)", "html", "<!DOCTYPE html>"},
        {"RTF…", "Документ RTF (*.rtf)", "rtf", "{\\rtf1"},
        {"XLSX…", "Книга Excel (*.xlsx)", "xlsx", "PK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        answering.answer = dir.filePath(QStringLiteral("out"));
        answering.Trigger(QString::fromUtf8(c.action));
        EXPECT_EQ(answering.filters.last(), QString::fromUtf8(c.filter));
        const QByteArray bytes = FileBytes(dir.filePath(QStringLiteral("out.") + QLatin1String(c.suffix)));
        EXPECT_TRUE(bytes.startsWith(c.start)) << bytes.left(20).toStdString();
    }
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QLatin1Char('\n')).toStdString();
}

// The dialogs start in the report's folder with its name; once a report's
// export went elsewhere, its next ones start there; a report never saved
// starts where the last export went, with its title as the name.
TEST_F(PreviewFixture, ExportDialogsSuggestTheReportsFolderAndNameAndRememberTheLastFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("reports")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("out")));
    const QString fish = dir.filePath(QStringLiteral("reports/fish.tbr"));
    const QString other = dir.filePath(QStringLiteral("other/list.tbr"));
    TAnsweringPreview answering(*prepared);
    const struct {
        const char* step;
        QString reportFile;
        QString reportName;
        const char* action;
        QString suggested;
        QString answer;
        QString written;
    } steps[] = {
        {"first export", fish, "Fish", "PDF…", dir.filePath("reports/fish.pdf"), dir.filePath("out/march"),
         dir.filePath("out/march.pdf")},
        {"the same report again", fish, "Fish", "XLSX…", dir.filePath("out/fish.xlsx"), {}, {}},
        {"another report", other, "List", "HTML…", dir.filePath("other/list.html"), {}, {}},
        {"a report never saved", {}, "Продажи: март / итог", "RTF…", dir.filePath("out/Продажи_ март _ итог.rtf"),
         {}, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        answering.SetReportFile(s.reportFile, s.reportName);
        answering.answer = s.answer;
        answering.Trigger(QString::fromUtf8(s.action));
        ASSERT_FALSE(answering.suggested.isEmpty());
        EXPECT_EQ(answering.suggested.last(), s.suggested);
        if (!s.written.isEmpty()) {
            EXPECT_TRUE(FileBytes(s.written).startsWith("%PDF"));
            EXPECT_EQ(answering.WrittenFiles(), QStringList{s.written});
            EXPECT_TRUE(answering.StatusText().contains(QDir::toNativeSeparators(s.written)))
                << answering.StatusText().toStdString();
        }
    }
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QLatin1Char('\n')).toStdString();
}

// PNG asks for the resolution, starting from the one chosen last; the
// pages are drawn at it, and the window names every file written.
TEST_F(PreviewFixture, PngExportAsksForTheResolutionAndSaysWhichFilesItWrote)
{
    QTemporaryDir dir;
    TAnsweringPreview answering(*prepared);
    const QString png = dir.filePath(QStringLiteral("pages.png"));
    const QStringList files = PngFileNames(png, prepared->PageCount());
    ASSERT_GE(files.size(), 3);

    answering.answer = png;
    answering.dpiAnswer = std::nullopt;
    answering.Trigger(QStringLiteral("PNG…"));
    EXPECT_FALSE(QFile::exists(files.first())) << "cancelled at the resolution";
    EXPECT_TRUE(answering.WrittenFiles().isEmpty());

    answering.dpiAnswer = 192;
    answering.Trigger(QStringLiteral("PNG…"));
    EXPECT_EQ(answering.WrittenFiles(), files);
    const QImage first(files.first());
    EXPECT_EQ(first.width(), RenderPageImage(*prepared, 0, 192).width());
    EXPECT_GT(first.width(), RenderPageImage(*prepared, 0, 96).width() * 19 / 10);
    const QString status = answering.StatusText();
    EXPECT_TRUE(status.contains(QString::number(files.size()))) << status.toStdString();
    EXPECT_TRUE(status.contains(QDir::toNativeSeparators(dir.path()))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("pages-1.png"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QFileInfo(files.last()).fileName())) << status.toStdString();

    answering.Trigger(QStringLiteral("PNG…"));
    EXPECT_EQ(answering.suggestedDpi, (QList<int>{96, 96, 192}));

    // A failed export names no files.
    answering.answer = dir.filePath(QStringLiteral("missing/dir/pages.png"));
    answering.Trigger(QStringLiteral("PNG…"));
    EXPECT_TRUE(answering.WrittenFiles().isEmpty());
    EXPECT_TRUE(answering.StatusText().isEmpty());
    EXPECT_EQ(recorder.messages.size(), 1);
}

// Exports and printing to a file that the disk does not take (a file-size
// limit here) are shown with the file and the reason, the old files keep
// their bytes, and the preview goes on working.
TEST_F(PreviewFixture, ExportsThatFailAreShownAndKeepTheOldFiles)
{
    QTemporaryDir dir;
    const QStringList pngs = PngFileNames(dir.filePath(QStringLiteral("out.png")), prepared->PageCount());
    const struct {
        const char* name;
        // The files that the export writes, in page order. They are filled with old content first
        // and compared after the failure.
        QStringList kept;
        std::function<bool()> exportFiles;
    } cases[] = {
        {"PDF", {dir.filePath("out.pdf")}, [&] { return window->ExportPdf(dir.filePath("out.pdf")); }},
        {"PNG", pngs, [&] { return window->ExportPng(dir.filePath("out.png")); }},
        {"printed to a file", {dir.filePath("printed.pdf")}, [&] {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFileName(dir.filePath("printed.pdf"));
             // GuardedCall gives printing the same form as the window's exports: false and a
             // message when something is thrown, true otherwise.
             return GuardedCall(window.get(), [&] { PrintPages(*prepared, printer, 1, 0); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file holds its own path as content, so files swapped with each other would be
        // noticed as well.
        for (const QString& file : c.kept)
            ASSERT_TRUE(PutFileBytes(file, "old " + file.toUtf8()));
        recorder.messages.clear();
        {
            // The limit lasts only for this block. It must be gone before the export is repeated
            // below, which has to succeed with the same file names.
            TFileSizeLimit limit(512);
            ASSERT_TRUE(limit.Active());
            EXPECT_FALSE(c.exportFiles());
        }
        ASSERT_EQ(recorder.messages.size(), 1);
        // One message for the whole export, naming the first file, even where PNG would write
        // several.
        EXPECT_EQ(recorder.messages.first(), QStringLiteral("Cannot write %1: File too large").arg(c.kept.first()));
        for (const QString& file : c.kept)
            EXPECT_TRUE(HoldsBytes(file, "old " + file.toUtf8()));
        // The same window and the same targets work again once the limit is lifted.
        EXPECT_TRUE(c.exportFiles());
        // More than one file means the PNG case. The last file is examined because it is written
        // only if the export got through all pages.
        EXPECT_TRUE(FileBytes(c.kept.last()).startsWith(c.kept.size() > 1 ? "\x89PNG" : "%PDF"));
    }
}

TEST_F(PreviewFixture, PrintingSendsTheChosenPagesToThePrinter)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    // Both ends of the range are printed: from 2 to 3 makes two pages.
    PrintPages(*prepared, printer, 2, 3);
    // The printer still exists at this point, so the file must already be complete when PrintPages
    // returns.
    QFile file(printer.outputFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 2);
}

TEST(ShowReport, PreparationErrorsAreShownAndTheReportOpensInThePreviewOtherwise)
{
    InitializeHost();
    MessageRecorder recorder;
    auto broken = LongReport(2);
    broken->SetScriptText(QStringLiteral("begin\n  X := ;\nend."));
    ShowReport(*broken);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_FALSE(recorder.messages.first().isEmpty());

    // A good report opens the preview; the timer closes it.  Its exports
    // are suggested beside the report's file.
    auto good = LongReport(2);
    PreviewCloser closer;
    QTemporaryDir settings;
    DesignerSettings::UseFile(settings.filePath(QStringLiteral("designer.conf")));
    ShowReport(*good, nullptr, QStringLiteral("/srv/reports/long.tbr"));
    DesignerSettings::UseFile(QString());
    EXPECT_EQ(closer.pages, 1);
    EXPECT_EQ(closer.suggestedPdf, QStringLiteral("/srv/reports/long.pdf"));
    EXPECT_EQ(recorder.messages.size(), 1);
    EXPECT_FALSE(good->IsDesigning());
}

// A view that counts how often it is drawn and fails to draw from the
// given drawing on, as an object whose drawing event fails on a later page.
class TDrawCountingView : public TfrxView {
    Q_OBJECT
public:
    explicit TDrawCountingView(TfrxComponent* owner = nullptr) : TfrxView(owner) {}
    void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override
    {
        if (++draws >= failFrom && failFrom > 0)
            throw Exception(QStringLiteral("drawing %1 failed").arg(draws));
        TfrxView::DrawView(canvas, scaleX, scaleY, offsetX, offsetY);
    }
    static inline int draws = 0;
    static inline int failFrom = 0;
};

// The preview opens at its first page without drawing every page first: a
// report of many pages draws one page's objects before it shows, and an
// object that fails on a later page shows its error on that page.
TEST(ShowReport, OnlyTheFirstPageIsDrawnBeforeThePreviewOpens)
{
    InitializeHost();
    TfrxClassRegistry::Register<TDrawCountingView>();
    auto report = LongReport(60);
    auto* band = report->FindObject(QStringLiteral("MasterData1"));
    ASSERT_NE(band, nullptr);
    auto* view = new TDrawCountingView(band);
    view->SetName(QStringLiteral("Counted1"));
    view->SetBounds(310, 0, 40, 40);
    TDrawCountingView::draws = 0;
    TDrawCountingView::failFrom = 0;
    std::unique_ptr<TfrxPreparedReport> prepared = PrepareForPreview(*report);
    ASSERT_GE(prepared->PageCount(), 6);
    const int perPage = TDrawCountingView::draws;
    EXPECT_GT(perPage, 0);
    EXPECT_LT(perPage, 60 / 2) << "more than the first page drawn";

    // Drawing fails past the first page: the preview opens, and a later
    // page shows the error instead of what was drawn before it ...
    TDrawCountingView::draws = 0;
    TDrawCountingView::failFrom = perPage + 1;
    MessageRecorder recorder;
    prepared = PrepareForPreview(*report);
    EXPECT_TRUE(recorder.messages.isEmpty());
    TPreviewWindow window(*prepared);
    window.show();
    window.SetPageIndex(2);
    const QImage page = window.PageView()->grab().toImage();
    // ... and says it once in a message box, however often pages fail.
    QCoreApplication::processEvents();
    window.PageView()->grab();
    QCoreApplication::processEvents();
    TDrawCountingView::failFrom = 0;
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages.front().contains(QStringLiteral("failed")));
    bool red = false;
    for (int y = 0; y < page.height() && !red; ++y)
        for (int x = 0; x < page.width() && !red; ++x)
            red = page.pixelColor(x, y).red() > 200 && page.pixelColor(x, y).green() < 80 &&
                  page.pixelColor(x, y).blue() < 80;
    EXPECT_TRUE(red) << "the error is written on the page";
}

namespace {

// What the windows' handlers raise is shown, an allocation that failed as a
// sentence rather than the library's "std::bad_alloc".
TEST(WindowErrors, FailedAllocationsAndOtherErrorsAreShownAsMessages)
{
    MessageRecorder recorder;
    // Three kinds of exception take different ways to a text: a failed allocation gets a sentence
    // of its own, Exception shows its message, and other standard exceptions show what(). A null
    // parent window is accepted.
    EXPECT_FALSE(GuardedCall(nullptr, [] { throw std::bad_alloc(); }));
    EXPECT_FALSE(GuardedCall(nullptr, [] { throw Exception(QStringLiteral("Файл не найден")); }));
    EXPECT_FALSE(GuardedCall(nullptr, [] { throw std::length_error("vector too long"); }));
    EXPECT_TRUE(GuardedCall(nullptr, [] {}));
    // Comparing the whole list also proves the order and that the successful call added nothing.
    EXPECT_EQ(recorder.messages, (QStringList{QStringLiteral("Недостаточно памяти: действие не выполнено"),
                                              QStringLiteral("Файл не найден"), QStringLiteral("vector too long")}));
}

} // namespace

namespace {

// A wheel turn over the page, as the mouse sends it to the visible area.
bool WheelOver(TPreviewWindow& window, int delta, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* viewport = window.findChild<QScrollArea*>()->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    // Only the angle delta is filled in. Qt counts 120 for one notch of a usual wheel; a negative
    // value turns towards the user and moves down the page.
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the event can live on the stack and the caller can check page
    // and scroll position right after.
    QApplication::sendEvent(viewport, &wheel);
    return wheel.isAccepted();
}

} // namespace

TEST_F(PreviewFixture, TheWheelTurnsThePageAtItsEndAndCtrlWheelZooms)
{
    window->resize(900, 700);
    window->SetZoomMode(TPreviewWindow::ZoomMode::Percent, 150);
    QCoreApplication::processEvents();
    QScrollBar* bar = window->findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page is taller than the window";

    // Within the page the wheel scrolls; at its end it turns the page.
    WheelOver(*window, -120);
    EXPECT_EQ(window->PageIndex(), 0);
    EXPECT_GT(bar->value(), 0);
    bar->setValue(bar->maximum());
    WheelOver(*window, -120);
    EXPECT_EQ(window->PageIndex(), 1);
    EXPECT_EQ(bar->value(), 0);
    // Back up from the top of a page: the previous one, shown from its end.
    WheelOver(*window, 120);
    EXPECT_EQ(window->PageIndex(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The last page's end goes nowhere.
    window->LastPage();
    bar->setValue(bar->maximum());
    WheelOver(*window, -120);
    EXPECT_EQ(window->PageIndex(), window->PageCount() - 1);

    // Ctrl + wheel zooms in and out from the scale in use.
    window->SetZoomMode(TPreviewWindow::ZoomMode::WholePage);
    const double whole = window->Scale();
    EXPECT_TRUE(WheelOver(*window, 120, Qt::ControlModifier));
    EXPECT_EQ(window->CurrentZoomMode(), TPreviewWindow::ZoomMode::Percent);
    EXPECT_NEAR(window->Scale(), whole * 1.25, 0.006);
    WheelOver(*window, -120, Qt::ControlModifier);
    EXPECT_NEAR(window->Scale(), whole, 0.02);
}

#include "PreviewTest.moc"
