#pragma once
// The table report objects: container view, grid geometry, events and
// drawing, repeat settings and the text table.

#include "table/BaseTableView.h"
#include "table/ContainerView.h"
#include "table/CurrentReport.h"
#include "table/TableDrawStates.h"
#include "table/CustomTableView.h"
#include "table/TableEnums.h"
#include "table/TableRepeatMode.h"
#include "table/TableText.h"
#include "table/TableView.h"
#include "table/TableViewError.h"
