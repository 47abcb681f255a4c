#pragma once
// PNG export: one image per prepared page at a chosen resolution.

#include <QImage>
#include <QStringList>

class TfrxPreparedReport;

constexpr int kDefaultPngResolution = 96;
// An A4 page at this resolution is an image of about half a gigabyte.
constexpr int kMaxPngResolution = 1200;
// The largest page image made: 250 million pixels, 1 GB at 4 bytes a pixel
// (A4 at 1200 dpi is 139 million).  A larger page is refused before any
// memory is taken for it.
constexpr qint64 kMaxPngPixels = 250'000'000;

// Page Index drawn on a white image at Dpi dots per inch.  Throws Exception
// for a page over kMaxPngPixels at Dpi and when the image cannot be made
// (not enough memory).
QImage RenderPageImage(const TfrxPreparedReport& prepared, int index, int dpi = kDefaultPngResolution);

// The file names the pages get: Path itself for a single page, otherwise
// Path with "-1", "-2", ... before its ".png" suffix.
QStringList PngFileNames(const QString& path, int pageCount);

// Writes every page; returns the files written.  The files replace the old
// ones only once all are written.  Throws EFileWriteError naming the file that
// cannot be written, or the first page over kMaxPngPixels (before drawing
// any), and Exception for a resolution outside 1..kMaxPngResolution.
QStringList ExportToPng(const TfrxPreparedReport& prepared, const QString& path,
                        int dpi = kDefaultPngResolution);
