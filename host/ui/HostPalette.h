#pragma once
// The host's own objects (text and picture) in the designer's palette, with
// bitmaps drawn here; called when a designer opens, registers once.

#include <QImage>
#include <QString>

void RegisterHostPaletteObjects();

// A 16 x 16 palette bitmap with a letter, for classes registered without one.
QImage LetterBitmap(const QString& letter);
