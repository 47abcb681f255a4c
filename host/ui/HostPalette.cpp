/*
 * Puts the text and picture classes into the object registry, each with a 16 x 16 bitmap painted
 * in code. The registry is searched by meta object first, so a class already listed there keeps
 * its entry.
 */
#include "host/ui/HostPalette.h"
#include "host/core/Memo.h"
#include "host/core/Picture.h"
#include "host/core/Registry.h"
#include <QPainter>

QImage LetterBitmap(const QString& letter)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(60, 60, 120));
    // An outline drawn with a one pixel pen reaches one pixel past the given size, so 15 frames
    // all 16.
    p.drawRect(0, 0, 15, 15);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    // One character is drawn; an empty string leaves just the frame.
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter.left(1));
    return image;
}

void RegisterHostPaletteObjects()
{
    bool hasMemo = false;
    bool hasPicture = false;
    for (const TfrxObjectItem& item : TfrxObjectRegistry::Objects()) {
        hasMemo = hasMemo || item.meta == &TfrxMemoView::staticMetaObject;
        hasPicture = hasPicture || item.meta == &TfrxPictureView::staticMetaObject;
    }
    if (!hasMemo)
        TfrxObjectRegistry::RegisterObject<TfrxMemoView>(LetterBitmap(QStringLiteral("A")));
    if (!hasPicture) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QColor(60, 60, 120));
        p.drawRect(0, 0, 15, 15);
        p.setBrush(QColor(80, 160, 80));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(7, 6), QPoint(10, 10), QPoint(12, 8), QPoint(14, 13)}));
        p.setBrush(QColor(230, 180, 40));
        p.drawEllipse(QPoint(11, 4), 2, 2);
        // Painting ends before the image is handed over, as the painter would otherwise stay
        // active on it until the block closes.
        p.end();
        TfrxObjectRegistry::RegisterObject<TfrxPictureView>(image);
    }
}
