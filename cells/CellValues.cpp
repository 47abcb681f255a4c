#include "cells/CellValues.h"
#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include <algorithm>

namespace {
bool KeyLess(const TCellValues::KeyEntry& entry, const QString& key)
{
    return QString::compare(entry.key, key, Qt::CaseSensitive) < 0;
}
} // namespace

QString TCellValues::ValueKey(int column, int row)
{
    return QStringLiteral("%1 %2").arg(column).arg(row);
}

int TCellValues::Find(const QString& key) const
{
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key, KeyLess);
    return it != m_keys.end() && it->key == key ? int(it - m_keys.begin()) : -1;
}

void TCellValues::AddValue(int column, int row, const QString& text)
{
    const QString key = ValueKey(column, row);
    const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key, KeyLess);
    if (it != m_keys.end() && it->key == key)
        throw EListError(QStringLiteral("String list does not allow duplicates (\"%1\")").arg(key));
    m_keys.insert(it, KeyEntry{key, int(m_texts.size())});
    m_texts.append(text);
    m_data.push_back(0);
}

QString TCellValues::GetText(int column, int row) const
{
    const int rank = Find(ValueKey(column, row));
    return rank >= 0 ? m_texts[m_keys[std::size_t(rank)].entry] : QString();
}

void TCellValues::SetText(int column, int row, const QString& text)
{
    const int rank = Find(ValueKey(column, row));
    if (rank >= 0)
        m_texts[m_keys[std::size_t(rank)].entry] = text;
    else
        AddValue(column, row, text);
}

qint32 TCellValues::GetData(int column, int row) const
{
    const int rank = Find(ValueKey(column, row));
    return rank >= 0 ? m_data[std::size_t(rank)] : 0;
}

void TCellValues::SetData(int column, int row, qint32 value)
{
    const int rank = Find(ValueKey(column, row));
    if (rank < 0)
        throw EListError(QStringLiteral("No cell value at %1").arg(ValueKey(column, row)));
    m_data[std::size_t(rank)] = value;
}

void TCellValues::WriteValues(TWriter& writer) const
{
    writer.WriteListBegin();
    for (const QString& text : m_texts)
        writer.WriteString(text);
    writer.WriteListEnd();
    writer.WriteListBegin();
    for (qint32 mark : m_data)
        writer.WriteInteger(mark);
    writer.WriteListEnd();
    writer.WriteListBegin();
    for (const KeyEntry& entry : m_keys) {
        writer.WriteString(entry.key);
        writer.WriteInteger(entry.entry);
    }
    writer.WriteListEnd();
}

void TCellValues::ReadValues(TReader& reader)
{
    const qsizetype start = reader.Position();
    QStringList texts;
    reader.ReadListBegin();
    while (!reader.EndOfList())
        texts.append(reader.ReadString());
    reader.ReadListEnd();

    std::vector<qint32> data;
    reader.ReadListBegin();
    while (!reader.EndOfList())
        data.push_back(reader.ReadInteger());
    reader.ReadListEnd();

    // A stored set must be one the writer could have made: every key once,
    // every entry number addressing a text, as many marks as texts; anything
    // else would make later look-ups read outside the lists.
    std::vector<KeyEntry> keys;
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        const qsizetype offset = reader.Position();
        KeyEntry entry{reader.ReadString(), 0};
        entry.entry = reader.ReadInteger();
        if (entry.entry < 0 || entry.entry >= texts.size())
            reader.RaiseAt(offset, QStringLiteral("cell value key \"%1\" refers to text %2 of %3")
                                       .arg(entry.key).arg(entry.entry).arg(texts.size()));
        const auto it = std::lower_bound(keys.begin(), keys.end(), entry.key, KeyLess);
        if (it != keys.end() && it->key == entry.key)
            reader.RaiseAt(offset, QStringLiteral("cell value key \"%1\" is stored twice").arg(entry.key));
        keys.insert(it, std::move(entry));
    }
    reader.ReadListEnd();
    if (keys.size() != std::size_t(texts.size()) || data.size() != std::size_t(texts.size()))
        reader.RaiseAt(start, QStringLiteral("a cell value set holds %1 texts, %2 marks and %3 keys")
                                  .arg(texts.size()).arg(data.size()).arg(keys.size()));
    m_texts = std::move(texts);
    m_data = std::move(data);
    m_keys = std::move(keys);
}

bool TCellValues::operator==(const TCellValues& other) const
{
    return m_keys == other.m_keys && m_texts == other.m_texts && m_data == other.m_data;
}

namespace {
// The sets read last, so the next part of the same table can share them.
std::weak_ptr<std::vector<std::shared_ptr<TCellValues>>>& LastReadSets()
{
    static std::weak_ptr<std::vector<std::shared_ptr<TCellValues>>> last;
    return last;
}

bool SameSets(const std::vector<std::shared_ptr<TCellValues>>& a, const std::vector<std::shared_ptr<TCellValues>>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return *x == *y; });
}
} // namespace

TCellValues* TCellValuesList::AddValues()
{
    auto values = std::make_shared<TCellValues>();
    if (!m_base)
        m_base = std::make_shared<Sets>();
    // A base shared with other lists must not change under them.
    Sets& target = m_base.use_count() == 1 && m_tail.empty() ? *m_base : m_tail;
    target.push_back(std::move(values));
    return target.back().get();
}

const std::shared_ptr<TCellValues>& TCellValuesList::Slot(int index) const
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    const int base = BaseCount();
    return index < base ? (*m_base)[std::size_t(index)] : m_tail[std::size_t(index - base)];
}

const TCellValues* TCellValuesList::Items(int index) const
{
    return Slot(index).get();
}

TCellValues* TCellValuesList::Edit(int index)
{
    Slot(index); // range check
    const int base = BaseCount();
    if (index < base && m_base.use_count() > 1)
        m_base = std::make_shared<Sets>(*m_base); // the pointers, not the sets
    std::shared_ptr<TCellValues>& slot =
        index < base ? (*m_base)[std::size_t(index)] : m_tail[std::size_t(index - base)];
    if (slot.use_count() > 1)
        slot = std::make_shared<TCellValues>(*slot);
    return slot.get();
}

void TCellValuesList::Clear()
{
    m_base.reset();
    m_tail.clear();
}

void TCellValuesList::ShareWith(TCellValuesList& target) const
{
    if (&target == this)
        return;
    target.m_base = m_base;
    target.m_tail = m_tail;
}

bool TCellValuesList::SharesItem(const TCellValuesList& other, int index) const
{
    return index >= 0 && index < Count() && index < other.Count() && Slot(index) == other.Slot(index);
}

void TCellValuesList::WriteCellValues(TWriter& writer) const
{
    writer.WriteInteger(Count());
    for (int i = 0; i < Count(); ++i)
        Items(i)->WriteValues(writer);
}

void TCellValuesList::ReadCellValues(TReader& reader)
{
    Clear();
    const qsizetype offset = reader.Position();
    const qint32 count = reader.ReadInteger();
    // Each set takes at least six bytes (three empty lists).
    if (count < 0 || count > reader.Remaining() / 6)
        reader.RaiseAt(offset, QStringLiteral("%1 cell value sets cannot follow here").arg(count));
    auto sets = std::make_shared<Sets>();
    sets->reserve(std::size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        auto values = std::make_shared<TCellValues>();
        values->ReadValues(reader);
        sets->push_back(std::move(values));
    }
    std::shared_ptr<Sets> last = LastReadSets().lock();
    if (last && !last->empty() && SameSets(*last, *sets)) {
        m_base = std::move(last);
        return;
    }
    LastReadSets() = sets;
    m_base = std::move(sets);
}
