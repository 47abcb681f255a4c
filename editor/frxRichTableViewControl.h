#pragma once
// The table editor's grid control and its selections.

#include "editor/RichTableViewControl.h"
#include "editor/Selections.h"
#include "editor/ShiftState.h"
