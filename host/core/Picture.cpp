/*
 * Keeps a picture's encoded bytes together with the image decoded from them and draws that image
 * between background and frame. SetPictureData updates both, whether the bytes come from the
 * property or from a data field through FetchData.
 */
#include "host/core/Picture.h"
#include "host/base/Errors.h"
#include "host/core/DataSet.h"

TfrxPictureView::TfrxPictureView(TfrxComponent* owner) : TfrxView(owner) {}

void TfrxPictureView::SetPictureData(const QByteArray& data)
{
    m_data = data;
    // Reset first, so empty bytes never leave the previous image showing; DrawView skips a null
    // image.
    m_image = QImage();
    if (!data.isEmpty())
        m_image.loadFromData(data);
}

void TfrxPictureView::FetchData()
{
    // Without a bound field or a data set the stored picture stays in place.
    if (DataField().isEmpty())
        return;
    TfrxDataSet* ds = DataSet();
    if (!ds)
        return;
    if (!ds->HasField(DataField()))
        throw Exception(QStringLiteral("%1: unknown field \"%2\" in data set \"%3\"")
                            .arg(Name(), DataField(), ds->UserName()));
    SetPictureData(ds->Value(DataField()).toByteArray());
}

void TfrxPictureView::DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                               double offsetY)
{
    BeginDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
    PaintBackground();
    if (!m_image.isNull() && canvas->Painter()) {
        const QRect box(QPoint(PixelLeft(), PixelTop()), QPoint(PixelRight() - 1, PixelBottom() - 1));
        // A 200 x 100 image in a 100 x 100 box becomes 100 x 50 with the aspect ratio kept, 100 x
        // 100 without. Unstretched images follow only the drawing scale.
        QSize size = m_stretched
                         ? (m_keepAspectRatio ? m_image.size().scaled(box.size(), Qt::KeepAspectRatio)
                                              : box.size())
                         : QSize(qRound(m_image.width() * scaleX), qRound(m_image.height() * scaleY));
        QPoint origin = box.topLeft();
        // The offset is negative for an image larger than the box: 200 wide in 100 starts 50 to
        // the left, and the clip cuts both sides evenly.
        if (m_center)
            origin += QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
        QPainter* painter = canvas->Painter();
        // Restoring removes the clip, which would otherwise also limit the frame and whatever is
        // drawn later.
        painter->save();
        painter->setClipRect(box);
        painter->drawImage(QRect(origin, size), m_image);
        painter->restore();
    }
    PaintFrame();
}

QString TfrxPictureView::Description() const
{
    return QStringLiteral("Рисунок");
}
