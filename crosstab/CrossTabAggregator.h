#pragma once
// Aggregates records into crossings of row and column field values.  It
// keeps one node per distinct header value and one accumulator per cell
// field and crossing, never the records, so memory follows the number of
// crossings.

#include "crosstab/CrossAccumulator.h"
#include "crosstab/CrossTabFields.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

// The finished grid of values: the header value paths of the rows and
// columns in their sort order, then the total row and total column when
// asked for.
class CrossTabResult {
public:
    int RowCount() const { return int(m_rowPaths.size()) + (m_totalRow ? 1 : 0); }
    int ColumnCount() const { return int(m_columnPaths.size()) + (m_totalColumn ? 1 : 0); }
    int CellFieldCount() const { return int(m_cellFields.size()); }
    bool IsTotalRow(int row) const { return row == int(m_rowPaths.size()); }
    bool IsTotalColumn(int column) const { return column == int(m_columnPaths.size()); }
    // The header values from the outermost field in; empty for a total.
    QStringList RowPath(int row) const { return IsTotalRow(row) ? QStringList() : m_rowPaths[row]; }
    QStringList ColumnPath(int column) const
    {
        return IsTotalColumn(column) ? QStringList() : m_columnPaths[column];
    }
    // The formatted aggregate; empty for an empty crossing.
    QString Text(int row, int column, int cellField) const;

private:
    friend class CrossTabAggregator;
    const std::vector<CrossAccumulator>* Block(int row, int column) const;

    std::vector<TCrossCellField> m_cellFields;
    std::vector<CrossValueFormat> m_formats; // each cell field's display format, read once
    std::vector<QStringList> m_rowPaths;
    std::vector<QStringList> m_columnPaths;
    bool m_totalRow = false;
    bool m_totalColumn = false;
    bool m_grandTotal = false;
    // Crossing (row << 32 | column) to its accumulators, one per cell field.
    QHash<quint64, std::vector<CrossAccumulator>> m_crossings;
    std::vector<std::vector<CrossAccumulator>> m_rowTotals;
    std::vector<std::vector<CrossAccumulator>> m_columnTotals;
    std::vector<CrossAccumulator> m_grand;
};

struct TCrossTotals {
    bool TotalRow = true;    // a row under the others with the totals of each column
    bool TotalColumn = true; // a column right of the others with the totals of each row
    bool GrandTotal = true;  // the crossing of the two holds the total of everything
};

class CrossTabAggregator {
public:
    explicit CrossTabAggregator(TCrossTabFields fields);

    // One record: its row and column header values (as printed, one per
    // field) and its cell field values, NULL as nothing.
    void AddRecord(std::span<const QString> rowKeys, std::span<const QString> columnKeys,
                   std::span<const std::optional<QString>> values);

    qsizetype CrossingCount() const { return m_blocks.size() / std::max<size_t>(1, m_fields.CellFields.size()); }
    CrossTabResult Result(const TCrossTotals& totals) const;

    // Header value order: texts that start with a number by that number
    // ("9 kg" before "10 kg", "50–100" before "100–150"), then the rest of the
    // text; dates (dd.MM.yyyy) by date; other texts by the locale, after the
    // numbers.  Negative, zero or positive.
    static int CompareKeys(const QString& a, const QString& b);

private:
    // The distinct header value paths of one side as a tree; node 0 is the
    // root and nodes are numbered as their values first came.
    struct Axis {
        struct Node {
            int Parent;
            QString Key;
        };
        std::vector<Node> Nodes{Node{-1, QString()}};
        QHash<std::pair<int, QString>, int> Index;
        int Leaf(std::span<const QString> keys);
        // Leaf nodes in the sort order of each level, with their paths.
        std::vector<int> OrderedLeaves(const std::vector<TCrossHeaderField>& fields, int levels) const;
        QStringList Path(int node) const;
    };

    TCrossTabFields m_fields;
    Axis m_rows;
    Axis m_columns;
    QHash<quint64, qsizetype> m_crossings; // crossing to its first accumulator
    std::vector<CrossAccumulator> m_blocks;
};
