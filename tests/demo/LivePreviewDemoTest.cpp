// The stored demo reports in the preview that opens while they are still
// being prepared: every page drawn before the preparation ended (as the
// window draws it, between pages) is the page a plain preparation draws,
// the tables' captured values and repeated copies included, and the window
// ends with the same pages.

#include "demo/DemoCatalogue.h"
#include "host/canvas/ImageCanvas.h"
#include "host/data/DemoDataSets.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/ui/PreviewWindow.h"
#include "host/ui/ReportWindows.h"
#include "host/ui/UiErrors.h"
#include "integration/TableRegistration.h"
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

QImage DrawnPage(const TfrxPreparedReport& pages, int index)
{
    const QSize size = pages.PagePixelSize(index, 1.0);
    TImageCanvas canvas(size.width(), size.height());
    pages.DrawPage(index, canvas, 1.0, 0, 0);
    return canvas.Image();
}

} // namespace

TEST(DemoLivePreview, PagesDrawnWhileTheReportIsPreparedAreTheFinalOnes)
{
    InitializeHost();
    InitializeTableObjects();
    QStringList messages;
    SetErrorMessageHook([&](QWidget*, const QString& m) { messages.append(m); });
    const auto dataSets = CreateDemoDataSets(QStringLiteral(TABELLA_BINARY_DIR "/demo/demo.db"));
    int compared = 0;
    for (const QString& name : DemoReportNames() + FurtherDemoReportNames()) {
        if (!DemoReportExists(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        const auto report = LoadDemoReport(name);
        std::map<int, QImage> early;  // drawn while preparing, by page
        int finalCount = -1;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* w = qobject_cast<TPreviewWindow*>(QApplication::activeModalWidget());
            if (!w)
                return;
            if (!w->Preparing()) {
                finalCount = w->PageCount();
                w->accept();
            } else if (!w->PageView()->DrawingHeld()) {
                for (int i = 0; i < w->PageCount(); ++i)
                    if (!early.count(i))
                        early[i] = DrawnPage(w->Pages(), i);
            }
        });
        watcher.start(0);
        EXPECT_TRUE(ShowReport(*report));
        watcher.stop();

        const auto plain = PrepareReport(*report);
        EXPECT_EQ(finalCount, plain->PageCount());
        EXPECT_FALSE(early.empty()) << "the window was never seen while the report was prepared";
        for (const auto& [index, image] : early) {
            ASSERT_LT(index, plain->PageCount());
            EXPECT_TRUE(image == DrawnPage(*plain, index)) << "page " << index + 1;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    SetErrorMessageHook({});
}
