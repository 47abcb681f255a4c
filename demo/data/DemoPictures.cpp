/*
 * Draws small PNG pictures with QPainter from a record and its row number, so the same input gives
 * the same picture. A fish's category selects a shape and its row number the colours; water is
 * painted first, then either a ray seen from above or a side view built from body, tail and fin
 * paths around one centre. An event scene is layered from the sky to the sea, with the sail last.
 * Later layers cover earlier ones, so the order of painting matters. Row numbers must be zero or
 * more, since colours and positions come from remainders.
 */
#include "DemoPictures.h"
#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Shark and Ray have drawing code of their own and Tall gets a steeper head; Oval and Slim run
// through the same curves and differ only in the sizes ShapeFor gives them.
enum class Outline { Oval, Tall, Slim, Shark, Ray };

struct FishShape {
    Outline outline;
    double length;   // body length in pixels, tail excluded
    // This scales the control points of the curves, so an Oval, Slim or Tall body reaches about
    // 0.62 of it above and below the centre: 78 gives roughly 49 pixels each way. For a ray it is
    // the exact span of the wings.
    double height;   // body height
    int stripes;     // vertical bands across the body
};

FishShape ShapeFor(const char* category)
{
    struct Entry {
        const char* category;
        FishShape shape;
    };
    static const Entry kShapes[] = {
        {"Angelfish", {Outline::Tall, 82, 78, 3}},
        {"Butterflyfish", {Outline::Tall, 74, 70, 2}},
        {"Triggerfish", {Outline::Oval, 92, 58, 0}},
        {"Grouper", {Outline::Oval, 108, 50, 4}},
        {"Parrotfish", {Outline::Oval, 100, 52, 1}},
        {"Snapper", {Outline::Slim, 108, 42, 0}},
        {"Wrasse", {Outline::Slim, 112, 34, 1}},
        {"Shark", {Outline::Shark, 128, 30, 0}},
        {"Ray", {Outline::Ray, 96, 84, 0}},
    };
    for (const Entry& e : kShapes)
        if (std::strcmp(e.category, category) == 0)
            return e.shape;
    // A category that the table lacks, or spells differently even in case, is drawn as a plain
    // oval rather than refused.
    return {Outline::Oval, 96, 50, 0};
}

QByteArray EncodePng(const QImage& image)
{
    QByteArray bytes;
    // The buffer writes straight into the array, so nothing has to be copied out of it after
    // saving.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void PaintWater(QPainter& p, QSize size, int hue)
{
    QLinearGradient water(0, 0, 0, size.height());
    // The remainder holds the top hue between 185 and 214, whatever the colour of the fish: hue 97
    // gives 185 + 7 = 192.
    water.setColorAt(0, QColor::fromHsv(185 + hue % 30, 80, 250));
    water.setColorAt(1, QColor::fromHsv(205, 200, 150));
    p.fillRect(QRect(QPoint(0, 0), size), water);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.2));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i)  // a rising trail of bubbles
        p.drawEllipse(QPointF(150 - i * 4 + (hue % 7), 100 - i * 22.0), 2.0 + i, 2.0 + i);
}

// The outline starts at the nose on the right, follows the back to a short upright edge at the
// tail end and returns along the belly.
QPainterPath BodyPath(const FishShape& s, QPointF c)
{
    const double half = s.length / 2;
    QPainterPath body;
    body.moveTo(c.x() + half, c.y());
    if (s.outline == Outline::Shark) {
        body.cubicTo(c.x() + half * 0.6, c.y() - s.height, c.x() - half * 0.5, c.y() - s.height * 0.8,
                     c.x() - half, c.y() - 3);
        body.lineTo(c.x() - half, c.y() + 3);
        body.cubicTo(c.x() - half * 0.5, c.y() + s.height * 0.6, c.x() + half * 0.6, c.y() + s.height * 0.7,
                     c.x() + half, c.y());
    } else {
        // A larger share puts the control points nearer the nose, which makes the head steeper.
        // Back and belly use the same value, which keeps the body symmetric.
        const double round = s.outline == Outline::Tall ? 0.35 : 0.2;
        body.cubicTo(c.x() + half * round, c.y() - s.height * 0.95, c.x() - half * 0.55, c.y() - s.height * 0.7,
                     c.x() - half, c.y() - 5);
        body.lineTo(c.x() - half, c.y() + 5);
        body.cubicTo(c.x() - half * 0.55, c.y() + s.height * 0.7, c.x() + half * round, c.y() + s.height * 0.95,
                     c.x() + half, c.y());
    }
    body.closeSubpath();
    return body;
}

QPainterPath TailPath(const FishShape& s, QPointF c)
{
    // The tail starts two pixels inside the body, which is painted later and hides the joint. For
    // a shark this is 92 - 64 + 2 = 30, so its upper tip, at 30 - 26 = 4, still lies inside the
    // picture.
    const double root = c.x() - s.length / 2 + 2;
    QPainterPath tail;
    tail.moveTo(root, c.y());
    if (s.outline == Outline::Shark) {
        tail.lineTo(root - 26, c.y() - 30);
        tail.lineTo(root - 14, c.y());
        tail.lineTo(root - 20, c.y() + 14);
    } else {
        // Slender fish get a smaller tail: a height of 34 gives 18.7, while 50 would give 27.5 and
        // is held at 26.
        const double spread = std::min(26.0, s.height * 0.55);
        tail.lineTo(root - 24, c.y() - spread);
        tail.quadTo(root - 16, c.y(), root - 24, c.y() + spread);
    }
    tail.closeSubpath();
    return tail;
}

QPainterPath DorsalFinPath(const FishShape& s, QPointF c)
{
    QPainterPath fin;
    if (s.outline == Outline::Shark) {
        fin.moveTo(c.x() + 4, c.y() - s.height * 0.62);
        fin.lineTo(c.x() - 10, c.y() - s.height * 0.62 - 26);
        fin.lineTo(c.x() - 20, c.y() - s.height * 0.58);
    } else {
        // The upper curve of BodyPath peaks at about 0.62 of the height, so the fin sits on the
        // back; changing that curve means adjusting this factor.
        const double top = c.y() - s.height * 0.62;
        fin.moveTo(c.x() + s.length * 0.18, top);
        fin.quadTo(c.x() - s.length * 0.05, top - 16, c.x() - s.length * 0.32, top + 8);
    }
    fin.closeSubpath();
    return fin;
}

void PaintEye(QPainter& p, const FishShape& s, QPointF c)
{
    const QPointF eye(c.x() + s.length * 0.32, c.y() - s.height * (s.outline == Outline::Shark ? 0.15 : 0.2));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(eye, 5, 5);
    p.setBrush(Qt::black);
    p.drawEllipse(eye + QPointF(1, 0), 2.5, 2.5);
}

void PaintSideFish(QPainter& p, const FishShape& s, QColor bodyColour, QColor markColour)
{
    const QPointF c(92, 66);
    const QPainterPath body = BodyPath(s, c);
    p.setPen(QPen(bodyColour.darker(170), 1.5));
    p.setBrush(bodyColour.darker(115));
    // Tail and fin come before the body so that it covers their inner edges.
    p.drawPath(TailPath(s, c));
    p.drawPath(DorsalFinPath(s, c));
    QLinearGradient shade(0, c.y() - s.height, 0, c.y() + s.height);
    shade.setColorAt(0, bodyColour.darker(120));
    shade.setColorAt(0.5, bodyColour);
    shade.setColorAt(1, bodyColour.lighter(140));
    p.setBrush(shade);
    p.drawPath(body);

    if (s.stripes > 0) {  // vertical bands, kept inside the body
        // The matching restore lifts the clip, which would otherwise also limit the drawing that
        // follows.
        p.save();
        p.setClipPath(body);
        p.setPen(Qt::NoPen);
        p.setBrush(markColour);
        // Dividing by one more than the count keeps the bands off nose and tail: 82 pixels with 3
        // bands give a step of 20.5 and centres at x 112.5, 92 and 71.5.
        const double step = s.length / (s.stripes + 1);
        for (int i = 1; i <= s.stripes; ++i)
            p.drawRect(QRectF(c.x() + s.length / 2 - i * step - 4, c.y() - s.height, 8, 2 * s.height));
        p.restore();
    }
    if (s.outline == Outline::Shark) {  // gill slits
        p.setPen(QPen(bodyColour.darker(180), 1.2));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(c.x() + 30 - i * 5, c.y() - 8), QPointF(c.x() + 28 - i * 5, c.y() + 4));
    }
    PaintEye(p, s, c);
}

void PaintRay(QPainter& p, const FishShape& s, QColor bodyColour, QColor markColour)
{
    // Seen from above: wings, a snout to the right and a long thin tail.
    const QPointF c(96, 62);
    const double w = s.length / 2;
    const double h = s.height / 2;
    p.setPen(QPen(bodyColour.darker(160), 2));
    // The tail begins inside the disc, at 96 - 28.8 = 67.2 against a rear point of 62.4, so the
    // disc painted next covers its root.
    p.drawLine(QPointF(c.x() - w * 0.6, c.y()), QPointF(8, c.y() + 10));
    QPainterPath disc;
    disc.moveTo(c.x() + w, c.y());
    disc.quadTo(c.x() + w * 0.2, c.y() - h * 0.4, c.x() - w * 0.1, c.y() - h);
    disc.quadTo(c.x() - w * 0.35, c.y() - h * 0.2, c.x() - w * 0.7, c.y());
    disc.quadTo(c.x() - w * 0.35, c.y() + h * 0.2, c.x() - w * 0.1, c.y() + h);
    disc.quadTo(c.x() + w * 0.2, c.y() + h * 0.4, c.x() + w, c.y());
    p.setPen(QPen(bodyColour.darker(170), 1.5));
    p.setBrush(bodyColour);
    p.drawPath(disc);
    p.setPen(Qt::NoPen);
    p.setBrush(markColour);
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPointF(c.x() - w * 0.15 + (i % 3) * 10, c.y() + (i < 3 ? -h * 0.4 : h * 0.4)), 2.5, 2.5);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(c.x() + w * 0.55, c.y() - 6), 2, 2);
    p.drawEllipse(QPointF(c.x() + w * 0.55, c.y() + 6), 2, 2);
}
} // namespace

QByteArray DrawFishPicture(const FishRecord& fish, int index)
{
    const FishShape shape = ShapeFor(fish.category);
    const int hue = (index * 97) % 360;  // 97 is prime to 360: no two fish alike
    const QColor body = shape.outline == Outline::Shark ? QColor::fromHsv(hue, 40, 175)
                                                        : QColor::fromHsv(hue, 190, 235);
    // Nearly the opposite side of the colour wheel, so the marks stand out. The remainder keeps
    // the hue within the 0 to 359 that fromHsv accepts: 291 gives 461 % 360 = 101.
    const QColor marks = QColor::fromHsv((hue + 170) % 360, 170, 120);

    QImage image(kFishPictureSize, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A new QImage has undefined pixels; this fill covers all of them, so it must come first.
    PaintWater(p, kFishPictureSize, hue);
    if (shape.outline == Outline::Ray)
        PaintRay(p, shape, body, marks);
    else
        PaintSideFish(p, shape, body, marks);
    p.end();
    return EncodePng(image);
}

QByteArray DrawEventPicture(const EventRecord& event, int index)
{
    const int w = kEventPictureSize.width();
    const int h = kEventPictureSize.height();
    const int hue = (index * 37 + 10) % 60;  // warm skies, dawn to evening
    QImage image(kEventPictureSize, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, h / 2);
    sky.setColorAt(0, QColor::fromHsv(210, 120, 230));
    sky.setColorAt(1, QColor::fromHsv(hue, 110, 255));
    // The sky runs one row past the middle so that no gap can show at the horizon. The sea,
    // painted later, covers that row and the lower part of the sun.
    p.fillRect(0, 0, w, h / 2 + 1, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(hue + 10, 200, 255));
    p.drawEllipse(QPointF(30 + (index * 41) % 140, h / 2.0 - 4), 11, 11);

    QLinearGradient sea(0, h / 2, 0, h);
    sea.setColorAt(0, QColor::fromHsv(195, 170, 210));
    sea.setColorAt(1, QColor::fromHsv(215, 220, 120));
    p.fillRect(0, h / 2, w, h - h / 2, sea);
    p.setPen(QPen(QColor(255, 255, 255, 140), 1.2));
    for (int row = 0; row < 3; ++row) {  // waves
        QPainterPath wave;
        const double y = h / 2.0 + 8 + row * 10;
        wave.moveTo(0, y);
        for (int x = 0; x <= w; x += 4)
            wave.lineTo(x, y + 2.0 * std::sin((x + row * 13 + index * 7) / 9.0));
        // The sun's brush is still set when the first wave is drawn, and drawPath would fill the
        // wave with it.
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    // A sail on the horizon, placed by the event's number.
    const double sailX = 150 - (event.eventNo * 23) % 110;
    // The remainder keeps sailX between 41 and 150: event 5 gives 115 % 110 = 5, so 145.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 45));
    p.drawRect(QRectF(sailX - 10, h / 2.0 - 1, 22, 4));
    p.setBrush(Qt::white);
    QPainterPath sail;
    sail.moveTo(sailX, h / 2.0 - 2);
    sail.lineTo(sailX, h / 2.0 - 24);
    sail.lineTo(sailX + 12, h / 2.0 - 2);
    sail.closeSubpath();
    p.drawPath(sail);
    p.end();
    return EncodePng(image);
}
