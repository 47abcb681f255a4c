/*
 * Holds a formatted cell's copying, font handling, resetting and measuring. Measuring runs in two
 * steps: GetCellBounds turns the cell's grid position into report units through the manager's size
 * lists, and GetTextBounds narrows that span by border thickness and then by margins. Results are
 * computed on each call and not kept, so a changed size, side or margin shows at the next call.
 */
#include "rich/RichTableViewCell.h"
#include "cells/CellManager.h"
#include "host/canvas/Font.h"

#include <algorithm>
#include <climits>

namespace {
// The line after a span (First + Count), kept within int for stored values
// that would overflow.
int LineAfter(int first, int count)
{
    // The sum is made in 64 bits so that it cannot overflow before it is clamped: INT_MAX + 1
    // gives INT_MAX.
    return int(std::clamp<qint64>(qint64(first) + count, INT_MIN, INT_MAX));
}
} // namespace

TRichTableViewCell::TRichTableViewCell(TCollection* collection)
    : TCell(collection), m_textMargins(new TTextMargins(this))
{
}

// The margins are a Qt child of the cell and go with it.
TRichTableViewCell::~TRichTableViewCell() = default;

void TRichTableViewCell::Assign(const TPersistent* source)
{
    TCell::Assign(source);
    const auto* cell = qobject_cast<const TRichTableViewCell*>(source);
    if (!cell)
        return;
    Text = cell->Text;
    Color = cell->Color;
    Style = cell->Style;
    HAlign = cell->HAlign;
    VAlign = cell->VAlign;
    WordWrap = cell->WordWrap;
    Expression = cell->Expression;
    FontName = cell->FontName;
    FontCharset = cell->FontCharset;
    FontSize = cell->FontSize;
    FontColor = cell->FontColor;
    FontStyles = cell->FontStyles;
    // The margin values are copied into this cell's own object; sharing the pointer would tie the
    // cell to an object that the source owns.
    m_textMargins->Assign(cell->m_textMargins);
    AutoMerge = cell->AutoMerge;
    Expandable = cell->Expandable;
}

bool TRichTableViewCell::ApplyFont(TFont* font) const
{
    // Only a size of exactly 0 means no font; the caller must then supply one, since the font
    // passed in is left as it was.
    if (FontName.isEmpty() || FontSize == 0)
        return false;
    font->SetName(FontName);
    font->SetCharset(FontCharset);
    font->SetSize(FontSize);
    font->SetStyle(FontStyles);
    font->SetColor(FontColor);
    return true;
}

// A font with an empty name or size 0 leaves the cell without a font of its own, by the test in
// ApplyFont.
void TRichTableViewCell::TakeFont(const TFont* font)
{
    FontName = font->Name();
    FontCharset = uchar(font->Charset());
    FontSize = font->Size();
    FontStyles = font->Style();
    FontColor = font->Color();
}

void TRichTableViewCell::Clear(bool formatting)
{
    if (!formatting) {
        Text.clear();
        return;
    }
    Color = clWhite;
    HAlign = haLeft;
    VAlign = vaTop;
    WordWrap = false;
    Expression = false;
    // Emptying the name and zeroing the size is what returns the cell to the default font.
    FontName.clear();
    FontCharset = kDefaultCharset;
    FontSize = 0;
    FontColor = clBlack;
    FontStyles = {};
    m_textMargins->Clear();
    AutoMerge = false;
}

TCellBounds TRichTableViewCell::GetCellBounds() const
{
    const TCellManager* manager = Manager();
    if (!manager)
        return {};
    const TCellSizeList& columns = manager->Columns();
    const TCellSizeList& rows = manager->Rows();
    // The far edges are the sums up to the line after the span. With columns of 50, 60 and 70, a
    // cell at column 1 spanning 2 runs from 50 to 180.
    return {columns.SumSizes(Column), rows.SumSizes(Row), columns.SumSizes(LineAfter(Column, NumberOfColumns)),
            rows.SumSizes(LineAfter(Row, NumberOfRows))};
}

TCellTextBounds TRichTableViewCell::GetTextBounds() const
{
    const TCellBounds span = GetCellBounds();
    TCellTextBounds bounds;
    bounds.InnerLeft = span.Left + LeftBorders.MinThickness();
    bounds.InnerTop = span.Top + TopBorders.MinThickness();
    bounds.InnerRight = IsLastColumn() ? span.Right - RightBorders.MinThickness() : span.Right;
    bounds.InnerBottom = IsLastRow() ? span.Bottom - BottomBorders.MinThickness() : span.Bottom;
    // Margins count from the inner edge: a span starting at 50 with a border of 1 and a margin of
    // 4 puts the text at 55.
    bounds.TextLeft = bounds.InnerLeft + m_textMargins->Left;
    bounds.TextTop = bounds.InnerTop + m_textMargins->Top;
    bounds.TextRight = bounds.InnerRight - m_textMargins->Right;
    bounds.TextBottom = bounds.InnerBottom - m_textMargins->Bottom;
    return bounds;
}
