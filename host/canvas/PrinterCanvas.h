#pragma once
// The canvas of printed and PDF output: a vector target over a PDF writer or
// a printer.  Text stays text (selectable, fonts embedded in PDF); pen modes
// other than a plain copy draw as pmCopy.  Report objects recognise it by
// class (qobject_cast<TfrxPrinterCanvas*>) to scale fonts to the device.

#include "host/canvas/Canvas.h"
#include <QPagedPaintDevice>
#include <exception>
#include <memory>

class QPdfWriter;
class TOutputFile;

class TfrxPrinterCanvas : public TCanvas {
    Q_OBJECT
public:
    static constexpr int kDefaultResolution = 96;

    // The constructors raise Exception when the output cannot be started
    // (a file that cannot be created, a printer that refuses the job).

    // Writes a PDF file of A4 portrait pages at Resolution dots per inch.
    // The file replaces an old one only in EndDoc, which throws EFileWriteError
    // when it cannot be written; the destructor ends the document the same
    // way but cannot report a failure (the old file is then kept).
    explicit TfrxPrinterCanvas(const QString& pdfFileName, int resolution = kDefaultResolution);
    // Draws on a PDF writer or a printer (QPdfWriter, QPrinter) the caller
    // set up (page size, resolution); the device must outlive the canvas.
    // Taking the common base keeps this layer free of the print-support and
    // widget libraries.
    explicit TfrxPrinterCanvas(QPagedPaintDevice* device);
    ~TfrxPrinterCanvas() override;

    // Starts the next page.
    void NewPage();
    // Finishes the document; the canvas draws nothing afterwards.
    void EndDoc();

    // The page's printable size in device pixels.
    QSize PageSize() const;

    int PixelsPerInchY() const override;
    bool IsVector() const override { return true; }
    bool DrawsMeasuredGlyphs() const override { return true; }

private:
    void Begin(const QString& failure);
    void EndPainting();

    std::unique_ptr<TOutputFile> m_ownFile;  // outlives the writer that writes to it
    std::unique_ptr<QPdfWriter> m_ownWriter;
    QPagedPaintDevice* m_device;
    std::unique_ptr<QPainter> m_devicePainter;
    int m_uncaughtAtStart = std::uncaught_exceptions();
};
