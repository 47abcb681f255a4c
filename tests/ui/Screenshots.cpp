// Opens the designer and the preview on a sample report and saves a picture
// of each window: ui_screenshots OUTPUT_DIR.  Each window also stays up for
// a moment so that a screenshot of the whole screen can be taken.

#include "UiTestObjects.h"
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Registry.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/ui/DesignWorkspace.h"
#include "host/ui/ObjectInspector.h"
#include "host/ui/PreviewWindow.h"
#include "host/ui/ReportDesigner.h"
#include "host/ui/ScriptEditor.h"
#include <QApplication>
#include <QTabWidget>
#include <QDir>
#include <QTimer>

namespace {

// The band is passed as the memo's owner and nothing here deletes the memo. The pointer is
// returned so that callers can go on styling it, as with the heading's font or the colour of
// Memo2. Positions count from the band: Memo3 at top 5 sits inside the footer, whose own top is
// 150.
TfrxMemoView* AddMemo(TfrxBand* band, const QString& name, const QString& text, double left, double top,
                      double width, double height)
{
    auto* memo = new TfrxMemoView(band);
    memo->SetName(name);
    memo->SetText(text);
    memo->SetBounds(left, top, width, height);
    memo->Frame()->SetTyp(ftLeft | ftRight | ftTop | ftBottom);
    return memo;
}

// A nested event loop keeps windows painting and handling timers while main waits; a plain sleep
// would leave them frozen and the pictures stale.
void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Extra milliseconds for the first pause of each window. A missing or non-numeric argument
    // gives 0, and 2000 makes that pause 300 + 2000 = 2300.
    const int hold = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    InitializeHost();
    RegisterUiTestObjects();
    TfrxResources::Add(QStringLiteral("propLeft"), QStringLiteral("Положение левого края объекта"));
    // The key is the type name that TUiContainerView declares for OnTest in its class info; the
    // text gives the handler's parameters.
    TfrxResources::Add(QStringLiteral("TUiTestEvent"),
                       QStringLiteral("PascalScript=(Sender: TUiContainerView; var AValue: Integer);"));

    TfrxReport report;
    report.SetName(QStringLiteral("Sample"));
    report.SetReportTitle(QStringLiteral("Образец"));
    auto* page = new TfrxReportPage(&report);
    page->SetDefaults();
    page->SetName(QStringLiteral("Page1"));
    auto* title = new TfrxReportTitle(page);
    title->SetName(QStringLiteral("ReportTitle1"));
    title->SetBounds(0, 0, page->PrintableWidth(), 60);
    TfrxMemoView* heading = AddMemo(title, QStringLiteral("Memo1"), QStringLiteral("Отчёт о продажах"), 0, 10,
                                    page->PrintableWidth(), 30);
    heading->SetHAlign(haCenter);
    heading->Font()->SetHeight(-20);
    heading->Font()->SetStyle(fsBold);
    auto* data = new TfrxMasterData(page);
    data->SetName(QStringLiteral("MasterData1"));
    data->SetBounds(0, 90, page->PrintableWidth(), 30);
    // 60 rows of a 30-unit band make 1800 units of data for the preview to page through.
    data->SetRowCount(60);
    AddMemo(data, QStringLiteral("Memo2"), QStringLiteral("Строка данных"), 0, 4, 300, 22)->SetColor(clCream);
    auto* container = new TUiContainerView(data);
    container->SetName(QStringLiteral("Container1"));
    container->SetBounds(320, 2, 200, 26);
    container->SetColor(clSkyBlue);
    auto* footer = new TfrxPageFooter(page);
    footer->SetName(QStringLiteral("PageFooter1"));
    footer->SetBounds(0, 150, page->PrintableWidth(), 30);
    AddMemo(footer, QStringLiteral("Memo3"), QStringLiteral("Страница [Page#]"), 500, 5, 200, 20);

    {
        // The inner block ends the designer's life before the script is replaced and the report is
        // prepared.
        TReportDesigner designer(report);
        designer.show();
        designer.Workspace()->SetSelection({heading});
        designer.Inspector()->SelectProperty(QStringLiteral("Left"));
        Pause(300 + hold);
        designer.grab().save(out + QStringLiteral("/designer.png"));
        designer.SetZoom(2);
        Pause(200);
        designer.grab().save(out + QStringLiteral("/designer-zoom200.png"));
        // Back to normal size, so the zoom of the previous picture does not carry over into the
        // next ones.
        designer.SetZoom(1);
        designer.Workspace()->SetSelection({container});
        designer.Inspector()->Tabs()->setCurrentIndex(1);
        Pause(200);
        designer.grab().save(out + QStringLiteral("/designer-events.png"));
        // Has to come before the insertion below, which goes in wherever the editor's cursor
        // stands. The assignment has no right-hand side on purpose, so that CheckScript finds an
        // error to show in the picture.
        designer.ActivateEvent(container, QStringLiteral("OnTest"));
        designer.ScriptPage()->Editor()->insertPlainText(QStringLiteral("  AValue := ;"));
        designer.CheckScript();
        Pause(200);
        designer.grab().save(out + QStringLiteral("/designer-script.png"));
    }
    report.SetScriptText(QStringLiteral("begin\nend."));  // the designer left an error in it
    // Declared before the preview, which is built on a reference to it; locals are destroyed in
    // reverse order, so the window goes first.
    std::unique_ptr<TfrxPreparedReport> prepared = PrepareReport(report);
    TPreviewWindow preview(*prepared);
    preview.show();
    Pause(300 + hold);
    preview.grab().save(out + QStringLiteral("/preview.png"));
    preview.SetZoomMode(TPreviewWindow::ZoomMode::WholePage);
    // Stepping on before the grab makes the second preview picture differ in page as well as in
    // zoom.
    preview.NextPage();
    Pause(200);
    preview.grab().save(out + QStringLiteral("/preview-whole.png"));
    return 0;
}
