#pragma once
// One run of equal values of an AutoMerge cell as a grouped listing draws
// it: the cell's text rectangles of the run's copies on the page joined
// into one, and the value drawn there once the run ends.

#include "rich/RichTableViewCellManager.h"
#include <QString>

struct TMergedRun {
    int Column = 0;
    int Row = 0;
    bool Open = false;
    TPixelRect Text; // from the first copy's text top to the last copy's text bottom
    QString Value;
};
