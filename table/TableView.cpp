#include "table/TableView.h"
#include "host/base/Rounding.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Registry.h"
#include "table/EventArguments.h"
#include "table/TableText.h"
#include <algorithm>
#include <cmath>
#include <functional>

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
    if (m_recording) {
        RecordTableAt(left, top, right, bottom);
        return;
    }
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
    DrawCells(left, top, right, bottom);
}

void TfrxTableView::DrawCells(int left, int top, int right, int bottom)
{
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
    if (m_recording && !OnDrawCell().isEmpty()) {
        // The handler draws this cell in the picturing pass, once.
        TExportGrid& grid = m_recording->grids.back();
        m_recording->pictureCells.emplace_back(m_recording->grids.size() - 1, grid.cells.size());
        TGridCell cell;
        cell.column = column;
        cell.row = row;
        grid.cells.push_back(std::move(cell));
        return;
    }
    if (DoDrawCell(column, row, left, top, right, bottom))
        return;
    QString text;
    GetCellText(TableIndex(), column, row, text);
    if (!text.isEmpty()) {
        DrawCellText(column, row, left, top, right, bottom, text);
    } else if (m_recording) {
        ApplyDrawingFontSize();
        RecordCell(column, row, text, m_hAlign, m_vAlign, m_wordWrap, Font());
    }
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
    if (m_recording) {
        RecordCell(column, row, cellText, hAlign, vAlign, wordWrap, font);
        return;
    }
    Canvas()->SetFont(font);
    DrawAlignedText(*Canvas(), cellText, QRect(left, top, right - left, bottom - top), hAlign,
                    vAlign, wordWrap);
}

namespace {

// Line I of the grid from Start: the sizes accumulate unrounded and stop at
// End, as the drawn inner lines do; the last line is End itself.
std::vector<double> GridSizes(int count, double start, double end, const std::function<double(int)>& size)
{
    std::vector<double> sizes;
    double position = start;
    for (int i = 0; i < count - 1; ++i) {
        const double next = std::clamp(position + size(i), position, std::max(position, end));
        sizes.push_back(next - position);
        position = next;
    }
    sizes.push_back(std::max(0.0, end - position));
    return sizes;
}

TGridLine BorderLine(const TBorderParams& params)
{
    // Widths 0 and 1 draw one-pixel lines; ApplyToPen always copies.
    TGridLine line;
    line.color = params.Color();
    line.width = std::max(1, params.Width());
    line.style = params.Style() == psInsideFrame ? psSolid : params.Style();
    return line;
}

bool Drawn(const TBorderParams& params)
{
    return params.Visible() && params.Style() != psClear;
}

} // namespace

void TfrxTableView::RecordTableAt(int left, int top, int right, int bottom)
{
    // The rectangle's lines lie on Left and Right - 1 (Top, Bottom - 1).
    TExportGrid grid;
    grid.left = left;
    grid.top = top;
    grid.columnWidths = GridSizes(ColumnCount(), left, right - 1, [this](int i) { return GetColumnWidth(i); });
    grid.rowHeights = GridSizes(RowCount(), top, bottom - 1, [this](int i) { return GetRowHeight(i); });
    const int columns = ColumnCount();
    const int rows = RowCount();
    if (Drawn(*m_outerBorders))
        SetFrameSegments(grid, ftLeft | ftRight | ftTop | ftBottom, BorderLine(*m_outerBorders));
    if (Drawn(*m_innerBorders)) {
        const TGridLine line = BorderLine(*m_innerBorders);
        for (int c = 1; c < columns; ++c)
            for (int r = 0; r < rows; ++r)
                grid.segments.push_back({c, r, true, line});
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                grid.segments.push_back({c, r, false, line});
    }
    m_recording->grids.push_back(std::move(grid));
    if (m_recording->request.content)
        DrawCells(left, top, right, bottom);
}

void TfrxTableView::RecordCell(int column, int row, const QString& text, TfrxHAlign hAlign, TfrxVAlign vAlign,
                               bool wordWrap, const TFont* font)
{
    TGridCell cell;
    cell.column = column;
    cell.row = row;
    cell.text = text;
    cell.hAlign = hAlign;
    cell.vAlign = vAlign;
    cell.wordWrap = wordWrap;
    cell.font = {font->Name(), font->Size(), font->Style(), font->Color()};
    // The background painted under the copy shows in every cell; hatched
    // brushes have no cell fill in the exported formats.
    if (BrushStyle() == bsSolid && Color() != clNone)
        cell.fill = Color();
    m_recording->grids.back().cells.push_back(std::move(cell));
}

std::vector<TExportGrid> TfrxTableView::ExportGrids(const TGridRequest& request)
{
    // The frame is painted over a single copy, never over repeated ones.
    return RecordExportGrids(*this, m_recording, request, IsDesigning() || !RepeatMode()->Enabled());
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
