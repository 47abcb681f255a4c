#pragma once
// A border segment of a formatted table with its own line style.  A segment
// is drawn as one group of Width adjacent 1-pixel lines or, when Double, two
// such groups with a gap of Width between them; Thickness (the pixels the
// segment takes from the cells beside it) follows:
//   Selected              -> 2 (the editor's selection mark)
//   Visible and Double    -> 3 x Width
//   Visible               -> Width
//   otherwise             -> 0
// Color, Mode and Style do not change the thickness.  Each published value is
// stored when it differs from the default (black, pmCopy, psSolid, single,
// width 1, visible).

#include "cells/CellBorder.h"
#include "host/base/Color.h"
#include "host/base/Enums.h"

class TCanvas;
class TPen;

class TRichTableViewBorder : public TCellBorder {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TabellaEnums::TPenMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(TabellaEnums::TPenStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Double READ Double WRITE SetDouble)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_CLASSINFO("Published", "Color,Mode,Style,Double,Width,Visible")
public:
    explicit TRichTableViewBorder(TCollection* collection);

    TColor Color() const { return m_color; }
    void SetColor(TColor value) { m_color = value; }
    TPenMode Mode() const { return m_mode; }
    void SetMode(TPenMode value) { m_mode = value; }
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle value) { m_style = value; }
    bool Double() const { return m_double; }
    void SetDouble(bool value);
    int Width() const { return m_width; }
    void SetWidth(int value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    // In the editor's border selection; never stored or copied.
    bool Selected() const { return m_selected; }
    void SetSelected(bool value);

    // Recomputes Thickness from Selected, Visible, Double and Width.
    void UpdateThickness();

    // The base copy (position, orientation, Hidden), then from a rich
    // segment its six line values; Thickness is recomputed from this
    // segment's values (its Selected is its own).
    void Assign(const TPersistent* source) override;

    // Colour, mode and style of the segment, width 1: thick lines are drawn
    // as several 1-pixel lines.
    void SetupPen(TPen* pen) const;
    // The first line group at X .. X+Width-1 from TopA to BottomA inclusive;
    // when Double the second at X+2*Width .. X+3*Width-1 from TopB to
    // BottomB inclusive.  A group whose bottom lies above its top draws
    // nothing.
    void DrawVertical(TCanvas& canvas, int x, int topA, int bottomA, int topB, int bottomB) const;
    // The same across: groups at rows Y and Y+2*Width, from the left ends to
    // the right ends inclusive.
    void DrawHorizontal(TCanvas& canvas, int y, int leftA, int rightA, int leftB, int rightB) const;

private:
    TColor m_color = clBlack;
    TPenMode m_mode = pmCopy;
    TPenStyle m_style = psSolid;
    bool m_double = false;
    int m_width = 1;
    bool m_visible = true;
    bool m_selected = false;
};
