#pragma once
// The frame of a view: which sides are drawn, with what colour, width and style.

#include "host/base/Color.h"
#include "host/base/Enums.h"
#include "host/base/Persistent.h"

// The pen style a frame style draws with: a double frame draws one solid line.
TPenStyle FramePenStyle(TfrxFrameStyle style);

class TfrxFrame : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TabellaEnums::TfrxFrameStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(TabellaEnums::TfrxFrameTypes Typ READ Typ WRITE SetTyp)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
    Q_CLASSINFO("Published", "Color,Style,Typ,Width")
public:
    explicit TfrxFrame(QObject* parent = nullptr);

    TColor Color() const { return m_color; }
    void SetColor(TColor value) { m_color = value; }
    TfrxFrameStyle Style() const { return m_style; }
    void SetStyle(TfrxFrameStyle value) { m_style = value; }
    TfrxFrameTypes Typ() const { return m_typ; }
    void SetTyp(TfrxFrameTypes value) { m_typ = value; }
    double Width() const { return m_width; }
    void SetWidth(double value) { m_width = value; }

    void Assign(const TPersistent* source) override;

private:
    TColor m_color = clBlack;
    TfrxFrameStyle m_style = fsSolid;
    TfrxFrameTypes m_typ;
    double m_width = 1;
};
