/*
 * Keeps a border segment's pixel thickness in step with its line settings and draws the segment as
 * runs of 1-pixel lines. Setters that affect the thickness recompute it at once, so layout code
 * can read it without a call beforehand. Both draw methods set up the pen, then pass DrawGroup a
 * small function that knows which axis to step along.
 */
#include "rich/RichTableViewBorder.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/Pen.h"

TRichTableViewBorder::TRichTableViewBorder(TCollection* collection) : TCellBorder(collection)
{
    // The thickness must match this class's own defaults from the start: visible, single and width
    // 1 give 1.
    UpdateThickness();
}

void TRichTableViewBorder::SetDouble(bool value)
{
    if (m_double == value)
        return;
    m_double = value;
    UpdateThickness();
}

void TRichTableViewBorder::SetWidth(int value)
{
    if (m_width == value)
        return;
    m_width = value;
    UpdateThickness();
}

void TRichTableViewBorder::SetVisible(bool value)
{
    if (m_visible == value)
        return;
    m_visible = value;
    UpdateThickness();
}

void TRichTableViewBorder::SetSelected(bool value)
{
    if (m_selected == value)
        return;
    m_selected = value;
    UpdateThickness();
}

void TRichTableViewBorder::UpdateThickness()
{
    // Selection is tested first, so even an invisible segment takes 2 pixels while selected. A
    // visible double one of width 2 takes 6: two of line, two of gap, two of line.
    if (m_selected)
        Thickness = 2;
    else if (m_visible && m_double)
        Thickness = 3 * m_width;
    else if (m_visible)
        Thickness = m_width;
    else
        Thickness = 0;
}

void TRichTableViewBorder::Assign(const TPersistent* source)
{
    TCellBorder::Assign(source);
    if (const auto* border = qobject_cast<const TRichTableViewBorder*>(source)) {
        // The fields are set directly, not through the setters, so the thickness is worked out
        // once, after all of them are in place.
        m_color = border->m_color;
        m_mode = border->m_mode;
        m_style = border->m_style;
        m_width = border->m_width;
        m_visible = border->m_visible;
        m_double = border->m_double;
    }
    // The base copied the source's thickness; this segment's own values
    // decide it (a plain segment's thickness says nothing about them).
    UpdateThickness();
}

void TRichTableViewBorder::SetupPen(TPen* pen) const
{
    pen->SetColor(m_color);
    pen->SetMode(m_mode);
    pen->SetStyle(m_style);
    pen->SetWidth(1);
}

namespace {
// Width lines from First on, each from Start to End inclusive, along the
// other axis than the one the lines are stepped along.
template <typename Line> void DrawGroup(int width, int first, int start, int end, Line line)
{
    if (end < start)
        return;
    // LineTo stops short of its end point, hence end + 1: from 10 to 12 it is given 13 and covers
    // 10, 11 and 12.
    for (int i = 0; i < width; ++i)
        line(first + i, start, end + 1);
}
} // namespace

void TRichTableViewBorder::DrawVertical(TCanvas& canvas, int x, int topA, int bottomA, int topB,
                                        int bottomB) const
{
    // Neither Visible nor Selected is checked here; the caller decides whether the lines are drawn
    // at all.
    SetupPen(canvas.Pen());
    const auto line = [&canvas](int at, int from, int to) {
        canvas.MoveTo(at, from);
        canvas.LineTo(at, to);
    };
    DrawGroup(m_width, x, topA, bottomA, line);
    // With x = 10 and width 2 the first group lies at 10 and 11, the second at 14 and 15.
    if (m_double)
        DrawGroup(m_width, x + 2 * m_width, topB, bottomB, line);
}

void TRichTableViewBorder::DrawHorizontal(TCanvas& canvas, int y, int leftA, int rightA, int leftB,
                                          int rightB) const
{
    SetupPen(canvas.Pen());
    const auto line = [&canvas](int at, int from, int to) {
        canvas.MoveTo(from, at);
        canvas.LineTo(to, at);
    };
    DrawGroup(m_width, y, leftA, rightA, line);
    if (m_double)
        DrawGroup(m_width, y + 2 * m_width, leftB, rightB, line);
}
