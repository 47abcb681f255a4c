#include "host/data/RowStore.h"

TfrxRowStore::TfrxRowStore(const QStringList& fieldNames) : m_fieldNames(fieldNames)
{
    // Backwards, so that of two fields with one name (a join) the first wins.
    for (int i = int(m_fieldNames.size()) - 1; i >= 0; --i)
        m_index.insert(m_fieldNames[i].toLower(), i);
}

void TfrxRowStore::Append(QVariant value)
{
    qint64 bytes = sizeof(QVariant);
    if (value.typeId() == QMetaType::QString)
        bytes += qint64(value.toString().size()) * qint64(sizeof(QChar));
    else if (value.typeId() == QMetaType::QByteArray)
        bytes += value.toByteArray().size();
    m_bytes += bytes;
    m_values.push_back(std::move(value));
}

int TfrxRowStore::RowCount() const
{
    return m_fieldNames.isEmpty() ? 0 : int(m_values.size() / size_t(m_fieldNames.size()));
}

int TfrxRowStore::FieldIndex(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

void TfrxRowStore::Finish()
{
    m_values.resize(size_t(RowCount()) * size_t(FieldCount()));
    m_values.shrink_to_fit();
}

const QVariant& TfrxRowStore::At(int row, int column) const
{
    return m_values.at(size_t(row) * size_t(FieldCount()) + size_t(column));
}

void TfrxRowStore::Clear()
{
    m_fieldNames.clear();
    m_index.clear();
    m_values.clear();
    m_values.shrink_to_fit();
    m_bytes = 0;
}
