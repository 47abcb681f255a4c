#include "table/ContainerView.h"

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
