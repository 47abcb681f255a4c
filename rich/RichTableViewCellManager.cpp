#include "rich/RichTableViewCellManager.h"
#include "host/base/Rounding.h"
#include "host/canvas/Canvas.h"
#include "host/canvas/PrinterCanvas.h"
#include "table/TableText.h"

#include <algorithm>
#include <climits>

namespace {

// The lists of a formatted manager make formatted items only (its item
// classes say so), so the items and the side lists' segments are of them.
TRichTableViewCell& Rich(TCell* cell)
{
    return *static_cast<TRichTableViewCell*>(cell);
}

TRichTableViewBorder& Rich(TCellBorder* border)
{
    return *static_cast<TRichTableViewBorder*>(border);
}

int LineAfter(int first, int count)
{
    return int(std::clamp<qint64>(qint64(first) + count, INT_MIN, INT_MAX));
}

// A neighbour that draws two line groups.
bool DoubleDrawn(const TRichTableViewBorder* border)
{
    return border && border->Visible() && !border->Hidden && border->Double();
}

int ThicknessOf(const TRichTableViewBorder* border)
{
    return border ? border->Thickness : 0;
}

int WidthOf(const TRichTableViewBorder* border)
{
    return border ? border->Width() : 0;
}

constexpr TColor kSelectionHatch = clSilver;

} // namespace

// ---------------------------------------------------------------- life

TRichTableViewCellManager::TRichTableViewCellManager(TCellSizeList* columns, TCellSizeList* rows)
    : TCellManager(columns, rows), m_innerBorders(std::make_unique<TRichBorderParams>()),
      m_outerBorders(std::make_unique<TRichBorderParams>())
{
    m_innerBorders->SetOnChange([this](TBorderParams*) { ApplyInnerBorders(); });
    m_outerBorders->SetOnChange([this](TBorderParams*) { ApplyOuterBorders(); });
}

TRichTableViewCellManager::~TRichTableViewCellManager()
{
    m_outerBorders.reset();
    m_innerBorders.reset();
}

TCollection::ItemFactory TRichTableViewCellManager::CellClass() const
{
    return TCollection::FactoryOf<TRichTableViewCell>();
}

TCollection::ItemFactory TRichTableViewCellManager::BorderClass() const
{
    return TCollection::FactoryOf<TRichTableViewBorder>();
}

void TRichTableViewCellManager::AssignCellsAndBorders(const TRichTableViewCellManager& source)
{
    // Segments first: the cells rebind their sides by segment position.
    Borders().Assign(&source.Borders());
    Cells().Assign(&source.Cells());
}

TRichTableViewBorder* TRichTableViewCellManager::FindBorder(int column, int row, bool vertical) const
{
    TCellBorder* border = nullptr;
    return Borders().FindBorder(column, row, vertical, border) ? &Rich(border) : nullptr;
}

// ---------------------------------------------------------------- restyling

void TRichTableViewCellManager::ApplyInnerBorders()
{
    ApplyBorders(*m_innerBorders, false);
}

void TRichTableViewCellManager::ApplyOuterBorders()
{
    ApplyBorders(*m_outerBorders, true);
}

void TRichTableViewCellManager::ApplyBorders(const TRichBorderParams& params, bool outer)
{
    const auto apply = [&params](const TCellBorders& side) {
        for (TCellBorder* border : side.List())
            params.ApplyTo(&Rich(border));
    };
    // Hidden cells too: a segment belongs to the group its side says,
    // whichever cell holds it.
    for (int i = 0; i < Cells().Count(); ++i) {
        const TCell& cell = *Cells().Items(i);
        if (cell.IsFirstColumn() == outer)
            apply(cell.LeftBorders);
        if (cell.IsFirstRow() == outer)
            apply(cell.TopBorders);
        if (cell.IsLastColumn() == outer)
            apply(cell.RightBorders);
        if (cell.IsLastRow() == outer)
            apply(cell.BottomBorders);
    }
}

// ---------------------------------------------------------------- pixels

void TRichTableViewCellManager::TLinePixels::Take(const TCellSizeList& sizes, double newScale, int newOrigin)
{
    scale = newScale;
    origin = newOrigin;
    // Summed in the order SumSizes sums, so that both give the same values.
    sums.assign(std::size_t(sizes.Count()) + 1, 0.0);
    double sum = 0;
    for (int i = 0; i < sizes.Count(); ++i) {
        sum += sizes.GetSize(i);
        sums[std::size_t(i) + 1] = sum;
    }
}

double TRichTableViewCellManager::TLinePixels::Sum(int k) const
{
    // As SumSizes: nothing before line 0, and 0 for a line beyond the list.
    return k > 0 && std::size_t(k) < sums.size() ? sums[std::size_t(k)] : 0.0;
}

int TRichTableViewCellManager::TLinePixels::At(double position) const
{
    // Rounded before the (whole-pixel) origin is added, so that the grid
    // looks the same wherever it is drawn.
    return Round(position * scale) + origin;
}

int TRichTableViewCellManager::TLinePixels::Line(int k) const
{
    return At(Sum(k));
}

TPixelRect TRichTableViewCellManager::PixelSpan(const TCell& cell) const
{
    return {m_columnLines.Line(cell.Column), m_rowLines.Line(cell.Row),
            m_columnLines.Line(LineAfter(cell.Column, cell.NumberOfColumns)),
            m_rowLines.Line(LineAfter(cell.Row, cell.NumberOfRows))};
}

TRichTableViewCellManager::TCellPixels TRichTableViewCellManager::CellPixels(const TRichTableViewCell& cell) const
{
    // The span is scaled, the border thicknesses (pixels) are not: a cell's
    // fill meets its lines at every scale.
    const TPixelRect span = PixelSpan(cell);
    const int left = cell.LeftBorders.MinThickness();
    const int top = cell.TopBorders.MinThickness();
    const int right = cell.IsLastColumn() ? cell.RightBorders.MinThickness() : 0;
    const int bottom = cell.IsLastRow() ? cell.BottomBorders.MinThickness() : 0;
    const TTextMargins& margins = *cell.TextMargins();
    const int endColumn = LineAfter(cell.Column, cell.NumberOfColumns);
    const int endRow = LineAfter(cell.Row, cell.NumberOfRows);
    TCellPixels pixels;
    pixels.inner = {span.Left + left, span.Top + top, span.Right - right, span.Bottom - bottom};
    pixels.text = {m_columnLines.At(m_columnLines.Sum(cell.Column) + margins.Left) + left,
                   m_rowLines.At(m_rowLines.Sum(cell.Row) + margins.Top) + top,
                   m_columnLines.At(m_columnLines.Sum(endColumn) - margins.Right) - right,
                   m_rowLines.At(m_rowLines.Sum(endRow) - margins.Bottom) - bottom};
    return pixels;
}

// ---------------------------------------------------------------- drawing

void TRichTableViewCellManager::PaintTable(TCanvas& canvas, int originX, int originY, int frameRight,
                                           int frameBottom, double scaleX, double scaleY)
{
    m_originX = originX;
    m_originY = originY;
    m_frameRight = frameRight;
    m_frameBottom = frameBottom;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_columnLines.Take(Columns(), scaleX, originX);
    m_rowLines.Take(Rows(), scaleY, originY);
    if (!m_defaultFont) {
        if (!m_startFont)
            m_startFont = std::make_unique<TFont>();
        m_startFont->Assign(canvas.Font());
    }

    TCellList& cells = Cells();
    for (int i = 0; i < cells.Count(); ++i) {
        TRichTableViewCell& cell = Rich(cells.Items(i));
        if (!cell.Hidden)
            PaintCell(canvas, cell);
    }
    // Each cell draws its left and top segments; the cells on the grid's
    // right and bottom edge draw those edges too.
    for (int i = 0; i < cells.Count(); ++i) {
        TRichTableViewCell& cell = Rich(cells.Items(i));
        if (cell.Hidden)
            continue;
        const TPixelRect span = PixelSpan(cell);
        for (TCellBorder* border : cell.LeftBorders.List())
            PaintVerticalBorder(canvas, cell, Rich(border), span, false);
        for (TCellBorder* border : cell.TopBorders.List())
            PaintHorizontalBorder(canvas, cell, Rich(border), span, false);
        if (cell.IsLastColumn())
            for (TCellBorder* border : cell.RightBorders.List())
                PaintVerticalBorder(canvas, cell, Rich(border), span, true);
        if (cell.IsLastRow())
            for (TCellBorder* border : cell.BottomBorders.List())
                PaintHorizontalBorder(canvas, cell, Rich(border), span, true);
    }
}

void TRichTableViewCellManager::PaintCell(TCanvas& canvas, TRichTableViewCell& cell)
{
    const TCellPixels pixels = CellPixels(cell);
    const TPixelRect& inner = pixels.inner;
    // A colour set on a clear brush makes it solid: a bsClear cell is
    // filled like a solid one; hatches keep their hatch.
    canvas.Brush()->SetStyle(cell.Style);
    canvas.Brush()->SetColor(cell.Color);
    canvas.FillRect(inner.Left, inner.Top, inner.Right + 1, inner.Bottom + 1);

    QString text = cell.Text;
    if (m_onGetDisplayText)
        m_onGetDisplayText(this, &cell, text);
    PaintCellText(canvas, cell, text, pixels.text.Left, pixels.text.Top, pixels.text.Right, pixels.text.Bottom);
    if (m_onCellPainted)
        m_onCellPainted(this, canvas, &cell, inner.Left, inner.Top, inner.Right, inner.Bottom);

    if (cell.Selected) {
        canvas.Brush()->SetStyle(bsDiagCross);
        canvas.Brush()->SetColor(kSelectionHatch);
        canvas.SetTransparentBackground(true);
        canvas.Rectangle(inner.Left, inner.Top, inner.Right, inner.Bottom);
    }
}

void TRichTableViewCellManager::PaintCellText(TCanvas& canvas, TRichTableViewCell& cell, const QString& text,
                                              int textLeft, int textTop, int textRight, int textBottom)
{
    // Every cell starts from an unscaled font, so the scaling below never
    // compounds.
    TFont* font = canvas.Font();
    if (!cell.ApplyFont(font))
        if (const TFont* base = m_defaultFont ? m_defaultFont : m_startFont.get())
            font->Assign(base);
    const int points = font->EffectiveSize();
    if (qobject_cast<TfrxPrinterCanvas*>(&canvas))
        font->SetHeight(-Round(double(points) * canvas.PixelsPerInchY() / 72));
    else
        font->SetSize(Round(points * m_scaleY));
    DrawAlignedText(canvas, text, QRect(textLeft, textTop, textRight - textLeft, textBottom - textTop),
                    cell.HAlign, cell.VAlign, cell.WordWrap);
}

void TRichTableViewCellManager::PaintVerticalBorder(TCanvas& canvas, TRichTableViewCell& cell,
                                                    TRichTableViewBorder& border, const TPixelRect& span,
                                                    bool atEnd)
{
    Q_UNUSED(cell);
    if (border.Hidden)
        return;
    const TVerticalBorderGeometry g = VerticalBorderGeometry(border, span, atEnd);
    PaintSegment(canvas, border, QPoint(g.X, g.A1), QPoint(g.X, g.A2),
                 [&] { border.DrawVertical(canvas, g.X, g.A1, g.A2, g.B1, g.B2); });
}

void TRichTableViewCellManager::PaintHorizontalBorder(TCanvas& canvas, TRichTableViewCell& cell,
                                                      TRichTableViewBorder& border, const TPixelRect& span,
                                                      bool atEnd)
{
    Q_UNUSED(cell);
    if (border.Hidden)
        return;
    const THorizontalBorderGeometry g = HorizontalBorderGeometry(border, span, atEnd);
    PaintSegment(canvas, border, QPoint(g.L1, g.Y), QPoint(g.R1, g.Y),
                 [&] { border.DrawHorizontal(canvas, g.Y, g.L1, g.R1, g.L2, g.R2); });
}

void TRichTableViewCellManager::PaintSegment(TCanvas& canvas, const TRichTableViewBorder& border, QPoint from,
                                             QPoint to, const std::function<void()>& drawLines)
{
    if (border.Selected())
        PaintSelectedBorder(canvas, from.x(), from.y(), to.x(), to.y());
    else if (border.Visible())
        drawLines();
    else if (m_editorMode)
        PaintBorderGuide(canvas, from.x(), from.y(), to.x(), to.y());
}

// The line groups of a double segment follow the neighbours on their own
// side: where a double neighbour crosses, a group stops at (starts after)
// the neighbour's line on its side and leaves the gaps open; where the
// neighbour on its side only is double, it turns into that neighbour's
// first line; where only the other side's is, it runs along that
// neighbour's whole thickness and closes its end.
//
// A single segment's one group lies on both sides at once.  It leaves a
// double neighbour's gap open only where that neighbour crosses it (double
// on both sides); a double line that ends at it is closed by it, whichever
// side it comes from.  On the grid's edge it is the table's outline and runs
// from grid line to grid line.
TVerticalBorderGeometry TRichTableViewCellManager::VerticalBorderGeometry(const TRichTableViewBorder& border,
                                                                          const TPixelRect& span,
                                                                          bool atEnd) const
{
    const int c = border.Column;
    const int r = border.Row;
    const int y1 = m_rowLines.Line(r);
    const int y2 = m_rowLines.Line(LineAfter(r, 1));
    // The horizontal neighbours at the top and bottom ends, left and right.
    const TRichTableViewBorder* topLeft = FindBorder(c - 1, r, false);
    const TRichTableViewBorder* topRight = FindBorder(c, r, false);
    const TRichTableViewBorder* bottomLeft = FindBorder(c - 1, LineAfter(r, 1), false);
    const TRichTableViewBorder* bottomRight = FindBorder(c, LineAfter(r, 1), false);
    const bool lastRow = r == RowCount() - 1;

    TVerticalBorderGeometry g;
    // On the right edge the lines end on the table's last pixel column (a
    // guide of a line without thickness lies on it).
    g.X = atEnd ? span.Right - std::max(border.Thickness, 1) + 1 : span.Left;
    g.A2 = y2;
    g.B2 = y2;
    if (border.Double()) {
        // A group starts below the first line and the gap of a double
        // neighbour on its side.
        g.A1 = DoubleDrawn(topLeft) ? y1 + 2 * WidthOf(topLeft) : y1;
        g.B1 = DoubleDrawn(topRight) ? y1 + 2 * WidthOf(topRight) : y1;
        // The step back from the next grid line to where a bottom
        // neighbour's lines end: its last pixel on the last row (drawn
        // above the line), else the line's own pixel.
        const auto back = [lastRow](const TRichTableViewBorder* neighbour) {
            return lastRow ? ThicknessOf(neighbour) : 1;
        };
        if (DoubleDrawn(bottomLeft))
            g.A2 += WidthOf(bottomLeft) - back(bottomLeft);
        else if (DoubleDrawn(bottomRight))
            g.A2 += ThicknessOf(bottomRight) - back(bottomRight);
        if (DoubleDrawn(bottomRight))
            g.B2 += WidthOf(bottomRight) - back(bottomRight);
        else if (DoubleDrawn(bottomLeft))
            g.B2 += ThicknessOf(bottomLeft) - back(bottomLeft);
        return g;
    }
    g.A1 = y1;
    g.B1 = y1;
    if (c == 0 || c == ColumnCount())
        return g;
    if (DoubleDrawn(topLeft) && DoubleDrawn(topRight))
        g.A1 = y1 + 2 * WidthOf(topLeft);
    // On the last row it stops above a double bottom edge that runs on.
    if (lastRow && DoubleDrawn(bottomLeft) && DoubleDrawn(bottomRight))
        g.A2 = y2 - ThicknessOf(bottomLeft);
    g.B2 = g.A2;
    return g;
}

THorizontalBorderGeometry
TRichTableViewCellManager::HorizontalBorderGeometry(const TRichTableViewBorder& border, const TPixelRect& span,
                                                    bool atEnd) const
{
    const int c = border.Column;
    const int r = border.Row;
    const int x1 = m_columnLines.Line(c);
    const int x2 = m_columnLines.Line(LineAfter(c, 1));
    // The vertical neighbours at the left and right ends, above and below.
    const TRichTableViewBorder* upLeft = FindBorder(c, r - 1, true);
    const TRichTableViewBorder* downLeft = FindBorder(c, r, true);
    const TRichTableViewBorder* upRight = FindBorder(LineAfter(c, 1), r - 1, true);
    const TRichTableViewBorder* downRight = FindBorder(LineAfter(c, 1), r, true);
    const bool lastColumn = c == ColumnCount() - 1;

    THorizontalBorderGeometry g;
    // On the bottom edge the lines end on the table's last pixel row (a
    // guide of a line without thickness lies on it).
    g.Y = atEnd ? span.Bottom - std::max(border.Thickness, 1) + 1 : span.Top;
    g.R1 = x2;
    g.R2 = x2;
    const auto drawn = [](const TRichTableViewBorder* neighbour) {
        return neighbour && neighbour->Visible() && !neighbour->Hidden;
    };
    if (border.Double()) {
        // A group starts after the whole of the vertical line at its left
        // end on its side.
        const auto start = [&](const TRichTableViewBorder* neighbour) {
            if (DoubleDrawn(neighbour))
                return x1 + ThicknessOf(neighbour);
            return drawn(neighbour) ? x1 + WidthOf(neighbour) : x1;
        };
        g.L1 = start(upLeft);
        g.L2 = start(downLeft);
        // On the last column the groups stop before the right edge's lines.
        if (lastColumn) {
            g.R1 = x2 - ThicknessOf(upRight);
            g.R2 = x2 - ThicknessOf(downRight);
        }
        return g;
    }
    g.L1 = x1;
    if (r == 0 || r == RowCount()) {
        g.L2 = g.L1;
        return g;
    }
    // It starts after the vertical line above its left end: all of a double
    // one that crosses, the first line of one that ends here.
    if (DoubleDrawn(upLeft) && DoubleDrawn(downLeft))
        g.L1 = x1 + ThicknessOf(upLeft);
    else if (drawn(upLeft))
        g.L1 = x1 + WidthOf(upLeft);
    // On the last column it stops before the right edge's lines, before a
    // double one only where that one runs on below.
    if (lastColumn)
        g.R1 = x2 - (DoubleDrawn(upRight) && !DoubleDrawn(downRight) ? ThicknessOf(downRight) : ThicknessOf(upRight));
    g.L2 = g.L1;
    g.R2 = g.R1;
    return g;
}

void TRichTableViewCellManager::PaintSelectedBorder(TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    PaintBorderGuide(canvas, x1, y1, x2, y2);
    canvas.Brush()->SetColor(clBlack);
    PaintMarker(canvas, x1, y1);
    PaintMarker(canvas, x2, y2);
    PaintMarker(canvas, x1 + (x2 - x1) / 2, y1 + (y2 - y1) / 2);
}

void TRichTableViewCellManager::PaintBorderGuide(TCanvas& canvas, int x1, int y1, int x2, int y2)
{
    // A solid white brush: the dots' gaps are white.
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(clWhite);
    TPen* pen = canvas.Pen();
    pen->SetStyle(psDot);
    pen->SetWidth(1);
    pen->SetColor(clBlack);
    pen->SetMode(pmCopy);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

void TRichTableViewCellManager::PaintMarker(TCanvas& canvas, int x, int y)
{
    if (x - 3 < m_originX)
        x += 2;
    if (y - 3 < m_originY)
        y += 2;
    if (x + 3 > m_frameRight)
        x -= 2;
    if (y + 3 > m_frameBottom)
        y -= 2;
    canvas.FillRect(x - 3, y - 3, x + 3, y + 3);
}
