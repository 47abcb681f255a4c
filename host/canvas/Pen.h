/*
 * Holds the colour, mode, style and width of a canvas's lines and exposes them as Qt properties.
 * The setters only store: unlike TFont, the pen has no change signal, so code that keeps values
 * derived from it must compare or reread them.
 */
#pragma once

#include "host/base/Color.h"
#include "host/base/Enums.h"
#include "host/base/Persistent.h"

class TPen : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TabellaEnums::TPenMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(TabellaEnums::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_CLASSINFO("Published", "Color,Mode,Style,Width")
public:
    explicit TPen(QObject* parent = nullptr);

    TColor Color() const { return m_color; }
    void SetColor(TColor value) { m_color = value; }
    TPenMode Mode() const { return m_mode; }
    void SetMode(TPenMode value) { m_mode = value; }
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle value) { m_style = value; }
    int Width() const { return m_width; }
    /* Stored as given, without a range check; the canvas draws 0 and 1 alike. */
    void SetWidth(int value) { m_width = value; }

    void Assign(const TPersistent* source) override;

private:
    TColor m_color = clBlack;
    TPenMode m_mode = pmCopy;
    TPenStyle m_style = psSolid;
    int m_width = 1;
};
