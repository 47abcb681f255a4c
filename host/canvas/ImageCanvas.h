#pragma once
// A canvas on an image: the raster target of tests, PNG export and
// off-screen drawing.  Images are RGB32 at 96 pixels per inch, so report
// units, pixels and font sizes agree; antialiasing is off, so lines and
// rectangles cover whole pixels.

#include "host/canvas/Canvas.h"
#include <QImage>
#include <memory>

class TImageCanvas : public TCanvas {
    Q_OBJECT
public:
    // A new image of Width x Height filled with Background.
    TImageCanvas(int width, int height, TColor background = clWhite);
    // Draws on Image, which must outlive the canvas; its resolution becomes
    // 96 pixels per inch.
    explicit TImageCanvas(QImage* image);
    ~TImageCanvas() override;

    // Resolution of every image the canvas makes or is given (96 ppi).
    static constexpr int kDotsPerMeter = 3780;
    // An empty image with the canvas's format and resolution.
    static QImage MakeImage(int width, int height, TColor background = clWhite);

    const QImage& Image() const { return *m_image; }
    // The colour of one pixel; clNone outside the image.
    TColor Pixel(int x, int y) const;

    int PixelsPerInchY() const override;
    bool IsVector() const override { return false; }

private:
    void Begin();

    QImage m_ownImage;
    QImage* m_image;
    std::unique_ptr<QPainter> m_imagePainter;
};
