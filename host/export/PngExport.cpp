#include "host/export/PngExport.h"
#include "host/base/OutputFile.h"
#include "host/canvas/ImageCanvas.h"
#include "host/engine/PreparedReport.h"
#include <QBuffer>
#include <cmath>

namespace {

constexpr double kUnitsPerInch = 96.0;

} // namespace

QImage RenderPageImage(const TfrxPreparedReport& prepared, int index, int dpi)
{
    const double scale = dpi / kUnitsPerInch;
    const QSize size = prepared.PagePixelSize(index, scale);
    QImage image = TImageCanvas::MakeImage(size.width(), size.height(), clWhite);
    if (image.isNull())
        throw Exception(QStringLiteral("Page %1 is too large for an image of %2 x %3 pixels")
                            .arg(index + 1)
                            .arg(size.width())
                            .arg(size.height()));
    {
        TImageCanvas canvas(&image);
        prepared.DrawPage(index, canvas, scale, 0, 0);
    }
    // The canvas draws at its own resolution with scaled coordinates; the
    // file records the resolution asked for.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

QStringList PngFileNames(const QString& path, int pageCount)
{
    if (pageCount == 1)
        return {path};
    QString stem = path;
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
    files.Commit();
    return names;
}
