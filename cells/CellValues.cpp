#include "cells/CellValues.h"
#include "cells/CellValuesSpill.h"
#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

namespace {
// A key's text ("%d %d" of column and row) made without a heap allocation.
class KeyText {
public:
    KeyText(int column, int row)
    {
        char* end = std::to_chars(m_text.data(), m_text.data() + kNumber, column).ptr;
        *end++ = ' ';
        end = std::to_chars(end, end + kNumber, row).ptr;
        m_length = quint8(end - m_text.data());
    }
    std::string_view View() const { return {m_text.data(), m_length}; }

private:
    static constexpr int kNumber = 11; // "-2147483648"
    std::array<char, 2 * kNumber + 1> m_text;
    quint8 m_length;
};

// Inserts Key with Value unless it is present, with one look-up.
bool TryInsert(QHash<quint64, int>& hash, quint64 key, int value)
{
    const qsizetype before = hash.size();
    int& slot = hash[key];
    if (hash.size() == before)
        return false;
    slot = value;
    return true;
}

// A number whose order is the character order of the number's "%d" text.
// Key texts compare column text first: when one column's text is the start
// of the other's, the space after it sorts before the other's next digit,
// so the shorter comes first, as it does between the texts alone; equal
// column texts leave it to the rows' texts.  So (TextOrder(column),
// TextOrder(row)) sorts like the key texts.
quint64 TextOrder(int number)
{
    // '-' sorts before every digit; a minus sign is only ever the first
    // character, so negative numbers come first and compare by their digits.
    const bool negative = number < 0;
    quint64 magnitude = negative ? quint64(-qint64(number)) : quint64(number);
    int digits = 1;
    for (quint64 rest = magnitude / 10; rest > 0; rest /= 10)
        ++digits;
    // Padding the digits to ten on the right makes every digit count from
    // the left; of two texts that agree that far, the shorter sorts first.
    for (int i = digits; i < 10; ++i)
        magnitude *= 10;
    return quint64(negative ? 0 : 1) << 40 | magnitude << 4 | quint64(digits);
}

int Column(quint64 position) { return qint32(quint32(position >> 32)); }
int Row(quint64 position) { return qint32(quint32(position)); }

// One number of a key as "%d" writes it: an optional minus, no leading zero,
// no "-0", within the range of int.
bool ParseNumber(QStringView text, int& value)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 10 || (digits[0] == u'0' && (digits.size() > 1 || negative)))
        return false;
    qint64 number = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c.unicode() - u'0');
    }
    number = negative ? -number : number;
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    value = int(number);
    return true;
}

// The column and row of a key exactly as ValueKey writes it.
bool ParseKey(QStringView key, int& column, int& row)
{
    const qsizetype space = key.indexOf(u' ');
    return space > 0 && ParseNumber(key.first(space), column) && ParseNumber(key.sliced(space + 1), row);
}
} // namespace

QString TCellValues::ValueKey(int column, int row)
{
    const std::string_view text = KeyText(column, row).View();
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

quint64 TCellValues::Position(int column, int row)
{
    return quint64(quint32(column)) << 32 | quint32(row);
}

int TCellValues::Find(int column, int row) const
{
    const quint64 position = Position(column, row);
    if (m_entries.isEmpty()) {
        const auto found = std::find(m_positions.begin(), m_positions.end(), position);
        return found == m_positions.end() ? -1 : int(found - m_positions.begin());
    }
    return m_entries.value(position, -1);
}

bool TCellValues::IndexPosition(quint64 position, int entry)
{
    if (std::size_t(entry) < kScannedEntries)
        return true;
    if (m_entries.isEmpty())
        for (std::size_t i = 0; i < m_positions.size(); ++i)
            m_entries.insert(m_positions[i], int(i));
    return TryInsert(m_entries, position, entry);
}

const std::vector<int>& TCellValues::Ranked() const
{
    if (m_ranked.size() == m_positions.size())
        return m_ranked;
    struct Item {
        std::pair<quint64, quint64> order;
        int entry;
    };
    std::vector<Item> items;
    items.reserve(m_positions.size());
    for (std::size_t entry = 0; entry < m_positions.size(); ++entry) {
        const quint64 position = m_positions[entry];
        items.push_back({{TextOrder(Column(position)), TextOrder(Row(position))}, int(entry)});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    m_ranked.clear();
    m_ranked.reserve(items.size());
    for (const Item& item : items)
        m_ranked.push_back(item.entry);
    return m_ranked;
}

void TCellValues::AddValue(int column, int row, const QString& text)
{
    const int entry = Count();
    const quint64 position = Position(column, row);
    if (Find(column, row) >= 0)
        throw EListError(QStringLiteral("String list does not allow duplicates (\"%1\")").arg(ValueKey(column, row)));
    try {
        IndexPosition(position, entry); // new: Find found no entry
        m_texts.append(text);
        m_marks.push_back(0);
        m_positions.push_back(position);
    } catch (...) {
        // Out of memory: the set stays as it was.
        if (std::size_t(entry) > kScannedEntries)
            m_entries.remove(position);
        else
            m_entries.clear();
        m_texts.resize(entry);
        m_marks.resize(std::size_t(entry));
        throw;
    }
    m_ranked.clear();
}

QString TCellValues::GetText(int column, int row) const
{
    const int entry = Find(column, row);
    return entry >= 0 ? m_texts[entry] : QString();
}

void TCellValues::SetText(int column, int row, const QString& text)
{
    const int entry = Find(column, row);
    if (entry >= 0)
        m_texts[entry] = text;
    else
        AddValue(column, row, text);
}

qint32 TCellValues::GetData(int column, int row) const
{
    const int entry = Find(column, row);
    return entry >= 0 ? m_marks[std::size_t(entry)] : 0;
}

void TCellValues::SetData(int column, int row, qint32 value)
{
    const int entry = Find(column, row);
    if (entry < 0)
        throw EListError(QStringLiteral("No cell value at %1").arg(ValueKey(column, row)));
    m_marks[std::size_t(entry)] = value;
}

std::vector<TCellValues::KeyEntry> TCellValues::Keys() const
{
    std::vector<KeyEntry> keys;
    keys.reserve(m_positions.size());
    for (int entry : Ranked())
        keys.push_back({ValueKey(Column(m_positions[std::size_t(entry)]), Row(m_positions[std::size_t(entry)])), entry});
    return keys;
}

void TCellValues::WriteValues(TWriter& writer) const
{
    const std::vector<int>& ranked = Ranked();
    writer.WriteListBegin();
    for (const QString& text : m_texts)
        writer.WriteString(text);
    writer.WriteListEnd();
    writer.WriteListBegin();
    for (int entry : ranked)
        writer.WriteInteger(m_marks[std::size_t(entry)]);
    writer.WriteListEnd();
    writer.WriteListBegin();
    for (int entry : ranked) {
        const quint64 position = m_positions[std::size_t(entry)];
        writer.WriteString(ValueKey(Column(position), Row(position)));
        writer.WriteInteger(entry);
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

    // The marks are stored in key order.
    std::vector<qint32> stored;
    reader.ReadListBegin();
    while (!reader.EndOfList())
        stored.push_back(reader.ReadInteger());
    reader.ReadListEnd();

    // A stored set must be one the writer could have made: every key a
    // column and row written as ValueKey writes them, every position once,
    // every entry number addressing a text of its own, as many marks as
    // texts; anything else would make later look-ups read outside the lists
    // or writing give other bytes than were read.
    std::vector<quint64> positions(std::size_t(texts.size()), 0);
    std::vector<bool> keyed(std::size_t(texts.size()), false);
    QHash<quint64, int> entries;
    entries.reserve(texts.size());
    std::vector<int> ranked;
    ranked.reserve(std::size_t(texts.size()));
    bool sorted = true;
    QString previous;
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        const qsizetype offset = reader.Position();
        const QString key = reader.ReadString();
        const int entry = reader.ReadInteger();
        if (entry < 0 || entry >= texts.size())
            reader.RaiseAt(offset, QStringLiteral("cell value key \"%1\" refers to text %2 of %3")
                                       .arg(key).arg(entry).arg(texts.size()));
        int column = 0;
        int row = 0;
        if (!ParseKey(key, column, row))
            reader.RaiseAt(offset, QStringLiteral("cell value key \"%1\" is not a column and a row").arg(key));
        if (!TryInsert(entries, Position(column, row), entry))
            reader.RaiseAt(offset, QStringLiteral("cell value key \"%1\" is stored twice").arg(key));
        if (keyed[std::size_t(entry)])
            reader.RaiseAt(offset, QStringLiteral("cell value key \"%1\" refers to text %2, which another key refers to")
                                       .arg(key).arg(entry));
        keyed[std::size_t(entry)] = true;
        positions[std::size_t(entry)] = Position(column, row);
        ranked.push_back(entry);
        sorted = sorted && (ranked.size() == 1 || QString::compare(previous, key, Qt::CaseSensitive) < 0);
        previous = key;
    }
    reader.ReadListEnd();
    if (ranked.size() != std::size_t(texts.size()) || stored.size() != std::size_t(texts.size()))
        reader.RaiseAt(start, QStringLiteral("a cell value set holds %1 texts, %2 marks and %3 keys")
                                  .arg(texts.size()).arg(stored.size()).arg(ranked.size()));

    TCellValues read;
    read.m_texts = std::move(texts);
    read.m_positions = std::move(positions);
    if (read.m_positions.size() > kScannedEntries)
        read.m_entries = std::move(entries);
    // Keys stored out of order are put in order, as the sorted list they
    // were always read into did; each mark belongs to the key of its rank in
    // that order.
    if (sorted)
        read.m_ranked = std::move(ranked);
    read.m_marks.assign(std::size_t(read.m_texts.size()), 0);
    const std::vector<int>& order = read.Ranked();
    for (std::size_t rank = 0; rank < order.size(); ++rank)
        read.m_marks[std::size_t(order[rank])] = stored[rank];
    *this = std::move(read);
}

namespace {
void PutNumber(QByteArray& bytes, qint32 number)
{
    bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
}

// Takes a number from the front of Bytes; false when too few are left.
bool TakeNumber(QByteArrayView& bytes, qint32& number)
{
    if (bytes.size() < qsizetype(sizeof number))
        return false;
    std::memcpy(&number, bytes.data(), sizeof number);
    bytes = bytes.sliced(sizeof number);
    return true;
}
} // namespace

void TCellValues::Pack(QByteArray& bytes) const
{
    // By entry number: column, row, mark, the text's length and its UTF-16
    // units, so that unpacking gives the same entry numbers.
    PutNumber(bytes, Count());
    for (int entry = 0; entry < Count(); ++entry) {
        const quint64 position = m_positions[std::size_t(entry)];
        const QString& text = m_texts[entry];
        PutNumber(bytes, Column(position));
        PutNumber(bytes, Row(position));
        PutNumber(bytes, m_marks[std::size_t(entry)]);
        PutNumber(bytes, qint32(text.size()));
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    }
}

bool TCellValues::Unpack(QByteArrayView bytes)
{
    constexpr qsizetype kEntryHead = 4 * sizeof(qint32);
    qint32 count = 0;
    if (!TakeNumber(bytes, count) || count < 0 || count > bytes.size() / kEntryHead)
        return false;
    TCellValues read;
    read.m_texts.reserve(count);
    read.m_marks.reserve(std::size_t(count));
    read.m_positions.reserve(std::size_t(count));
    for (qint32 entry = 0; entry < count; ++entry) {
        qint32 column = 0, row = 0, mark = 0, length = 0;
        if (!TakeNumber(bytes, column) || !TakeNumber(bytes, row) || !TakeNumber(bytes, mark) ||
            !TakeNumber(bytes, length) || length < 0 || length > bytes.size() / qsizetype(sizeof(char16_t)))
            return false;
        QString text(length, Qt::Uninitialized);
        std::memcpy(text.data(), bytes.data(), std::size_t(length) * sizeof(char16_t));
        bytes = bytes.sliced(length * qsizetype(sizeof(char16_t)));
        const quint64 position = Position(column, row);
        const bool repeated = std::size_t(entry) < kScannedEntries ? read.Find(column, row) >= 0
                                                                   : !read.IndexPosition(position, entry);
        if (repeated)
            return false;
        read.m_texts.append(std::move(text));
        read.m_marks.push_back(mark);
        read.m_positions.push_back(position);
    }
    if (!bytes.isEmpty())
        return false;
    *this = std::move(read);
    return true;
}

bool TCellValues::operator==(const TCellValues& other) const
{
    return m_positions == other.m_positions && m_texts == other.m_texts && m_marks == other.m_marks;
}

namespace {
// The sets read last, so the next part of the same table can share them.
template <typename Sets>
std::weak_ptr<Sets>& LastReadSets()
{
    static std::weak_ptr<Sets> last;
    return last;
}

template <typename Sets>
bool SameSets(const Sets& a, const Sets& b)
{
    // Read sets are all in memory.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.set && y.set && *x.set == *y.set; });
}
} // namespace

TCellValues* TCellValuesList::AddValues()
{
    auto values = std::make_shared<TCellValues>();
    if (!m_base)
        m_base = std::make_shared<Sets>();
    // A base shared with other lists must not change under them.
    Sets& target = m_base.use_count() == 1 && m_tail.empty() ? *m_base : m_tail;
    target.push_back({std::move(values), -1});
    TCellValues* added = target.back().set.get();
    HandedOut(Count() - 1);
    return added;
}

const TCellValuesList::SetSlot& TCellValuesList::Slot(int index) const
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    const int base = BaseCount();
    return index < base ? (*m_base)[std::size_t(index)] : m_tail[std::size_t(index - base)];
}

TCellValuesList::SetSlot* TCellValuesList::OwnSlot(int index)
{
    const int base = BaseCount();
    if (index >= base)
        return &m_tail[std::size_t(index - base)];
    return m_base.use_count() == 1 ? &(*m_base)[std::size_t(index)] : nullptr;
}

const TCellValues* TCellValuesList::Items(int index) const
{
    const SetSlot& slot = Slot(index);
    return slot.set ? slot.set.get() : &m_spill->Decoded(slot.record);
}

TCellValues* TCellValuesList::Edit(int index)
{
    Slot(index); // range check
    const int base = BaseCount();
    if (index < base && m_base.use_count() > 1)
        m_base = std::make_shared<Sets>(*m_base); // the pointers, not the sets
    SetSlot& slot = *OwnSlot(index);
    if (!slot.set) {
        slot.set = m_spill->Unpacked(slot.record);
        slot.record = -1;
    } else if (slot.set.use_count() > 1) {
        slot.set = std::make_shared<TCellValues>(*slot.set);
    }
    TCellValues* edited = slot.set.get();
    HandedOut(index);
    return edited;
}

void TCellValuesList::HandedOut(int index)
{
    if (Count() <= kSetsKeptInMemory)
        return;
    if (!m_spill) {
        // The list has just become long: every set but this one is done.
        m_spill = std::make_shared<TCellValuesSpill>();
        for (int i = 0; i < Count(); ++i)
            if (i != index)
                Pack(i);
        m_live.assign(1, index);
        return;
    }
    if (!m_live.empty() && m_live.back() == index)
        return;
    m_live.push_back(index);
    if (m_live.size() > std::size_t(kLiveSets)) {
        const int oldest = m_live.front();
        m_live.erase(m_live.begin());
        // A set handed out again since is still being changed.
        if (std::find(m_live.begin(), m_live.end(), oldest) == m_live.end())
            Pack(oldest);
    }
}

void TCellValuesList::Pack(int index)
{
    // Sets in a base other lists share stay as they are.
    SetSlot* slot = OwnSlot(index);
    if (!slot || !slot->set)
        return;
    slot->record = m_spill->Append(std::move(slot->set));
    slot->set.reset();
}

void TCellValuesList::Clear()
{
    m_base.reset();
    m_tail.clear();
    m_spill.reset();
    m_live.clear();
}

void TCellValuesList::ShareWith(TCellValuesList& target) const
{
    if (&target == this)
        return;
    target.m_base = m_base;
    target.m_tail = m_tail;
    target.m_spill = m_spill;
    target.m_live.clear();
}

bool TCellValuesList::SharesItem(const TCellValuesList& other, int index) const
{
    if (index < 0 || index >= Count() || index >= other.Count())
        return false;
    const SetSlot& mine = Slot(index);
    const SetSlot& theirs = other.Slot(index);
    return mine.set ? mine.set == theirs.set : !theirs.set && m_spill == other.m_spill && mine.record == theirs.record;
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
        sets->push_back({std::move(values), -1});
    }
    std::shared_ptr<Sets> last = LastReadSets<Sets>().lock();
    if (last && !last->empty() && SameSets(*last, *sets)) {
        m_base = std::move(last);
        return;
    }
    LastReadSets<Sets>() = sets;
    m_base = std::move(sets);
}
