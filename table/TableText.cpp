/*
 * Turns a cell's alignments and wrap setting into DrawText flags and draws the text, measuring
 * wrapped text first when it must sit at the centre or bottom.
 */
#include "table/TableText.h"
#include "host/canvas/Canvas.h"

namespace {
unsigned HorizontalFlag(TfrxHAlign hAlign)
{
    switch (hAlign) {
    case haRight: return DT_RIGHT;
    case haCenter: return DT_CENTER;
    case haLeft:
    // Block text is not justified; it falls through to left.
    case haBlock: break;
    }
    return DT_LEFT;
}

unsigned VerticalFlag(TfrxVAlign vAlign)
{
    // DrawText honours DT_BOTTOM and DT_VCENTER only with DT_SINGLELINE, so wrapped text is moved
    // by its rectangle instead.
    switch (vAlign) {
    case vaBottom: return DT_BOTTOM | DT_SINGLELINE;
    case vaCenter: return DT_VCENTER | DT_SINGLELINE;
    case vaTop: break;
    }
    return 0;
}
} // namespace

unsigned AlignedTextFlags(TfrxHAlign hAlign, TfrxVAlign vAlign, bool wordWrap)
{
    return wordWrap ? HorizontalFlag(hAlign) | DT_WORDBREAK : HorizontalFlag(hAlign) | VerticalFlag(vAlign);
}

void DrawAlignedText(TCanvas& canvas, const QString& text, const QRect& rect, TfrxHAlign hAlign,
                     TfrxVAlign vAlign, bool wordWrap)
{
    QRect target = rect;
    unsigned flags = AlignedTextFlags(hAlign, vAlign, wordWrap);
    if (wordWrap && (vAlign == vaBottom || vAlign == vaCenter)) {
        const int textHeight = TextHeightIn(canvas, text, rect);
        const int room = rect.height() - textHeight;
        // In a height of 100, lines taking 40 move down 30 (centre) or 60 (bottom); lines taking
        // 120 move up 10 or 20.
        target.translate(0, vAlign == vaCenter ? room / 2 : room);
        flags |= DT_NOCLIP;
    }
    canvas.DrawText(text, target, flags);
}

int TextHeightIn(TCanvas& canvas, const QString& text, const QRect& rect)
{
    return canvas.TextHeightInWidth(text, rect.width(), DT_WORDBREAK);
}
