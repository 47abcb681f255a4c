#include "table/TableView.h"
#include "host/base/Rounding.h"
#include "host/core/Registry.h"
#include "table/EventArguments.h"
#include "table/TableText.h"
#include <algorithm>

TfrxTableView::TfrxTableView(TfrxComponent* owner)
    : TfrxCustomTableView(owner), m_innerBorders(new TBorderParams(this)),
      m_outerBorders(new TBorderParams(this))
{
}

TfrxTableView::~TfrxTableView() = default;

TBorderParams* TfrxTableView::GetBorders(int index) const
{
    return index == kOuterBorders ? m_outerBorders : m_innerBorders;
}

void TfrxTableView::SetBorders(int index, const TBorderParams* value)
{
    TBorderParams* own = GetBorders(index);
    if (value && value != own)
        own->Assign(value);
}

void TfrxTableView::Assign(const TPersistent* source)
{
    TfrxCustomTableView::Assign(source);
    const auto* table = qobject_cast<const TfrxTableView*>(source);
    if (!table)
        return;
    m_hAlign = table->m_hAlign;
    m_vAlign = table->m_vAlign;
    m_wordWrap = table->m_wordWrap;
    m_outerBorders->Assign(table->m_outerBorders);
    m_innerBorders->Assign(table->m_innerBorders);
}

void TfrxTableView::DrawTableAt(int left, int top, int right, int bottom)
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsClear);
    if (m_outerBorders->Visible()) {
        m_outerBorders->ApplyToPen(canvas->Pen());
        canvas->Rectangle(left, top, right, bottom);
    }
    if (m_innerBorders->Visible()) {
        m_innerBorders->ApplyToPen(canvas->Pen());
        DrawInnerLines(left, top, right, bottom);
    }
    // Row positions accumulate unrounded.  A cell rectangle reaches one
    // pixel into the next cell; the last row and column end where the
    // outer rectangle ends (Right and Bottom are one past its last pixel),
    // so outlines drawn on the cells share their edges with it.
    double y = top;
    for (int row = 0; row < RowCount() - 1; ++row) {
        const double next = y + GetRowHeight(row) * ScaleY();
        DrawRowCells(row, left, right, Round(y), Round(next) + 1);
        y = next;
    }
    DrawRowCells(RowCount() - 1, left, right, Round(y), bottom);
}

void TfrxTableView::DrawInnerLines(int left, int top, int right, int bottom)
{
    TCanvas* canvas = Canvas();
    // Lines accumulate unrounded and stop at the right (bottom) edge, so
    // columns wider than the table put their lines on the frame's last
    // pixel (Right and Bottom are one past it), where a column ending at
    // the table's edge would put its line.  The line being dragged gives
    // way to the drag line; merely pointing at a line (which also sets
    // DragColumn) leaves it standing.
    const int dragColumn = Dragging() ? DragColumn() : -1;
    const int dragRow = Dragging() ? DragRow() : -1;
    double x = left;
    for (int column = 0; column < ColumnCount() - 1; ++column) {
        x = std::min(x + GetColumnWidth(column) * ScaleX(), double(right - 1));
        if (column == dragColumn)
            continue;
        canvas->MoveTo(Round(x), top + 1);
        canvas->LineTo(Round(x), bottom - 1);
    }
    double y = top;
    for (int row = 0; row < RowCount() - 1; ++row) {
        y = std::min(y + GetRowHeight(row) * ScaleY(), double(bottom - 1));
        if (row == dragRow)
            continue;
        canvas->MoveTo(left + 1, Round(y));
        canvas->LineTo(right - 1, Round(y));
    }
}

void TfrxTableView::DrawRowCells(int row, int left, int right, int rowTop, int rowBottom)
{
    // Columns accumulate rounded (the grid lines do not).
    int x = left;
    for (int column = 0; column < ColumnCount() - 1; ++column) {
        const int next = Round(GetColumnWidth(column) * ScaleX() + x);
        DrawCell(column, row, x, rowTop, next + 1, rowBottom);
        x = next;
    }
    DrawCell(ColumnCount() - 1, row, x, rowTop, right, rowBottom);
}

void TfrxTableView::DrawCell(int column, int row, int left, int top, int right, int bottom)
{
    if (DoDrawCell(column, row, left, top, right, bottom))
        return;
    QString text;
    GetCellText(TableIndex(), column, row, text);
    if (!text.isEmpty())
        DrawCellText(column, row, left, top, right, bottom, text);
}

void TfrxTableView::DrawCellText(int column, int row, int left, int top, int right, int bottom,
                                 const QString& text)
{
    ApplyDrawingFontSize();
    QString cellText = text;
    TfrxHAlign hAlign = m_hAlign;
    TfrxVAlign vAlign = m_vAlign;
    bool wordWrap = m_wordWrap;
    TFont* font = Font();
    QVariantList params{ObjectArgument(this), column, row, text, EnumArgument(hAlign),
                        EnumArgument(vAlign), wordWrap, ObjectArgument(font)};
    if (RaiseEvent(m_onDrawCellText, params, true)) {
        cellText = StringResult(params[3]);
        hAlign = TfrxHAlign(EnumResult(params[4], haBlock + 1));
        vAlign = TfrxVAlign(EnumResult(params[5], vaCenter + 1));
        wordWrap = BooleanResult(params[6]);
        font = FontResult(params[7], Font());
    }
    Canvas()->SetFont(font);
    DrawAlignedText(*Canvas(), cellText, QRect(left, top, right - left, bottom - top), hAlign,
                    vAlign, wordWrap);
}

void RegisterTableViewClasses()
{
    // The palette picture comes with the designer registration, which
    // registers the class again with it.
    for (const TfrxObjectItem& item : TfrxObjectRegistry::Objects())
        if (item.meta == &TfrxTableView::staticMetaObject)
            return;
    TfrxObjectRegistry::RegisterObject<TfrxTableView>(QImage());
}

namespace {
// Report files holding a text table load in every program that links it.
const bool registered = (RegisterTableViewClasses(), true);
} // namespace
