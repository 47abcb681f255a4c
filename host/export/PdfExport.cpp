/*
 * Draws a range of prepared pages through the printer canvas into a QPdfWriter that writes
 * straight to the output file. Each page's layout is set before that page begins: the first before
 * the canvas is made, the others just before NewPage.
 */
#include "host/export/PdfExport.h"
#include "host/base/OutputFile.h"
#include "host/canvas/PrinterCanvas.h"
#include "host/engine/PreparedReport.h"
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace {

constexpr int kResolution = 96;  // a report unit is one device pixel

QPageLayout LayoutOf(const TfrxPreparedPage& page)
{
    const double width = page.PaperWidth();
    const double height = page.PaperHeight();
    const bool landscape = width > height;
    // The size is given upright and turned by the orientation: a 297 x 210 paper is passed as 210
    // x 297, landscape.
    const QPageSize size(landscape ? QSizeF(height, width) : QSizeF(width, height), QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

void WritePdf(const TfrxPreparedReport& prepared, TOutputFile& output, const QString& title, int first, int last)
{
    // Of 5 pages, a last of -1 or 9 becomes 4. With no pages it becomes -1, so the range is empty
    // and no page is fetched.
    if (last < 0 || last >= prepared.PageCount())
        last = prepared.PageCount() - 1;
    first = std::max(first, 0);
    QPdfWriter writer(&output);
    writer.setResolution(kResolution);
    writer.setCreator(QStringLiteral("Tabella"));
    if (!title.isEmpty())
        writer.setTitle(title);
    if (first <= last)
        writer.setPageLayout(LayoutOf(*prepared.Page(first)));
    TfrxPrinterCanvas canvas(&writer);
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            // A new layout applies from the next page on.
            writer.setPageLayout(LayoutOf(*prepared.Page(i)));
            canvas.NewPage();
        }
        prepared.DrawPage(i, canvas, 1.0, 0, 0);
        // A full disk stops a long document at the page it shows on.
        output.ThrowIfFailed();
    }
    canvas.EndDoc();
    // Ending the document writes too, so failures are checked once more.
    output.ThrowIfFailed();
}

void ExportToPdf(const TfrxPreparedReport& prepared, const QString& path, const QString& title, int first, int last)
{
    TOutputFile output(path);
    WritePdf(prepared, output, title, first, last);
    output.Commit();
}
