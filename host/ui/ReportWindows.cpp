#include "host/ui/ReportWindows.h"
#include "host/core/Page.h"
#include "host/core/ReportFile.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/ui/PreviewWindow.h"
#include "host/ui/ReportDesigner.h"
#include "host/ui/UiErrors.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

QString Tr(const char* text)
{
    return QApplication::translate("ReportWindows", text);
}

// The command line may run before any application object exists.
std::unique_ptr<QApplication> EnsureApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "tabella";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

bool HaveWidgets()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    std::fputs("tabella: the designer and the preview need a QApplication\n", stderr);
    return false;
}

// The report is prepared as it prints, not as the designer shows it.
class DesigningOff {
public:
    explicit DesigningOff(TfrxReport& report) : m_report(report), m_was(report.IsDesigning())
    {
        m_report.SetDesigning(false);
    }
    ~DesigningOff() { m_report.SetDesigning(m_was); }
    DesigningOff(const DesigningOff&) = delete;
    DesigningOff& operator=(const DesigningOff&) = delete;

private:
    TfrxReport& m_report;
    bool m_was;
};

void PrintError(const QString& message)
{
    std::fprintf(stderr, "tabella: %s\n", qPrintable(message));
}

} // namespace

bool OpenDesigner(TfrxReport& report, QWidget* parent)
{
    bool changed = false;
    GuardedCall(parent, [&] {
        InitializeHost();
        TReportDesigner designer(report, parent);
        designer.exec();
        changed = designer.ReportChanged();
    });
    return changed;
}

void ShowPreparedReport(TfrxPreparedReport& prepared, QWidget* parent)
{
    GuardedCall(parent, [&] {
        TPreviewWindow window(prepared, parent);
        window.exec();
    });
}

namespace {
int g_progressDelayMs = 400;
}

void SetPreparationProgressDelay(int milliseconds)
{
    g_progressDelayMs = milliseconds;
}

void ShowReport(TfrxReport& report, QWidget* parent)
{
    GuardedCall(parent, [&] {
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
        options.progress = [&](int pages) {
            progress.setLabelText(Tr("Подготовка отчёта… страниц: %1").arg(pages));
            QCoreApplication::processEvents();
        };
        options.cancelRequested = [&] {
            // Keep the cancel button alive without slowing small bands down.
            if (sinceEvents.elapsed() > 50) {
                if (!progress.isVisible() && sinceStart.elapsed() >= g_progressDelayMs)
                    progress.show();
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
            return progress.wasCanceled();
        };
        std::unique_ptr<TfrxPreparedReport> prepared;
        {
            const DesigningOff printing(report);
            prepared = PrepareReport(report, options);
        }
        progress.reset();
        progress.hide();
        // A cancelled preparation shows the pages made until then.
        TPreviewWindow window(*prepared, parent);
        QString title = report.ReportTitle().isEmpty() ? report.Name() : report.ReportTitle();
        if (prepared->Cancelled())
            title = Tr("%1 (подготовка прервана)").arg(title);
        if (!title.isEmpty())
            window.setWindowTitle(window.windowTitle() + QStringLiteral(" - ") + title);
        window.exec();
    });
}

int RunDesignerCommand(const QStringList& arguments)
{
    const auto app = EnsureApplication();
    if (!HaveWidgets())
        return 2;
    if (arguments.size() > 1) {
        PrintError(Tr("использование: tabella design [ОТЧЁТ.tbr]"));
        return 2;
    }
    int code = 0;
    const bool ok = GuardedCall(nullptr, [&] {
        InitializeHost();
        TfrxReport report;
        QString fileName;
        // A file that does not exist yet is where the new report is saved.
        if (!arguments.isEmpty())
            fileName = arguments.first();
        if (!fileName.isEmpty() && QFileInfo::exists(fileName))
            LoadReportFromFile(report, fileName);
        else
            TReportDesigner::AddDefaultPage(report);
        TReportDesigner designer(report);
        designer.SetFileName(fileName);
        designer.exec();
    });
    if (!ok)
        code = 1;
    return code;
}

int RunPreviewCommand(const QStringList& arguments)
{
    const auto app = EnsureApplication();
    if (!HaveWidgets())
        return 2;
    if (arguments.size() != 1) {
        PrintError(Tr("использование: tabella preview ОТЧЁТ.tbr"));
        return 2;
    }
    return GuardedCall(nullptr, [&] {
        InitializeHost();
        TfrxReport report;
        LoadReportFromFile(report, arguments.first());
        ShowReport(report);
    }) ? 0 : 1;
}
