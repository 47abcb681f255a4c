#include "host/ui/LivePreview.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/ui/ReportWindows.h"
#include "host/ui/UiErrors.h"
#include <QApplication>
#include <limits>

namespace {

QString Tr(const char* text)
{
    return QApplication::translate("ReportWindows", text);
}

// How often the window's events are processed: between pages, and within a
// page that takes long to make (and before the window opens, for the
// progress display's cancel button).
constexpr qint64 kEventsBetweenPagesMs = 15;
constexpr qint64 kEventsWithinPageMs = 100;
constexpr qint64 kEventsBeforeWindowMs = 50;

} // namespace

TLivePreview::TLivePreview(TfrxReport& report, QWidget* parent, const QString& title, const QString& reportFile)
    : m_report(report), m_parent(parent), m_title(title), m_reportFile(reportFile)
{
}

TLivePreview::~TLivePreview() = default;

QString TLivePreview::Run()
{
    InitializeHost();
    m_prepared = std::make_unique<TfrxPreparedReport>();
    m_progress.emplace(Tr("Подготовка отчёта…"), Tr("Отмена"), 0, 0, m_parent);
    m_progress->setWindowTitle(Tr("Подготовка отчёта"));
    m_progress->setWindowModality(Qt::WindowModal);
    // Shown only when the first page takes a while.
    m_progress->setMinimumDuration(std::numeric_limits<int>::max());
    m_sinceStart.start();
    m_sinceEvents.start();

    TfrxPrepareOptions options;
    options.progress = [this](int pages) {
        // Until the window opens (and through the pass that counts the
        // pages of a report that prints their total).
        if (!m_window) {
            m_progress->setLabelText(Tr("Подготовка отчёта… страниц: %1").arg(pages));
            ProcessEvents(false);
        }
    };
    options.cancelRequested = [this] { return CancelRequested(); };
    options.pageFinished = [this](int pages) { PageFinished(pages); };
    options.keepPagesOnError = true;
    QString lateError;
    try {
        TfrxReportEngine engine(m_report, options);
        engine.Prepare(*m_prepared);
    } catch (const std::exception& e) {
        if (!m_window)
            throw;
        lateError = ExceptionMessage(e);
    }
    m_progress.reset();

    // Closed while the report was prepared: nothing more to show.
    const bool closed = m_window && !m_window->isVisible();
    if (!m_window) {
        // Stopped before the first page was finished, or no page at all:
        // the window shows what there is.
        m_window.emplace(*m_prepared, m_parent);
        m_window->SetReportFile(m_reportFile, m_title);
    }
    EndPreparing();
    if (!lateError.isEmpty())
        ShowErrorMessage(closed ? m_parent : &*m_window, lateError);
    if (!closed)
        m_window->exec();
    return lateError;
}

void TLivePreview::OpenWindow(int pages)
{
    // Later pages show their drawing errors on the page.
    RunFirstPageDrawingEvents(*m_prepared);
    m_progress->hide();
    m_window.emplace(*m_prepared, m_parent);
    m_window->SetReportFile(m_reportFile, m_title);
    m_window->SetPreparing(true, pages);
    m_window->ShowTitle(m_title);
    m_window->PageView()->SetDrawingHeld(true);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->show();
}

void TLivePreview::PageFinished(int pages)
{
    if (!m_window) {
        // Cancelled in the progress display: the engine stops at the next
        // band, and the window opens on what was made.
        if (m_progress->wasCanceled())
            return;
        OpenWindow(pages);
        ProcessEvents(true);
        return;
    }
    m_window->SetFinishedPages(pages);
    if (m_sinceEvents.elapsed() >= kEventsBetweenPagesMs)
        ProcessEvents(true);
}

bool TLivePreview::CancelRequested()
{
    if (!m_window) {
        // Keeps the cancel button alive without slowing small bands down.
        if (m_sinceEvents.elapsed() > kEventsBeforeWindowMs) {
            if (!m_progress->isVisible() && m_sinceStart.elapsed() >= PreparationProgressDelay())
                m_progress->show();
            ProcessEvents(false);
        }
        return m_progress->wasCanceled();
    }
    if (m_sinceEvents.elapsed() >= kEventsWithinPageMs)
        ProcessEvents(false);
    return m_window->StopRequested() || !m_window->isVisible();
}

void TLivePreview::ProcessEvents(bool safe)
{
    if (m_window)
        m_window->PageView()->SetDrawingHeld(!safe);
    QCoreApplication::processEvents();
    if (m_window)
        m_window->PageView()->SetDrawingHeld(true);
    m_sinceEvents.restart();
}

void TLivePreview::EndPreparing()
{
    m_window->PageView()->SetDrawingHeld(false);
    m_window->SetPreparing(false);
    m_window->ShowTitle(m_title);
}
