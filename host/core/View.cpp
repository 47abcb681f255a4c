/*
 * Draws the background and frame of a report object and keeps its font, frame and data set name.
 * BeginDrawing stores the canvas, the scale and the pixel rectangle in members, and both paint
 * methods work from them, so it has to run first. SetPixelRect can replace the rectangle between
 * those steps. Without a canvas the paint methods do nothing.
 */
#include "host/core/View.h"
#include "host/base/Rounding.h"
#include "host/core/DataSet.h"
#include "host/core/Report.h"

TfrxView::TfrxView(TfrxComponent* owner)
    : TfrxComponent(owner), m_font(new TFont(this)), m_frame(new TfrxFrame(this))
{
}

TfrxView::~TfrxView() = default;

void TfrxView::SetFont(TFont* value)
{
    // The object keeps its own TFont and hands the new value to Assign, so the pointer Font()
    // returns stays the same; null is ignored.
    if (value && value != m_font)
        m_font->Assign(value);
}

void TfrxView::SetFrame(TfrxFrame* value)
{
    if (value && value != m_frame)
        m_frame->Assign(value);
}

TfrxDataSet* TfrxView::DataSet() const
{
    // Looked up by name on every call; no pointer is kept that could outlive the data set.
    return FindDataSetFor(*this, m_dataSetName);
}

void TfrxView::SetDataSet(TfrxDataSet* value)
{
    m_dataSetName = value ? value->UserName() : QString();
}

void TfrxView::DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                        double offsetY)
{
    BeginDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
    PaintBackground();
    PaintFrame();
}

void TfrxView::BeginDrawing(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                            double offsetY)
{
    m_canvas = canvas;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    m_pixelLeft = Round(offsetX + scaleX * AbsLeft());
    m_pixelTop = Round(offsetY + scaleY * AbsTop());
    // The right edge is rounded from its own position, not from a rounded width, so adjoining
    // objects meet on the same pixel. At scale 1.3, Left 2 and Width 2 give 2.6 and 5.2, so edges
    // 3 and 5; a separately rounded width would end at 6.
    m_pixelRight = Round(offsetX + scaleX * (AbsLeft() + Width()));
    m_pixelBottom = Round(offsetY + scaleY * (AbsTop() + Height()));
}

void TfrxView::SetPixelRect(int left, int top, int right, int bottom)
{
    m_pixelLeft = left;
    m_pixelTop = top;
    m_pixelRight = right;
    m_pixelBottom = bottom;
}

void TfrxView::PaintBackground()
{
    if (!m_canvas || m_color == clNone || m_brushStyle == bsClear)
        return;
    m_canvas->Brush()->SetColor(m_color);
    m_canvas->Brush()->SetStyle(m_brushStyle);
    m_canvas->SetTransparentBackground(m_brushStyle != bsSolid);
    m_canvas->FillRect(m_pixelLeft, m_pixelTop, m_pixelRight, m_pixelBottom);
    m_canvas->SetTransparentBackground(false);
}

void TfrxView::PaintFrame()
{
    const TfrxFrameTypes sides = m_frame->Typ();
    if (!m_canvas || !sides)
        return;
    TPen* pen = m_canvas->Pen();
    pen->SetColor(m_frame->Color());
    pen->SetMode(pmCopy);
    // At least one pixel, so thin frames survive small scales: width 1 at scale 0.25 rounds to 0
    // and becomes 1. The horizontal scale serves all four sides.
    pen->SetWidth(std::max(1, Round(m_frame->Width() * m_scaleX)));
    pen->SetStyle(FramePenStyle(m_frame->Style()));
    if (sides & ftLeft) {
        m_canvas->MoveTo(m_pixelLeft, m_pixelTop);
        m_canvas->LineTo(m_pixelLeft, m_pixelBottom + 1);
    }
    if (sides & ftRight) {
        m_canvas->MoveTo(m_pixelRight, m_pixelTop);
        m_canvas->LineTo(m_pixelRight, m_pixelBottom + 1);
    }
    if (sides & ftTop) {
        m_canvas->MoveTo(m_pixelLeft, m_pixelTop);
        m_canvas->LineTo(m_pixelRight + 1, m_pixelTop);
    }
    if (sides & ftBottom) {
        m_canvas->MoveTo(m_pixelLeft, m_pixelBottom);
        m_canvas->LineTo(m_pixelRight + 1, m_pixelBottom);
    }
}

TfrxStretcheable::TfrxStretcheable(TfrxComponent* owner) : TfrxView(owner) {}
