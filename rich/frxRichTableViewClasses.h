#pragma once
// The formatted table's model: text margins, formatted border segments and
// parameter sets, formatted cells.

#include "rich/RichBorderParams.h"
#include "rich/RichTableViewBorder.h"
#include "rich/RichTableViewCell.h"
#include "rich/TextMargins.h"
