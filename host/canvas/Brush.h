#pragma once

#include "host/base/Color.h"
#include "host/base/Enums.h"
#include "host/base/Persistent.h"

class TBrush : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TabellaEnums::TBrushStyle Style READ Style WRITE SetStyle)
    Q_CLASSINFO("Published", "Color,Style")
public:
    explicit TBrush(QObject* parent = nullptr);

    TColor Color() const { return m_color; }
    // Setting a colour while the style is bsClear makes the brush solid.
    void SetColor(TColor value);
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle value);

    void Assign(const TPersistent* source) override;

Q_SIGNALS:
    // Emitted when the colour or the style takes a new value.
    void Changed();

private:
    void Set(TColor color, TBrushStyle style);

    TColor m_color = clWhite;
    TBrushStyle m_style = bsSolid;
};
