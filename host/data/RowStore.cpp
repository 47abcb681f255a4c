/*
 * Keeps the rows of a query in one flat array and moves them to a temporary file in blocks of 256
 * rows once their estimated size passes the limit. Append counts values and considers spilling
 * only when a row is complete, so the file holds whole blocks and the array always continues where
 * the file ends. At depends on that to turn a row and column into a place in either, reading file
 * rows through a cache of one block.
 */
#include "host/data/RowStore.h"
#include "host/base/Errors.h"
#include <QDataStream>
#include <QDir>

TfrxRowStore::TfrxRowStore(const QStringList& fieldNames, qint64 memoryBytes)
    : m_fieldNames(fieldNames), m_memoryBytes(memoryBytes)
{
    // Backwards, so that of two fields with one name (a join) the first wins.
    for (int i = int(m_fieldNames.size()) - 1; i >= 0; --i)
        m_index.insert(m_fieldNames[i].toLower(), i);
}

TfrxRowStore::TfrxRowStore(TfrxRowStore&&) noexcept = default;
TfrxRowStore& TfrxRowStore::operator=(TfrxRowStore&&) noexcept = default;
TfrxRowStore::~TfrxRowStore() = default;

void TfrxRowStore::Append(QVariant value)
{
    // The text or bytes of a value sit in a block of their own, with a
    // header and the allocator's overhead.
    constexpr qint64 kBlockOverhead = 32;
    // A string of 10 characters adds 20 + 32 = 52 bytes to the QVariant itself. Other types count
    // as the bare QVariant.
    qint64 bytes = sizeof(QVariant);
    if (value.typeId() == QMetaType::QString)
        bytes += qint64(value.toString().size()) * qint64(sizeof(QChar)) + kBlockOverhead;
    else if (value.typeId() == QMetaType::QByteArray)
        bytes += value.toByteArray().size() + kBlockOverhead;
    m_bytes += bytes;
    m_values.push_back(std::move(value));
    ++m_count;
    // The test for no fields comes first, as it guards the division by FieldCount().
    if (m_fieldNames.isEmpty() || m_count % FieldCount() != 0)
        return;
    // A row is complete.
    if (!m_file && m_bytes > m_memoryBytes)
        Spill();
    else if (m_file && m_values.size() == size_t(kRowsPerBlock) * size_t(FieldCount()))
        Spill();
}

void TfrxRowStore::Spill()
{
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tabella-rows-XXXXXX"));
        if (!m_file->open())
            throw Exception(QStringLiteral("the query's rows need more memory than is set aside and cannot be kept "
                                           "in a temporary file: %1")
                                .arg(m_file->errorString()));
    }
    // Whole blocks: the rows held in memory so far may make several.
    const size_t perBlock = size_t(kRowsPerBlock) * size_t(FieldCount());
    // Rounded down to full blocks: 600 rows give two blocks and leave 88 rows in memory. It can be
    // 0 on the first spill, which then only opens the file.
    const size_t whole = m_values.size() / perBlock * perBlock;
    QDataStream out(m_file.get());
    for (size_t i = 0; i < whole; ++i) {
        if (i % perBlock == 0)
            m_blockStarts.push_back(m_file->pos());
        out << m_values[i];
    }
    // Flushing forces buffered data out, so a full disk can be noticed before the values are
    // erased from memory.
    if (out.status() != QDataStream::Ok || !m_file->flush())
        throw Exception(QStringLiteral("cannot keep the query's rows in the temporary file %1: %2")
                            .arg(m_file->fileName(), m_file->errorString()));
    m_values.erase(m_values.begin(), m_values.begin() + qsizetype(whole));
    m_cachedBlock = -1;
}

int TfrxRowStore::RowCount() const
{
    return m_fieldNames.isEmpty() ? 0 : int(m_count / FieldCount());
}

int TfrxRowStore::FieldIndex(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

void TfrxRowStore::Finish()
{
    if (m_fieldNames.isEmpty())
        return;
    // With 3 fields and 8 values, 2 rows are whole and 2 values are dropped. These are still in
    // memory, since an incomplete row is never spilled.
    const qint64 whole = qint64(RowCount()) * FieldCount();
    const size_t dropped = size_t(m_count - whole);
    m_values.resize(m_values.size() - dropped);
    m_count = whole;
    m_values.shrink_to_fit();
}

void TfrxRowStore::LoadBlock(int block) const
{
    if (block == m_cachedBlock)
        return;
    const size_t perBlock = size_t(kRowsPerBlock) * size_t(FieldCount());
    m_cache.assign(perBlock, QVariant());
    if (!m_file->seek(m_blockStarts[size_t(block)]))
        throw Exception(QStringLiteral("cannot read the query's rows back from %1").arg(m_file->fileName()));
    QDataStream in(m_file.get());
    for (QVariant& value : m_cache)
        in >> value;
    if (in.status() != QDataStream::Ok)
        throw Exception(QStringLiteral("cannot read the query's rows back from %1").arg(m_file->fileName()));
    m_cachedBlock = block;
    // Writing goes on at the end of the file.
    m_file->seek(m_file->size());
}

QVariant TfrxRowStore::At(int row, int column) const
{
    const qint64 index = qint64(row) * FieldCount() + column;
    if (row < 0 || row >= RowCount() || column < 0 || column >= FieldCount())
        throw Exception(QStringLiteral("row %1, column %2 is outside the rows read").arg(row).arg(column));
    // With 4 fields and two blocks in the file, 2048 values are there. Row 600, column 1 has index
    // 2401 and is m_values[353]; row 300, column 2 has index 1202 and is value 178 of block 1.
    const qint64 inFile = qint64(m_blockStarts.size()) * kRowsPerBlock * FieldCount();
    if (index >= inFile)
        return m_values[size_t(index - inFile)];
    const int block = int(index / (qint64(kRowsPerBlock) * FieldCount()));
    LoadBlock(block);
    return m_cache[size_t(index % (qint64(kRowsPerBlock) * FieldCount()))];
}

// Field names and memory limit go as well, so the store must be assigned anew before it can take
// rows again.
void TfrxRowStore::Clear()
{
    *this = TfrxRowStore();
}
