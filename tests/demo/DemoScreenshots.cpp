// Pictures of the demo for looking at it (not a test): demo_screenshots DIR
// saves the main window, the designer on the resize and drag demos (also in
// the middle of a drag) and the preview of two stored reports.

#include "demo/Main.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/ui/DesignWorkspace.h"
#include "host/ui/PreviewWindow.h"
#include "host/ui/ReportDesigner.h"
#include "host/ui/ReportWindows.h"
#include "integration/TableRegistration.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

// Runs a nested event loop for the given time, so paint, layout and timer events still reach the
// windows. A plain sleep would block them.
void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Save(QWidget& window, const QString& path)
{
    // The wait lets pending show, resize and paint events finish before the window is grabbed.
    Pause(300);
    window.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Takes report units and lets the workspace convert them to widget pixels. sendEvent delivers at
// once, so the handler has finished when this returns.
void Mouse(TDesignWorkspace* workspace, QEvent::Type type, QPointF units)
{
    const QPoint pos = workspace->ToWidget(units);
    // Qt wants the buttons held after the event here: none after a release, the left one after a
    // press or during a move.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), workspace->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(workspace, &event);
    workspace->repaint();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    InitializeHost();
    InitializeTableObjects();
    {
        TDemoForm form;
        form.show();
        Save(form, dir + QStringLiteral("/demo-window.png"));

        // The opener below captures these by reference, so they must be set before each click that
        // opens the designer.
        QString shot;
        QPointF dragFrom, dragTo;
        // Everything happens inside the callback: the designer is shown, driven and destroyed
        // before control returns to the form, while the report still exists.
        form.openDesigner = [&](TfrxReport& report, QWidget* parent) {
            TReportDesigner designer(report, parent);
            designer.resize(1280, 900);
            designer.show();
            Save(designer, dir + QStringLiteral("/designer-%1.png").arg(shot));
            auto* workspace = designer.Workspace();
            // The middle picture has to be saved between the move and the release, because the
            // release ends the drag.
            Mouse(workspace, QEvent::MouseButtonPress, dragFrom);
            Mouse(workspace, QEvent::MouseMove, dragTo);
            Save(designer, dir + QStringLiteral("/designer-%1-dragging.png").arg(shot));
            Mouse(workspace, QEvent::MouseButtonRelease, dragTo);
            Save(designer, dir + QStringLiteral("/designer-%1-released.png").arg(shot));
            // Releasing a dragged line marks the design modified; the mark is cleared before the
            // designer goes out of scope.
            designer.SetModified(false);
        };
        shot = QStringLiteral("resize");
        // The table starts at 200 and its first column is 100 wide, so x = 300 hits the first
        // inner line. Moving it by 40 gives columns of 140, 110 and 150.
        dragFrom = {300, 120};
        dragTo = {340, 120};
        form.findChild<QPushButton*>(QStringLiteral("ResizeDemo"))->click();
        shot = QStringLiteral("drag");
        dragFrom = {500, 100};
        dragTo = {450, 150};
        form.findChild<QPushButton*>(QStringLiteral("DragDemo"))->click();

        form.showReport = [&](TfrxReport& report, QWidget* parent) {
            // Declared before the window, which refers to it, so the window is destroyed first.
            const auto prepared = PrepareReport(report);
            TPreviewWindow window(*prepared, parent);
            window.resize(1100, 900);
            window.show();
            Save(window, dir + QStringLiteral("/preview-%1.png").arg(report.Name()));
        };
        form.showMessage = [](QWidget*, const QString& text) { std::printf("%s\n", qPrintable(text)); };
        // With the box off, the stored-report buttons go to showReport instead of openDesigner.
        form.ShowDesignerBox()->setChecked(false);
        for (const char* button : {"CustomDrawDemo", "CustomTextDemo", "CustomDBTextDemo", "RichTableDemo",
                                   "BiolifeReport", "EventsReportBtn", "Button1"})
            form.findChild<QPushButton*>(QLatin1String(button))->click();

        // The window's own preview path (preparation with progress, modal
        // preview), twice: the second click prepares afresh.
        form.showReport = [](TfrxReport& report, QWidget* parent) { ShowReport(report, parent); };
        for (int click = 1; click <= 2; ++click) {
            // The timer is armed before the click because click() does not return while the modal
            // preview is open. It fires inside the preview's own event loop, saves the picture and
            // closes the window, which lets the click return.
            QTimer::singleShot(1500, [&, click] {
                if (QWidget* preview = QApplication::activeModalWidget()) {
                    preview->grab().save(dir + QStringLiteral("/show-report-%1.png").arg(click));
                    std::printf("%s: %s\n", qPrintable(preview->windowTitle()),
                                qPrintable(dir + QStringLiteral("/show-report-%1.png").arg(click)));
                    preview->close();
                }
            });
            form.findChild<QPushButton*>(QStringLiteral("CustomDBTextDemo"))->click();
        }
    }
    // The form lives in the inner block, so it is already destroyed when the table objects are
    // finalized.
    FinalizeTableObjects();
    return 0;
}
