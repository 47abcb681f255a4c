#pragma once
// The keys and buttons held during a mouse event, as one set of flags: the
// grid control's press rules depend on the exact combination (a plain left
// click is ssLeft alone).

#include <Qt>

enum TShiftStateFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = unsigned;

// The state of an event: the buttons held (the pressed one included), the
// modifier keys and whether the press is the second of a double click.
TShiftState ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool doubleClick = false);
