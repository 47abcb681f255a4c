#pragma once
// Text in a cell rectangle, shared by the text and the formatted tables.

#include "host/base/Enums.h"
#include <QRect>
#include <QString>

class TCanvas;

// DrawText flags for the alignments and the wrap setting (before any
// vertical move of a wrapped text).
unsigned AlignedTextFlags(TfrxHAlign hAlign, TfrxVAlign vAlign, bool wordWrap);

// Draws Text in Rect.  Unwrapped text is one line placed by the alignment;
// wrapped text breaks at word boundaries, and for vaCenter and vaBottom the
// rectangle moves down by the room the wrapped lines leave (then unclipped).
void DrawAlignedText(TCanvas& canvas, const QString& text, const QRect& rect, TfrxHAlign hAlign,
                     TfrxVAlign vAlign, bool wordWrap);

// The height Text needs wrapped within the width of Rect in the canvas's font.
int TextHeightIn(TCanvas& canvas, const QString& text, const QRect& rect);
