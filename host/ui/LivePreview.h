#pragma once
// A report shown in the preview while it is prepared: the window opens as
// soon as the first page is finished and the preparation goes on under it,
// in this thread (data sets, the script engine and the widgets are used by
// one thread only).  The engine reports each finished page; there, between
// bands and with no script running, the window's events are processed, so
// the user turns the finished pages, zooms, stops the preparation or closes
// the window (which stops it too) while more pages come.
//
// Events are also processed while a long page is made (when the engine asks
// whether to stop), but the page view's drawing is held then: its objects'
// drawing events run the report's script, which may be in the middle of a
// call at that moment.  Nothing the window owns is deleted while events are
// processed: the window, the pages and the engine all belong to Run's
// caller until Run returns.

#include "host/ui/PreviewWindow.h"
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>
#include <memory>
#include <optional>

class QWidget;
class TfrxPreparedReport;
class TfrxReport;

class TLivePreview {
public:
    // Title names the report in the window's title and exports; ReportFile
    // is where the report is kept (if anywhere), for the export folder.
    TLivePreview(TfrxReport& report, QWidget* parent, const QString& title, const QString& reportFile);
    ~TLivePreview();
    TLivePreview(const TLivePreview&) = delete;
    TLivePreview& operator=(const TLivePreview&) = delete;

    // Prepares the report and shows the preview until it is closed.  An
    // error before the first page is finished (or in the drawing events of
    // the first page) is thrown and no window opens.  One after it is shown
    // in a message box over the window, which keeps the pages finished, and
    // returned; empty when the preparation ended well or was stopped.
    QString Run();

private:
    void PageFinished(int pages);
    bool CancelRequested();
    void OpenWindow(int pages);
    // Lets the window work; Safe: the page view may draw meanwhile.
    void ProcessEvents(bool safe);
    void EndPreparing();

    TfrxReport& m_report;
    QWidget* m_parent;
    QString m_title;
    QString m_reportFile;
    // Declared before the window, which shows them.
    std::unique_ptr<TfrxPreparedReport> m_prepared;
    // Both held here like dialogs on the stack, gone before their parent.
    std::optional<QProgressDialog> m_progress;  // until the window opens
    std::optional<TPreviewWindow> m_window;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceEvents;
};
