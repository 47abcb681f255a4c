/*
 * Runs the designer and the preview as modal windows over a report, and prepares a report behind a
 * progress dialog that can cancel it. Opening the designer and showing prepared pages go through
 * GuardedCall, which turns exceptions into message boxes; PrepareForPreview and PreviewReport let
 * theirs reach the caller. ShowReport wraps the latter and folds both ways of failing into one
 * bool.
 */
#include "host/ui/ReportWindows.h"
#include "host/canvas/ImageCanvas.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/ui/LivePreview.h"
#include "host/ui/PreviewWindow.h"
#include "host/ui/ReportDesigner.h"
#include "host/ui/UiErrors.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <limits>

namespace {

QString Tr(const char* text)
{
    return QApplication::translate("ReportWindows", text);
}

int g_progressDelayMs = 400;

QString TitleOf(const TfrxReport& report)
{
    return report.ReportTitle().isEmpty() ? report.Name() : report.ReportTitle();
}

} // namespace

bool OpenDesigner(TfrxReport& report, QWidget* parent, const QString& fileName)
{
    bool changed = false;
    GuardedCall(parent, [&] {
        InitializeHost();
        TReportDesigner designer(report, parent);
        if (!fileName.isEmpty())
            designer.SetFileName(fileName);
        designer.exec();
        // Read while the designer still exists, as it is destroyed when the lambda ends; after a
        // throw the result stays false.
        changed = designer.ReportChanged();
    });
    return changed;
}

void ShowPreparedReport(TfrxPreparedReport& prepared, QWidget* parent, const QString& title,
                        const QString& reportFile)
{
    GuardedCall(parent, [&] {
        TPreviewWindow window(prepared, parent);
        window.SetReportFile(reportFile, title);
        window.ShowTitle(title);
        window.exec();
    });
}

void SetPreparationProgressDelay(int milliseconds)
{
    g_progressDelayMs = milliseconds;
}

int PreparationProgressDelay()
{
    return g_progressDelayMs;
}

std::unique_ptr<TfrxPreparedReport> PrepareForPreview(TfrxReport& report, QWidget* parent)
{
    InitializeHost();
    QProgressDialog progress(Tr("Подготовка отчёта…"), Tr("Отмена"), 0, 0, parent);
    progress.setWindowTitle(Tr("Подготовка отчёта"));
    progress.setWindowModality(Qt::WindowModal);
    // Shown only when the preparation takes a while.
    progress.setMinimumDuration(std::numeric_limits<int>::max());
    QElapsedTimer sinceStart;
    sinceStart.start();
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    TfrxPrepareOptions options;
    // Both callbacks touch widgets, so they have to run on the GUI thread.
    options.progress = [&](int pages) {
        progress.setLabelText(Tr("Подготовка отчёта… страниц: %1").arg(pages));
        QCoreApplication::processEvents();
    };
    options.cancelRequested = [&] {
        // Keep the cancel button alive without slowing small bands down.
        if (sinceEvents.elapsed() > 50) {
            // With the default 400 ms, a preparation over after 300 ms never shows the dialog; a
            // delay of 0 still waits for the first event round, over 50 ms in.
            if (!progress.isVisible() && sinceStart.elapsed() >= g_progressDelayMs)
                progress.show();
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return progress.wasCanceled();
    };
    std::unique_ptr<TfrxPreparedReport> prepared = PrepareReport(report, options);
    // An empty result has no page 0 to draw; a cancelled one is returned without running drawing
    // events.
    if (prepared->PageCount() > 0 && !prepared->Cancelled())
        RunFirstPageDrawingEvents(*prepared);
    return prepared;
}

void RunFirstPageDrawingEvents(const TfrxPreparedReport& prepared)
{
    // Nothing is painted on a canvas of one pixel, but every event runs.
    TImageCanvas canvas(1, 1);
    prepared.DrawPage(0, canvas, 1.0, 0, 0);
}

QString PreviewReport(TfrxReport& report, QWidget* parent, const QString& title, const QString& reportFile)
{
    TLivePreview preview(report, parent, title, reportFile);
    return preview.Run();
}

bool ShowReport(TfrxReport& report, QWidget* parent, const QString& reportFile)
{
    QString lateError;
    // False here means an error before the first page, shown by GuardedCall; lateError was already
    // shown over the preview, so it only decides the result.
    if (!GuardedCall(parent, [&] { lateError = PreviewReport(report, parent, TitleOf(report), reportFile); }))
        return false;
    return lateError.isEmpty();
}
