#pragma once
// The cell model of the table objects: size lists, border parameters,
// border segments and captured cell values.

#include "cells/BorderParams.h"
#include "cells/CellBorder.h"
#include "cells/CellSizeList.h"
#include "cells/CellValues.h"
