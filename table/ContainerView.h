#pragma once
// A report object that receives the designer's mouse presses, moves and
// releases inside it.  It keeps no child objects; the container flag only
// routes the mouse events.  The drag behaviour is built on the three hooks
// DragHitTest, ApplyDrag and CursorAt.

#include "host/core/View.h"

class TfrxContainerView : public TfrxStretcheable {
    Q_OBJECT
public:
    explicit TfrxContainerView(TfrxComponent* owner = nullptr);

    // The designer's mouse inside the object.  A press that DragHitTest
    // accepts starts a drag of the object's own; moves follow it (or set the
    // cursor); the release ends it through ApplyDrag.
    bool DesignerMouseDown(QObject* sender, int x, int y) override;
    void DesignerMouseMove(QObject* sender, int x, int y) override;
    void DesignerMouseUp(QObject* sender, int x, int y) override;

    // True when a press at workspace position (X, Y) starts a drag.
    virtual bool DragHitTest(int x, int y);
    // Applies the drag to workspace position (X, Y).
    virtual void ApplyDrag(int x, int y);
    // The cursor over workspace position (X, Y).
    virtual TCursor CursorAt(int x, int y);

    bool Dragging() const { return m_dragging; }
    int DragX() const { return m_dragX; }
    int DragY() const { return m_dragY; }

protected:
    void SetDragState(bool dragging, int x, int y);
    // Workspace position (X, Y) in report units (a position p lies at
    // Scale * p in the workspace).
    void ToUnscaled(int x, int y, int& ux, int& uy) const;
    void RepaintWorkspace() const;

private:
    bool m_dragging = false;
    int m_dragX = -1;
    int m_dragY = -1;
};
