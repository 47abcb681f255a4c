#pragma once
// The cell model of the table objects: size lists, border parameters,
// border segments, cells and the cell manager, captured cell values.

#include "cells/BorderParams.h"
#include "cells/Cell.h"
#include "cells/CellBorder.h"
#include "cells/CellGridCheck.h"
#include "cells/CellList.h"
#include "cells/CellManager.h"
#include "cells/CellSizeList.h"
#include "cells/CellValues.h"
