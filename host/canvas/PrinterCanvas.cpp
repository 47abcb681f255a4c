#include "host/canvas/PrinterCanvas.h"
#include "host/base/Errors.h"
#include <QPageSize>
#include <QPdfWriter>

TfrxPrinterCanvas::TfrxPrinterCanvas(const QString& pdfFileName, int resolution)
    : m_ownWriter(std::make_unique<QPdfWriter>(pdfFileName)), m_device(m_ownWriter.get())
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
    EndDoc();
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
