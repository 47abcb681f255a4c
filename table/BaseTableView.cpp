/*
 * Keeps a table's column widths and row heights in two size lists and holds them in step with the
 * object's width and height. A new count, size list or sample is checked against the cell limit,
 * for this table and for those down its chain, before a list is touched. The list is then changed
 * and, where needed, refitted or equalised, and PassOnSizes carries the result to the dependents.
 * A sample link has two ends, a slot here and an entry in the sample's m_dependents, which must
 * change together. A drag runs from FindDragLine through repaints in DrawView, which move the
 * boundary, to ApplyDrag.
 */
#include "table/BaseTableView.h"
#include "host/base/Rounding.h"
#include "host/core/Filer.h"
#include "host/core/Report.h"
#include "host/core/ValueLimits.h"
#include "table/TableViewError.h"
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The counts are 64-bit so that their product cannot wrap: 100000 × 100000 does not fit a 32-bit
// int. The limit itself is allowed: 1000 × 1000 passes, 1001 × 1000 raises.
void CheckCells(qint64 columns, qint64 rows)
{
    if (columns * rows > TfrxBaseTableView::kMaxCells)
        throw ETableViewError(QStringLiteral("Слишком много ячеек: %1 × %2, допустимо не больше %3")
                                  .arg(columns)
                                  .arg(rows)
                                  .arg(TfrxBaseTableView::kMaxCells));
}

// Tests the upper bound only. Zero and negative values pass and mean no fixed size, because the
// Equalize methods use a default only when it is above 0.
void CheckDefaultSize(int value)
{
    if (value > kMaxReportLength)
        throw ETableViewError(QStringLiteral("Размер %1 больше допустимого %2")
                                  .arg(value)
                                  .arg(kMaxReportLength, 0, 'f', 0));
}

} // namespace

TfrxBaseTableView::TfrxBaseTableView(TfrxComponent* owner)
    : TfrxContainerView(owner), m_dragLineParams(new TBorderParams(this))
{
    m_dragLineParams->SetStyle(psDot);
    // One column and one row over the full extent, so that there is a last entry from the start:
    // ChangeCount and the FitLast methods index Count() - 1 without testing for an empty list.
    m_columns.Resize(1, Width());
    m_rows.Resize(1, Height());
}

TfrxBaseTableView::~TfrxBaseTableView()
{
    // Before anything is freed: no dependent may keep pointing here, and no
    // sample may keep this table among its dependents.
    const QList<TfrxBaseTableView*> dependents = m_dependents;
    m_dependents.clear();
    for (TfrxBaseTableView* dependent : dependents)
        dependent->ForgetSample(this);
    // The slot is emptied before DetachFrom runs, which keeps the link while either slot names the
    // sample. With one table in both slots, the first call returns early and the second unlinks
    // it.
    if (m_columnSample)
        DetachFrom(std::exchange(m_columnSample, nullptr));
    if (m_rowSample)
        DetachFrom(std::exchange(m_rowSample, nullptr));
}

// The extent is the Width or Height that belongs to the list. Growing columns 100, 200 to four in
// a width of 300 halves the last to 100, leaves 300 - 200 = 100 to share and gives 100, 100, 50,
// 50. When shrinking, the fit below hands the freed extent to the last remaining entry.
void TfrxBaseTableView::ChangeCount(TCellSizeList& list, int newCount, double extent, bool equal)
{
    CheckCount(newCount);
    const bool columns = &list == &m_columns;
    CheckGrid(columns ? newCount : ColumnCount(), columns ? RowCount() : newCount);
    const int oldCount = list.Count();
    if (newCount == oldCount)
        return;
    if (newCount > oldCount) {
        list.SetSize(oldCount - 1, list.GetSize(oldCount - 1) / 2);
        const double share = (extent - list.SumSizes(oldCount, 0, 0)) / (newCount - oldCount);
        list.Resize(newCount, share);
    } else {
        list.Resize(newCount, 0);
    }
    // The list's address tells columns from rows. The FitLast methods do not notify, so dependents
    // rely on the NotifyDependents call that follows.
    if (&list == &m_columns)
        equal ? EqualizeColumns() : FitLastColumn();
    else
        equal ? EqualizeRows() : FitLastRow();
    GeometryChanged();
    NotifyDependents();
}

QStringList TfrxBaseTableView::SizeListNames() const
{
    return {QStringLiteral("Columns"), QStringLiteral("Rows")};
}

QString TfrxBaseTableView::SizeListCaption(const QString& name) const
{
    return name == QLatin1String("Columns") ? QStringLiteral("Ширины столбцов") : QStringLiteral("Высоты строк");
}

QList<double> TfrxBaseTableView::SizeList(const QString& name) const
{
    const TCellSizeList& list = name == QLatin1String("Columns") ? m_columns : m_rows;
    QList<double> sizes;
    for (int i = 0; i < list.Count(); ++i)
        sizes.append(list.GetSize(i));
    return sizes;
}

// Every check comes before Clear(), so a refused list leaves the sizes and the extent as they
// were.
void TfrxBaseTableView::SetSizeList(const QString& name, const QList<double>& sizes)
{
    const bool columns = name == QLatin1String("Columns");
    if (!columns && name != QLatin1String("Rows"))
        throw ETableViewError(QStringLiteral("Неизвестный список размеров %1").arg(name));
    if (sizes.isEmpty())
        throw ETableViewError(QStringLiteral("Значение должно быть положительным"));
    double sum = 0;
    for (double size : sizes) {
        // The negated comparison also refuses NaN, for which size > 0 is false; isfinite catches
        // infinity.
        if (!(size > 0) || !std::isfinite(size))
            throw ETableViewError(QStringLiteral("Размер %1 должен быть положительным").arg(size));
        sum += size;
    }
    if (sum > kMaxReportLength)
        throw ETableViewError(QStringLiteral("Размеры в сумме %1 больше допустимого %2")
                                  .arg(sum, 0, 'f', 0)
                                  .arg(kMaxReportLength, 0, 'f', 0));
    // Typed sizes would not last here: the sample's next change would overwrite them, just as the
    // next equalising would in the case below.
    if (const TfrxBaseTableView* sample = columns ? m_columnSample : m_rowSample)
        throw ETableViewError(columns ? QStringLiteral("Ширины столбцов берутся из таблицы %1 (ColumnSample)").arg(sample->Name())
                                      : QStringLiteral("Высоты строк берутся из таблицы %1 (RowSample)").arg(sample->Name()));
    if (m_options.testFlag(columns ? toEqualColumns : toEqualRows))
        throw ETableViewError(columns ? QStringLiteral("Столбцы выравниваются по ширине (toEqualColumns в Options)")
                                      : QStringLiteral("Строки выравниваются по высоте (toEqualRows в Options)"));
    // Without the clamp, a huge list could wrap to a small or negative count. The clamped value is
    // far above kMaxCells, so CheckGrid refuses it.
    const int count = int(std::min<qsizetype>(sizes.size(), std::numeric_limits<int>::max()));
    CheckGrid(columns ? count : ColumnCount(), columns ? RowCount() : count);
    TCellSizeList& list = columns ? m_columns : m_rows;
    // The base class setters are named explicitly below because this class's SetHeight would,
    // while designing, refit the last of the rows just entered.
    list.Clear();
    for (double size : sizes)
        list.AddSize(size);
    // The sizes stay as given: the object is as wide (high) as their sum.
    if (columns)
        TfrxContainerView::SetWidth(sum);
    else
        TfrxContainerView::SetHeight(sum);
    GeometryChanged();
    NotifyDependents();
}

void TfrxBaseTableView::SetColumnCount(int value)
{
    ChangeCount(m_columns, value, Width(), m_options.testFlag(toEqualColumns));
}

void TfrxBaseTableView::SetRowCount(int value)
{
    ChangeCount(m_rows, value, Height(), m_options.testFlag(toEqualRows));
}

// A dimension counts as changed when it differs from the current count, so callers pass the
// present count for the one they leave alone.
void TfrxBaseTableView::CheckGrid(int columns, int rows) const
{
    CheckCells(columns, rows);
    CheckDependents(columns, rows, columns != ColumnCount(), rows != RowCount());
}

void TfrxBaseTableView::CheckDependents(int columns, int rows, bool columnsChange, bool rowsChange) const
{
    // Dependents take the sizes over; they must be able to hold them too.
    // Each dimension follows its own chain, which has no cycles, so every
    // table is reached once per dimension.
    for (const TfrxBaseTableView* dependent : m_dependents) {
        const bool takesColumns = columnsChange && dependent->m_columnSample == this;
        const bool takesRows = rowsChange && dependent->m_rowSample == this;
        if (!takesColumns && !takesRows)
            continue;
        // A dependent combines the new count with its own other dimension. If this table goes to
        // 2000 columns with 10 rows, it fits, but a dependent with 600 rows that takes the columns
        // would reach 1200000 cells, so the change is refused here.
        const int dependentColumns = takesColumns ? columns : dependent->ColumnCount();
        const int dependentRows = takesRows ? rows : dependent->RowCount();
        CheckCells(dependentColumns, dependentRows);
        dependent->CheckDependents(dependentColumns, dependentRows, takesColumns, takesRows);
    }
}

// Only stores the value; the columns keep their widths until the next EqualizeColumns.
void TfrxBaseTableView::SetDefaultColumnWidth(int value)
{
    CheckDefaultSize(value);
    m_defaultColumnWidth = value;
}

void TfrxBaseTableView::SetDefaultRowHeight(int value)
{
    CheckDefaultSize(value);
    m_defaultRowHeight = value;
}

// Clearing an equalise flag leaves the sizes as they are. While a flag is set, a change to any
// other option equalises again.
void TfrxBaseTableView::SetOptions(TTableViewOptions value)
{
    if (value == m_options)
        return;
    m_options = value;
    if (m_options.testFlag(toEqualColumns))
        EqualizeColumns();
    if (m_options.testFlag(toEqualRows))
        EqualizeRows();
}

// Four columns in a width of 300 become 75 each. A default width of 50 takes precedence and makes
// them 50 each, 200 in all, while Width stays 300.
void TfrxBaseTableView::EqualizeColumns()
{
    m_columns.SetAllSizes(m_defaultColumnWidth > 0 ? double(m_defaultColumnWidth)
                                                   : Width() / ColumnCount());
    NotifyDependents();
}

void TfrxBaseTableView::EqualizeRows()
{
    m_rows.SetAllSizes(m_defaultRowHeight > 0 ? double(m_defaultRowHeight) : Height() / RowCount());
    NotifyDependents();
}

// The last column takes what the others leave: with a width of 300 and 100, 80 before it, it
// becomes 120. Callers must notify dependents themselves.
void TfrxBaseTableView::FitLastColumn()
{
    const int last = ColumnCount() - 1;
    m_columns.SetSize(last, Width() - m_columns.SumSizes(last, 0, 0));
}

void TfrxBaseTableView::FitLastRow()
{
    const int last = RowCount() - 1;
    m_rows.SetSize(last, Height() - m_rows.SumSizes(last, 0, 0));
}

void TfrxBaseTableView::NotifyDependents()
{
    PassOnSizes(true, true);
}

// Each dependent is brought up to date before its own dependents copy from it. The flags narrow on
// the way: a table that takes only columns passes only columns on. The loop walks a copy, so a
// SyncFromSample override that alters the links cannot disturb it.
void TfrxBaseTableView::PassOnSizes(bool columns, bool rows)
{
    const QList<TfrxBaseTableView*> dependents = m_dependents;
    for (TfrxBaseTableView* dependent : dependents) {
        const bool takesColumns = columns && dependent->m_columnSample == this;
        const bool takesRows = rows && dependent->m_rowSample == this;
        if (!takesColumns && !takesRows)
            continue;
        dependent->SyncFromSample(this, takesColumns, takesRows);
        dependent->PassOnSizes(takesColumns, takesRows);
    }
}

// The slot is a reference to m_columnSample or m_rowSample, and the columns flag must match it.
// Only the chain of that dimension is searched for a cycle, so A may take columns from B while B
// takes rows from A.
void TfrxBaseTableView::SetSample(TfrxBaseTableView*& slot, TfrxBaseTableView* value, bool columns)
{
    if (value == slot)
        return;
    if (value) {
        // Sizes pass along a chain of samples; a chain that comes back here
        // would have no first table to take them from.
        for (const TfrxBaseTableView* link = value; link; link = columns ? link->m_columnSample : link->m_rowSample)
            if (link == this)
                throw ETableViewError(
                    value == this ? QStringLiteral("Таблица не может быть образцом для самой себя")
                    : columns     ? QStringLiteral("Ширины столбцов таблицы %1 берутся из этой таблицы").arg(value->Name())
                                  : QStringLiteral("Высоты строк таблицы %1 берутся из этой таблицы").arg(value->Name()));
        // Still ahead of any change to the links, so a refusal keeps the old sample and its sizes.
        CheckGrid(columns ? value->ColumnCount() : ColumnCount(), columns ? RowCount() : value->RowCount());
    }
    if (TfrxBaseTableView* old = std::exchange(slot, nullptr))
        DetachFrom(old);
    slot = value;
    // Without a sample, the table keeps the sizes it copied last.
    if (!value)
        return;
    FreeNotification(value);
    // A table that serves as both samples lists this one once, so PassOnSizes reaches it once with
    // both flags.
    if (!value->m_dependents.contains(this))
        value->m_dependents.append(this);
    SyncFromSample(value, columns, !columns);
    PassOnSizes(columns, !columns);
}

void TfrxBaseTableView::SetColumnSample(TfrxBaseTableView* value)
{
    SetSample(m_columnSample, value, true);
}

void TfrxBaseTableView::SetRowSample(TfrxBaseTableView* value)
{
    SetSample(m_rowSample, value, false);
}

void TfrxBaseTableView::DetachFrom(TfrxBaseTableView* sample)
{
    // The same table may be both samples; it stays watched while either names it.
    if (m_columnSample == sample || m_rowSample == sample)
        return;
    sample->m_dependents.removeAll(this);
    RemoveFreeNotification(sample);
}

// Called from the sample's destructor, which has already emptied its own m_dependents, so only
// this side is undone. The sizes stay.
void TfrxBaseTableView::ForgetSample(TfrxBaseTableView* sample)
{
    if (m_columnSample == sample)
        m_columnSample = nullptr;
    if (m_rowSample == sample)
        m_rowSample = nullptr;
    RemoveFreeNotification(sample);
}

void TfrxBaseTableView::Notification(TfrxComponent* component, TOperation operation)
{
    TfrxContainerView::Notification(component, operation);
    // A table sample has already let go in its destructor; this covers a
    // reference that reached here some other way, without touching the
    // object being destroyed.
    if (operation != opRemove)
        return;
    if (component == m_columnSample)
        m_columnSample = nullptr;
    else if (component == m_rowSample)
        m_rowSample = nullptr;
}

// The object grows to the sample's extent but never shrinks to it: rows adding up to 50 leave a
// table 80 high at 80. The list is copied before SetHeight, which while designing fits or
// equalises the rows it finds.
void TfrxBaseTableView::SyncFromSample(const TfrxBaseTableView* sample, bool copyColumns, bool copyRows)
{
    if (copyColumns) {
        m_columns.AssignScaled(sample->m_columns, 1.0);
        if (sample->Width() > Width())
            SetWidth(sample->Width());
    }
    if (copyRows) {
        m_rows.AssignScaled(sample->m_rows, 1.0);
        if (sample->Height() > Height())
            SetHeight(sample->Height());
    }
    GeometryChanged();
}

void TfrxBaseTableView::SetHeight(double value)
{
    TfrxContainerView::SetHeight(value);
    // Rows follow the height only while designing; loading and printing
    // keep the stored heights.
    if (!IsDesigning() || m_rows.IsEmpty())
        return;
    // Rows 20, 30 at a new height of 70 become 20, 50, or 35 each when equalised without a default
    // height. The IsEmpty test above keeps FitLastRow from index -1.
    if (m_options.testFlag(toEqualRows))
        EqualizeRows();
    else
        FitLastRow();
}

void TfrxBaseTableView::Assign(const TPersistent* source)
{
    const auto* table = qobject_cast<const TfrxBaseTableView*>(source);
    if (!table) {
        TfrxContainerView::Assign(source);
        return;
    }
    // The lists are copied after the height and options, since SetHeight and SetOptions may refit
    // or equalise the rows and columns and would spoil the copied sizes. Samples and default sizes
    // are not taken over.
    SetWidth(table->Width());
    SetHeight(table->Height());
    SetDataSetName(table->DataSetName());
    SetStretchMode(table->StretchMode());
    SetOptions(table->Options());
    m_columns.AssignScaled(table->m_columns, 1.0);
    m_rows.AssignScaled(table->m_rows, 1.0);
    GeometryChanged();
}

// A table always has one column and one row at least; a stored empty list
// is refused rather than leaving a grid without entries.
void TfrxBaseTableView::ReadSizeList(TReader& reader, TCellSizeList& target, const char* what)
{
    // Taken before reading, so that both errors point to the start of the list. The sizes go into
    // a temporary list, and the target changes only once they have passed.
    const qsizetype offset = reader.Position();
    TCellSizeList sizes;
    sizes.ReadSizes(reader);
    if (sizes.IsEmpty())
        reader.RaiseAt(offset, QStringLiteral("a table needs at least one %1 size").arg(QLatin1String(what)));
    // Whichever list is read second is measured against the one already read, so the pair is
    // checked in either order.
    const int other = &target == &m_columns ? m_rows.Count() : m_columns.Count();
    if (qint64(sizes.Count()) * other > kMaxCells)
        reader.RaiseAt(offset, QStringLiteral("%1 %2 sizes with %3 of the other kind make more than %4 cells")
                                   .arg(sizes.Count())
                                   .arg(QLatin1String(what))
                                   .arg(other)
                                   .arg(kMaxCells));
    target.AssignScaled(sizes, 1.0);
}

void TfrxBaseTableView::DefineProperties(TFiler& filer)
{
    TfrxContainerView::DefineProperties(filer);
    filer.DefineProperty(
        QStringLiteral("Columns"), [this](TReader& r) { ReadSizeList(r, m_columns, "column"); },
        [this](TWriter& w) { m_columns.WriteSizes(w); }, !m_columns.IsEmpty());
    filer.DefineProperty(
        QStringLiteral("Rows"), [this](TReader& r) { ReadSizeList(r, m_rows, "row"); },
        [this](TWriter& w) { m_rows.WriteSizes(w); }, !m_rows.IsEmpty());
}

// During a drag, painting also changes the sizes. The content is drawn first, with the sizes from
// before this repaint, so a moved boundary shows in the cells at the next one. The fit afterwards
// keeps the sum equal to the object's extent.
void TfrxBaseTableView::DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                                 double offsetY)
{
    BeginDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawContent();
    if (!Dragging())
        return;
    if (m_dragColumn >= 0) {
        DrawDragLine(m_columns, m_dragColumn, DragX(), AbsLeft(), Width(), ScaleX(), true);
        FitLastColumn();
    }
    if (m_dragRow >= 0) {
        DrawDragLine(m_rows, m_dragRow, DragY(), AbsTop(), Height(), ScaleY(), false);
        FitLastRow();
    }
}

// At scale 1 and origin 10, with columns 100, 80 and index 0, the boundary is at 110 and the line
// may move from 15 to 185. A mouse at 130 gives a delta of 20 and sizes 120, 60; one at 400 is
// held at 185 and gives 175, 5.
void TfrxBaseTableView::DrawDragLine(TCellSizeList& sizes, int index, int mousePos, double origin,
                                     double extent, double scale, bool vertical)
{
    TCanvas* canvas = Canvas();
    m_dragLineParams->ApplyToPen(canvas->Pen());
    if (index < 0)
        return;
    const int low = Round(scale * (origin + sizes.SumSizes(index, 0, 0) + 5));
    const double current = origin + sizes.SumSizes(index + 1, 0, 0);
    const int high = Round(scale * (origin + sizes.SumSizes(index + 2, 0, extent) - 5));
    const int pos = std::min(high, std::max(low, mousePos));
    if (vertical) {
        canvas->MoveTo(pos, PixelTop());
        canvas->LineTo(pos, PixelBottom());
    } else {
        canvas->MoveTo(PixelLeft(), pos);
        canvas->LineTo(PixelRight(), pos);
    }
    // Every repaint applies the distance between the mouse and the boundary,
    // in whole units.  The boundary is taken unrounded: rounding it to pixels
    // first would, at a zoom such as 1.5, let the next repaint see a distance
    // again and make the size swing by a unit at every repaint.
    const int delta = Round(pos / scale - current);
    sizes.AddToSize(index, delta);
    // The neighbour gives up what the dragged entry gains, so the later boundaries stay put. With
    // Alt held they shift, and the fit in DrawView settles the difference in the last entry.
    if (index < sizes.Count() - 1 && !AltKeyDown())
        sizes.AddToSize(index + 1, -delta);
}

bool TfrxBaseTableView::AltKeyDown() const
{
    // Asks for the keys held right now; keyboardModifiers() would give the state as of the last
    // event, which may be out of date during a repaint.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

// With three columns, boundary 1 selects column 0, while boundaries 0 and 3 are the outer edges
// and give -1. The tolerance is 2 report units, so its size in pixels follows the zoom. Near a
// crossing both a column and a row are set, and both move.
bool TfrxBaseTableView::FindDragLine(int x, int y)
{
    int ux = 0;
    int uy = 0;
    ToUnscaled(x, y, ux, uy);
    int column = -1;
    int row = -1;
    if (!m_columns.FindBoundary(ux - AbsLeft(), Width(), 2, column))
        column = -1;
    if (!m_rows.FindBoundary(uy - AbsTop(), Height(), 2, row))
        row = -1;
    // Boundary k lies between entries k-1 and k: only inner ones move.
    m_dragColumn = !m_options.testFlag(toEqualColumns) && column >= 1 && column < ColumnCount() ? column - 1 : -1;
    m_dragRow = !m_options.testFlag(toEqualRows) && row >= 1 && row < RowCount() ? row - 1 : -1;
    return m_dragColumn >= 0 || m_dragRow >= 0;
}

// An accepted press leaves m_dragColumn and m_dragRow set, and DrawView reads them at each repaint
// of the drag.
bool TfrxBaseTableView::DragHitTest(int x, int y)
{
    return FindDragLine(x, y);
}

// Hovering sets the drag members too, which has no effect on painting because DrawView tests
// Dragging() first. Over a crossing the column cursor wins.
TCursor TfrxBaseTableView::CursorAt(int x, int y)
{
    if (!FindDragLine(x, y))
        return crDefault;
    return m_dragColumn >= 0 ? crSizeWE : crSizeNS;
}

// The position is not needed, since the repaints have already moved the boundary. Dependents are
// notified only now because DrawDragLine does not pass its changes on.
void TfrxBaseTableView::ApplyDrag(int, int)
{
    m_dragColumn = -1;
    m_dragRow = -1;
    NotifyDependents();
    if (TfrxReport* report = Report(); report && report->Designer())
        report->Designer()->SetModified(true);
}
