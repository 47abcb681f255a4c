#pragma once
// The formatted table's model and drawing: text margins, formatted border
// segments and parameter sets, formatted cells and their cell manager.

#include "rich/RichBorderParams.h"
#include "rich/RichTableViewBorder.h"
#include "rich/RichTableViewCell.h"
#include "rich/RichTableViewCellManager.h"
#include "rich/TextMargins.h"
