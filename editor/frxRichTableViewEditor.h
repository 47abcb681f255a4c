#pragma once
// The table editor window of the formatted table.

#include "editor/RichTableViewEditor.h"
