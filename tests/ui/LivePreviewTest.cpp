// The preview of a report still being prepared: it opens on the first page,
// the pages finished meanwhile can be turned and zoomed, stopping or closing
// ends the preparation, errors keep the pages made, and the report printed
// at the end is the one a plain preparation makes.

#include "PreviewReports.h"
#include "UiTestSupport.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Registry.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/ui/PreviewWindow.h"
#include "host/ui/ReportWindows.h"
#include <QAction>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <functional>

namespace {

// A view that counts the records it was printed for and its drawings, and
// can fail at one of the records or take its time over each.
class TCountingView : public TfrxView {
    Q_OBJECT
public:
    explicit TCountingView(TfrxComponent* owner = nullptr) : TfrxView(owner) {}
    void FetchData() override
    {
        ++fetches;
        if (fetches == failAt)
            throw Exception(QStringLiteral("запись %1 не прочитана").arg(fetches));
        if (sleepMs > 0)
            QThread::msleep(sleepMs);
    }
    void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override
    {
        ++draws;
        TfrxView::DrawView(canvas, scaleX, scaleY, offsetX, offsetY);
    }
    static void Reset()
    {
        fetches = 0;
        draws = 0;
        failAt = 0;
        sleepMs = 0;
    }
    static inline int fetches = 0;
    static inline int draws = 0;
    static inline int failAt = 0;   // 0: never
    static inline int sleepMs = 0;
};

// LongReport with a counting view on its band.
std::unique_ptr<TfrxReport> CountedReport(int rows)
{
    TfrxClassRegistry::Register<TCountingView>();
    TCountingView::Reset();
    auto report = LongReport(rows);
    auto* view = new TCountingView(report->FindObject(QStringLiteral("MasterData1")));
    view->SetName(QStringLiteral("Counted1"));
    view->SetBounds(310, 0, 40, 40);
    return report;
}

// Runs Step at every turn of the event loop while a modal window is up: the
// preparation under a preview lets events through between pages, so Step
// sees the preview while the report is still being prepared.
class TModalWatcher {
public:
    explicit TModalWatcher(std::function<void(QWidget&)> step) : m_step(std::move(step))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget())
                m_step(*modal);
        });
        m_timer.start(0);
    }

private:
    std::function<void(QWidget&)> m_step;
    QTimer m_timer;
};

// Step for previews only.
TModalWatcher WatchPreview(std::function<void(TPreviewWindow&)> step)
{
    return TModalWatcher([step = std::move(step)](QWidget& modal) {
        if (auto* preview = qobject_cast<TPreviewWindow*>(&modal))
            step(*preview);
    });
}

bool HasYellow(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) == qRgb(255, 255, 0))
                return true;
    return false;
}

QAction* Action(TPreviewWindow& window, const QString& caption)
{
    for (QAction* action : window.ToolBar()->actions())
        if (action->text() == caption)
            return action;
    ADD_FAILURE() << "no action " << caption.toStdString();
    return nullptr;
}

bool OutputsEnabled(TPreviewWindow& window)
{
    bool all = true;
    for (const char* caption : {"Печать…", "PDF…", "PNG…", "HTML…", "RTF…", "XLSX…"})
        all = Action(window, QString::fromUtf8(caption))->isEnabled() && all;
    return all;
}

bool OutputsDisabled(TPreviewWindow& window)
{
    bool none = true;
    for (const char* caption : {"Печать…", "PDF…", "PNG…", "HTML…", "RTF…", "XLSX…"})
        none = !Action(window, QString::fromUtf8(caption))->isEnabled() && none;
    return none;
}

} // namespace

// While drawing is held (a moment when the report's script may be in the
// middle of a call), the page view draws nothing: a repaint shows the page
// drawn last, or a blank sheet for another page, which is drawn as soon as
// drawing is allowed again.
TEST(LivePreview, HeldDrawingShowsThePictureAtHandOrABlankSheetUntilReleased)
{
    InitializeHost();
    auto report = CountedReport(25);
    const auto prepared = PrepareReport(*report);
    TPreviewWindow window(*prepared);
    window.show();
    TPreviewPageView* view = window.PageView();
    TCountingView::draws = 0;
    EXPECT_TRUE(HasYellow(view->grab().toImage()));
    const int drawn = TCountingView::draws;
    EXPECT_GT(drawn, 0);

    view->SetDrawingHeld(true);
    EXPECT_TRUE(HasYellow(view->grab().toImage())) << "the picture at hand";
    window.NextPage();
    EXPECT_FALSE(HasYellow(view->grab().toImage())) << "a blank sheet";
    EXPECT_EQ(TCountingView::draws, drawn);
    EXPECT_EQ(view->DrawnPage(), 0);

    view->SetDrawingHeld(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->DrawnPage(), 1);
    EXPECT_GT(TCountingView::draws, drawn);
    EXPECT_TRUE(HasYellow(view->Picture()));
    TCountingView::Reset();
}

// The window is up on page 1, drawn, while the report is being prepared;
// turning to the next and to the last finished page and zooming work while
// it goes on; printing and exports wait; at the end the window counts the
// pages a plain preparation makes.
TEST(LivePreview, TheFirstPageShowsAtOnceAndFinishedPagesTurnWhileTheRestIsPrepared)
{
    InitializeHost();
    MessageRecorder recorder;
    QTemporaryDir dir;
    auto report = LongReport(100000);
    const int total = PrepareReport(*report)->PageCount();
    ASSERT_GT(total, 5000);

    struct {
        bool preparingAtOpen = false;
        int countAtOpen = -1;
        bool firstPageDrawn = false;
        int afterPageDown = -1;
        int afterEnd = -1;
        int countAtEnd = -1;
        bool lastFinishedDrawn = false;
        bool outputsDisabled = false;
        bool pdfRefused = false;
        QSize zoomedPicture;
        QSize zoomedExpected;
        int finalCount = -1;
        bool outputsEnabled = false;
        QString title;
    } seen;
    int step = 0;
    const TModalWatcher watcher = WatchPreview([&](TPreviewWindow& w) {
        TPreviewPageView* view = w.PageView();
        if (step == 0) {
            seen.preparingAtOpen = w.Preparing();
            seen.countAtOpen = w.PageCount();
            step = 1;
        } else if (step == 1 && view->DrawnPage() == 0 && w.Preparing()) {
            seen.firstPageDrawn = HasYellow(view->Picture());
            QTest::keyClick(&w, Qt::Key_PageDown);
            seen.afterPageDown = w.PageIndex();
            QTest::keyClick(&w, Qt::Key_End);
            seen.afterEnd = w.PageIndex();
            seen.countAtEnd = w.PageCount();
            step = 2;
        } else if (step == 2 && view->DrawnPage() == seen.afterEnd && w.Preparing()) {
            seen.lastFinishedDrawn = HasYellow(view->Picture());
            seen.outputsDisabled = OutputsDisabled(w);
            seen.pdfRefused = !w.ExportPdf(dir.filePath(QStringLiteral("early.pdf")));
            w.SetZoomMode(TPreviewWindow::ZoomMode::Percent, 150);
            const QSizeF paper = TPreviewPageView::PaperSize(w.Pages(), w.PageIndex());
            seen.zoomedExpected = QSize(int(std::ceil(paper.width() * 1.5)), int(std::ceil(paper.height() * 1.5)));
            step = 3;
        } else if (step == 3 && view->DrawnPage() == seen.afterEnd && view->Picture().width() != 0 &&
                   view->Picture().deviceIndependentSize().toSize() == seen.zoomedExpected) {
            seen.zoomedPicture = view->Picture().deviceIndependentSize().toSize();
            step = 4;
        } else if (step >= 1 && step <= 4 && !w.Preparing()) {
            seen.finalCount = w.PageCount();
            seen.outputsEnabled = OutputsEnabled(w);
            seen.title = w.windowTitle();
            w.accept();
            step = 5;
        }
    });
    EXPECT_TRUE(ShowReport(*report));
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(step, 5) << "the preparation ended before the steps were done";
    EXPECT_TRUE(seen.preparingAtOpen);
    EXPECT_GE(seen.countAtOpen, 1);
    EXPECT_LT(seen.countAtOpen, total / 2) << "the window opened late";
    EXPECT_TRUE(seen.firstPageDrawn);
    EXPECT_EQ(seen.afterPageDown, 1);
    EXPECT_EQ(seen.afterEnd, seen.countAtEnd - 1) << "End goes to the last page finished";
    EXPECT_LT(seen.countAtEnd, total);
    EXPECT_TRUE(seen.lastFinishedDrawn);
    EXPECT_TRUE(seen.outputsDisabled);
    EXPECT_TRUE(seen.pdfRefused);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("early.pdf"))));
    EXPECT_EQ(seen.zoomedPicture, seen.zoomedExpected);
    EXPECT_EQ(seen.finalCount, total);
    EXPECT_TRUE(seen.outputsEnabled);
    EXPECT_EQ(seen.title, QStringLiteral("Предварительный просмотр - Long"));
}

// Closing the window, in any way, stops the preparation and returns; the
// stop button stops it and keeps the window on the pages made.
TEST(LivePreview, ClosingTheWindowOrStoppingEndsThePreparationMidway)
{
    InitializeHost();
    const struct {
        const char* name;
        std::function<void(TPreviewWindow&)> act;
        bool staysOpen;
    } cases[] = {
        {"close button", [](TPreviewWindow& w) { Action(w, QStringLiteral("Закрыть"))->trigger(); }, false},
        {"Escape", [](TPreviewWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }, false},
        {"window closed", [](TPreviewWindow& w) { w.close(); }, false},
        {"stop button", [](TPreviewWindow& w) { w.StopAction()->trigger(); }, true},
    };
    constexpr int kRows = 100000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder recorder;
        auto report = CountedReport(kRows);
        int acted = 0;
        int seenAfter = 0;
        bool stopHidden = false;
        int pagesAtEnd = -1;
        bool outputsEnabled = false;
        QString title;
        const TModalWatcher watcher = WatchPreview([&](TPreviewWindow& w) {
            if (acted == 0 && w.Preparing() && w.PageCount() >= 3) {
                acted = TCountingView::fetches;
                c.act(w);
            } else if (acted == 0 && !w.Preparing()) {
                w.accept();  // never seen while preparing
            } else if (acted > 0 && !w.Preparing()) {
                // Only a window left open is seen again.
                ++seenAfter;
                stopHidden = !w.StopAction()->isVisible();
                pagesAtEnd = w.PageCount();
                outputsEnabled = OutputsEnabled(w);
                title = w.windowTitle();
                w.accept();
            }
        });
        EXPECT_TRUE(ShowReport(*report));
        EXPECT_TRUE(recorder.messages.isEmpty());
        ASSERT_GT(acted, 0);
        // The preparation went on for at most the band in hand.
        EXPECT_LE(TCountingView::fetches, acted + 1);
        EXPECT_EQ(seenAfter, c.staysOpen ? 1 : 0);
        if (c.staysOpen) {
            EXPECT_TRUE(stopHidden);
            EXPECT_GE(pagesAtEnd, 3);
            EXPECT_LT(pagesAtEnd, kRows / 10);
            EXPECT_TRUE(outputsEnabled);
            EXPECT_TRUE(title.contains(QStringLiteral("(подготовка прервана)"))) << title.toStdString();
        }
    }
}

// An error before the first page is finished opens no window (a band is
// measured before it moves to the next page: record 11 still belongs to the
// first); one after it is said once and the window keeps the pages finished
// before it (the page it broke off is left out), drawable and exportable.
TEST(LivePreview, AnErrorAfterTheFirstPageKeepsThePagesFinished)
{
    InitializeHost();
    QTemporaryDir dir;
    const struct {
        int failAt;
        int pages;  // -1: no window
    } cases[] = {{5, -1}, {11, -1}, {21, 1}, {35, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        MessageRecorder recorder;
        auto report = CountedReport(1000);
        TCountingView::failAt = c.failAt;
        int windows = 0;
        int pages = -1;
        bool preparing = true;
        QString title;
        bool exported = false;
        const TModalWatcher watcher = WatchPreview([&](TPreviewWindow& w) {
            if (w.Preparing())
                return;
            ++windows;
            preparing = w.Preparing();
            pages = w.PageCount();
            title = w.windowTitle();
            w.SetPageIndex(pages - 1);
            const QString pdf = dir.filePath(QStringLiteral("kept%1.pdf").arg(c.failAt));
            exported = w.ExportPdf(pdf) && QFileInfo(pdf).size() > 0;
            w.accept();
        });
        EXPECT_FALSE(ShowReport(*report));
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages.first().contains(QStringLiteral("запись %1 не прочитана").arg(c.failAt)))
            << recorder.messages.first().toStdString();
        if (c.pages < 0) {
            EXPECT_EQ(windows, 0);
            continue;
        }
        EXPECT_EQ(windows, 1);
        EXPECT_FALSE(preparing);
        EXPECT_EQ(pages, c.pages);
        EXPECT_TRUE(title.contains(QStringLiteral("(подготовка прервана)"))) << title.toStdString();
        EXPECT_TRUE(exported);
    }
    TCountingView::Reset();
}

// A report that prints the page total is counted first: its first page,
// shown while the rest is prepared, already has the total of the end.
TEST(LivePreview, APageTotalIsRightOnTheFirstPageShown)
{
    InitializeHost();
    MessageRecorder recorder;
    auto report = LongReport(20000);
    auto* total = new TfrxMemoView(report->FindObject(QStringLiteral("MasterData1")));
    total->SetName(QStringLiteral("Total1"));
    total->SetBounds(400, 0, 200, 30);
    total->SetText(QStringLiteral("[Page#] из [TotalPages#]"));
    const int pages = PrepareReport(*report)->PageCount();

    QString firstShown;
    bool preparing = false;
    int finalCount = -1;
    const TModalWatcher watcher = WatchPreview([&](TPreviewWindow& w) {
        if (firstShown.isEmpty()) {
            preparing = w.Preparing();
            for (TfrxView* view : w.Pages().Page(0)->Views())
                if (view->Name() == QStringLiteral("Total1"))
                    firstShown = static_cast<TfrxMemoView*>(view)->Text();
        } else if (!w.Preparing()) {
            finalCount = w.PageCount();
            w.accept();
        }
    });
    EXPECT_TRUE(ShowReport(*report));
    EXPECT_TRUE(preparing);
    EXPECT_EQ(firstShown, QStringLiteral("1 из %1").arg(pages));
    EXPECT_EQ(finalCount, pages);
}

// A first page that takes long shows the progress display, whose cancel
// button stops the preparation; the window opens on what was made.
TEST(LivePreview, CancellingBeforeTheFirstPageShowsWhatWasMade)
{
    InitializeHost();
    MessageRecorder recorder;
    auto report = CountedReport(200);
    TCountingView::sleepMs = 30;
    bool cancelled = false;
    int pages = -1;
    QString title;
    const TModalWatcher watcher([&](QWidget& modal) {
        if (auto* progress = qobject_cast<QProgressDialog*>(&modal); progress && progress->isVisible()) {
            progress->cancel();
            cancelled = true;
        } else if (auto* preview = qobject_cast<TPreviewWindow*>(&modal)) {
            pages = preview->PageCount();
            title = preview->windowTitle();
            preview->accept();
        }
    });
    SetPreparationProgressDelay(0);
    EXPECT_TRUE(ShowReport(*report));
    SetPreparationProgressDelay(400);
    TCountingView::Reset();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(title.contains(QStringLiteral("прервана"))) << title.toStdString();
}

#include "LivePreviewTest.moc"
