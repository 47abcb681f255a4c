#pragma once
// The font dialog of the inspector opens on the object's font: its family as
// the font database knows it ("Arial" is drawn with Liberation Sans, which is
// the name the dialog lists), its size in points and its style.  What the
// author leaves alone in the dialog stays as it was stored: a family the
// dialog shows under its resolved name keeps its stored name, a size not
// changed keeps the stored height.

#include <QFont>

class TFont;

// The font to open the dialog on.
QFont DialogFontOf(const TFont& font);

// Writes into Font what the dialog's Chosen font changed against Offered
// (the DialogFontOf it opened on); true when anything was written.
bool ApplyChosenFont(TFont& font, const QFont& offered, const QFont& chosen);
