#pragma once
// The style of a group of table lines (a table's outer or inner lines, the
// designer's drag line).  Every setter that changes a value calls Changed,
// which tells the owner through OnChange.

#include "host/base/Color.h"
#include "host/base/Enums.h"
#include "host/base/Persistent.h"
#include <functional>

class TPen;

class TBorderParams : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TabellaEnums::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_CLASSINFO("Published", "Color,Style,Visible,Width")
public:
    using ChangeHandler = std::function<void(TBorderParams* sender)>;

    explicit TBorderParams(QObject* parent = nullptr);

    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    int Width() const { return m_width; }
    void SetWidth(int value);

    void SetOnChange(ChangeHandler handler) { m_onChange = std::move(handler); }
    const ChangeHandler& OnChange() const { return m_onChange; }

    // Copies the four settings from another TBorderParams (Changed once);
    // any other class raises the assignment error.
    void Assign(const TPersistent* source) override;
    // Colour, copy mode, style and width onto Pen; Visible is the caller's.
    void ApplyToPen(TPen* pen) const;

protected:
    virtual void Changed();

private:
    ChangeHandler m_onChange;
    TColor m_color = clBlack;
    TPenStyle m_style = psSolid;
    bool m_visible = true;
    int m_width = 1;
};
