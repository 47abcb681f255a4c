#include "cells/CellValuesSpill.h"
#include "cells/CellValues.h"
#include "host/base/Errors.h"
#include <QDir>
#include <algorithm>

TCellValuesSpill::TCellValuesSpill()
{
    m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/tabella-values-XXXXXX"));
    m_inMemory = !m_file.open();
}

TCellValuesSpill::~TCellValuesSpill() = default;

int TCellValuesSpill::Append(std::shared_ptr<const TCellValues> values)
{
    QByteArray bytes;
    values->Pack(bytes);
    const qint64 start = m_fileSize + m_memory.size();
    bool written = false;
    if (!m_inMemory) {
        written = m_file.seek(m_fileSize) && m_file.write(bytes) == bytes.size();
        if (written) {
            m_fileSize += bytes.size();
        } else {
            // What did not fit stays in memory, with everything after it.
            m_inMemory = true;
            m_file.resize(m_fileSize);
        }
    }
    if (!written)
        m_memory.append(bytes);
    m_ends.push_back(start + bytes.size());
    const int record = int(m_ends.size()) - 1;
    Keep(record, std::move(values));
    return record;
}

QByteArrayView TCellValuesSpill::Read(int record)
{
    const qint64 start = record > 0 ? m_ends[std::size_t(record) - 1] : 0;
    const qint64 size = m_ends[std::size_t(record)] - start;
    if (start >= m_fileSize)
        return QByteArrayView(m_memory).sliced(start - m_fileSize, size);
    // Sets are mostly read in the order they were packed: one read brings
    // the next ones along.  Written bytes never change, so what was read
    // stays good.
    if (start < m_readStart || start + size > m_readStart + m_read.size()) {
        m_read.clear();
        m_readStart = start;
        const qint64 length = std::min(std::max(size, kReadAhead), m_fileSize - start);
        // Writes go through Qt's buffer; reading from the file needs them there.
        if (m_file.flush() && m_file.seek(start))
            m_read = m_file.read(length);
        if (m_read.size() < size) {
            m_read.clear();
            throw Exception(QStringLiteral("Cannot read the table's captured values back from %1: %2")
                                .arg(m_file.fileName(), m_file.errorString()));
        }
    }
    return QByteArrayView(m_read).sliced(start - m_readStart, size);
}

const TCellValues& TCellValuesSpill::Decoded(int record)
{
    if (record < 0 || record >= RecordCount())
        throw Exception(QStringLiteral("No captured value set %1 of %2").arg(record).arg(RecordCount()));
    if (const auto held = m_heldIndex.constFind(record); held != m_heldIndex.constEnd())
        return *m_held[std::size_t(*held)].values;
    auto values = std::make_shared<TCellValues>();
    if (!values->Unpack(Read(record)))
        throw Exception(QStringLiteral("The captured value set %1 in %2 is damaged").arg(record).arg(m_file.fileName()));
    const TCellValues& decoded = *values;
    Keep(record, std::move(values));
    return decoded;
}

void TCellValuesSpill::Keep(int record, std::shared_ptr<const TCellValues> values)
{
    Held& slot = m_held[std::size_t(m_nextHeld)];
    if (slot.record >= 0)
        m_heldIndex.remove(slot.record);
    slot.record = record;
    slot.values = std::move(values);
    m_heldIndex.insert(record, m_nextHeld);
    m_nextHeld = (m_nextHeld + 1) % kCachedSets;
}
