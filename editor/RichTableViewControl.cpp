/*
 * Draws a table grid in a widget, finds the cell or segment under the mouse and applies edits to
 * the selected ones. Presses and double clicks go through MouseDown, which changes the two
 * selection lists and reports through SelectionChanged. Content and structure operations run
 * inside ChangeModel, which puts its signals around the edit and asks for a repaint. The lists
 * refer to objects owned by the cell manager, so deleting, merging, loading and restoring empty
 * them before those objects are replaced. One set of property definitions serves the byte form,
 * while snapshots copy the whole model.
 */
#include "editor/RichTableViewControl.h"

#include "cells/CellGridCheck.h"
#include "host/base/Errors.h"
#include "host/canvas/WidgetCanvas.h"
#include "host/core/Filer.h"
#include "host/ui/UiErrors.h"
#include "table/BaseTableView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// How near to a grid line (in pixels, strictly less) a point hits its segment.
constexpr int kLineTolerance = 3;

const QString kCellNotFound = QStringLiteral("Ячейка не найдена");

// The stored form of a grid's model, on any manager that owns its size lists.
void DefineGridProperties(TFiler& filer, TRichTableViewCellManager& manager)
{
    // Sizes that would make more cells than a report table may have are
    // refused before the grid is built from them.
    const auto sizes = [&filer](const QString& name, TCellSizeList& list, const TCellSizeList& other) {
        filer.DefineProperty(
            name,
            [&list, &other, name](TReader& reader) {
                // The position is taken before the list is read, so that a refusal points at the
                // start of the sizes. Reading goes into a local list first, which leaves the
                // manager's own list untouched when the limit is exceeded.
                const qsizetype offset = reader.Position();
                TCellSizeList read;
                read.ReadSizes(reader);
                // The product is taken in 64 bits: 100000 columns by 100000 rows make 10000000000
                // cells, more than an int holds. An empty other list counts as 1, so this list's
                // own length is limited then; with 0 the product would let any length pass.
                if (qint64(read.Count()) * std::max(other.Count(), 1) > TfrxBaseTableView::kMaxCells)
                    reader.RaiseAt(offset, QStringLiteral("%1 sizes of %2 with %3 of the other kind make more "
                                                          "than %4 cells")
                                               .arg(read.Count())
                                               .arg(name)
                                               .arg(other.Count())
                                               .arg(TfrxBaseTableView::kMaxCells));
                list.AssignScaled(read, 1.0);
            },
            [&list](TWriter& writer) { list.WriteSizes(writer); }, !list.IsEmpty());
    };
    sizes(QStringLiteral("Columns"), manager.Columns(), manager.Rows());
    sizes(QStringLiteral("Rows"), manager.Rows(), manager.Columns());
    // Before the segments and cells the grid follows the sizes read, and
    // the segments and cells read then replace what it built.
    if (filer.IsReader()) {
        manager.SetColumnCount(manager.Columns().Count());
        manager.SetRowCount(manager.Rows().Count());
    }
    DefineBordersAndCells(filer, manager);
}

// A grid's model seen as an object with defined properties, so that the
// stream functions of the component model read and write it.
class TStoredGrid : public TPersistent {
public:
    explicit TStoredGrid(TRichTableViewCellManager& manager) : m_manager(manager) {}
    void DefineProperties(TFiler& filer) override { DefineGridProperties(filer, m_manager); }

private:
    // Held by reference, so the manager must outlive this object; StoredForm and LoadStoredForm
    // each make one on the stack for a single call.
    TRichTableViewCellManager& m_manager;
};

void CopyModel(TRichTableViewCellManager& target, const TRichTableViewCellManager& source)
{
    // The parameter sets first: assigning them restyles the segments, which
    // the copied ones then replace.
    target.InnerBorders()->Assign(source.InnerBorders());
    target.OuterBorders()->Assign(source.OuterBorders());
    target.CopyFrom(source);
}

// Null for a null pointer and for a segment of another class, as qobject_cast returns it; RichCell
// below works the same way.
TRichTableViewBorder* RichBorder(TCellBorder* border)
{
    return qobject_cast<TRichTableViewBorder*>(border);
}

TRichTableViewCell* RichCell(TCell* cell)
{
    return qobject_cast<TRichTableViewCell*>(cell);
}

TRichTableViewBorder* FindInSides(const TCellBorders& first, const TCellBorders& second, int column, int row,
                                  bool vertical)
{
    // The second list is searched only when the first has no match, so for BorderAt a left side
    // comes before a right one and a top side before a bottom one.
    TCellBorder* border = nullptr;
    if (FindBorderInList(first, column, row, vertical, border) ||
        FindBorderInList(second, column, row, vertical, border))
        return RichBorder(border);
    return nullptr;
}

} // namespace

TfrxRichTableViewControl::TfrxRichTableViewControl(QWidget* parent)
    : QWidget(parent),
      m_cellManager(std::make_unique<TRichTableViewCellManager>()),
      m_selectedCells(std::make_unique<TSelectedCells>()),
      m_selectedBorders(std::make_unique<TSelectedBorders>())
{
    m_cellManager->SetEditorMode(true);
    // Qt does not erase the background of an opaque widget, so Paint must cover the whole area
    // itself, which it does with its first fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

TfrxRichTableViewControl::~TfrxRichTableViewControl() = default;

void TfrxRichTableViewControl::SetColumnCount(int count)
{
    // An unchanged count returns without the model signals, so listeners may take ModelChanged as
    // a real change of the grid.
    if (count != ColumnCount())
        ChangeModel([&] { m_cellManager->SetColumnCount(count); });
}

void TfrxRichTableViewControl::SetRowCount(int count)
{
    if (count != RowCount())
        ChangeModel([&] { m_cellManager->SetRowCount(count); });
}

void TfrxRichTableViewControl::SetColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

// ---------------------------------------------------------------- selection

void TfrxRichTableViewControl::ResetSelection()
{
    // The selected state is kept twice, as a flag in each item and as membership in a list. The
    // flags go first, because the list is what still tells which items carry one, and the items
    // must still exist at that point.
    for (TRichTableViewCell* cell : m_selectedCells->List())
        cell->Selected = false;
    m_selectedCells->Clear();
    for (TRichTableViewBorder* border : m_selectedBorders->List())
        border->SetSelected(false);
    m_selectedBorders->Clear();
}

void TfrxRichTableViewControl::ClearSelection()
{
    ResetSelection();
    SelectionChanged();
    update();
}

void TfrxRichTableViewControl::SelectAll(bool cells, bool borders)
{
    ResetSelection();
    if (cells)
        AddVisibleCells([](const TCell&) { return true; });
    if (borders) {
        // The pair true, false passed to Select is the one SelectCellAt passes for a click without
        // toggling.
        const TCellBorderList& list = m_cellManager->Borders();
        for (int i = 0; i < list.Count(); ++i)
            if (!list.Items(i)->Hidden)
                m_selectedBorders->Select(RichBorder(list.Items(i)), true, false);
    }
    SelectionChanged();
    update();
}

void TfrxRichTableViewControl::SelectColumn(int index)
{
    SelectOnly([index](const TCell& cell) { return cell.Column == index; });
}

void TfrxRichTableViewControl::SelectRow(int index)
{
    SelectOnly([index](const TCell& cell) { return cell.Row == index; });
}

void TfrxRichTableViewControl::AddVisibleCells(const std::function<bool(const TCell&)>& wanted)
{
    // Works on top of the present selection; SelectAll and SelectOnly reset it beforehand and
    // report afterwards, which gives one notification however many cells are added.
    const TCellList& list = m_cellManager->Cells();
    for (int i = 0; i < list.Count(); ++i)
        if (!list.Items(i)->Hidden && wanted(*list.Items(i)))
            m_selectedCells->Select(RichCell(list.Items(i)), true, false);
}

void TfrxRichTableViewControl::SelectOnly(const std::function<bool(const TCell&)>& wanted)
{
    ResetSelection();
    AddVisibleCells(wanted);
    SelectionChanged();
    update();
}

void TfrxRichTableViewControl::AddRange(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    // Both ends are included: from (1, 0) to (2, 1) the order is (1, 0), (1, 1), (2, 0), (2, 1). A
    // merged cell is found again for each position it covers. Positions must lie inside the grid,
    // since GetCell throws for one that no cell covers.
    for (int column = firstColumn; column <= lastColumn; ++column)
        for (int row = firstRow; row <= lastRow; ++row)
            m_selectedCells->Select(GetCell(column, row), true, false);
}

void TfrxRichTableViewControl::SelectRange(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    AddRange(firstColumn, firstRow, lastColumn, lastRow);
    SelectionChanged();
    update();
}

void TfrxRichTableViewControl::SelectBordersOfCells(const TSelectedCells& cells)
{
    QList<TCellBorder*> sides;
    for (const TRichTableViewCell* cell : cells.List()) {
        cell->GetBorders(sides, {sdAll});
        for (TCellBorder* border : sides)
            if (!border->Hidden)
                m_selectedBorders->Select(RichBorder(border), true, false);
    }
}

void TfrxRichTableViewControl::SelectionChanged()
{
    Q_EMIT OnSelectionChanged(this);
}

// ---------------------------------------------------------------- hit testing

TRichTableViewCell* TfrxRichTableViewControl::CellAt(int x, int y) const
{
    // The size lists can be longer than the grid until SyncCounts has run, so an index found in
    // them is checked against the counts as well. A point outside gives null here, where GetCell
    // would throw.
    int column = 0;
    int row = 0;
    if (!m_cellManager->Columns().FindIndexAt(x, width(), column) || column >= ColumnCount())
        return nullptr;
    if (!m_cellManager->Rows().FindIndexAt(y, height(), row) || row >= RowCount())
        return nullptr;
    return GetCell(column, row);
}

TRichTableViewBorder* TfrxRichTableViewControl::BorderAt(int x, int y) const
{
    int column = 0;
    int row = 0;
    // Both lists are asked even when the first already matches, because the segment lookup needs a
    // column and a row. With a tolerance of 3, a line at x = 50 is hit from 48 to 52.
    const bool onVertical = m_cellManager->Columns().FindBoundary(x, width(), kLineTolerance, column);
    const bool onHorizontal = m_cellManager->Rows().FindBoundary(y, height(), kLineTolerance, row);
    if (!onVertical && !onHorizontal)
        return nullptr;
    const TCellList& cells = m_cellManager->Cells();
    for (int i = 0; i < cells.Count(); ++i) {
        const TCell* cell = cells.Items(i);
        if (cell->Hidden)
            continue;
        TRichTableViewBorder* border =
            onVertical ? FindInSides(cell->LeftBorders, cell->RightBorders, column, row, true)
                       : FindInSides(cell->TopBorders, cell->BottomBorders, column, row, false);
        if (border)
            return border;
    }
    return nullptr;
}

TRichTableViewCell* TfrxRichTableViewControl::GetCell(int column, int row) const
{
    TCell* cell = nullptr;
    // A covering cell of another class is refused like a missing one, so callers get a usable
    // pointer or an exception and need no null test.
    if (!m_cellManager->Cells().FindCoveringCell(column, row, cell) || !RichCell(cell))
        throw Exception(kCellNotFound);
    return RichCell(cell);
}

bool TfrxRichTableViewControl::SelectCellAt(int x, int y, bool toggle, bool range)
{
    TRichTableViewCell* cell = CellAt(x, y);
    if (!cell)
        return false;
    // Toggling may have removed the only selected cell, hence the test for an empty list before
    // the anchor is read. With the anchor at (1, 1), a Shift click on (3, 2) adds columns 1 to 3
    // of rows 1 and 2, six positions in all.
    m_selectedCells->Select(cell, !toggle, toggle);
    if (range && !m_selectedCells->IsEmpty()) {
        const TRichTableViewCell* anchor = m_selectedCells->First();
        AddRange(anchor->Column, anchor->Row, cell->Column, cell->Row);
    }
    // One report for the click and its range.
    SelectionChanged();
    update();
    return true;
}

bool TfrxRichTableViewControl::SelectBorderAt(int x, int y, bool toggle)
{
    TRichTableViewBorder* border = BorderAt(x, y);
    if (!border)
        return false;
    m_selectedBorders->Select(border, !toggle, toggle);
    SelectionChanged();
    update();
    return true;
}

void TfrxRichTableViewControl::MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y)
{
    // The comparison is exact, not a bit test: with a modifier held the state differs from ssLeft
    // and the earlier selection stays.
    if (shift == ssLeft)
        ClearSelection();
    const bool toggle = shift & ssCtrl;
    const bool range = shift & ssShift;
    // Segments are tried first because a point near a line also lies within a cell; the cell is
    // considered only when no segment was selected.
    if (!SelectBorderAt(x, y, toggle))
        SelectCellAt(x, y, toggle, range);
    if (shift & ssAlt) {
        // The sides join the selection after the click has been reported;
        // they are reported too, so that whoever shows the selected
        // segments' values sees them.
        const int before = m_selectedBorders->Count();
        SelectBordersOfCells(*m_selectedCells);
        if (m_selectedBorders->Count() != before) {
            SelectionChanged();
            update();
        }
    }
    Q_EMIT OnMouseDown(button, shift, x, y);
}

// ---------------------------------------------------------------- content

template <typename Change>
void TfrxRichTableViewControl::ChangeModel(Change&& change)
{
    // An exception from the change passes through, so ModelChanged and the repaint are skipped
    // then. A listener must not count on getting the second signal after the first.
    Q_EMIT ModelAboutToChange();
    change();
    Q_EMIT ModelChanged();
    update();
}

template <typename Change>
void TfrxRichTableViewControl::ChangeSelectedCells(Change&& change)
{
    if (m_selectedCells->IsEmpty())
        return;
    // The whole loop is one model change, with one pair of signals for any number of cells. The
    // callback must leave the selection alone, as its list is being walked.
    ChangeModel([&] {
        for (TRichTableViewCell* cell : m_selectedCells->List())
            change(*cell);
    });
}

void TfrxRichTableViewControl::ClearSelectedText()
{
    ChangeSelectedCells([](TRichTableViewCell& cell) { cell.Clear(false); });
}

void TfrxRichTableViewControl::ClearSelectedFormatting()
{
    ChangeSelectedCells([](TRichTableViewCell& cell) { cell.Clear(true); });
}

void TfrxRichTableViewControl::CopyToClipboard()
{
    if (const TRichTableViewCell* anchor = SelectedCell())
        QApplication::clipboard()->setText(anchor->Text);
}

void TfrxRichTableViewControl::CutToClipboard()
{
    TRichTableViewCell* anchor = SelectedCell();
    if (!anchor)
        return;
    // Only the anchor's text is copied and cleared; other selected cells keep theirs, unlike in
    // ClearSelectedText.
    QApplication::clipboard()->setText(anchor->Text);
    ChangeModel([anchor] { anchor->Clear(false); });
}

void TfrxRichTableViewControl::PasteFromClipboard()
{
    if (m_selectedCells->IsEmpty())
        return;
    // The clipboard is read once, so each selected cell gets the same text; a clipboard without
    // text gives an empty string, which empties the cells.
    const QString text = QApplication::clipboard()->text();
    ChangeSelectedCells([&text](TRichTableViewCell& cell) { cell.Text = text; });
}

// ---------------------------------------------------------------- structure

void TfrxRichTableViewControl::InsertColumns(int index, int count, double width)
{
    ChangeModel([&] { m_cellManager->InsertColumns(index, count, width); });
}

void TfrxRichTableViewControl::InsertRows(int index, int count, int height)
{
    ChangeModel([&] { m_cellManager->InsertRows(index, count, height); });
}

void TfrxRichTableViewControl::DeleteColumns(int index, int count)
{
    // The selection is emptied while its cells still exist, since resetting writes to their flags;
    // listeners hear of this before the model signals.
    ClearSelection();
    ChangeModel([&] { m_cellManager->DeleteColumns(index, count); });
}

void TfrxRichTableViewControl::DeleteRows(int index, int count)
{
    ClearSelection();
    ChangeModel([&] { m_cellManager->DeleteRows(index, count); });
}

void TfrxRichTableViewControl::SyncCounts()
{
    // Both lengths are read before either count is set. If the width list was replaced by one of 5
    // entries while the grid has 3 columns, the grid grows to 5 here.
    const int columns = m_cellManager->Columns().Count();
    const int rows = m_cellManager->Rows().Count();
    if (columns == ColumnCount() && rows == RowCount())
        return;
    ChangeModel([&] {
        m_cellManager->SetColumnCount(columns);
        m_cellManager->SetRowCount(rows);
    });
}

void TfrxRichTableViewControl::MergeSelectedCells()
{
    if (m_selectedCells->Count() < 2)
        return;
    // The bounds come from the selection and must be taken before it is cleared. Single cells (0,
    // 0) and (2, 1) give columns 0 to 2 and rows 0 to 1, so six positions become one cell.
    const TGridRect bounds = m_selectedCells->GetBounds();
    ClearSelection();
    ChangeModel([&] { m_cellManager->MergeCells(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom); });
}

void TfrxRichTableViewControl::UnmergeSelectedCells()
{
    if (m_selectedCells->IsEmpty())
        return;
    const TGridRect bounds = m_selectedCells->GetBounds();
    ClearSelection();
    ChangeModel([&] { m_cellManager->UnmergeCells(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom); });
}

// ---------------------------------------------------------------- stored form, snapshots

void TfrxRichTableViewControl::DefineProperties(TFiler& filer)
{
    DefineGridProperties(filer, *m_cellManager);
}

QByteArray TfrxRichTableViewControl::StoredForm() const
{
    // A const method may bind the manager to a plain reference here, because constness of a
    // unique_ptr does not extend to the object it owns.
    TStoredGrid stored(*m_cellManager);
    return WriteDefinedProperties(stored);
}

void TfrxRichTableViewControl::LoadStoredForm(QByteArrayView data)
{
    // Read into a model of its own, so that a form that fails leaves ours.
    TRichTableViewCellManager read;
    TStoredGrid stored(read);
    ReadDefinedProperties(stored, data);
    read.SetColumnCount(read.Columns().Count());
    read.SetRowCount(read.Rows().Count());
    // An empty text means that the grid passed the check. The test comes before ChangeModel, so a
    // refused form raises no signal and leaves the selection as it was.
    const QString fault = CellGridFault(read, TCellGridCheck::Structure);
    if (!fault.isEmpty())
        throw EReadError(QStringLiteral("The stored grid is inconsistent: %1").arg(fault));
    ChangeModel([&] {
        // The selection has to go before CopyFrom replaces the cells it refers to; it is reported
        // only after the new model is in place.
        ResetSelection();
        m_cellManager->CopyFrom(read);
    });
    SelectionChanged();
}

TGridSnapshot TfrxRichTableViewControl::TakeSnapshot() const
{
    // The copy is filled first and then handed over as a pointer to const, so copies of the
    // snapshot can share one model without changing it.
    auto copy = std::make_shared<TRichTableViewCellManager>();
    CopyModel(*copy, *m_cellManager);
    TGridSnapshot snapshot;
    snapshot.m_model = std::move(copy);
    return snapshot;
}

void TfrxRichTableViewControl::RestoreSnapshot(const TGridSnapshot& snapshot)
{
    // A default-made snapshot holds no model and is ignored, leaving both the grid and its
    // selection as they are.
    if (snapshot.IsEmpty())
        return;
    ResetSelection();
    CopyModel(*m_cellManager, *snapshot.m_model);
    update();
    SelectionChanged();
}

// ---------------------------------------------------------------- painting and events

QSize TfrxRichTableViewControl::sizeHint() const
{
    // Fractions are cut off and one pixel is added for the closing line: widths that sum to 100.6
    // give 101.
    return {int(m_cellManager->Columns().SumSizes(ColumnCount())) + 1,
            int(m_cellManager->Rows().SumSizes(RowCount())) + 1};
}

void TfrxRichTableViewControl::TakeWidgetFont()
{
    // QFont reports a point size of -1 when it was set in pixels, and then the pixel size is
    // passed as a negative height, 12 pixels as -12. Paint calls this each time, so a changed
    // widget font shows at the next repaint.
    const QFont font = this->font();
    m_defaultFont.SetName(font.family());
    if (font.pointSize() > 0)
        m_defaultFont.SetSize(font.pointSize());
    else
        m_defaultFont.SetHeight(-font.pixelSize());
    TFontStyles styles;
    if (font.bold())
        styles |= fsBold;
    if (font.italic())
        styles |= fsItalic;
    if (font.underline())
        styles |= fsUnderline;
    if (font.strikeOut())
        styles |= fsStrikeOut;
    m_defaultFont.SetStyle(styles);
    m_defaultFont.SetColor(clBlack);
    m_cellManager->SetDefaultFont(&m_defaultFont);
}

void TfrxRichTableViewControl::Paint()
{
    TWidgetCanvas canvas(this);
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(m_color);
    canvas.FillRect(0, 0, width(), height());
    TakeWidgetFont();
    m_cellManager->PaintTable(canvas, 0, 0, width(), height(), 1, 1);
}

void TfrxRichTableViewControl::paintEvent(QPaintEvent*)
{
    // When the handler below runs, unwinding has already destroyed Paint's canvas, so the painter
    // opened there is not a second one on the same widget.
    try {
        Paint();
    } catch (const std::exception& e) {
        // No message box from a paint event (it would paint again): the
        // error is shown where the table would be.
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::red);
        painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         ExceptionMessage(e));
    }
}

void TfrxRichTableViewControl::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    GuardedCall(this, [&] {
        MouseDown(event->button(), ShiftStateOf(event->buttons(), event->modifiers()), pos.x(), pos.y());
    });
}

void TfrxRichTableViewControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a double click here and not to mousePressEvent; the extra
    // argument marks it, so MouseDown keeps the selection.
    const QPoint pos = event->position().toPoint();
    GuardedCall(this, [&] {
        MouseDown(event->button(), ShiftStateOf(event->buttons(), event->modifiers(), true), pos.x(), pos.y());
    });
}

void TfrxRichTableViewControl::mouseMoveEvent(QMouseEvent* event)
{
    // Without mouse tracking, which the constructor leaves off, Qt sends moves only while a button
    // is held.
    const QPoint pos = event->position().toPoint();
    Q_EMIT OnMouseMove(ShiftStateOf(event->buttons(), event->modifiers()), pos.x(), pos.y());
}

void TfrxRichTableViewControl::mouseReleaseEvent(QMouseEvent* event)
{
    // The released button is no longer among buttons(), so it is passed separately.
    const QPoint pos = event->position().toPoint();
    Q_EMIT OnMouseUp(event->button(), ShiftStateOf(event->buttons(), event->modifiers()), pos.x(), pos.y());
}

void TfrxRichTableViewControl::contextMenuEvent(QContextMenuEvent* event)
{
    // The QPointer turns null when the menu is deleted, so this test also covers a menu that went
    // before the control. popup returns at once and does not wait for a choice.
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
    else
        QWidget::contextMenuEvent(event);
}
