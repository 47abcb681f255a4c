/*
 * Translates a report font to the QFont a font dialog opens on, and the dialog's answer back.
 * ApplyChosenFont compares the answer with the offered font, so it must get the one DialogFontOf
 * made for that dialog. It edits a copy and assigns it only when the result differs.
 */
#include "host/ui/FontChoice.h"
#include "host/base/Rounding.h"
#include "host/canvas/Font.h"
#include <QFontInfo>
#include <algorithm>

QFont DialogFontOf(const TFont& font)
{
    QFont result(font.Name());
    // The family a name stands for: the dialog lists real families only.
    result.setFamily(QFontInfo(result).family());
    // The size drawn, also for a height given as the cell height.
    const QFont drawn = font.ToQFont(TFont::kPixelsPerInch);
    // Pixels to points: a size of a sixth of an inch gives 72 / 6 = 12. At least 1, since Qt
    // refuses smaller point sizes.
    result.setPointSize(std::max(1, Round(drawn.pixelSize() * 72.0 / TFont::kPixelsPerInch)));
    const TFontStyles style = font.Style();
    result.setBold(style.testFlag(fsBold));
    result.setItalic(style.testFlag(fsItalic));
    result.setUnderline(style.testFlag(fsUnderline));
    result.setStrikeOut(style.testFlag(fsStrikeOut));
    return result;
}

bool ApplyChosenFont(TFont& font, const QFont& offered, const QFont& chosen)
{
    TFont after(nullptr);
    after.Assign(&font);
    if (chosen.family() != offered.family())
        after.SetName(chosen.family());
    // Qt reports a point size of -1 for a font sized in pixels; the stored size is then kept.
    if (chosen.pointSize() > 0 && chosen.pointSize() != offered.pointSize())
        after.SetSize(chosen.pointSize());
    TFontStyles style = after.Style();
    style.setFlag(fsBold, chosen.bold());
    style.setFlag(fsItalic, chosen.italic());
    style.setFlag(fsUnderline, chosen.underline());
    style.setFlag(fsStrikeOut, chosen.strikeOut());
    after.SetStyle(style);
    if (after == font)
        return false;
    font.Assign(&after);
    return true;
}
