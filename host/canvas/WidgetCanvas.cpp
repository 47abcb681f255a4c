/*
 * Puts a canvas on a painter the caller lends or on one it opens itself, and detaches it on
 * destruction.
 */
#include "host/canvas/WidgetCanvas.h"
#include <QPaintDevice>

TWidgetCanvas::TWidgetCanvas(QPainter* painter)
{
    SetPainter(painter);
}

TWidgetCanvas::TWidgetCanvas(QPaintDevice* device) : m_ownPainter(std::make_unique<QPainter>(device))
{
    SetPainter(m_ownPainter.get());
}

TWidgetCanvas::~TWidgetCanvas()
{
    SetPainter(nullptr);
}

int TWidgetCanvas::PixelsPerInchY() const
{
    // Without a painter or device the resolution falls back to 96.
    const QPaintDevice* device = Painter() ? Painter()->device() : nullptr;
    return device ? device->logicalDpiY() : TFont::kPixelsPerInch;
}
