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
    const qsizetype before = m_memory.size();
    try {
        values->Pack(m_memory);
        m_ends.push_back(m_fileSize + m_memory.size());
    } catch (...) {
        m_memory.resize(before); // out of memory: no half record
        throw;
    }
    if (!m_inMemory && m_memory.size() >= kWriteChunk)
        WritePending();
    const int record = int(m_ends.size()) - 1;
    Keep(record, std::move(values));
    return record;
}

void TCellValuesSpill::WritePending()
{
    // Whole records go to the file, a chunk at a time: one write for many
    // sets rather than one for each.
    if ((m_file.pos() == m_fileSize || m_file.seek(m_fileSize)) && m_file.write(m_memory) == m_memory.size() &&
        m_file.flush()) {
        m_fileSize += m_memory.size();
        m_memory.resize(0);
        return;
    }
    // What did not fit stays in memory, with everything after it.
    m_inMemory = true;
    m_file.resize(m_fileSize);
}

QByteArrayView TCellValuesSpill::Read(int record)
{
    const qint64 start = record > 0 ? m_ends[std::size_t(record) - 1] : 0;
    const qint64 size = m_ends[std::size_t(record)] - start;
    // A record is written whole: it lies in the file or in memory.
    if (start >= m_fileSize)
        return QByteArrayView(m_memory).sliced(start - m_fileSize, size);
    // Sets are mostly read in the order they were packed: one read brings
    // the next ones along.  Written bytes never change, so what was read
    // stays good.
    if (start < m_readStart || start + size > m_readStart + m_read.size()) {
        m_read.clear();
        m_readStart = start;
        const qint64 length = std::min(std::max(size, kReadAhead), m_fileSize - start);
        if (m_file.seek(start))
            m_read = m_file.read(length);
        if (m_read.size() < size) {
            m_read.clear();
            throw Exception(QStringLiteral("Cannot read the table's captured values back from %1: %2")
                                .arg(m_file.fileName(), m_file.errorString()));
        }
    }
    return QByteArrayView(m_read).sliced(start - m_readStart, size);
}

std::shared_ptr<TCellValues> TCellValuesSpill::Unpacked(int record)
{
    if (record < 0 || record >= RecordCount())
        throw Exception(QStringLiteral("No captured value set %1 of %2").arg(record).arg(RecordCount()));
    if (const auto held = m_heldIndex.constFind(record); held != m_heldIndex.constEnd())
        return std::make_shared<TCellValues>(*m_held[std::size_t(*held)].values);
    auto values = std::make_shared<TCellValues>();
    if (!values->Unpack(Read(record)))
        throw Exception(QStringLiteral("The captured value set %1 in %2 is damaged").arg(record).arg(m_file.fileName()));
    return values;
}

const TCellValues& TCellValuesSpill::Decoded(int record)
{
    if (const auto held = m_heldIndex.constFind(record); held != m_heldIndex.constEnd())
        return *m_held[std::size_t(*held)].values;
    std::shared_ptr<TCellValues> values = Unpacked(record);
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
