#pragma once
// A canvas that draws nothing and records the texts drawn on it, in order:
// every line that DrawText or TextOut puts on the target, with its position.
// Measuring behaves as on a 96 dpi image, so text breaks into the same lines.

#include "host/canvas/Canvas.h"
#include <QPoint>
#include <QStringList>
#include <memory>
#include <vector>

struct TRecordedText {
    QPoint position;  // the baseline origin in pixels
    QString text;
};

class TTextRecordingCanvas : public TCanvas {
    Q_OBJECT
public:
    // A target of Width x Height pixels.
    TTextRecordingCanvas(int width, int height);
    ~TTextRecordingCanvas() override;

    // The texts recorded since the last call, which empties the record.
    std::vector<TRecordedText> TakeTexts();

    int PixelsPerInchY() const override;
    bool IsVector() const override { return false; }

private:
    class Device;
    std::unique_ptr<Device> m_device;
    std::unique_ptr<QPainter> m_painter;
};
