#include "host/export/PdfExport.h"
#include "host/export/ExportErrors.h"
#include "host/canvas/PrinterCanvas.h"
#include "host/engine/PreparedReport.h"
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

constexpr int kResolution = 96;  // a report unit is one device pixel

QPageLayout LayoutOf(const TfrxPreparedPage& page)
{
    const double width = page.PaperWidth();
    const double height = page.PaperHeight();
    const bool landscape = width > height;
    const QPageSize size(landscape ? QSizeF(height, width) : QSizeF(width, height), QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

void ExportToPdf(const TfrxPreparedReport& prepared, const QString& path, const QString& title)
{
    QByteArray document;
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setCreator(QStringLiteral("Tabella"));
        if (!title.isEmpty())
            writer.setTitle(title);
        if (prepared.PageCount() > 0)
            writer.setPageLayout(LayoutOf(*prepared.Page(0)));
        TfrxPrinterCanvas canvas(&writer);
        for (int i = 0; i < prepared.PageCount(); ++i) {
            if (i > 0) {
                // A new layout applies from the next page on.
                writer.setPageLayout(LayoutOf(*prepared.Page(i)));
                canvas.NewPage();
            }
            prepared.DrawPage(i, canvas, 1.0, 0, 0);
        }
        canvas.EndDoc();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit())
        throw EExportWriteError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}
