/*
 * Records drawn text by putting a paint engine of its own under a QPainter. Drawing on the canvas
 * goes through the painter to RecordingEngine, which stores text items and ignores shapes and
 * images; TakeTexts hands the store over.
 */
#include "host/export/TextRecordingCanvas.h"
#include <QPaintDevice>
#include <QPaintEngine>

namespace {

constexpr int kDpi = 96;

// Claims every feature so that the painter hands text over as text items
// instead of outlines; everything else is dropped.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        // The engine claims transformations as a feature, so the painter passes untransformed
        // points and the mapping to pixels is done here.
        const QPointF origin = painter() ? painter()->transform().map(p) : p;
        texts.push_back({origin.toPoint(), textItem.text()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<TRecordedText> texts;
};

} // namespace

class TTextRecordingCanvas::Device : public QPaintDevice {
public:
    Device(int width, int height) : m_width(width), m_height(height) {}
    ~Device() override = default;

    QPaintEngine* paintEngine() const override { return &m_engine; }
    RecordingEngine& Engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        // 25.4 mm to the inch in whole numbers: 794 pixels give 794 * 254 / 960 = 210 mm.
        case PdmWidthMM: return m_width * 254 / (kDpi * 10);
        case PdmHeightMM: return m_height * 254 / (kDpi * 10);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return kDpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int m_width;
    int m_height;
    // Mutable because Qt asks for the engine through a const method while drawing changes it.
    mutable RecordingEngine m_engine;
};

// Sizes below 1 are raised to 1, so the painter gets a device that is not empty. The device is
// made first, as the painter draws on it.
TTextRecordingCanvas::TTextRecordingCanvas(int width, int height)
    : m_device(std::make_unique<Device>(std::max(1, width), std::max(1, height))),
      m_painter(std::make_unique<QPainter>(m_device.get()))
{
    SetPainter(m_painter.get());
}

TTextRecordingCanvas::~TTextRecordingCanvas()
{
    // The base class lets go of the painter before it ends, and the painter ends while its device
    // still exists.
    SetPainter(nullptr);
    m_painter->end();
}

std::vector<TRecordedText> TTextRecordingCanvas::TakeTexts()
{
    // Moves the record out and leaves an empty one for the next drawing.
    return std::exchange(m_device->Engine().texts, {});
}

int TTextRecordingCanvas::PixelsPerInchY() const
{
    return kDpi;
}
