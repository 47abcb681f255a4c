#pragma once
// The formatted table report object.

#include "rich/RichTableView.h"
