#pragma once
// The rows a data set read from its query, kept in memory so that a report
// can walk them as often as it likes.  Values sit in one flat array, row after
// row, so the store grows linearly with the data and nothing else.

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

class TfrxRowStore {
public:
    TfrxRowStore() = default;
    explicit TfrxRowStore(const QStringList& fieldNames);

    const QStringList& FieldNames() const { return m_fieldNames; }
    int FieldCount() const { return int(m_fieldNames.size()); }
    int RowCount() const;
    // Column of the field, compared without regard to case; -1 when absent.
    int FieldIndex(const QString& name) const;

    // Rows are built value by value: FieldCount() appends make one row.
    void Append(QVariant value);
    // The memory the values take, estimated: each QVariant and the text or
    // bytes it holds.
    qint64 ApproximateBytes() const { return m_bytes; }
    // Drops a row left incomplete and gives back spare capacity.
    void Finish();

    const QVariant& At(int row, int column) const;
    void Clear();

private:
    QStringList m_fieldNames;
    QHash<QString, int> m_index;  // lower-cased field name -> column
    std::vector<QVariant> m_values;
    qint64 m_bytes = 0;
};
