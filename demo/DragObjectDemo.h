#pragma once
// A small report object that takes mouse drags inside its right half in the
// designer and draws two dashed lines crossing at the mouse; a press in its
// left half is left to the designer, which moves the object.  It is only
// built by the demo window, never offered in the designer's palette.

#include "table/ContainerView.h"

class TDragObjectView : public TfrxContainerView {
    Q_OBJECT
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,StretchMode,BrushStyle,Color,DataField,"
                             "DataSet,DataSetName,Font,Frame,ParentFont")
public:
    explicit TDragObjectView(TfrxComponent* owner = nullptr);

    QString Description() const override;
    void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
    // True in the right half of the object, the middle itself excluded.
    bool DragHitTest(int x, int y) override;
    TCursor CursorAt(int x, int y) override;
};

// Makes the class known to streaming (the designer's undo and clipboard copy
// objects through it); the palette does not list it.  Running it again does
// nothing.
void RegisterDragObjectClass();
