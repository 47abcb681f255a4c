// The preview benchmark: builds the printing workload (PrintWorkload.h) for
// a record count, prepares it once without a window (the whole preparation's
// time), once the earlier way (the whole report prepared, then the window:
// PrepareForPreview and ShowPreparedReport), then opens it in the preview the
// way `tabella preview` does and measures, in the same run: when the window
// showed, when its first page was painted, how long the whole preparation
// under the window took, and how long turning to a page takes (reading it
// back and drawing it at page width), while the rest is prepared and after;
// and checks that the pages drawn while preparing are drawn the same once
// the preparation is over.  Offscreen unless QT_QPA_PLATFORM says otherwise.
//
//   bench_preview [--records 200000] [--variant table] [--turns 20] [--work DIR]

#include "PrintWorkload.h"
#include "ReportArguments.h"
#include "ReportObjects.h"
#include "host/base/Errors.h"
#include "host/core/Report.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/ui/PreviewWindow.h"
#include "host/ui/ReportWindows.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <map>
#include <cstdio>
#include <vector>

using namespace PrintWorkload;

namespace {

struct Options {
    int records = 200000;
    QString variant = QStringLiteral("table");
    int turns = 20;
    QString work;
};

Options ParseOptions(const QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The preview of the printing workload: time to the first page."));
    parser.addHelpOption();
    const QCommandLineOption records(QStringLiteral("records"), QStringLiteral("records in the list"),
                                     QStringLiteral("N"), QStringLiteral("200000"));
    const QCommandLineOption variant(QStringLiteral("variant"), Variants().join(QLatin1Char('|')),
                                     QStringLiteral("NAME"), QStringLiteral("table"));
    const QCommandLineOption turns(QStringLiteral("turns"), QStringLiteral("page turns timed in each phase"),
                                   QStringLiteral("N"), QStringLiteral("20"));
    const QCommandLineOption work(QStringLiteral("work"), QStringLiteral("where the report and data are kept"),
                                  QStringLiteral("DIR"));
    parser.addOptions({records, variant, turns, work});
    parser.process(app);
    Options options;
    options.records = parser.value(records).toInt();
    options.variant = parser.value(variant);
    options.turns = parser.value(turns).toInt();
    options.work = parser.value(work);
    if (options.records <= 0 || options.turns < 0 || !Variants().contains(options.variant)) {
        std::fprintf(stderr, "bench_preview: bad --records, --turns or --variant\n");
        std::exit(2);
    }
    return options;
}

// The report with its data sets open, as the command line opens it.
struct OpenedReport {
    TfrxReport report;
    std::vector<std::unique_ptr<TfrxDBDataset>> dataSets;
    OpenedReport(const QString& file, const QString& database)
    {
        const TReportArguments arguments =
            ParseReportArguments({file, QStringLiteral("--db"), database});
        LoadReportArgument(report, file);
        dataSets = OpenReportDataSets(arguments);
        for (const auto& ds : dataSets)
            report.AddDataSet(ds.get());
    }
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Max(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Notes when the preview's page view first finishes painting page 1 and
// when the window first shows.
class PaintClock : public QObject {
public:
    explicit PaintClock(const QElapsedTimer& clock) : m_clock(clock) {}
    double shownMs = -1;
    double firstPageMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && shownMs < 0 && qobject_cast<TPreviewWindow*>(watched))
            shownMs = m_clock.nsecsElapsed() / 1e6;
        auto* view = qobject_cast<TPreviewPageView*>(watched);
        if (event->type() != QEvent::Paint || !view || firstPageMs >= 0)
            return false;
        static_cast<QObject*>(view)->event(event);
        if (view->DrawnPage() == 0)
            firstPageMs = m_clock.nsecsElapsed() / 1e6;
        return true;
    }

private:
    const QElapsedTimer& m_clock;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = ParseOptions(app);
    QTemporaryDir temporary;
    const QString work = options.work.isEmpty() ? temporary.path() : options.work;
    QDir().mkpath(work);
    const QString file = QDir(work).filePath(options.variant + QStringLiteral(".tbr"));
    const QString database = QDir(work).filePath(QStringLiteral("records%1.db").arg(options.records));
    try {
        WriteReport(options.variant, file);
        if (!QFileInfo::exists(database))
            WriteRecords(options.records, database);
        InitializeHost();
        RegisterReportObjects();

        // The whole preparation, no window.
        double plainSeconds = 0;
        int plainPages = 0;
        {
            OpenedReport opened(file, database);
            QElapsedTimer clock;
            clock.start();
            plainPages = PrepareReport(opened.report)->PageCount();
            plainSeconds = clock.nsecsElapsed() / 1e9;
        }

        // The earlier way: the window after the whole preparation.
        double waitingFirstPageMs = -1;
        {
            OpenedReport opened(file, database);
            QElapsedTimer clock;
            PaintClock paints(clock);
            app.installEventFilter(&paints);
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (auto* w = qobject_cast<TPreviewWindow*>(QApplication::activeModalWidget());
                    w && paints.firstPageMs >= 0)
                    w->accept();
            });
            closer.start(0);
            clock.start();
            const auto prepared = PrepareForPreview(opened.report);
            ShowPreparedReport(*prepared, nullptr, QStringLiteral("bench"), file);
            app.removeEventFilter(&paints);
            waitingFirstPageMs = paints.firstPageMs;
        }

        // The same under the preview.
        OpenedReport opened(file, database);
        QElapsedTimer clock;
        PaintClock paints(clock);
        app.installEventFilter(&paints);
        std::vector<double> turnsWhilePreparing;
        std::vector<double> turnsAfter;
        double endMs = -1;
        int pagesSeenWhilePreparing = 0;
        int finalPages = 0;
        int turn = 0;
        // The pictures of the pages turned to while preparing (by a hash of
        // their pixels, so that no picture is kept), drawn again at the end:
        // a page must not change once it is shown.
        auto pixels = [](const QImage& picture) { return qHashBits(picture.constBits(), picture.sizeInBytes()); };
        std::map<int, size_t> earlyPictures;
        int samePictures = 0;
        auto turnPage = [&](TPreviewWindow& w, std::vector<double>& into) {
            // Pages spread over what there is, so most are read back.
            const int index = int((qint64(++turn) * 7919) % w.PageCount());
            QElapsedTimer one;
            one.start();
            w.SetPageIndex(index);
            w.PageView()->repaint();
            if (w.PageView()->DrawnPage() != index)
                return;
            into.push_back(one.nsecsElapsed() / 1e6);
            if (w.Preparing())
                earlyPictures.emplace(index, pixels(w.PageView()->Picture()));
        };
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* w = qobject_cast<TPreviewWindow*>(QApplication::activeModalWidget());
            if (!w || paints.firstPageMs < 0)
                return;
            if (w->Preparing()) {
                pagesSeenWhilePreparing = std::max(pagesSeenWhilePreparing, w->PageCount());
                if (!w->PageView()->DrawingHeld() && int(turnsWhilePreparing.size()) < options.turns)
                    turnPage(*w, turnsWhilePreparing);
                return;
            }
            if (endMs < 0)
                endMs = clock.nsecsElapsed() / 1e6;
            if (int(turnsAfter.size()) < options.turns) {
                turnPage(*w, turnsAfter);
                return;
            }
            for (const auto& [index, picture] : earlyPictures) {
                w->SetPageIndex(index);
                w->PageView()->repaint();
                samePictures += pixels(w->PageView()->Picture()) == picture ? 1 : 0;
            }
            finalPages = w->PageCount();
            w->accept();
        });
        watcher.start(0);
        clock.start();
        const QString error = PreviewReport(opened.report, nullptr, QStringLiteral("bench"), file);
        if (!error.isEmpty())
            throw Exception(error);

        std::printf("variant %s, %d records, %d pages (preview: %d)\n", qPrintable(options.variant),
                    options.records, plainPages, finalPages);
        auto line = [](const char* label, const QString& value) {
            std::printf("%-44s %s\n", label, qPrintable(value));
        };
        auto ms = [](double value) { return QStringLiteral("%1 ms").arg(value, 0, 'f', 1); };
        auto turns = [](const std::vector<double>& values) {
            return QStringLiteral("%1 ms median, %2 ms max (%3 turns)")
                .arg(Median(values), 0, 'f', 1)
                .arg(Max(values), 0, 'f', 1)
                .arg(values.size());
        };
        line("whole preparation, no window:", QStringLiteral("%1 s").arg(plainSeconds, 0, 'f', 2));
        line("first page, the whole report prepared first:", ms(waitingFirstPageMs));
        line("preview window shown after:", ms(paints.shownMs));
        line("first page painted after:", ms(paints.firstPageMs));
        line("whole preparation under the preview:", QStringLiteral("%1 s").arg(endMs / 1e3, 0, 'f', 2));
        line("pages seen while preparing:", QString::number(pagesSeenWhilePreparing));
        line("page turn while preparing:", turns(turnsWhilePreparing));
        line("page turn after:", turns(turnsAfter));
        line("pages drawn while preparing, same after:",
             QStringLiteral("%1 of %2").arg(samePictures).arg(earlyPictures.size()));
        return finalPages == plainPages && samePictures == int(earlyPictures.size()) ? 0 : 1;
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_preview: %s\n", qPrintable(e.Message()));
        return 1;
    }
}
