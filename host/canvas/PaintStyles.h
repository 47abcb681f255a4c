#pragma once
// How pen styles, pen modes and brush styles of the canvas become Qt drawing
// state.  The dash patterns and hatch bitmaps are the platform's own, so that
// dotted lines and hatches come out pixel for pixel as report objects expect.

#include "host/base/Enums.h"
#include <QBrush>
#include <QList>
#include <QPainter>

// Alternating on and off run lengths in pixels of a 1-pixel pen, starting
// with an on run; empty for a continuous line (solid, inside-frame, user).
const QList<int>& DashPattern(TPenStyle style);

// The raster operation of a pen mode on a raster target.
QPainter::CompositionMode CompositionModeFor(TPenMode mode);

// The hatch pattern of a hatched brush style in Color.  Raster targets get the
// platform's 8 x 8 bitmaps; vector targets get Qt's equivalent patterns,
// which PDF writes natively.
QBrush HatchBrush(TBrushStyle style, const QColor& color, bool vector);
