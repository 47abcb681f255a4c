/*
 * Sets up a raster canvas over an image it owns or one the caller lends, and reads pixels back.
 * Both constructors fix the resolution first and open the painter last, in Begin.
 */
#include "host/canvas/ImageCanvas.h"

QImage TImageCanvas::MakeImage(int width, int height, TColor background)
{
    // Negative sizes become 0, which makes a null image that Begin leaves without a painter.
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(ToQColor(background));
    return image;
}

TImageCanvas::TImageCanvas(int width, int height, TColor background)
    : m_ownImage(MakeImage(width, height, background)), m_image(&m_ownImage)
{
    Begin();
}

TImageCanvas::TImageCanvas(QImage* image) : m_image(image)
{
    m_image->setDotsPerMeterX(kDotsPerMeter);
    m_image->setDotsPerMeterY(kDotsPerMeter);
    Begin();
}

TImageCanvas::~TImageCanvas()
{
    // The painter member is destroyed before the base class, which must not be left holding its
    // pointer.
    SetPainter(nullptr);
}

void TImageCanvas::Begin()
{
    // An empty image has nothing to paint on: the canvas then only measures.
    if (m_image->isNull())
        return;
    m_imagePainter = std::make_unique<QPainter>(m_image);
    SetPainter(m_imagePainter.get());
}

TColor TImageCanvas::Pixel(int x, int y) const
{
    if (!m_image->valid(x, y))
        return clNone;
    return FromQColor(QColor::fromRgb(m_image->pixel(x, y)));
}

int TImageCanvas::PixelsPerInchY() const
{
    return m_image->logicalDpiY();
}
