#pragma once
// The table size dialog.

#include "editor/TableViewProperties.h"
