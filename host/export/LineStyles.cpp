/*
 * Translates a grid line into the border notation of CSS, RTF and XLSX. The three border functions
 * look at the doubled flag first and otherwise switch on ExportedStyle, which first reduces pen
 * modes and styles to those the formats can show. A new pen style therefore has to be handled
 * there before any format sees it.
 */
#include "host/export/LineStyles.h"
#include <xlsxwriter/format.h>
#include <algorithm>

TPenStyle ExportedStyle(const TGridLine& line)
{
    // The mode is checked before the style, so a dashed line in another mode comes out solid.
    if (line.mode != pmCopy)
        return psSolid;
    switch (line.style) {
    case psDash:
    case psDot:
    case psDashDot:
    case psDashDotDot: return line.style;
    case psAlternate: return psDot;
    default: return psSolid;
    }
}

QString CssColor(TColor color)
{
    return ToQColor(ColorToRGB(color)).name(QColor::HexRgb);
}

QString CssBorder(const TGridLine& line)
{
    const char* style = "solid";
    if (line.doubled) {
        style = "double";
    } else {
        switch (ExportedStyle(line)) {
        case psDot: style = "dotted"; break;
        case psDash:
        case psDashDot:
        case psDashDotDot: style = "dashed"; break;
        default: break;
        }
    }
    // A width of 0 is written as 1px, so the line stays visible.
    return QStringLiteral("%1px %2 %3").arg(std::max(1, line.width)).arg(QLatin1String(style), CssColor(line.color));
}

QByteArray RtfBorder(const TGridLine& line)
{
    QByteArray out;
    if (line.doubled) {
        out = "\\brdrdb";
    } else {
        switch (ExportedStyle(line)) {
        case psDash: out = "\\brdrdash"; break;
        case psDot: out = "\\brdrdot"; break;
        case psDashDot: out = "\\brdrdashd"; break;
        case psDashDotDot: out = "\\brdrdashdd"; break;
        default: out = "\\brdrs"; break;
        }
    }
    // A double line's width is that of each of its strokes and the gap
    // between them: a third of the whole.
    int twips = std::max(1, line.width) * 15;
    if (line.doubled)
        twips = std::max(1, twips / 3);
    // A width of 8 is 120 twips, written as \brdrth with 60; a width of 12 halves to 90 and is cut
    // to 75.
    if (twips > 75 && !line.doubled) {
        out += "\\brdrth";
        twips /= 2;
    }
    out += "\\brdrw" + QByteArray::number(std::min(twips, 75));
    return out;
}

int XlsxBorder(const TGridLine& line)
{
    if (line.doubled)
        return LXW_BORDER_DOUBLE;
    const bool wide = line.width >= 2;
    switch (ExportedStyle(line)) {
    case psDash: return wide ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    // XLSX has no medium dotted border, so wide dots become medium dashes.
    case psDot: return wide ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DOTTED;
    case psDashDot: return wide ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case psDashDotDot: return wide ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    default: break;
    }
    return line.width >= 3 ? LXW_BORDER_THICK : wide ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
}
