/*
 * Lays a cross-tab result out as table cells: headers on top and at the left, then the values,
 * with totals in their own look. BuildCrossTabGrid sizes the grid, writes the cells through Put
 * while noting the widest text of each column, and sets the column widths at the end. The two
 * sample functions feed made-up records to the same aggregator, so previews follow the same layout
 * rules as real data. The returned shape points at the looks inside the caller's layout, which
 * must outlive it.
 */
#include "crosstab/CrossTabGridBuilder.h"

#include "host/base/Errors.h"

#include "rich/RichTableViewBorder.h"
#include "rich/RichTableViewCell.h"
#include "rich/RichTableViewCellManager.h"

#include <algorithm>

namespace {

// Writes one cell, merging first when it spans several, and returns it so that the caller can
// still override a property.
TRichTableViewCell* Put(TRichTableViewCellManager& grid, TCrossTabGridShape& shape, int left, int top, int right,
                        int bottom, const QString& text, const TCrossCellLook& look)
{
    // Only the top left position of a merged cell gets its look; the positions it covers stay
    // null. The index uses the grid's column count, so the grid must have its final size by now.
    shape.Looks[size_t(top) * size_t(grid.ColumnCount()) + size_t(left)] = &look;
    TCell* cell = (right > left || bottom > top) ? grid.MergeCells(left, top, right, bottom)
                                                 : grid.GetCell(left, top, cfAny);
    auto* rich = qobject_cast<TRichTableViewCell*>(cell);
    rich->Text = text;
    ApplyCrossCellLook(*rich, look);
    return rich;
}

// Runs of equal value paths up to Level: [first, last] index pairs.
template <typename PathOf>
std::vector<std::pair<int, int>> Runs(int count, int level, const PathOf& pathOf)
{
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < count; ++i) {
        // Whole prefixes are compared, not the value at this level alone. For the paths (A, x),
        // (A, y), (B, y) level 0 gives the runs 0-1 and 2-2, while level 1 gives three, as the two
        // y stand under different outer values.
        const QStringList path = pathOf(i).mid(0, level + 1);
        // A total has an empty path and so forms a run of its own.
        if (!runs.empty() && pathOf(runs.back().first).mid(0, level + 1) == path && !path.isEmpty())
            runs.back().second = i;
        else
            runs.emplace_back(i, i);
    }
    return runs;
}

} // namespace

void ApplyCrossCellLook(TRichTableViewCell& cell, const TCrossCellLook& look)
{
    cell.Color = look.Color;
    cell.HAlign = look.HAlign;
    cell.VAlign = look.VAlign;
    cell.FontStyles = look.FontStyles;
    cell.FontName = look.FontName;
    cell.FontSize = look.FontSize;
    cell.FontColor = look.FontColor;
    // Without own borders the cell's lines are left as the grid has them.
    if (!look.OwnBorders)
        return;
    QList<TCellBorder*> sides;
    cell.GetBorders(sides, {sdAll});
    for (TCellBorder* side : sides) {
        auto* border = qobject_cast<TRichTableViewBorder*>(side);
        border->SetColor(look.Border.Color);
        border->SetStyle(look.Border.Style);
        border->SetMode(look.Border.Mode);
        border->SetDouble(look.Border.Double);
        border->SetWidth(look.Border.Width);
        border->SetVisible(look.Border.Visible);
    }
}

QString CrossAggregateName(TCrossAggregate aggregate)
{
    switch (aggregate) {
    case caSum: return QStringLiteral("Сумма");
    case caCount: return QStringLiteral("Количество");
    case caMin: return QStringLiteral("Минимум");
    case caMax: return QStringLiteral("Максимум");
    case caAverage: return QStringLiteral("Среднее");
    }
    return {};
}

QString CrossCellFieldCaption(const TCrossCellField& field)
{
    return CrossAggregateName(field.Aggregate) + u' ' + field.FieldName;
}

// Works in grid coordinates: result column c and cell field f land in grid column HeaderColumns +
// c * fields + f, and result row r in grid row HeaderRows + r.
TCrossTabGridShape BuildCrossTabGrid(const CrossTabResult& result, const TCrossTabLayout& layout,
                                     const TCrossTextWidth& textWidth, TRichTableViewCellManager& grid)
{
    const int rowLevels = int(layout.Fields.RowFields.size());
    const int columnLevels = int(layout.Fields.ColumnFields.size());
    // At least one grid column is kept per result column, so that without cell fields the headers
    // still have something to stand on.
    const int fields = std::max(1, result.CellFieldCount());
    // Several cell fields need a caption each; without column fields the captions are the only
    // column header there is.
    const bool captionRow = fields > 1 || columnLevels == 0;
    TCrossTabGridShape shape;
    shape.HeaderColumns = std::max(1, rowLevels);
    shape.HeaderRows = std::max(1, columnLevels + (captionRow ? 1 : 0));
    // One row field, three result columns and two cell fields make 1 + 3 * 2 = 7 grid columns.
    const int columns = shape.HeaderColumns + result.ColumnCount() * fields;
    const int rows = shape.HeaderRows + result.RowCount();
    grid.SetColumnCount(columns);
    grid.SetRowCount(rows);
    grid.Rows().SetAllSizes(layout.RowHeight);
    // Must match the grid's size set just above, since Put writes into it by position.
    shape.Looks.assign(size_t(columns) * size_t(rows), nullptr);

    // Widest single-column text per column; merged headers do not widen.
    std::vector<double> widths(columns, 0);
    const auto measure = [&](int column, const QString& text, const TCrossCellLook& look) {
        widths[column] = std::max(widths[column], textWidth(text, look) + layout.TextPadding);
    };

    // The corner: blank above, the row field names on the last header row.
    if (shape.HeaderRows > 1)
        Put(grid, shape, 0, 0, shape.HeaderColumns - 1, shape.HeaderRows - 2, QString(), layout.Header);
    for (int level = 0; level < shape.HeaderColumns; ++level) {
        const QString name = level < rowLevels ? layout.Fields.RowFields[level].FieldName : QString();
        Put(grid, shape, level, shape.HeaderRows - 1, level, shape.HeaderRows - 1, name, layout.Header);
        measure(level, name, layout.Header);
    }

    // Column headers, nested values merged over the columns they head.
    const auto columnPath = [&](int column) { return result.ColumnPath(column); };
    for (int level = 0; level < columnLevels; ++level)
        for (const auto& [first, last] : Runs(result.ColumnCount(), level, columnPath)) {
            // With one header column and two cell fields, a run over result columns 1 to 2 covers
            // grid columns 1 + 1 * 2 = 3 to 1 + 3 * 2 - 1 = 6.
            const int left = shape.HeaderColumns + first * fields;
            const int right = shape.HeaderColumns + (last + 1) * fields - 1;
            if (result.IsTotalColumn(first)) {
                // One caption is merged down over the column field levels at level 0, so the
                // deeper levels must skip this column or they would write into the merged cell. A
                // caption row below it stays free for the field captions.
                if (level == 0) {
                    // The caption takes the total look but lines up with the headers; the look
                    // recorded in the shape remains the total's.
                    Put(grid, shape, left, 0, right, columnLevels - 1, layout.TotalColumnCaption, layout.Total)
                        ->HAlign = layout.Header.HAlign;
                    if (left == right)
                        measure(left, layout.TotalColumnCaption, layout.Total);
                }
                continue;
            }
            const QString text = result.ColumnPath(first)[level];
            Put(grid, shape, left, level, right, level, text, layout.Header);
            if (left == right)
                measure(left, text, layout.Header);
        }
    // Cell fields over one field are told apart by their aggregates alone.
    bool oneField = true;
    for (const TCrossCellField& field : layout.Fields.CellFields)
        oneField = oneField && field.FieldName == layout.Fields.CellFields.front().FieldName;
    if (captionRow)
        for (int column = 0; column < result.ColumnCount(); ++column)
            for (int field = 0; field < result.CellFieldCount(); ++field) {
                const int at = shape.HeaderColumns + column * fields + field;
                const TCrossCellField& cellField = layout.Fields.CellFields[field];
                // When one field is both summed and averaged, the captions are just the aggregate
                // names. A lone cell field keeps its name in the caption.
                const QString caption = oneField && fields > 1 ? CrossAggregateName(cellField.Aggregate)
                                                               : CrossCellFieldCaption(cellField);
                const TCrossCellLook& look = result.IsTotalColumn(column) ? layout.Total : layout.Header;
                Put(grid, shape, at, shape.HeaderRows - 1, at, shape.HeaderRows - 1, caption, look);
                measure(at, caption, look);
            }

    // Row headers, nested values merged down the rows they head.
    const auto rowPath = [&](int row) { return result.RowPath(row); };
    for (int level = 0; level < rowLevels; ++level)
        for (const auto& [first, last] : Runs(result.RowCount(), level, rowPath)) {
            const int top = shape.HeaderRows + first;
            const int bottom = shape.HeaderRows + last;
            if (result.IsTotalRow(first)) {
                // As with the total column, one caption spans the header columns and the deeper
                // levels leave it alone.
                if (level == 0)
                    Put(grid, shape, 0, top, shape.HeaderColumns - 1, top, layout.TotalRowCaption, layout.Total)
                        ->HAlign = layout.Header.HAlign;
                continue;
            }
            const QString text = result.RowPath(first)[level];
            Put(grid, shape, level, top, level, bottom, text, layout.Header);
            measure(level, text, layout.Header);
        }
    // Without row fields the result has one line with an empty path; it gets a blank header cell,
    // as the loop above does not run.
    if (rowLevels == 0 && result.RowCount() > 0 && result.IsTotalRow(0) == false)
        Put(grid, shape, 0, shape.HeaderRows, 0, shape.HeaderRows, QString(), layout.Header);

    // The values.
    for (int row = 0; row < result.RowCount(); ++row)
        for (int column = 0; column < result.ColumnCount(); ++column)
            for (int field = 0; field < result.CellFieldCount(); ++field) {
                const bool total = result.IsTotalRow(row) || result.IsTotalColumn(column);
                const int at = shape.HeaderColumns + column * fields + field;
                // Empty for a crossing no record reached; the cell still gets its text and look,
                // so the grid has no unstyled gaps.
                const QString text = result.Text(row, column, field);
                const TCrossCellLook& look = total ? layout.Total : layout.Value;
                Put(grid, shape, at, shape.HeaderRows + row, at, shape.HeaderRows + row, text, look);
                measure(at, text, look);
            }

    // Done last, as the corner, the headers and the values all contribute to the widths. The
    // minimum width must not exceed the maximum, which std::clamp requires.
    for (int column = 0; column < columns; ++column)
        grid.Columns().SetSize(column, std::clamp(widths[column], layout.MinColumnWidth, layout.MaxColumnWidth));
    return shape;
}

// Builds a result from every combination of two made-up values per header field. Two row fields
// and one column field give 8 records and a grid of 4 by 2 crossings; as each value is 1, a sum
// shows 1 in a crossing and 8 in the grand total.
CrossTabResult CrossTabSampleResult(const TCrossTabFields& fields, const TCrossTotals& totals)
{
    CrossTabAggregator aggregator(fields);
    std::vector<QString> rows(fields.RowFields.size());
    std::vector<QString> columns(fields.ColumnFields.size());
    const std::vector<std::optional<QString>> values(fields.CellFields.size(), QStringLiteral("1"));
    const size_t levels = rows.size() + columns.size();
    // The records double with each field, so this caps them at 4096 and keeps the shift below
    // within range.
    if (levels > 12)
        throw Exception(QStringLiteral("Слишком много полей строк и столбцов: %1").arg(levels));
    for (int sample = 0; sample < (1 << levels); ++sample) {
        for (size_t i = 0; i < levels; ++i) {
            const TCrossHeaderField& field =
                i < rows.size() ? fields.RowFields[i] : fields.ColumnFields[i - rows.size()];
            QString& key = i < rows.size() ? rows[i] : columns[i - rows.size()];
            // Bit i of the sample number picks value 1 or 2 of field i, row fields first: with
            // three fields, sample 5 (binary 101) gives 2, 1, 2.
            key = field.FieldName + QStringLiteral(" %1").arg(((sample >> i) & 1) + 1);
        }
        aggregator.AddRecord(rows, columns, values);
    }
    return aggregator.Result(totals);
}

// Shows the layout itself: a single record whose header values are the field names in brackets, so
// each header field appears once, with totals as asked for.
TCrossTabGridShape BuildCrossTabSampleGrid(const TCrossTabLayout& layout, const TCrossTotals& totals,
                                           const TCrossTextWidth& textWidth, TRichTableViewCellManager& grid)
{
    const TCrossTabFields& fields = layout.Fields;
    const auto named = [](const std::vector<TCrossHeaderField>& headers) {
        std::vector<QString> values;
        for (const TCrossHeaderField& field : headers)
            values.push_back(u'[' + field.FieldName + u']');
        return values;
    };
    CrossTabAggregator aggregator(fields);
    // The placeholder has to be a number, because sums and averages throw on other text.
    aggregator.AddRecord(named(fields.RowFields), named(fields.ColumnFields),
                         std::vector<std::optional<QString>>(fields.CellFields.size(), QStringLiteral("0")));
    TCrossTabGridShape shape = BuildCrossTabGrid(aggregator.Result(totals), layout, textWidth, grid);
    // Replaces the texts of the value area, totals included, after the build; the column widths
    // were measured with the earlier texts and stay as they are.
    for (int row = shape.HeaderRows; row < grid.RowCount(); ++row)
        for (int column = shape.HeaderColumns; column < grid.ColumnCount(); ++column)
            qobject_cast<TRichTableViewCell*>(grid.GetCell(column, row, cfAny))->Text = QStringLiteral("\u2026");
    return shape;
}
