// What the formatted table changes in printing: value sets from the cells'
// texts and expressions, the automatic merge of equal consecutive values,
// the continuation lines hidden per copy, and rows that grow to their text.

#include "host/base/Rounding.h"
#include "host/canvas/ImageCanvas.h"
#include "rich/RichTableView.h"
#include "table/TableText.h"

#include <QRect>
#include <algorithm>

void TfrxRichTableView::FillCellValues(TCellValues& values)
{
    TCellList& cells = Model().Cells();
    for (int i = 0; i < cells.Count(); ++i) {
        const auto& cell = static_cast<const TRichTableViewCell&>(*cells.Items(i));
        if (cell.Hidden)
            continue;
        QString text = cell.Text;
        if (!text.isEmpty() && cell.Expression)
            text = EvaluateCellText(cell, text);
        values.AddValue(cell.Column, cell.Row, text);
    }
}

void TfrxRichTableView::PrepareForPrint()
{
    TfrxCustomTableView::PrepareForPrint();
    // The heights are saved once and every later height calculation starts
    // from them.  Saved heights of another row count (a grid changed after
    // they were saved) no longer describe the rows and are taken afresh.
    if (m_savedRows->IsEmpty() || m_savedRows->Count() != RowCount())
        m_savedRows->AssignScaled(Rows(), 1.0);
}

void TfrxRichTableView::FetchData()
{
    TfrxCustomTableView::FetchData();
    ApplyAutoMerge();
}

void TfrxRichTableView::ApplyAutoMerge()
{
    // Data cells first: their groups are counted, and the group tags naming
    // their columns numbered, before the tag cells merge over those numbers.
    const TCellList& cells = Model().Cells();
    for (const bool tags : {false, true})
        for (int i = 0; i < cells.Count(); ++i) {
            const auto& cell = static_cast<const TRichTableViewCell&>(*cells.Items(i));
            if (cell.AutoMerge && IsTag(cell.Text) == tags)
                MergeColumnValues(cell);
        }
}

void TfrxRichTableView::MergeColumnValues(const TRichTableViewCell& cell)
{
    const int column = cell.Column;
    const int row = cell.Row;
    m_groupCount = 0;
    QString previous;
    TCellValuesList& sets = CellValues();
    for (int i = 0; i < sets.Count(); ++i) {
        TCellValues& values = *sets.Edit(i);
        const QString value = values.GetText(column, row);
        if (i == 0 || value != previous) {
            ++m_groupCount;
        } else {
            values.SetText(column, row, QString());
            values.SetData(column, row, 1);
        }
        previous = value;
        ResolveCountTags(values, cell);
    }
}

void TfrxRichTableView::ResolveCountTags(TCellValues& values, const TRichTableViewCell& cell)
{
    QString resolved;
    for (int x = 0; x < ColumnCount(); ++x)
        for (int y = 0; y < RowCount(); ++y) {
            const QString text = values.GetText(x, y);
            if (!text.isEmpty() && ResolveTag(cell, text, resolved))
                values.SetText(x, y, resolved);
        }
}

void TfrxRichTableView::HideContinuationBorders()
{
    HideContinuationBorders(Model());
}

void TfrxRichTableView::HideContinuationBorders(TRichTableViewCellManager& model)
{
    // A copy without a value set (a design drawn after a print, a copy past
    // the captured ones) continues nothing.
    const TCellValuesList& sets = CellValues();
    const TCellValues* values =
        TableIndex() >= 0 && TableIndex() < sets.Count() ? sets.Items(TableIndex()) : nullptr;
    const TCellList& cells = model.Cells();
    for (int i = 0; i < cells.Count(); ++i) {
        const auto& cell = static_cast<const TRichTableViewCell&>(*cells.Items(i));
        if (!cell.AutoMerge)
            continue;
        const bool continues = CurrentTableRow() > 0 && values && values->GetData(cell.Column, cell.Row) == 1;
        SetBordersVisible(model, cell.Column, cell.Row, !continues, false);
    }
}

void TfrxRichTableView::AdjustRowHeights()
{
    Rows().AssignScaled(*m_savedRows, 1.0);
    for (int y = 0; y < RowCount(); ++y)
        SetRowHeight(y, RowNeededHeight(y));
}

double TfrxRichTableView::RowNeededHeight(int row)
{
    // A row in which no visible cell is anchored (all of it covered by cells
    // merged from the rows above) keeps its height: giving it none would
    // shrink those cells.
    double needed = 0;
    bool anchored = false;
    const TCellList& cells = Model().Cells();
    for (int x = 0; x < ColumnCount(); ++x) {
        TCell* cell = nullptr;
        if (cells.FindCell(x, row, cell, cfVisible)) {
            anchored = true;
            needed = std::max(needed, CellNeededHeight(static_cast<const TRichTableViewCell&>(*cell)));
        }
    }
    return anchored ? needed : GetRowHeight(row);
}

double TfrxRichTableView::CellNeededHeight(const TRichTableViewCell& cell)
{
    if (!cell.Expandable)
        return GetRowHeight(cell.Row);
    const TCellTextBounds bounds = cell.GetTextBounds();
    const int left = Round(bounds.TextLeft);
    const int top = Round(bounds.TextTop);
    const int right = Round(bounds.TextRight);
    const int bottom = Round(bounds.TextBottom);
    // At the screen's resolution, unscaled; one canvas serves every
    // measurement of the table.
    if (!m_measuring)
        m_measuring = std::make_unique<TImageCanvas>(1, 1);
    TCanvas& canvas = *m_measuring;
    TFont* font = canvas.Font();
    if (!cell.ApplyFont(font))
        font->Assign(Font());
    QString text = cell.Text;
    GetCellText(TableIndex(), cell.Column, cell.Row, text);
    // The text rectangle lies inside the cell's lines and margins; the row
    // takes them too, or the last line of the text would be cut off.
    const TCellBounds span = cell.GetCellBounds();
    const double insets = (bounds.TextTop - span.Top) + (span.Bottom - bounds.TextBottom);
    return TextHeightIn(canvas, text, QRect(left, top, right - left, bottom - top)) + insets;
}
