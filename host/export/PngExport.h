#pragma once
// PNG export: one image per prepared page at a chosen resolution.

#include <QImage>
#include <QStringList>

class TfrxPreparedReport;

constexpr int kDefaultPngResolution = 96;
// An A4 page at this resolution is an image of about half a gigabyte.
constexpr int kMaxPngResolution = 1200;

// Page Index drawn on a white image at Dpi dots per inch; throws Exception
// when the image cannot be made (not enough memory).
QImage RenderPageImage(const TfrxPreparedReport& prepared, int index, int dpi = kDefaultPngResolution);

// The file names the pages get: Path itself for a single page, otherwise
// Path with "-1", "-2", ... before its ".png" suffix.
QStringList PngFileNames(const QString& path, int pageCount);

// Writes every page; returns the files written.  The files replace the old
// ones only once all are written.  Throws EFileWriteError naming the file that
// cannot be written, and Exception for a resolution outside 1..kMaxPngResolution.
QStringList ExportToPng(const TfrxPreparedReport& prepared, const QString& path,
                        int dpi = kDefaultPngResolution);
