#pragma once
// A picture stored with the report or taken from a data field.

#include "host/core/View.h"
#include <QImage>

class TfrxPictureView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Stretched READ Stretched WRITE SetStretched)
    Q_PROPERTY(bool KeepAspectRatio READ KeepAspectRatio WRITE SetKeepAspectRatio)
    Q_PROPERTY(QByteArray Picture READ PictureData WRITE SetPictureData)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,BrushStyle,Color,Frame,DataSet,"
                             "DataSetName,DataField,Visible,OnBeforePrint,OnAfterPrint,Center,Stretched,KeepAspectRatio,"
                             "Picture")
    Q_CLASSINFO("PreparedCopy", "Properties")
public:
    explicit TfrxPictureView(TfrxComponent* owner = nullptr);

    bool Center() const { return m_center; }
    void SetCenter(bool value) { m_center = value; }
    // Stretched pictures fill the object (keeping their aspect ratio when
    // KeepAspectRatio); others keep their own size.
    bool Stretched() const { return m_stretched; }
    void SetStretched(bool value) { m_stretched = value; }
    bool KeepAspectRatio() const { return m_keepAspectRatio; }
    void SetKeepAspectRatio(bool value) { m_keepAspectRatio = value; }

    // The picture as PNG (or any format Qt reads) bytes; empty for none.
    QByteArray PictureData() const { return m_data; }
    void SetPictureData(const QByteArray& data);
    const QImage& Image() const { return m_image; }

    void FetchData() override;
    void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                  double offsetY) override;
    QString Description() const override;

private:
    bool m_center = false;
    bool m_stretched = true;
    bool m_keepAspectRatio = true;
    QByteArray m_data;
    QImage m_image;
};
