#include "host/canvas/PrinterCanvas.h"
#include "host/base/Errors.h"
#include "host/base/OutputFile.h"
#include <QPageSize>
#include <QPdfWriter>
#include <exception>

TfrxPrinterCanvas::TfrxPrinterCanvas(const QString& pdfFileName, int resolution)
    : m_ownFile(std::make_unique<TOutputFile>(pdfFileName)),
      m_ownWriter(std::make_unique<QPdfWriter>(m_ownFile.get())),
      m_device(m_ownWriter.get())
{
    m_ownWriter->setResolution(resolution);
    m_ownWriter->setPageSize(QPageSize(QPageSize::A4));
    m_ownWriter->setPageMargins(QMarginsF(0, 0, 0, 0));
    m_ownWriter->setCreator(QStringLiteral("Tabella"));
    Begin(QStringLiteral("Cannot create file %1").arg(pdfFileName));
}

TfrxPrinterCanvas::TfrxPrinterCanvas(QPagedPaintDevice* device) : m_device(device)
{
    Begin(QStringLiteral("Cannot start the print job"));
}

TfrxPrinterCanvas::~TfrxPrinterCanvas()
{
    // A canvas left by an exception, or a file that fails here, is not
    // committed: the old file stays.  EndDoc reports a failure to callers.
    if (std::uncaught_exceptions() > m_uncaughtAtStart) {
        EndPainting();
        return;
    }
    try {
        EndDoc();
    } catch (const Exception&) {
    }
}

void TfrxPrinterCanvas::Begin(const QString& failure)
{
    m_devicePainter = std::make_unique<QPainter>(m_device);
    // Output that cannot be written is an error, not an empty document.
    if (!m_devicePainter->isActive())
        throw Exception(failure);
    SetPainter(m_devicePainter.get());
}

void TfrxPrinterCanvas::NewPage()
{
    if (Painter())
        m_device->newPage();
}

void TfrxPrinterCanvas::EndDoc()
{
    EndPainting();
    if (m_ownFile)
        m_ownFile->Commit();
}

void TfrxPrinterCanvas::EndPainting()
{
    if (!m_devicePainter)
        return;
    SetPainter(nullptr);
    m_devicePainter->end();
    m_devicePainter.reset();
}

QSize TfrxPrinterCanvas::PageSize() const
{
    return QSize(m_device->width(), m_device->height());
}

int TfrxPrinterCanvas::PixelsPerInchY() const
{
    return m_device->logicalDpiY();
}
