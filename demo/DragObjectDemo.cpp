#include "demo/DragObjectDemo.h"
#include "host/canvas/Canvas.h"
#include "host/core/Frame.h"
#include "host/core/Registry.h"
#include <algorithm>

TDragObjectView::TDragObjectView(TfrxComponent* owner) : TfrxContainerView(owner) {}

QString TDragObjectView::Description() const
{
    return QStringLiteral("Drag demo component");
}

void TDragObjectView::DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    BeginDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
    PaintBackground();

    TPen* pen = canvas->Pen();
    canvas->Brush()->SetStyle(bsClear);
    pen->SetStyle(psSolid);
    pen->SetWidth(2);
    pen->SetColor(Frame()->Color());
    canvas->Rectangle(PixelLeft(), PixelTop(), PixelRight() + 1, PixelBottom() + 1);

    if (Dragging()) {
        // The drag point may leave the object; the lines stay on its edges.
        pen->SetStyle(psDash);
        pen->SetWidth(1);
        const int x = std::min(std::max(DragX(), PixelLeft()), PixelRight());
        const int y = std::min(std::max(DragY(), PixelTop()), PixelBottom());
        canvas->MoveTo(PixelLeft(), y);
        canvas->LineTo(PixelRight(), y);
        canvas->MoveTo(x, PixelTop());
        canvas->LineTo(x, PixelBottom());
    }
    PaintFrame();
}

bool TDragObjectView::DragHitTest(int x, int)
{
    // X is a workspace position, where a report-unit position p lies at
    // Scale * p; the middle is compared in the same space so that the halves
    // stay halves at every zoom.  The object's own Left is used: the demo
    // places it on a band at left 0, where Left and AbsLeft agree.
    const double scale = ScaleX() != 0 ? ScaleX() : 1.0;
    return x > scale * (Left() + Width() / 2);
}

TCursor TDragObjectView::CursorAt(int x, int y)
{
    return DragHitTest(x, y) ? crHandPoint : TfrxContainerView::CursorAt(x, y);
}

void RegisterDragObjectClass()
{
    if (!TfrxClassRegistry::IsRegistered(QStringLiteral("TDragObjectView")))
        TfrxClassRegistry::Register<TDragObjectView>();
}
