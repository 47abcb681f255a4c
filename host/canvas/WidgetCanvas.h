#pragma once
// A canvas on a widget (or any paint device) while it paints: the screen
// target of the designer, the preview and the editor grid.  It takes the
// widget's painter or the widget itself as a paint device, so this layer
// needs no widget library.

#include "host/canvas/Canvas.h"
#include <memory>

class QPaintDevice;

class TWidgetCanvas : public TCanvas {
    Q_OBJECT
public:
    // Draws with a painter that is active on its device; the painter must
    // outlive the canvas.  Antialiasing is switched off on it.
    explicit TWidgetCanvas(QPainter* painter);
    // Opens its own painter on Device (in a paint event for a widget) and
    // ends it when the canvas goes.
    explicit TWidgetCanvas(QPaintDevice* device);
    ~TWidgetCanvas() override;

    int PixelsPerInchY() const override;
    bool IsVector() const override { return false; }
    bool DrawsMeasuredGlyphs() const override { return true; }

private:
    std::unique_ptr<QPainter> m_ownPainter;
};
