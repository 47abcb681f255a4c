/*
 * Renders each prepared page to a PNG file of its own at a chosen resolution. ExportToPng checks
 * the resolution and then every page's size against the pixel budget before it renders anything,
 * so an oversized last page is refused at the start. The pages are then rendered, encoded in
 * memory and written one by one into a file group that is committed after the last.
 * RenderPageImage repeats the budget check because it can also be called by itself.
 */
#include "host/export/PngExport.h"
#include "host/base/OutputFile.h"
#include "host/canvas/ImageCanvas.h"
#include "host/engine/PreparedReport.h"
#include <QBuffer>
#include <cmath>

namespace {

constexpr double kUnitsPerInch = 96.0;

// The image size of Page at Dpi, in floating point: a huge paper at a high
// resolution does not fit an int.
QSizeF PixelSize(const TfrxPreparedPage& page, int dpi)
{
    // At 192 dpi the scale is 2, so a page 800 units wide gives 1600 pixels.
    const double scale = dpi / kUnitsPerInch;
    return {std::round(page.Width() * scale), std::round(page.Height() * scale)};
}

bool FitsBudget(const QSizeF& size)
{
    return size.width() * size.height() <= double(kMaxPngPixels);
}

// Why page Index at Dpi would make an image over the budget, or an empty
// text when it fits.
QString OverBudget(const TfrxPreparedReport& prepared, int index, int dpi)
{
    const TfrxPreparedPage& page = *prepared.Page(index);
    const QSizeF size = PixelSize(page, dpi);
    if (FitsBudget(size))
        return {};
    const double width = size.width();
    const double height = size.height();
    const double pixels = width * height;
    // The area in square inches; times the square of a resolution it gives about the pixel count.
    const double area = page.Width() * page.Height() / (kUnitsPerInch * kUnitsPerInch);
    // The root turns the budget into a resolution: a limit of 1,000,000 pixels over 100 square
    // inches would give 100 dpi. It is capped at the dpi asked for, and a page without area gives
    // 0.
    int fits = area > 0 ? int(std::min(std::floor(std::sqrt(double(kMaxPngPixels) / area)), double(dpi))) : 0;
    // PixelSize rounds each side, possibly up, so the computed resolution can still be just over
    // the budget; step down until it fits.
    while (fits > 0 && !FitsBudget(PixelSize(page, fits)))
        --fits;
    // The memory figures count 4 bytes to a pixel.
    QString text = QStringLiteral("page %1 at %2 dpi would be an image of %3 x %4 pixels (%5 million, %6 GB of memory); "
                                  "the limit is %7 million pixels (%8 GB)")
                       .arg(index + 1)
                       .arg(dpi)
                       .arg(width, 0, 'f', 0)
                       .arg(height, 0, 'f', 0)
                       .arg(pixels / 1e6, 0, 'f', 1)
                       .arg(pixels * 4 / 1e9, 0, 'f', 1)
                       .arg(kMaxPngPixels / 1'000'000)
                       .arg(kMaxPngPixels * 4 / 1e9, 0, 'f', 0);
    if (fits >= 1)
        text += QStringLiteral("; at most %1 dpi fits this page").arg(fits);
    return text;
}

} // namespace

QImage RenderPageImage(const TfrxPreparedReport& prepared, int index, int dpi)
{
    // The text starts in lower case to follow a file name in ExportToPng; here it stands alone and
    // gets a capital.
    if (const QString refusal = OverBudget(prepared, index, dpi); !refusal.isEmpty())
        throw Exception(refusal.left(1).toUpper() + refusal.mid(1));
    const double scale = dpi / kUnitsPerInch;
    const QSize size = prepared.PagePixelSize(index, scale);
    QImage image = TImageCanvas::MakeImage(size.width(), size.height(), clWhite);
    if (image.isNull())
        throw Exception(QStringLiteral("Page %1 is too large for an image of %2 x %3 pixels")
                            .arg(index + 1)
                            .arg(size.width())
                            .arg(size.height()));
    {
        // The block ends the canvas's life before the image is changed and returned.
        TImageCanvas canvas(&image);
        prepared.DrawPage(index, canvas, scale, 0, 0);
    }
    // The canvas draws at its own resolution with scaled coordinates; the
    // file records the resolution asked for.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    // PNG stores dots per metre: 96 dpi becomes 3780.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

QStringList PngFileNames(const QString& path, int pageCount)
{
    // A single page keeps the path exactly as given, whatever its ending.
    if (pageCount == 1)
        return {path};
    QString stem = path;
    // With three pages, Report.PNG gives Report-1.png to Report-3.png; a path with another ending
    // keeps it in the stem.
    if (stem.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        stem.chop(4);
    QStringList names;
    for (int i = 1; i <= pageCount; ++i)
        names.append(QStringLiteral("%1-%2.png").arg(stem).arg(i));
    return names;
}

QStringList ExportToPng(const TfrxPreparedReport& prepared, const QString& path, int dpi)
{
    if (dpi < 1 || dpi > kMaxPngResolution)
        throw Exception(QStringLiteral("Resolution %1 dpi is outside 1..%2").arg(dpi).arg(kMaxPngResolution));
    const QStringList names = PngFileNames(path, prepared.PageCount());
    // The names run parallel to the pages, so the error names the file that page would have had.
    for (int i = 0; i < prepared.PageCount(); ++i) {
        if (const QString refusal = OverBudget(prepared, i, dpi); !refusal.isEmpty())
            throw EFileWriteError(names[i], refusal);
    }
    TOutputFileGroup files;
    for (int i = 0; i < prepared.PageCount(); ++i) {
        // Encoded in memory (far smaller than the image), so the encoder
        // never meets a failing file.
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (!RenderPageImage(prepared, i, dpi).save(&buffer, "PNG"))
            throw EFileWriteError(names[i], QStringLiteral("the image could not be encoded"));
        files.Next(names[i]).Write(encoded);
    }
    // An exception on any page leaves before this point, so the group is committed only with all
    // its pages written.
    files.Commit();
    return names;
}
