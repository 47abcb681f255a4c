/*
 * Sends a range of prepared pages to a printer, or to the PDF export when the printer has an
 * output file name. Page sizes are in units of 1/96 inch and become millimetres for the paper and
 * device dots for drawing. Page numbers stay 1-based until a page is fetched or drawn.
 */
#include "host/ui/PreviewExport.h"
#include "host/base/Errors.h"
#include "host/canvas/PrinterCanvas.h"
#include "host/engine/PreparedReport.h"
#include "host/export/PdfExport.h"
#include <QApplication>
#include <QPageSize>
#include <QPrinter>

namespace {

constexpr double kUnitsPerInch = 96.0;

QPageSize PaperOf(const QSizeF& units)
{
    // 960 units give 960 / 96 * 25.4 = 254 mm; ExactMatch keeps a near-standard size from being
    // snapped to the standard one.
    return QPageSize(QSizeF(units.width() / kUnitsPerInch * 25.4, units.height() / kUnitsPerInch * 25.4),
                     QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QSizeF PaperUnits(const TfrxPreparedReport& pages, int index)
{
    const TfrxPreparedPage* page = pages.Page(index);
    return {page->Width(), page->Height()};
}

QString Tr(const char* text)
{
    return QApplication::translate("PreviewExport", text);
}

} // namespace

void PrintPages(const TfrxPreparedReport& pages, QPrinter& printer, int from, int to)
{
    from = std::max(1, from);
    to = std::min(pages.PageCount(), to <= 0 ? pages.PageCount() : to);
    if (from > to)
        return;
    if (!printer.outputFileName().isEmpty()) {
        ExportToPdf(pages, printer.outputFileName(), printer.docName(), from - 1, to - 1);
        return;
    }
    printer.setFullPage(true);
    // Set before the canvas starts, since a new size applies from the next page begun.
    printer.setPageSize(PaperOf(PaperUnits(pages, from - 1)));
    TfrxPrinterCanvas canvas(&printer);
    if (!canvas.Painter() || !canvas.Painter()->isActive())
        throw Exception(Tr("Не удаётся начать печать"));
    // At 600 dpi one unit is 6.25 dots.
    const double scale = printer.resolution() / kUnitsPerInch;
    for (int page = from; page <= to; ++page) {
        if (page > from) {
            printer.setPageSize(PaperOf(PaperUnits(pages, page - 1)));
            canvas.NewPage();
        }
        pages.DrawPage(page - 1, canvas, scale, 0, 0);
    }
}
