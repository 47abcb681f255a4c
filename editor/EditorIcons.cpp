/*
 * Paints the editor's icons in code on a small transparent pixmap, so they need no image files.
 * Picture creates the pixmap and passes its painter to Draw, which chooses the strokes for the
 * icon and shares helpers for letters, text lines, grids and arrows. EditorIcon wraps the result
 * as it is, while EditorColorIcon first paints a colour bar over the bottom rows. Nothing is
 * cached, so each call draws afresh.
 */
#include "editor/EditorIcons.h"
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The coordinates below are written for pixels 0 to 15; changing this size alone does not scale
// the drawings.
constexpr int kSize = 16;
const QColor kInk(40, 40, 40);
const QColor kGuide(150, 150, 150);

// The default box covers rows 0 to 12, which centres the letter above the bar that EditorColorIcon
// paints on rows 13 to 15.
void Letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline, int height = 11,
            QRect box = QRect(0, 0, kSize, 13))
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, unlike one in points, does not vary with the screen's resolution.
    font.setPixelSize(height);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(box, Qt::AlignCenter, text);
}

// Four text lines, each from Left to Right along the given rows.
void TextLines(QPainter& p, const int (&lefts)[4], const int (&rights)[4], int firstY = 3)
{
    p.setPen(QPen(kInk, 1));
    // Rows lie 3 apart: firstY 3 gives 3, 6, 9 and 12.
    for (int i = 0; i < 4; ++i)
        p.drawLine(lefts[i], firstY + 3 * i, rights[i], firstY + 3 * i);
}

// A box of 3 lines (text) placed at the top, middle or bottom of a frame.
void VerticalAlign(QPainter& p, int firstY)
{
    p.setPen(QPen(kGuide, 1));
    p.drawRect(1, 1, 13, 13);
    p.setPen(QPen(kInk, 1));
    // Rows lie 2 apart: firstY 3 gives 3, 5 and 7, 6 gives 6, 8 and 10, and 8 gives 8, 10 and 12,
    // all inside the frame.
    for (int i = 0; i < 3; ++i)
        p.drawLine(4, firstY + 2 * i, 11, firstY + 2 * i);
}

void Grid(QPainter& p, bool merged)
{
    p.setPen(QPen(kInk, 1));
    p.drawRect(1, 2, 13, 11);
    if (merged) {
        // fillRect covers exactly the size given, while a drawRect outline reaches one pixel
        // further. The fill thus takes columns 2 to 13 and rows 3 to 12, just inside the outline.
        // The divider is drawn afterwards because the fill would cover it.
        p.fillRect(2, 3, 12, 10, QColor(255, 236, 170));
        p.drawLine(1, 7, 14, 7);
    } else {
        p.drawLine(1, 7, 14, 7);
        p.drawLine(7, 2, 7, 13);
    }
}

// Both arrows lie on row 10, below the grid's divider on row 7, and each is a shaft with two short
// strokes meeting at its tip. Call it after Grid, whose fill would hide them.
void Arrows(QPainter& p, bool inwards)
{
    p.setPen(QPen(QColor(0, 90, 200), 1));
    if (inwards) {
        p.drawLine(3, 10, 6, 10);
        p.drawLine(5, 9, 6, 10);
        p.drawLine(5, 11, 6, 10);
        p.drawLine(12, 10, 9, 10);
        p.drawLine(10, 9, 9, 10);
        p.drawLine(10, 11, 9, 10);
    } else {
        p.drawLine(2, 10, 5, 10);
        p.drawLine(3, 9, 2, 10);
        p.drawLine(3, 11, 2, 10);
        p.drawLine(10, 10, 13, 10);
        p.drawLine(12, 9, 13, 10);
        p.drawLine(12, 11, 13, 10);
    }
}

// Each case sets its own pen, directly or through a helper, so none relies on what was drawn
// before. A value without a case would leave the pixmap transparent.
void Draw(QPainter& p, TEditorIcon icon)
{
    switch (icon) {
    case TEditorIcon::Save:
        p.setPen(QPen(QColor(0, 130, 0), 2));
        p.drawLine(2, 8, 6, 12);
        p.drawLine(6, 12, 14, 3);
        break;
    case TEditorIcon::Cancel:
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
        break;
    case TEditorIcon::ClearTable:
        Grid(p, false);
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(8, 8, 14, 14);
        p.drawLine(14, 8, 8, 14);
        break;
    case TEditorIcon::VisibleLine:
        p.setPen(QPen(kGuide, 1, Qt::DotLine));
        p.drawRect(1, 1, 13, 13);
        p.setPen(QPen(kInk, 2));
        p.drawLine(1, 14, 15, 14);
        break;
    case TEditorIcon::DoubleLine:
        p.setPen(QPen(kGuide, 1, Qt::DotLine));
        p.drawRect(1, 1, 13, 9);
        p.setPen(QPen(kInk, 1));
        p.drawLine(1, 12, 14, 12);
        p.drawLine(1, 14, 14, 14);
        break;
    case TEditorIcon::LineColor:
        p.setPen(QPen(kInk, 1));
        p.drawLine(3, 11, 11, 3);
        p.drawLine(4, 11, 12, 3);
        p.drawLine(11, 2, 13, 4);
        break;
    case TEditorIcon::LineStyle:
        p.setPen(QPen(kInk, 1, Qt::SolidLine));
        p.drawLine(1, 3, 14, 3);
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawLine(1, 7, 14, 7);
        p.setPen(QPen(kInk, 1, Qt::DotLine));
        p.drawLine(1, 11, 14, 11);
        break;
    case TEditorIcon::Bold: Letter(p, QStringLiteral("Ж"), true, false, false, 12, QRect(0, 0, kSize, kSize)); break;
    case TEditorIcon::Italic: Letter(p, QStringLiteral("К"), false, true, false, 12, QRect(0, 0, kSize, kSize)); break;
    case TEditorIcon::Underline: Letter(p, QStringLiteral("Ч"), false, false, true, 12, QRect(0, 0, kSize, kSize)); break;
    case TEditorIcon::FontColor: Letter(p, QStringLiteral("А"), true, false, false, 11); break;
    case TEditorIcon::Font:
        // Starting the box at -3 moves the large letter's centre left, making room for the small
        // one.
        Letter(p, QStringLiteral("A"), false, false, false, 13, QRect(-3, 0, kSize, kSize));
        Letter(p, QStringLiteral("a"), false, false, false, 9, QRect(4, 3, 12, 13));
        break;
    case TEditorIcon::WordWrap:
        p.setPen(QPen(kInk, 1));
        p.drawLine(1, 3, 13, 3);
        p.drawLine(1, 7, 11, 7);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // starts at the bottom, at -90 degrees, and sweeps 180 degrees up the right side; its
        // lower end meets the arrow's shaft on row 10.
        p.drawArc(8, 4, 6, 6, -90 * 16, 180 * 16);
        p.drawLine(11, 10, 7, 10);
        p.drawLine(8, 9, 7, 10);
        p.drawLine(8, 11, 7, 10);
        p.drawLine(1, 11, 5, 11);
        break;
    // The braces limit the scope of the path, since later case labels may not jump past its
    // initialisation. Its lowest point is row 11, clear of the colour bar.
    case TEditorIcon::FillColor: {
        p.setPen(QPen(kInk, 1));
        QPainterPath bucket;
        bucket.moveTo(3, 6);
        bucket.lineTo(8, 1);
        bucket.lineTo(13, 6);
        bucket.lineTo(8, 11);
        bucket.closeSubpath();
        p.fillPath(bucket, QColor(230, 230, 230));
        p.drawPath(bucket);
        break;
    }
    case TEditorIcon::AlignLeft: TextLines(p, {1, 1, 1, 1}, {14, 9, 12, 7}); break;
    case TEditorIcon::AlignCenter: TextLines(p, {1, 4, 2, 5}, {14, 11, 13, 10}); break;
    case TEditorIcon::AlignRight: TextLines(p, {1, 6, 3, 8}, {14, 14, 14, 14}); break;
    case TEditorIcon::AlignTop: VerticalAlign(p, 3); break;
    case TEditorIcon::AlignMiddle: VerticalAlign(p, 6); break;
    case TEditorIcon::AlignBottom: VerticalAlign(p, 8); break;
    case TEditorIcon::Expression: Letter(p, QStringLiteral("fx"), true, true, false, 11, QRect(0, 0, kSize, kSize)); break;
    case TEditorIcon::Merge:
        Grid(p, true);
        Arrows(p, true);
        break;
    case TEditorIcon::Unmerge:
        Grid(p, false);
        Arrows(p, false);
        break;
    }
}

QPixmap Picture(TEditorIcon icon)
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined contents, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Only text is smoothed; lines stay unsmoothed and keep to whole pixels.
    p.setRenderHint(QPainter::TextAntialiasing);
    Draw(p, icon);
    return pixmap;
}

} // namespace

QIcon EditorIcon(TEditorIcon icon)
{
    return QIcon(Picture(icon));
}

QIcon EditorColorIcon(TEditorIcon icon, TColor color)
{
    QPixmap pixmap = Picture(icon);
    QPainter p(&pixmap);
    p.fillRect(1, 13, 14, 3, ToQColor(color));
    p.setPen(kGuide);
    // The outline falls on the outer pixels of the bar just filled, columns 1 to 14 and rows 13 to
    // 15, so the colour shows inside it and a white bar still has a visible edge.
    p.drawRect(1, 13, 13, 2);
    return QIcon(pixmap);
}
