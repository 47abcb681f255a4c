// The grouped listing of the formatted table: a repeated table whose copies
// run down one page column, each copy as high as its expandable cells need
// with its own values (the base lays such copies out and splits them over
// parts), and each run of equal values of an AutoMerge cell drawn as one
// cell over the run's copies on the page: the copies draw the cell's fill
// and lines (the top lines of continuing copies hidden as always), and when
// the run ends, or the part does, its value is drawn once in the joined
// text area, aligned as the cell says.  A run that goes on over a page
// break starts again under a top line on the next page, empty, or with its
// value again when RepeatGroupValue is set.  Only cells as high as the copy
// join: the same cell of consecutive copies then meets.

#include "rich/RichTableView.h"
#include "table/TableRepeatMode.h"

#include <algorithm>

bool TfrxRichTableView::GroupedListingApplies() const
{
    const TTableRepeatMode& repeat = *RepeatMode();
    return m_groupedListing && repeat.Enabled() && repeat.Direction() == rdVertical &&
           repeat.TableColumnCount() == 1 && repeat.TableRowCount() == 0 && OnGetPageRowCount().isEmpty() &&
           OnGetPageLayout().isEmpty();
}

void TfrxRichTableView::MeasureCopyRows(std::vector<double>& rows)
{
    // From the design heights, as rows that grow start from them.
    if (!m_savedRows->IsEmpty() && m_savedRows->Count() == RowCount())
        Rows().AssignScaled(*m_savedRows, 1.0);
    rows.resize(std::size_t(RowCount()));
    for (int row = 0; row < RowCount(); ++row)
        rows[std::size_t(row)] = RowNeededHeight(row);
}

bool TfrxRichTableView::JoinsCopies(const TRichTableViewCell& cell) const
{
    // Only a cell from the copy's top to its bottom meets the same cell of
    // the next copy; any other keeps its text in its own copy.
    return cell.AutoMerge && !cell.Hidden && cell.Row == 0 && cell.Row + cell.NumberOfRows >= RowCount();
}

bool TfrxRichTableView::DrawsMergedRuns() const
{
    return !IsDesigning() && GroupedListingApplies();
}

bool TfrxRichTableView::ContinuesRun(int copy, const TRichTableViewCell& cell) const
{
    const TCellValuesList& sets = CellValues();
    return copy >= 0 && copy < sets.Count() && sets.Items(copy)->GetData(cell.Column, cell.Row) == 1;
}

void TfrxRichTableView::DrawContent()
{
    // A part starts with no run; an error in an earlier drawing left none
    // behind either.
    m_runs.clear();
    TfrxCustomTableView::DrawContent();
    if (DrawsMergedRuns())
        FinishRuns();
}

void TfrxRichTableView::CloseEndedRuns()
{
    // The first copy of a part continues nothing it could draw over.
    if (CurrentTableRow() == 0) {
        FinishRuns();
        return;
    }
    for (TMergedRun& run : m_runs) {
        TCell* cell = nullptr;
        if (run.Open && Model().Cells().FindCell(run.Column, run.Row, cell, cfVisible) &&
            !ContinuesRun(TableIndex(), static_cast<const TRichTableViewCell&>(*cell)))
            FinishRun(run);
    }
}

QString TfrxRichTableView::RunValue(const TRichTableViewCell& cell)
{
    // A run carried over a page break shows its first copy's value again
    // when asked to; otherwise every run shows the value of its own first
    // copy (empty for a continuation), through OnGetCellText.
    int source = TableIndex();
    if (m_repeatGroupValue)
        while (source > 0 && ContinuesRun(source, cell))
            --source;
    QString text = cell.Text;
    GetCellText(source, cell.Column, cell.Row, text);
    return text;
}

void TfrxRichTableView::ExtendRuns()
{
    const TRichTableViewCellManager& model = Model();
    const TCellList& cells = model.Cells();
    for (int i = 0; i < cells.Count(); ++i) {
        const auto& cell = static_cast<const TRichTableViewCell&>(*cells.Items(i));
        if (!JoinsCopies(cell))
            continue;
        auto run = std::find_if(m_runs.begin(), m_runs.end(), [&](const TMergedRun& r) {
            return r.Column == cell.Column && r.Row == cell.Row;
        });
        if (run == m_runs.end()) {
            TMergedRun added;
            added.Column = cell.Column;
            added.Row = cell.Row;
            run = m_runs.insert(m_runs.end(), added);
        }
        const TPixelRect text = model.TextPixels(cell);
        if (run->Open) {
            run->Text.Bottom = text.Bottom;
            continue;
        }
        run->Open = true;
        run->Text = text;
        run->Value = RunValue(cell);
    }
}

void TfrxRichTableView::FinishRuns()
{
    for (TMergedRun& run : m_runs)
        if (run.Open)
            FinishRun(run);
}

void TfrxRichTableView::FinishRun(TMergedRun& run)
{
    run.Open = false;
    TCell* found = nullptr;
    if (!Model().Cells().FindCell(run.Column, run.Row, found, cfVisible))
        return;
    auto& cell = static_cast<TRichTableViewCell&>(*found);
    // A copy cut at the part's bottom keeps its text above the cut too.
    const int bottom = std::min(run.Text.Bottom, PixelBottom());
    Model().PaintCellText(*Canvas(), cell, run.Value, run.Text.Left, run.Text.Top, run.Text.Right, bottom);
}
