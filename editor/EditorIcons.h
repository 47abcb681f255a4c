#pragma once
// The pictures of the table editor's tool buttons, drawn here at 16 x 16.

#include "host/base/Color.h"
#include <QIcon>

enum class TEditorIcon {
    Save, Cancel, ClearTable,
    VisibleLine, DoubleLine, LineColor, LineStyle,
    Bold, Italic, Underline, FontColor, Font, WordWrap, FillColor,
    AlignLeft, AlignCenter, AlignRight, AlignTop, AlignMiddle, AlignBottom,
    Expression, Merge, Unmerge,
};

QIcon EditorIcon(TEditorIcon icon);
// A colour button's picture with a bar of Color under it.
QIcon EditorColorIcon(TEditorIcon icon, TColor color);
