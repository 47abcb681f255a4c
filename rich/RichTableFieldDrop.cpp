#include "rich/RichTableView.h"
#include <utility>

bool TfrxRichTableView::DropField(const QPointF& point, const QString& dataSet, const QString& field)
{
    int column = -1;
    int row = -1;
    if (!Columns().FindIndexAt(point.x() - AbsLeft(), Width(), column) ||
        !Rows().FindIndexAt(point.y() - AbsTop(), Height(), row))
        return false;
    // Looked up in the model as it stands, so that a drop that changes
    // nothing leaves the copies' shared snapshot alone.
    TCell* covering = nullptr;
    if (!std::as_const(*this).CellManager().Cells().FindCoveringCell(column, row, covering))
        return false;
    const auto* found = static_cast<const TRichTableViewCell*>(covering);
    const QString expression = FieldExpression(dataSet, field);
    if (found->Expression && found->Text == expression)
        return false;
    TRichTableViewCell* cell = GetCell(found->Column, found->Row);
    cell->Text = expression;
    cell->Expression = true;
    return true;
}
