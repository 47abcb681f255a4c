#pragma once
// Pixel read-back helpers shared by the canvas tests.

#include "host/canvas/ImageCanvas.h"
#include <gtest/gtest.h>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <ostream>

// Every pixel of the image that differs from Background.
inline QRegion PaintedRegion(const QImage& image, TColor background)
{
    const QRgb rgb = ToQColor(background).rgb();
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        int runStart = -1;
        for (int x = 0; x <= image.width(); ++x) {
            const bool painted = x < image.width() && image.pixel(x, y) != rgb;
            if (painted && runStart < 0)
                runStart = x;
            if (!painted && runStart >= 0) {
                region += QRect(runStart, y, x - runStart, 1);
                runStart = -1;
            }
        }
    }
    return region;
}

// "x,y wxh" for every rectangle, for readable failures.
inline std::string Describe(const QRegion& region)
{
    QStringList parts;
    for (const QRect& r : region)
        parts << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return parts.isEmpty() ? std::string("(nothing)") : parts.join(QStringLiteral("; ")).toStdString();
}

// Region equality by area (QRegion's own == compares its banding).
inline testing::AssertionResult SameRegion(const QRegion& actual, const QRegion& expected)
{
    if (actual.xored(expected).isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "painted: " << Describe(actual)
                                       << "\nexpected: " << Describe(expected);
}

inline QRegion Rects(std::initializer_list<QRect> rects)
{
    QRegion region;
    for (const QRect& r : rects)
        region += r;
    return region;
}
