/*
 * Shows prepared pages one at a time in a scrollable window, and exports or prints them.
 * Navigation, zooming and resizing all end in UpdateView, which works out the scale and hands page
 * and scale to the view. The view paints from a picture kept for the last page and scale, and
 * draws the page anew when either has changed. While a report is being prepared, only its finished
 * pages can be reached, and export and printing are refused.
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
#include "host/ui/DesignerSettings.h"
#include "host/ui/UiErrors.h"
#include <QDir>
#include <QInputDialog>
#include <QRegularExpression>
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
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {
// Each value is also the item data of its zoom box entry, by which SetZoomMode finds the entry
// again. SetZoomMode limits percents to 10 .. 400, so a larger entry here would be cut to 400.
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

// The index must be that of an existing page, since the page is used without a null check. Callers
// test the range or the page count first.
QSizeF TPreviewPageView::PaperSize(const TfrxPreparedReport& pages, int index)
{
    const TfrxPreparedPage* page = pages.Page(index);
    return {page->Width(), page->Height()};
}

// A page of -1 shows just the background. The resize gives the scroll area its new range; the
// update is needed as well, because a resize to the same size repaints nothing, as when two pages
// share one paper size.
void TPreviewPageView::Show(int page, double scale)
{
    m_page = page;
    m_scale = scale;
    resize(sizeHint());
    update();
}

// Rounds up so that no part of a pixel is cut off: paper 793.7 wide at scale 0.5 is 396.85, so the
// sheet takes 397 pixels plus a gap on either side. paintEvent computes its sheet the same way,
// and the two must stay in step.
QSize TPreviewPageView::sizeHint() const
{
    if (m_page < 0 || m_page >= m_pages.PageCount())
        return {2 * kGap, 2 * kGap};
    const QSizeF paper = PaperSize(m_pages, m_page);
    return {int(std::ceil(paper.width() * m_scale)) + 2 * kGap,
            int(std::ceil(paper.height() * m_scale)) + 2 * kGap};
}

// Releasing the hold repaints only if a paint was skipped meanwhile; the exchange reads and clears
// that note in one step.
void TPreviewPageView::SetDrawingHeld(bool held)
{
    m_held = held;
    if (!held && std::exchange(m_drawPending, false))
        update();
}

// Counts device pixels, not widget ones: a sheet of 1000 x 1400 at ratio 2 needs 2000 x 2800, or
// 5.6 million. The product is taken in 64 bits, as a high zoom could overflow an int.
bool TPreviewPageView::PictureFits(const QSize& sheet) const
{
    const double ratio = devicePixelRatioF();
    return qint64(sheet.width() * ratio) * qint64(sheet.height() * ratio) <= kMaxPicturePixels;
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
    painter.fillRect(sheet.translated(3, 3), QColor(80, 80, 80));
    const double ratio = devicePixelRatioF();
    // The scales can be compared exactly, because the stored one is a plain copy of m_scale. The
    // ratio is part of the test because a window moved to another screen may need a picture of
    // another resolution.
    const bool pictureAtHand = m_picturePage == m_page && m_pictureScale == m_scale &&
                               m_picture.devicePixelRatio() == ratio && !m_picture.isNull();
    if (pictureAtHand) {
        painter.drawImage(sheet.topLeft(), m_picture);
        return;
    }
    // A hold puts off only new drawing: a matching picture was already painted above. The blank
    // sheet stands in until SetDrawingHeld(false) asks for another paint.
    if (m_held) {
        painter.fillRect(sheet, Qt::white);
        m_drawPending = true;
        return;
    }
    // A sheet too large to keep is drawn straight onto the widget at every paint, which saves
    // memory at the cost of time.
    if (!PictureFits(sheet.size())) {
        DrawSheet(painter, sheet);
        return;
    }
    // The picture has the widget's resolution, so that fonts come out in
    // the sizes they have on the widget.
    m_picture = QImage(QSize(int(sheet.width() * ratio), int(sheet.height() * ratio)), QImage::Format_RGB32);
    // With the ratio set, painting on the picture uses widget coordinates, so DrawSheet needs no
    // separate scale. The resolution is converted from dots per inch to dots per metre: 96 /
    // 0.0254 gives 3780.
    m_picture.setDevicePixelRatio(ratio);
    m_picture.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    m_picture.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    {
        // The block ends this painter before the picture is drawn onto the widget.
        QPainter onPicture(&m_picture);
        DrawSheet(onPicture, QRect(QPoint(0, 0), sheet.size()));
    }
    // The page and scale are noted only once the drawing is done. A sheet showing an error is kept
    // like any other, since DrawSheet catches the exception itself, so a failing page is not drawn
    // again at each repaint.
    m_picturePage = m_page;
    m_pictureScale = m_scale;
    painter.drawImage(sheet.topLeft(), m_picture);
}

// Draws the page at the sheet's corner, on the widget or on the kept picture. Standard exceptions
// are caught here because they must not escape from a paint event into Qt.
void TPreviewPageView::DrawSheet(QPainter& painter, const QRect& sheet)
{
    painter.fillRect(sheet, Qt::white);
    painter.save();
    try {
        TWidgetCanvas canvas(&painter);
        m_pages.DrawPage(m_page, canvas, m_scale, sheet.left(), sheet.top());
    } catch (const std::exception& e) {
        // The page shows the error instead of what was drawn before it, and
        // once painting is over a message box says it (painting cannot).
        const QString message = ExceptionMessage(e);
        // Drops the pen, clipping and other state set since the save above. The second save pairs
        // with the restore at the end, which runs on both paths.
        painter.restore();
        painter.save();
        painter.fillRect(sheet, Qt::white);
        painter.setPen(Qt::red);
        painter.drawText(sheet.adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::TextWordWrap, message);
        // One message box per view is enough, as a box for each failed paint would never let the
        // user go on; later errors appear on the sheet alone. The timer is tied to this view, so
        // nothing is shown if the view is gone by then.
        if (!m_errorShown) {
            m_errorShown = true;
            QTimer::singleShot(0, this, [this, message] { ShowErrorMessage(this, message); });
        }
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
      m_zoomBox(new QComboBox),
      m_status(new QLabel),
      m_stopAction(new QAction(tr("Остановить"), this))
{
    setWindowTitle(tr("Предварительный просмотр"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(1000, 800);
    QStyle* s = style();
    // Work is captured by value because the returned lambda is called long after the constructor
    // has ended.
    auto guarded = [this](auto work) { return [this, work] { GuardedCall(this, work); }; };
    m_outputActions.append(m_toolBar->addAction(QIcon::fromTheme(QStringLiteral("document-print")), tr("Печать…"),
                                                this, guarded([this] { Print(); })));
    const struct {
        QString caption;
        QString filter;
        const char* suffix;
        Format format;
    } formats[] = {
        {tr("PDF…"), tr("Документ PDF (*.pdf)"), "pdf", Format::Pdf},
        {tr("PNG…"), tr("Рисунок PNG (*.png)"), "png", Format::Png},
        {tr("HTML…"), tr("Веб-страница HTML (*.html *.htm)"), "html", Format::Html},
        {tr("RTF…"), tr("Документ RTF (*.rtf)"), "rtf", Format::Rtf},
        {tr("XLSX…"), tr("Книга Excel (*.xlsx)"), "xlsx", Format::Xlsx},
    };
    // Each entry is copied into its lambda, as the table is local to the constructor. The suffix
    // pointer stays valid because it points to a string literal.
    for (const auto& f : formats)
        m_outputActions.append(m_toolBar->addAction(f.caption, this, guarded([this, f] {
            ExportFromDialog(f.format, f.filter, QString::fromLatin1(f.suffix));
        })));
    m_toolBar->addSeparator();
    m_toolBar->addAction(s->standardIcon(QStyle::SP_MediaSkipBackward), tr("Первая страница"), this,
                         [this] { FirstPage(); });
    m_toolBar->addAction(s->standardIcon(QStyle::SP_MediaSeekBackward), tr("Предыдущая страница"), this,
                         [this] { PriorPage(); });
    m_pageBox->setMinimum(1);
    m_pageBox->setToolTip(tr("Страница"));
    // The box counts from 1 and the pages from 0, so 3 in the box is index 2.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { SetPageIndex(value - 1); });
    m_toolBar->addWidget(m_pageBox);
    m_toolBar->addWidget(m_pageCount);
    m_toolBar->addAction(s->standardIcon(QStyle::SP_MediaSeekForward), tr("Следующая страница"), this,
                         [this] { NextPage(); });
    m_toolBar->addAction(s->standardIcon(QStyle::SP_MediaSkipForward), tr("Последняя страница"), this,
                         [this] { LastPage(); });
    m_toolBar->addSeparator();
    m_zoomBox->addItem(tr("Целая страница"));
    m_zoomBox->addItem(tr("По ширине"));
    for (int percent : ZoomPercents())
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_zoomBox->setCurrentIndex(1);
    // The activated signal comes only from a choice by the user, so the setCurrentIndex in
    // SetZoomMode does not lead back here. Entries 0 and 1 are the fitting modes; the later ones
    // carry their percent as item data.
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
    m_toolBar->addAction(m_stopAction);
    m_stopAction->setToolTip(tr("Остановить подготовку отчёта"));
    m_stopAction->setVisible(false);
    // A click only records the request and disables the action, so it can't be repeated.
    // SetPreparing keeps the action disabled for as long as the request stands.
    connect(m_stopAction, &QAction::triggered, this, [this] {
        m_stopRequested = true;
        m_stopAction->setEnabled(false);
    });

    m_scroll->setWidget(m_view);
    // The view keeps the size Show gives it instead of being stretched to the viewport; without
    // this there would be nothing to scroll.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scroll, 1);
    m_status->setContentsMargins(6, 2, 6, 2);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->hide();
    layout->addWidget(m_status);
    // Fitting modes follow the visible area, which is laid out after the
    // window itself has been resized.
    m_scroll->viewport()->installEventFilter(this);
    UpdateView();
}

TPreviewWindow::~TPreviewWindow() = default;

// While preparing, takes the smaller of the two counts, so a page still being filled isn't offered
// and an announced count can't reach past the pages there are: 7 announced with 5 present gives 5.
int TPreviewWindow::PageCount() const
{
    return m_preparing ? std::min(m_finishedPages, m_pages.PageCount()) : m_pages.PageCount();
}

// The state must be stored before the page is set, because PageCount and so the limits of
// SetPageIndex depend on it.
void TPreviewWindow::SetPreparing(bool preparing, int finishedPages)
{
    m_preparing = preparing;
    m_finishedPages = finishedPages;
    for (QAction* action : m_outputActions)
        action->setEnabled(!preparing);
    m_stopAction->setVisible(preparing);
    m_stopAction->setEnabled(preparing && !m_stopRequested);
    // The page in view may be one that a failed preparation left out.
    SetPageIndex(m_page);
    // Needed even after SetPageIndex, which returns early when the page stays the same and would
    // leave the old count and scale showing.
    UpdateView();
}

void TPreviewWindow::SetFinishedPages(int count)
{
    if (!m_preparing || count == m_finishedPages)
        return;
    m_finishedPages = count;
    // Only the count and the navigation change: the page in view stays.
    ShowPageCount();
}

void TPreviewWindow::ShowTitle(const QString& title)
{
    QString shown = title;
    if (m_pages.Cancelled())
        shown = tr("%1 (подготовка прервана)").arg(shown);
    setWindowTitle(shown.isEmpty() ? tr("Предварительный просмотр")
                                   : tr("Предварительный просмотр") + QStringLiteral(" - ") + shown);
}

void TPreviewWindow::SetPageIndex(int index)
{
    // With no pages the upper limit would be -1, below the lower one, which std::clamp does not
    // allow; the inner max makes it 0. With 5 pages, index 9 becomes 4.
    const int clamped = std::clamp(index, 0, std::max(0, PageCount() - 1));
    // The box is compared too: if it shows another number than the page in view, UpdateView has to
    // set it right.
    if (clamped == m_page && m_pageBox->value() == clamped + 1)
        return;
    m_page = clamped;
    UpdateView();
    m_scroll->verticalScrollBar()->setValue(0);
}

// The percent counts only in Percent mode, or when there is no page to fit. For a value that isn't
// in the list, such as 125, findData gives -1 and the box is left alone.
void TPreviewWindow::SetZoomMode(ZoomMode mode, double percent)
{
    m_zoomMode = mode;
    m_percent = std::clamp(percent, 10.0, 400.0);
    const int index = mode == ZoomMode::WholePage ? 0
                      : mode == ZoomMode::PageWidth ? 1
                                                    : m_zoomBox->findData(qRound(m_percent));
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    UpdateView();
}

// Fits the paper into the viewport less the gaps: an area 800 wide and paper 1000 wide give 0.8.
// The whole page takes the smaller of the two ratios. The floor of 0.1 keeps the scale positive
// when the window is so small that the area is zero or negative. Without pages no paper size may
// be asked for, so the percent is used.
double TPreviewWindow::Scale() const
{
    if (m_zoomMode == ZoomMode::Percent || PageCount() == 0)
        return m_percent / 100.0;
    const QSizeF paper = TPreviewPageView::PaperSize(m_pages, m_page);
    const QSize area = m_scroll->viewport()->size() - QSize(2 * TPreviewPageView::kGap + 4,
                                                             2 * TPreviewPageView::kGap + 4);
    const double byWidth = paper.width() > 0 ? area.width() / paper.width() : 1.0;
    if (m_zoomMode == ZoomMode::PageWidth)
        return std::max(0.1, byWidth);
    const double byHeight = paper.height() > 0 ? area.height() / paper.height() : 1.0;
    return std::max(0.1, std::min(byWidth, byHeight));
}

void TPreviewWindow::ShowPageCount()
{
    const int count = PageCount();
    // Lowering the maximum can change the box's value, and the signal would call SetPageIndex in
    // the middle of an update. The maximum stays at least 1, the box's minimum, even without
    // pages.
    const QSignalBlocker blocker(m_pageBox);
    m_pageBox->setMaximum(std::max(1, count));
    m_pageCount->setText(m_preparing ? tr(" из %1… ").arg(count) : tr(" из %1 ").arg(count));
}

void TPreviewWindow::UpdateView()
{
    // The maximum has to be set before the value, or the box would cut a page number beyond the
    // old maximum.
    ShowPageCount();
    {
        const QSignalBlocker blocker(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    m_view->Show(PageCount() ? m_page : -1, Scale());
}

bool TPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A fixed percent does not depend on the viewport, so a resize matters only to the fitting
    // modes. The event still goes on to the base class, and the viewport handles it as usual.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoomMode != ZoomMode::Percent)
        UpdateView();
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel)
        return Wheel(*static_cast<QWheelEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

// Returns true when the event is used up; false lets the scroll area scroll as usual. A purely
// horizontal movement has no vertical delta and is left to it.
bool TPreviewWindow::Wheel(const QWheelEvent& event)
{
    const int delta = event.angleDelta().y();
    if (delta == 0)
        return false;
    if (event.modifiers() & Qt::ControlModifier) {
        // Zooms from the scale in use, whatever the mode was.
        const double factor = delta > 0 ? 1.25 : 0.8;
        SetZoomMode(ZoomMode::Percent, std::round(Scale() * factor * 100));
        return true;
    }
    // At the end of a page the wheel goes on to the next one, at its start
    // back to the previous one; in between it scrolls.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (delta < 0 && bar->value() >= bar->maximum() && m_page + 1 < PageCount()) {
        NextPage();
        return true;
    }
    if (delta > 0 && bar->value() <= bar->minimum() && m_page > 0) {
        PriorPage();
        // Going back enters the previous page at its bottom, so that scrolling up reads on without
        // a jump. This must follow the page change, as SetPageIndex scrolls to the top and the new
        // page may have another height.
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
    // Other keys go to QDialog, which among other things closes the window on Escape.
    default: QDialog::keyPressEvent(event); break;
    }
}

void TPreviewWindow::SetReportFile(const QString& reportFile, const QString& reportName)
{
    m_reportFile = reportFile;
    m_reportName = reportName;
}

// The report file's name comes before the report's title; only its last suffix is dropped, so
// "a.b.fr3" suggests "a.b". A run of unfit characters becomes one underscore: "Q1/Q2: totals"
// gives "Q1_Q2_ totals".
QString TPreviewWindow::SuggestedExportPath(const QString& suffix) const
{
    QString base = m_reportFile.isEmpty() ? m_reportName : QFileInfo(m_reportFile).completeBaseName();
    // A report's title may hold characters no file name can.
    static const QRegularExpression unfit(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f]+)"));
    base = base.replace(unfit, QStringLiteral("_")).trimmed();
    // A leading dot would make the file hidden on Unix systems, so such a name is replaced like an
    // empty one.
    if (base.isEmpty() || base.startsWith(QLatin1Char('.')))
        base = tr("отчёт");
    return QDir(DesignerSettings::ExportFolder(m_reportFile)).filePath(base + QLatin1Char('.') + suffix);
}

QString TPreviewWindow::AskExportFileName(const QString& filter, const QString& suggested)
{
    return QFileDialog::getSaveFileName(this, tr("Экспорт"), suggested, filter);
}

std::optional<int> TPreviewWindow::AskPngResolution(int suggested)
{
    bool ok = false;
    // On cancel getInt still returns a number, so only ok tells a refusal from a choice.
    const int dpi = QInputDialog::getInt(this, tr("Экспорт в PNG"), tr("Разрешение, точек на дюйм:"), suggested, 1,
                                         kMaxPngResolution, 24, &ok);
    return ok ? std::optional<int>(dpi) : std::nullopt;
}

// Cancelling either question ends the export before anything is written. The resolution is
// remembered once chosen, the folder only after a successful export.
void TPreviewWindow::ExportFromDialog(Format format, const QString& filter, const QString& suffix)
{
    QString name = AskExportFileName(filter, SuggestedExportPath(suffix));
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + suffix;
    int dpi = kDefaultPngResolution;
    if (format == Format::Png) {
        const std::optional<int> chosen = AskPngResolution(DesignerSettings::PngResolution());
        if (!chosen)
            return;
        dpi = *chosen;
        DesignerSettings::SetPngResolution(dpi);
    }
    if (Export(format, name, dpi))
        DesignerSettings::SetExportFolder(m_reportFile, QFileInfo(name).absolutePath());
}

// Returns the files written, for the status line; PNG export reports its own list. Exceptions pass
// through to the GuardedCall in Export.
QStringList TPreviewWindow::WriteFiles(Format format, const QString& fileName, int dpi) const
{
    switch (format) {
    case Format::Pdf: ExportToPdf(m_pages, fileName); break;
    case Format::Png: return ExportToPng(m_pages, fileName, dpi);
    case Format::Html: ExportToHtml(m_pages, fileName, CurrentHtmlExportSettings()); break;
    case Format::Rtf: ExportToRtf(m_pages, fileName, CurrentRtfExportSettings()); break;
    case Format::Xlsx: ExportToXlsx(m_pages, fileName); break;
    }
    return {fileName};
}

bool TPreviewWindow::Export(Format format, const QString& fileName, int dpi)
{
    // A report still being prepared is not exported in part.
    if (m_preparing)
        return false;
    // Stays empty when writing fails, which clears the list of the previous export and hides the
    // status line, so an old success isn't shown after a failure.
    QStringList files;
    const bool done = GuardedCall(this, [&] { files = WriteFiles(format, fileName, dpi); });
    m_written = files;
    m_status->setText(StatusText());
    m_status->setToolTip(files.join(QLatin1Char('\n')));
    m_status->setVisible(!files.isEmpty());
    return done;
}

QString TPreviewWindow::StatusText() const
{
    if (m_written.isEmpty())
        return {};
    if (m_written.size() == 1)
        return tr("Записан файл %1").arg(QDir::toNativeSeparators(m_written.first()));
    const QString folder = QDir::toNativeSeparators(QFileInfo(m_written.first()).absolutePath());
    QStringList names;
    for (const QString& file : m_written)
        names.append(QFileInfo(file).fileName());
    // A long list keeps its ends; the tooltip has every file.
    if (names.size() > 4)
        names = QStringList{names.first(), names.at(1), QStringLiteral("…"), names.last()};
    // The folder and the names are filled in by one call, so a "%3" inside a folder's name isn't
    // taken for a placeholder.
    return tr("Записано файлов: %1 в %2: %3").arg(m_written.size()).arg(folder, names.join(QStringLiteral(", ")));
}

bool TPreviewWindow::ExportPdf(const QString& fileName)
{
    return Export(Format::Pdf, fileName);
}

bool TPreviewWindow::ExportPng(const QString& fileName, int dpi)
{
    return Export(Format::Png, fileName, dpi);
}

bool TPreviewWindow::ExportHtml(const QString& fileName)
{
    return Export(Format::Html, fileName);
}

bool TPreviewWindow::ExportRtf(const QString& fileName)
{
    return Export(Format::Rtf, fileName);
}

bool TPreviewWindow::ExportXlsx(const QString& fileName)
{
    return Export(Format::Xlsx, fileName);
}

// Exceptions from printing leave this method; the toolbar action runs it inside GuardedCall.
void TPreviewWindow::Print()
{
    if (PageCount() == 0 || m_preparing)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, PageCount());
    dialog.setFromTo(1, PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The printer's page numbers are used only if the user chose a range; otherwise everything is
    // printed. Both ends count from 1 and are inclusive, as PrintPages expects.
    const bool range = printer.printRange() == QPrinter::PageRange;
    PrintPages(m_pages, printer, range ? printer.fromPage() : 1, range ? printer.toPage() : PageCount());
}
