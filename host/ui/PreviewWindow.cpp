/*
 * Shows prepared pages one at a time in a dialog, with paging, zooming, printing and export.
 * Toolbar, keys and wheel change the current page or the zoom mode; SetPageIndex and SetZoomMode
 * store the choice and call UpdateView, which brings the page box in line and hands the page and
 * Scale() to the page view. The view resizes itself to the scaled sheet and paints it, while the
 * scroll area around it supplies the visible size that the fitting modes measure. Exports and
 * printing work on the prepared pages directly and do not depend on the zoom.
 */
#include "host/ui/PreviewWindow.h"
#include "host/canvas/WidgetCanvas.h"
#include "host/ui/PreviewExport.h"
#include "host/engine/PreparedReport.h"
#include "host/export/PdfExport.h"
#include "host/export/ExportFilters.h"
#include "host/export/PngExport.h"
#include "host/export/XlsxExport.h"
#include <QFileInfo>
#include "host/ui/UiErrors.h"
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QWheelEvent>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Presets of the zoom box. Each is stored as its item's data, where SetZoomMode looks it up again.
const QList<int>& ZoomPercents()
{
    static const QList<int> percents{50, 75, 100, 150, 200, 300, 400};
    return percents;
}
} // namespace

TPreviewPageView::TPreviewPageView(const TfrxPreparedReport& pages, QWidget* parent)
    : QWidget(parent), m_pages(pages)
{
}

QSizeF TPreviewPageView::PaperSize(const TfrxPreparedReport& pages, int index)
{
    const TfrxPreparedPage* page = pages.Page(index);
    return {page->Width(), page->Height()};
}

// Takes a 0-based page; an index outside the report, such as the -1 UpdateView passes for an empty
// one, leaves just the dark background. The explicit update is needed because going to a page of
// equal size resizes nothing and so would not repaint.
void TPreviewPageView::Show(int page, double scale)
{
    m_page = page;
    m_scale = scale;
    resize(sizeHint());
    update();
}

QSize TPreviewPageView::sizeHint() const
{
    if (m_page < 0 || m_page >= m_pages.PageCount())
        return {2 * kGap, 2 * kGap};
    const QSizeF paper = PaperSize(m_pages, m_page);
    // Rounded up so that a fraction of a pixel at the right or bottom edge is not cut off;
    // paintEvent computes its sheet the same way, and the two must stay in step.
    return {int(std::ceil(paper.width() * m_scale)) + 2 * kGap,
            int(std::ceil(paper.height() * m_scale)) + 2 * kGap};
}

void TPreviewPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (m_page < 0 || m_page >= m_pages.PageCount())
        return;
    const QSizeF paper = PaperSize(m_pages, m_page);
    const QRect sheet(kGap, kGap, int(std::ceil(paper.width() * m_scale)),
                      int(std::ceil(paper.height() * m_scale)));
    // The shadow goes first: the white sheet then covers all of it but a strip 3 pixels wide at
    // the right and bottom.
    painter.fillRect(sheet.translated(3, 3), QColor(80, 80, 80));
    painter.fillRect(sheet, Qt::white);
    painter.save();
    try {
        TWidgetCanvas canvas(&painter);
        m_pages.DrawPage(m_page, canvas, m_scale, kGap, kGap);
    } catch (const std::exception& e) {
        // Painting cannot show a message box; the page shows the error.
        painter.restore();
        // Saved again so that the restore after the handler has a matching state on both paths;
        // the restore before it keeps the canvas's settings out of the error text.
        painter.save();
        painter.setPen(Qt::red);
        painter.drawText(sheet.adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::TextWordWrap,
                         ExceptionMessage(e));
    }
    painter.restore();
}

TPreviewWindow::TPreviewWindow(const TfrxPreparedReport& pages, QWidget* parent)
    : QDialog(parent),
      m_pages(pages),
      m_scroll(new QScrollArea),
      m_view(new TPreviewPageView(pages)),
      m_toolBar(new QToolBar),
      m_pageBox(new QSpinBox),
      m_pageCount(new QLabel),
      m_zoomBox(new QComboBox)
{
    setWindowTitle(tr("Предварительный просмотр"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(1000, 800);
    QStyle* s = style();
    // Wraps an action's work in GuardedCall. The work is captured by copy because the actions run
    // long after this constructor's locals are gone.
    auto guarded = [this](auto work) { return [this, work] { GuardedCall(this, work); }; };
    m_toolBar->addAction(QIcon::fromTheme(QStringLiteral("document-print")), tr("Печать…"), this,
                         guarded([this] { Print(); }));
    m_toolBar->addAction(tr("PDF…"), this, guarded([this] {
        const QString name = AskExportFileName(tr("Документ PDF (*.pdf)"), QStringLiteral("pdf"));
        if (!name.isEmpty())
            ExportPdf(name);
    }));
    m_toolBar->addAction(tr("PNG…"), this, guarded([this] {
        const QString name = AskExportFileName(tr("Рисунок PNG (*.png)"), QStringLiteral("png"));
        if (!name.isEmpty())
            ExportPng(name);
    }));
    const struct {
        QString caption;
        QString filter;
        const char* suffix;
        bool (TPreviewWindow::*exporter)(const QString&);
    } documents[] = {
        {tr("HTML…"), tr("Веб-страница HTML (*.html *.htm)"), "html", &TPreviewWindow::ExportHtml},
        {tr("RTF…"), tr("Документ RTF (*.rtf)"), "rtf", &TPreviewWindow::ExportRtf},
        {tr("XLSX…"), tr("Книга Excel (*.xlsx)"), "xlsx", &TPreviewWindow::ExportXlsx},
    };
    // The entry is captured by copy for the same reason: the table is local, while the lambda
    // calls its member pointer at each click.
    for (const auto& d : documents)
        m_toolBar->addAction(d.caption, this, guarded([this, d] {
            const QString name = AskExportFileName(d.filter, QString::fromLatin1(d.suffix));
            if (!name.isEmpty())
                (this->*d.exporter)(name);
        }));
    m_toolBar->addSeparator();
    m_toolBar->addAction(s->standardIcon(QStyle::SP_MediaSkipBackward), tr("Первая страница"), this,
                         [this] { FirstPage(); });
    m_toolBar->addAction(s->standardIcon(QStyle::SP_MediaSeekBackward), tr("Предыдущая страница"), this,
                         [this] { PriorPage(); });
    // Comes before the connection below, because raising the box from its default 0 to 1 emits
    // valueChanged and would reach SetPageIndex in a half-built window.
    m_pageBox->setMinimum(1);
    m_pageBox->setToolTip(tr("Страница"));
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { SetPageIndex(value - 1); });
    m_toolBar->addWidget(m_pageBox);
    m_toolBar->addWidget(m_pageCount);
    m_toolBar->addAction(s->standardIcon(QStyle::SP_MediaSeekForward), tr("Следующая страница"), this,
                         [this] { NextPage(); });
    m_toolBar->addAction(s->standardIcon(QStyle::SP_MediaSkipForward), tr("Последняя страница"), this,
                         [this] { LastPage(); });
    m_toolBar->addSeparator();
    // The order matters: the handler below and SetZoomMode both take index 0 as whole page and 1
    // as page width. Only the items after them carry a percentage as data.
    m_zoomBox->addItem(tr("Целая страница"));
    m_zoomBox->addItem(tr("По ширине"));
    for (int percent : ZoomPercents())
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_zoomBox->setCurrentIndex(1);
    // The activated signal comes only from the user's choice, so SetZoomMode can set the index
    // itself without being called again.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            SetZoomMode(ZoomMode::WholePage);
        else if (index == 1)
            SetZoomMode(ZoomMode::PageWidth);
        else
            SetZoomMode(ZoomMode::Percent, m_zoomBox->itemData(index).toInt());
    });
    m_toolBar->addWidget(m_zoomBox);
    m_toolBar->addSeparator();
    m_toolBar->addAction(tr("Закрыть"), this, &QDialog::accept);

    m_scroll->setWidget(m_view);
    // The view must keep the size it gives itself in Show; a resizable widget would be stretched
    // to the viewport instead.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scroll, 1);
    // Fitting modes follow the visible area, which is laid out after the
    // window itself has been resized.
    m_scroll->viewport()->installEventFilter(this);
    UpdateView();
}

TPreviewWindow::~TPreviewWindow() = default;

int TPreviewWindow::PageCount() const
{
    return m_pages.PageCount();
}

void TPreviewWindow::SetPageIndex(int index)
{
    // The inner max keeps the upper bound from falling to -1 in an empty report, as std::clamp
    // needs bounds in order.
    const int clamped = std::clamp(index, 0, std::max(0, PageCount() - 1));
    // The box is compared as well, so a box that disagrees with the page still gets corrected by
    // UpdateView.
    if (clamped == m_page && m_pageBox->value() == clamped + 1)
        return;
    m_page = clamped;
    UpdateView();
    m_scroll->verticalScrollBar()->setValue(0);
}

void TPreviewWindow::SetZoomMode(ZoomMode mode, double percent)
{
    m_zoomMode = mode;
    m_percent = std::clamp(percent, 10.0, 400.0);
    // A percentage that is not a preset, such as 125, gives -1 and leaves the box as it is, since
    // setting index -1 would blank it.
    const int index = mode == ZoomMode::WholePage ? 0
                      : mode == ZoomMode::PageWidth ? 1
                                                    : m_zoomBox->findData(qRound(m_percent));
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    UpdateView();
}

// Pixels per report unit. The fitting modes divide the visible area by the paper size: for an area
// of 600 x 700 and paper of 800 x 1000, page width gives 0.75 and whole page the smaller 0.7. An
// empty report has no paper to measure and uses the percentage.
double TPreviewWindow::Scale() const
{
    if (m_zoomMode == ZoomMode::Percent || PageCount() == 0)
        return m_percent / 100.0;
    const QSizeF paper = TPreviewPageView::PaperSize(m_pages, m_page);
    // Besides the gaps on both sides, 4 pixels are held back, so the rounding up in the view's
    // sizeHint does not push a fitted sheet past the viewport.
    const QSize area = m_scroll->viewport()->size() - QSize(2 * TPreviewPageView::kGap + 4,
                                                             2 * TPreviewPageView::kGap + 4);
    const double byWidth = paper.width() > 0 ? area.width() / paper.width() : 1.0;
    if (m_zoomMode == ZoomMode::PageWidth)
        return std::max(0.1, byWidth);
    const double byHeight = paper.height() > 0 ? area.height() / paper.height() : 1.0;
    // The floor of 0.1 also covers a viewport smaller than the gaps, where the area turns
    // negative.
    return std::max(0.1, std::min(byWidth, byHeight));
}

void TPreviewWindow::UpdateView()
{
    const int count = PageCount();
    {
        // Both setters can emit valueChanged, which would lead back into SetPageIndex and from
        // there here again.
        const QSignalBlocker blocker(m_pageBox);
        m_pageBox->setMaximum(std::max(1, count));
        m_pageBox->setValue(m_page + 1);
    }
    m_pageCount->setText(tr(" из %1 ").arg(count));
    m_view->Show(count ? m_page : -1, Scale());
}

bool TPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A fixed percentage does not depend on the visible area, so only the fitting modes recompute.
    // The resize event still goes on to the base class below.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Percent)
        UpdateView();
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel)
        return Wheel(*static_cast<QWheelEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

// Returns true when the turn was used up here, which stops the scroll area from scrolling as well;
// false leaves the event to it.
bool TPreviewWindow::Wheel(const QWheelEvent& event)
{
    const int delta = event.angleDelta().y();
    if (delta == 0)
        return false;
    if (event.modifiers() & Qt::ControlModifier) {
        // Zooms from the scale in use, whatever the mode was.
        const double factor = delta > 0 ? 1.25 : 0.8;
        // The two factors undo each other: 100 becomes 125, and 125 * 0.8 is 100 again. From a
        // fitted scale of 0.64 one step in gives 80 percent.
        SetZoomMode(ZoomMode::Percent, std::round(Scale() * factor * 100));
        return true;
    }
    // At the end of a page the wheel goes on to the next one, at its start
    // back to the previous one; in between it scrolls.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // When the whole page is visible, the bar's minimum and maximum coincide, so each turn of the
    // wheel changes the page at once.
    if (delta < 0 && bar->value() >= bar->maximum() && m_page + 1 < PageCount()) {
        NextPage();
        return true;
    }
    if (delta > 0 && bar->value() <= bar->minimum() && m_page > 0) {
        PriorPage();
        // Lands at the foot of the earlier page, so that scrolling upwards continues where the
        // reader left off.
        bar->setValue(bar->maximum());
        return true;
    }
    return false;
}

void TPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: NextPage(); break;
    case Qt::Key_PageUp: PriorPage(); break;
    case Qt::Key_Home: FirstPage(); break;
    case Qt::Key_End: LastPage(); break;
    // Other keys keep their dialog meaning, such as Escape closing the window.
    default: QDialog::keyPressEvent(event); break;
    }
}

QString TPreviewWindow::AskExportFileName(const QString& filter, const QString& suffix)
{
    QString name = QFileDialog::getSaveFileName(this, tr("Экспорт"), QString(), filter);
    // Adds the suffix only when none was typed: "report" becomes "report.pdf", while "page.htm"
    // stays. A cancelled dialog returns an empty name, which callers take as no export.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + suffix;
    return name;
}

bool TPreviewWindow::ExportPdf(const QString& fileName)
{
    return GuardedCall(this, [&] { ExportToPdf(m_pages, fileName); });
}

bool TPreviewWindow::ExportPng(const QString& fileName)
{
    return GuardedCall(this, [&] { ExportToPng(m_pages, fileName); });
}

bool TPreviewWindow::ExportHtml(const QString& fileName)
{
    // The settings are fetched inside the guarded call, at each export, so an error in fetching
    // them is handled like one in the export itself.
    return GuardedCall(this, [&] { ExportToHtml(m_pages, fileName, CurrentHtmlExportSettings()); });
}

bool TPreviewWindow::ExportRtf(const QString& fileName)
{
    return GuardedCall(this, [&] { ExportToRtf(m_pages, fileName, CurrentRtfExportSettings()); });
}

bool TPreviewWindow::ExportXlsx(const QString& fileName)
{
    return GuardedCall(this, [&] { ExportToXlsx(m_pages, fileName); });
}

// Has no guard of its own, unlike the exports; an exception from PrintPages is left to the toolbar
// action's wrapper.
void TPreviewWindow::Print()
{
    if (PageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, PageCount());
    dialog.setFromTo(1, PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only an explicit page range limits the output; any other choice in the dialog prints all
    // pages.
    const bool range = printer.printRange() == QPrinter::PageRange;
    PrintPages(m_pages, printer, range ? printer.fromPage() : 1, range ? printer.toPage() : PageCount());
}
