#include "table/BaseTableView.h"
#include "host/core/Filer.h"
#include "table/TableViewError.h"
#include <utility>

TfrxBaseTableView::TfrxBaseTableView(TfrxComponent* owner)
    : TfrxContainerView(owner), m_dragLineParams(new TBorderParams(this))
{
    m_dragLineParams->SetStyle(psDot);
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
    if (m_columnSample)
        DetachFrom(std::exchange(m_columnSample, nullptr));
    if (m_rowSample)
        DetachFrom(std::exchange(m_rowSample, nullptr));
}

void TfrxBaseTableView::ChangeCount(TCellSizeList& list, int newCount, double extent, bool equal)
{
    CheckCount(newCount);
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
    if (&list == &m_columns)
        equal ? EqualizeColumns() : FitLastColumn();
    else
        equal ? EqualizeRows() : FitLastRow();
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
    const QList<TfrxBaseTableView*> dependents = m_dependents;
    for (TfrxBaseTableView* dependent : dependents)
        dependent->SyncFromSample(this, dependent->m_columnSample == this,
                                  dependent->m_rowSample == this);
}

void TfrxBaseTableView::SetSample(TfrxBaseTableView*& slot, TfrxBaseTableView* value, bool columns)
{
    if (value == slot)
        return;
    if (TfrxBaseTableView* old = std::exchange(slot, nullptr))
        DetachFrom(old);
    slot = value;
    if (!value)
        return;
    FreeNotification(value);
    if (!value->m_dependents.contains(this))
        value->m_dependents.append(this);
    SyncFromSample(value, columns, !columns);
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
    SetWidth(table->Width());
    SetHeight(table->Height());
    SetDataSetName(table->DataSetName());
    SetStretchMode(table->StretchMode());
    SetOptions(table->Options());
    m_columns.AssignScaled(table->m_columns, 1.0);
    m_rows.AssignScaled(table->m_rows, 1.0);
    GeometryChanged();
}

namespace {
// A table always has one column and one row at least; a stored empty list
// is refused rather than leaving a grid without entries.
void ReadSizeList(TReader& reader, TCellSizeList& target, const char* what)
{
    const qsizetype offset = reader.Position();
    TCellSizeList sizes;
    sizes.ReadSizes(reader);
    if (sizes.IsEmpty())
        reader.RaiseAt(offset, QStringLiteral("a table needs at least one %1 size").arg(QLatin1String(what)));
    target.AssignScaled(sizes, 1.0);
}
} // namespace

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

void TfrxBaseTableView::DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                                 double offsetY)
{
    BeginDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
    DrawContent();
    // The drag line of a designer drag comes with the designer interaction.
}
