/*
 * Collects records into a tree of header values per side and a block of accumulators per crossing,
 * then turns these into a sorted grid of values. AddRecord finds or adds the leaf nodes of both
 * sides and feeds the block where they cross. Result orders the leaves, translates node numbers
 * into row and column places, and builds the totals by merging the blocks. CrossTabResult then
 * answers by place, choosing between a crossing and the row, column or grand totals.
 */
#include "crosstab/CrossTabAggregator.h"

#include "crosstab/CrossDecimal.h"
#include "host/base/Errors.h"

#include <QDate>
#include <algorithm>
#include <functional>

namespace {

// Row in the high half, column in the low half. The aggregator packs leaf node numbers this way
// and the result packs places in the sorted grid, so keys of the two must not be mixed.
quint64 CrossingKey(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

std::optional<QDate> AsDate(const QString& text)
{
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.')
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// The number a text starts with ("50" of "50–100"), and where it ends.
std::optional<std::pair<CrossDecimal, qsizetype>> LeadingNumber(const QString& text)
{
    qsizetype end = 0;
    if (end < text.size() && text[end] == u'-')
        ++end;
    // Takes in every digit and point and leaves the verdict to Parse. A date such as "01.02.2024"
    // has two points and so yields no number, which lets CompareKeys go on to treat it as a date.
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.'))
        ++end;
    const auto number = CrossDecimal::Parse(QStringView(text).left(end));
    if (!number)
        return std::nullopt;
    return std::make_pair(*number, end);
}

} // namespace

int CrossTabAggregator::CompareKeys(const QString& a, const QString& b)
{
    const auto x = LeadingNumber(a);
    const auto y = LeadingNumber(b);
    if (x && y) {
        if (const int order = x->first.Compare(y->first))
            return order;
        // With equal numbers the remaining texts decide: "10 kg" and "10 m" are ordered by " kg"
        // and " m".
        return QString::localeAwareCompare(QStringView(a).mid(x->second), QStringView(b).mid(y->second));
    }
    if (x || y)
        return x ? -1 : 1;
    const auto d = AsDate(a);
    const auto e = AsDate(b);
    if (d && e)
        return *d < *e ? -1 : (*e < *d ? 1 : 0);
    return QString::localeAwareCompare(a, b);
}

// Walks down from the root by one key per level, adding the nodes that do not exist yet. Without
// keys it returns the root, node 0, so a side without fields has a single leaf.
int CrossTabAggregator::Axis::Leaf(std::span<const QString> keys)
{
    int node = 0;
    for (const QString& key : keys) {
        // The parent is part of the lookup, so the same text under two different outer values gets
        // two nodes.
        const std::pair<int, QString> at(node, key);
        const auto it = Index.constFind(at);
        if (it != Index.cend()) {
            node = it.value();
            continue;
        }
        // The new number is the size before the push, so a parent has a lower number than its
        // children.
        const int added = int(Nodes.size());
        Nodes.push_back(Node{node, key});
        Index.insert(at, added);
        node = added;
    }
    return node;
}

QStringList CrossTabAggregator::Axis::Path(int node) const
{
    QStringList path;
    // Stops before the root, whose empty key is not a header value; prepending puts the outermost
    // value first.
    for (; node > 0; node = Nodes[node].Parent)
        path.prepend(Nodes[node].Key);
    return path;
}

std::vector<int> CrossTabAggregator::Axis::OrderedLeaves(const std::vector<TCrossHeaderField>& fields,
                                                         int levels) const
{
    std::vector<std::vector<int>> children(Nodes.size());
    for (int node = 1; node < int(Nodes.size()); ++node)
        children[Nodes[node].Parent].push_back(node); // in the order the values came
    std::vector<int> leaves;
    const std::function<void(int, int)> walk = [&](int node, int level) {
        // With no levels the root itself is the one leaf, even before a record has come. With
        // levels and no records there are no leaves.
        if (level == levels) {
            leaves.push_back(node);
            return;
        }
        std::vector<int>& list = children[node];
        const TCrossSortOrder sort = fields[level].Sort;
        if (sort != soAsData)
            std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
                const int order = CompareKeys(Nodes[a].Key, Nodes[b].Key);
                // Descending order flips the test and does not reverse the list, so keys that
                // compare equal, such as "1" and "1.0", stay in the order they arrived.
                return sort == soAscending ? order < 0 : order > 0;
            });
        for (const int child : list)
            walk(child, level + 1);
    };
    walk(0, 0);
    return leaves;
}

CrossTabAggregator::CrossTabAggregator(TCrossTabFields fields) : m_fields(std::move(fields)) {}

void CrossTabAggregator::AddRecord(std::span<const QString> rowKeys, std::span<const QString> columnKeys,
                                   std::span<const std::optional<QString>> values)
{
    // Checked before anything is stored. Equal key counts give the leaves of a side the same
    // depth, which OrderedLeaves relies on.
    if (rowKeys.size() != m_fields.RowFields.size() || columnKeys.size() != m_fields.ColumnFields.size()
        || values.size() != m_fields.CellFields.size())
        throw Exception(QStringLiteral("Число значений записи не совпадает с числом полей кросс-таблицы"));
    const int row = m_rows.Leaf(rowKeys);
    const int column = m_columns.Leaf(columnKeys);
    const quint64 crossing = CrossingKey(row, column);
    auto it = m_crossings.constFind(crossing);
    if (it == m_crossings.cend()) {
        it = m_crossings.insert(crossing, qsizetype(m_blocks.size()));
        m_blocks.resize(m_blocks.size() + values.size());
    }
    // Taken only after the resize, which may move the accumulators; for the same reason
    // m_crossings holds an index and not a pointer.
    CrossAccumulator* block = m_blocks.data() + it.value();
    for (size_t field = 0; field < values.size(); ++field)
        if (values[field])
            block[field].Add(m_fields.CellFields[field].Aggregate, *values[field], m_fields.CellFields[field].FieldName);
    // A crossing whose values are all NULL still exists: a count shows 0.
}

// Leaves the aggregator unchanged, so it can be called again with other totals or after more
// records.
CrossTabResult CrossTabAggregator::Result(const TCrossTotals& totals) const
{
    CrossTabResult result;
    result.m_cellFields = m_fields.CellFields;
    for (const TCrossCellField& field : m_fields.CellFields)
        result.m_formats.emplace_back(field.DisplayFormat);
    // Without fields on a side its one line is its total already.
    result.m_totalRow = totals.TotalRow && !m_fields.RowFields.empty();
    result.m_totalColumn = totals.TotalColumn && !m_fields.ColumnFields.empty();
    result.m_grandTotal = totals.GrandTotal;
    const size_t fieldCount = m_fields.CellFields.size();
    const std::vector<int> rows = m_rows.OrderedLeaves(m_fields.RowFields, int(m_fields.RowFields.size()));
    const std::vector<int> columns =
        m_columns.OrderedLeaves(m_fields.ColumnFields, int(m_fields.ColumnFields.size()));
    // Leaf node to its place in the result.
    QHash<int, int> rowAt;
    QHash<int, int> columnAt;
    for (int i = 0; i < int(rows.size()); ++i) {
        rowAt.insert(rows[i], i);
        result.m_rowPaths.push_back(m_rows.Path(rows[i]));
    }
    for (int i = 0; i < int(columns.size()); ++i) {
        columnAt.insert(columns[i], i);
        result.m_columnPaths.push_back(m_columns.Path(columns[i]));
    }
    result.m_rowTotals.assign(rows.size(), std::vector<CrossAccumulator>(fieldCount));
    result.m_columnTotals.assign(columns.size(), std::vector<CrossAccumulator>(fieldCount));
    result.m_grand.assign(fieldCount, CrossAccumulator());
    result.m_crossings.reserve(m_crossings.size());
    for (auto it = m_crossings.cbegin(); it != m_crossings.cend(); ++it) {
        // Both lookups succeed, because the leaves of a stored crossing come from full-length key
        // lists and are therefore among the ordered leaves.
        const int row = rowAt.value(int(it.key() >> 32));
        const int column = columnAt.value(int(it.key() & 0xffffffffu));
        std::vector<CrossAccumulator> block(m_blocks.begin() + it.value(),
                                            m_blocks.begin() + it.value() + qsizetype(fieldCount));
        for (size_t field = 0; field < fieldCount; ++field) {
            const TCrossAggregate aggregate = m_fields.CellFields[field].Aggregate;
            // Merging adds sums and counts, so a total average weighs each value equally:
            // crossings holding 10 and 20, 30 give 60 / 3 = 20, not the 17.5 that averaging 10 and
            // 25 would.
            result.m_rowTotals[row][field].Merge(aggregate, block[field]);
            result.m_columnTotals[column][field].Merge(aggregate, block[field]);
            result.m_grand[field].Merge(aggregate, block[field]);
        }
        // The block is moved away here, so the merges above have to come first.
        result.m_crossings.insert(CrossingKey(row, column), std::move(block));
    }
    return result;
}

const std::vector<CrossAccumulator>* CrossTabResult::Block(int row, int column) const
{
    // IsTotalRow only compares the index with the number of paths; the flag tells whether such a
    // row was asked for.
    const bool totalRow = m_totalRow && IsTotalRow(row);
    const bool totalColumn = m_totalColumn && IsTotalColumn(column);
    // A total row implies row fields, so no row paths means no records: the corner then stays
    // blank, even for a count.
    if (totalRow && totalColumn)
        return m_grandTotal && !m_rowPaths.empty() ? &m_grand : nullptr;
    // The total row runs across the columns, so its cell in a column is that column's total; the
    // total column mirrors this.
    if (totalRow)
        return &m_columnTotals[column];
    if (totalColumn)
        return &m_rowTotals[row];
    const auto it = m_crossings.constFind(CrossingKey(row, column));
    return it == m_crossings.cend() ? nullptr : &it.value();
}

QString CrossTabResult::Text(int row, int column, int cellField) const
{
    // Block indexes its vectors unchecked, so the range must be verified before calling it.
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount() || cellField < 0
        || cellField >= CellFieldCount())
        throw Exception(QStringLiteral("Неверные индексы ячейки (%1, %2)").arg(column).arg(row));
    const std::vector<CrossAccumulator>* block = Block(row, column);
    if (!block)
        return {};
    return (*block)[cellField].Text(m_cellFields[cellField].Aggregate, m_formats[cellField]);
}
