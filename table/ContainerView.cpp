/*
 * Turns the designer's mouse events into a drag kept as one flag and a last position, repainting
 * the workspace at each step so that drawing can follow it. The default hooks accept no press, so
 * a drag needs a subclass that overrides DragHitTest.
 */
#include "table/ContainerView.h"
#include "host/base/Rounding.h"
#include "host/core/Report.h"

TfrxContainerView::TfrxContainerView(TfrxComponent* owner) : TfrxStretcheable(owner)
{
    SetContainer(true);
    SetBounds(0, 0, 200, 50);
}

bool TfrxContainerView::DragHitTest(int, int)
{
    return false;
}

void TfrxContainerView::ApplyDrag(int, int) {}

TCursor TfrxContainerView::CursorAt(int, int)
{
    return crDefault;
}

void TfrxContainerView::SetDragState(bool dragging, int x, int y)
{
    m_dragging = dragging;
    m_dragX = x;
    m_dragY = y;
}

void TfrxContainerView::ToUnscaled(int x, int y, int& ux, int& uy) const
{
    // A zero scale would divide by zero, so the position then passes unchanged; at scale 2,
    // position 30 gives 15.
    ux = ScaleX() != 0 ? Round(x / ScaleX()) : x;
    uy = ScaleY() != 0 ? Round(y / ScaleY()) : y;
}

void TfrxContainerView::RepaintWorkspace() const
{
    if (TfrxReport* report = Report(); report && report->Designer())
        report->Designer()->RepaintWorkspace();
}

bool TfrxContainerView::DesignerMouseDown(QObject*, int x, int y)
{
    if (!DragHitTest(x, y))
        return false;
    SetDragState(true, x, y);
    RepaintWorkspace();
    return true;
}

void TfrxContainerView::DesignerMouseMove(QObject*, int x, int y)
{
    if (m_dragging) {
        SetDragState(true, x, y);
        RepaintWorkspace();
        return;
    }
    // Along the edges the designer's own resize handles work: default cursor.
    int ux = 0;
    int uy = 0;
    ToUnscaled(x, y, ux, uy);
    // Both bounds are strict: with AbsLeft 10 and Width 200, ux from 14 to 206 counts as inside.
    const bool inside = ux > AbsLeft() + 3 && ux < AbsLeft() + Width() - 3 && uy > AbsTop() + 3 &&
                        uy < AbsTop() + Height() - 3;
    const TCursor cursor = inside ? CursorAt(x, y) : crDefault;
    SetDesignerCursor(cursor);
    if (TfrxReport* report = Report(); report && report->Designer())
        report->Designer()->SetWorkspaceCursor(cursor);
}

void TfrxContainerView::DesignerMouseUp(QObject*, int x, int y)
{
    if (!m_dragging)
        return;
    // Cleared before ApplyDrag, which therefore sees Dragging() false and must use its arguments,
    // not DragX and DragY.
    SetDragState(false, -1, -1);
    ApplyDrag(x, y);
    RepaintWorkspace();
}
