/*
 * Resolves colour values to plain RGB, converts them to and from QColor, and looks them up by
 * name. Drawing colours pass through ColorToRGB, which replaces a system colour by its entry in a
 * fixed table, so the desktop's own settings play no part. The name lookups work on the unresolved
 * values instead, and both search the one list in NamedColors.
 */
#include "host/base/Color.h"

namespace {

// Fixed RGB values of the system colours, as a light desktop theme shows them.
TColor SystemColorRGB(int index)
{
    switch (index) {
    case 0: return RGBColor(0xC8, 0xC8, 0xC8);  // scroll bar
    case 1: return RGBColor(0x00, 0x00, 0x00);  // background
    case 2: return RGBColor(0x99, 0xB4, 0xD1);  // active caption
    case 3: return RGBColor(0xBF, 0xCD, 0xDB);  // inactive caption
    case 4: return RGBColor(0xF0, 0xF0, 0xF0);  // menu
    case 5: return RGBColor(0xFF, 0xFF, 0xFF);  // window
    case 6: return RGBColor(0x64, 0x64, 0x64);  // window frame
    case 7: return RGBColor(0x00, 0x00, 0x00);  // menu text
    case 8: return RGBColor(0x00, 0x00, 0x00);  // window text
    case 9: return RGBColor(0x00, 0x00, 0x00);  // caption text
    case 10: return RGBColor(0xB4, 0xB4, 0xB4); // active border
    case 11: return RGBColor(0xF4, 0xF7, 0xFC); // inactive border
    case 12: return RGBColor(0xAB, 0xAB, 0xAB); // app workspace
    case 13: return RGBColor(0x00, 0x78, 0xD7); // highlight
    case 14: return RGBColor(0xFF, 0xFF, 0xFF); // highlight text
    case 15: return RGBColor(0xF0, 0xF0, 0xF0); // button face
    case 16: return RGBColor(0xA0, 0xA0, 0xA0); // button shadow
    case 17: return RGBColor(0x6D, 0x6D, 0x6D); // grey text
    case 18: return RGBColor(0x00, 0x00, 0x00); // button text
    case 19: return RGBColor(0x00, 0x00, 0x00); // inactive caption text
    case 20: return RGBColor(0xFF, 0xFF, 0xFF); // button highlight
    case 21: return RGBColor(0x69, 0x69, 0x69); // 3D dark shadow
    case 22: return RGBColor(0xE3, 0xE3, 0xE3); // 3D light
    case 23: return RGBColor(0x00, 0x00, 0x00); // info text
    case 24: return RGBColor(0xFF, 0xFF, 0xE1); // info background
    case 26: return RGBColor(0x00, 0x66, 0xCC); // hot light
    case 27: return RGBColor(0xB9, 0xD1, 0xEA); // gradient active caption
    case 28: return RGBColor(0xD7, 0xE4, 0xF2); // gradient inactive caption
    case 29: return RGBColor(0x33, 0x99, 0xFF); // menu highlight
    case 30: return RGBColor(0xF0, 0xF0, 0xF0); // menu bar
    // Index 25 has no case and, like those above 30, ends here as black.
    default: return clBlack;
    }
}

} // namespace

TColor ColorToRGB(TColor color)
{
    // TColor is signed and system colours are negative, so the tests and masks work on the
    // unsigned value. clHighlight is $FF00000D: the high byte matches, index 13 is looked up, and
    // the result is $00D77800.
    if ((std::uint32_t(color) & 0xFF000000u) == 0xFF000000u)
        return SystemColorRGB(int(std::uint32_t(color) & 0xFFu));
    // Dropping the high byte turns clNone into white ($FFFFFF) and clDefault into black, so a
    // caller that treats these specially must test for them first.
    return TColor(std::uint32_t(color) & 0x00FFFFFFu);
}

QColor ToQColor(TColor color)
{
    // Must come before ColorToRGB, which would make clNone an opaque white.
    if (color == clNone)
        return QColor(0, 0, 0, 0);
    const auto rgb = std::uint32_t(ColorToRGB(color));
    // Red is the low byte: clSkyBlue, $F0CAA6, gives red 166, green 202, blue 240.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// Only full transparency is kept, as clNone; a partly transparent colour loses its alpha and
// becomes opaque. A system colour that went through ToQColor comes back as its plain RGB value, no
// longer as a system colour.
TColor FromQColor(const QColor& color)
{
    if (color.alpha() == 0)
        return clNone;
    return RGBColor(color.red(), color.green(), color.blue());
}

const QList<NamedColor>& NamedColors()
{
    // Built on the first call and kept, so the returned reference stays valid. A new colour
    // constant needs an entry here before either name lookup can find it.
    static const QList<NamedColor> colors = {
        {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen},
        {"clOlive", clOlive}, {"clNavy", clNavy}, {"clPurple", clPurple},
        {"clTeal", clTeal}, {"clGray", clGray}, {"clSilver", clSilver},
        {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
        {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua},
        {"clWhite", clWhite}, {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue},
        {"clCream", clCream}, {"clMedGray", clMedGray}, {"clNone", clNone},
        {"clDefault", clDefault},
        {"clScrollBar", clScrollBar}, {"clBackground", clBackground},
        {"clActiveCaption", clActiveCaption}, {"clInactiveCaption", clInactiveCaption},
        {"clMenu", clMenu}, {"clWindow", clWindow}, {"clWindowFrame", clWindowFrame},
        {"clMenuText", clMenuText}, {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText}, {"clActiveBorder", clActiveBorder},
        {"clInactiveBorder", clInactiveBorder}, {"clAppWorkSpace", clAppWorkSpace},
        {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText},
        {"clBtnFace", clBtnFace}, {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText},
        {"clBtnText", clBtnText}, {"clInactiveCaptionText", clInactiveCaptionText},
        {"clBtnHighlight", clBtnHighlight}, {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight}, {"clInfoText", clInfoText}, {"clInfoBk", clInfoBk},
        {"clHotLight", clHotLight}, {"clGradientActiveCaption", clGradientActiveCaption},
        {"clGradientInactiveCaption", clGradientInactiveCaption},
        {"clMenuHighlight", clMenuHighlight}, {"clMenuBar", clMenuBar},
    };
    return colors;
}

std::optional<TColor> ColorFromName(const QString& name)
{
    // The whole name must match, prefix included: "CLRED" is found, "red" is not.
    for (const auto& c : NamedColors())
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    return std::nullopt;
}

QString ColorName(TColor color)
{
    // Compares the stored value, not the resolved one, so clWindow keeps its own name although it
    // resolves to the same white as clWhite. The listed values are all different, so the order of
    // the list does not affect the answer.
    for (const auto& c : NamedColors())
        if (c.value == color)
            return QString::fromLatin1(c.name);
    return {};
}
