/*
 * Implements the two list objects that scripts can use, one of strings and one of arbitrary
 * values. FindMember looks a name up in a static table, and the id in the entry found selects the
 * branch in Get, for reads and method calls, or in Put, for assignments. Both keep their values in
 * m_items, created with the script's memory budget, and check indexes before touching it. The
 * string list has a sorted mode in which Find searches by halves, so changes to order or
 * comparison rules must keep the items sorted by CompareStrings.
 */
#include "host/script/ScriptLists.h"
#include "host/script/Nodes.h"

namespace pscript {

namespace {

// The ids link the table below to the switches in Get and Put, so a new member needs an entry
// here, a row in the table and a branch.
enum StringListMember {
    slStrings, slValues, slNames, slValueFromIndex, slCount, slText, slCommaText, slDelimitedText, slDelimiter,
    slQuoteChar, slStrictDelimiter, slSorted, slDuplicates, slCaseSensitive, slAdd, slInsert, slDelete, slClear,
    slIndexOf, slIndexOfName, slSort, slExchange, slAddStrings, slClassName,
};

// Names are in upper case because FindMember receives them so. The two numbers match the arguments
// that Get reads from args without checking their count. The first flag is true for the members
// Put handles, and the second for those that are properties with an index.
const ScriptMember kStringListMembers[] = {
    {"", slStrings, 1, 1, true, true},
    {"STRINGS", slStrings, 1, 1, true, true},
    {"VALUES", slValues, 1, 1, true, true},
    {"NAMES", slNames, 1, 1, false, true},
    {"VALUEFROMINDEX", slValueFromIndex, 1, 1, true, true},
    {"COUNT", slCount, 0, 0, false, false},
    {"TEXT", slText, 0, 0, true, false},
    {"COMMATEXT", slCommaText, 0, 0, true, false},
    {"DELIMITEDTEXT", slDelimitedText, 0, 0, true, false},
    {"DELIMITER", slDelimiter, 0, 0, true, false},
    {"QUOTECHAR", slQuoteChar, 0, 0, true, false},
    {"STRICTDELIMITER", slStrictDelimiter, 0, 0, true, false},
    {"SORTED", slSorted, 0, 0, true, false},
    {"DUPLICATES", slDuplicates, 0, 0, true, false},
    {"CASESENSITIVE", slCaseSensitive, 0, 0, true, false},
    {"ADD", slAdd, 1, 1, false, false},
    {"INSERT", slInsert, 2, 2, false, false},
    {"DELETE", slDelete, 1, 1, false, false},
    {"CLEAR", slClear, 0, 0, false, false},
    {"INDEXOF", slIndexOf, 1, 1, false, false},
    {"INDEXOFNAME", slIndexOfName, 1, 1, false, false},
    {"SORT", slSort, 0, 0, false, false},
    {"EXCHANGE", slExchange, 2, 2, false, false},
    {"ADDSTRINGS", slAddStrings, 1, 1, false, false},
    {"CLASSNAME", slClassName, 0, 0, false, false},
};

enum ListMember { lsItems, lsCount, lsAdd, lsInsert, lsDelete, lsRemove, lsIndexOf, lsClear, lsExchange, lsFirst, lsLast, lsClassName };

const ScriptMember kListMembers[] = {
    {"", lsItems, 1, 1, true, true},
    {"ITEMS", lsItems, 1, 1, true, true},
    {"COUNT", lsCount, 0, 0, false, false},
    {"ADD", lsAdd, 1, 1, false, false},
    {"INSERT", lsInsert, 2, 2, false, false},
    {"DELETE", lsDelete, 1, 1, false, false},
    {"REMOVE", lsRemove, 1, 1, false, false},
    {"INDEXOF", lsIndexOf, 1, 1, false, false},
    {"CLEAR", lsClear, 0, 0, false, false},
    {"EXCHANGE", lsExchange, 2, 2, false, false},
    {"FIRST", lsFirst, 0, 0, false, false},
    {"LAST", lsLast, 0, 0, false, false},
    {"CLASSNAME", lsClassName, 0, 0, false, false},
};

// Size is the number of valid indexes, not necessarily that of items: for insertion the callers
// pass one more, so a list of 3 reports 0..3. The exception class lets each list raise its own
// kind. An empty range gets its own wording, as 0..-1 would make no sense.
[[noreturn]] void IndexFault(const ExceptionClass& exceptionClass, qint64 index, qint64 size)
{
    throw ERuntimeFault(size == 0 ? QStringLiteral("индекс %1: список пуст").arg(index)
                                  : QStringLiteral("индекс %1 вне диапазона 0..%2").arg(index).arg(size - 1),
                        exceptionClass);
}

QChar OneChar(const Value& value, const char* property)
{
    const QString text = ToString(value);
    // Size counts UTF-16 units, so a character outside the basic plane has size 2 and is refused,
    // like an empty string.
    if (text.size() != 1)
        throw ERuntimeFault(QStringLiteral("%1: ожидается один символ").arg(QLatin1String(property)), exc::EConvertError);
    return text[0];
}

} // namespace

// ---- TStringList ---------------------------------------------------------------

ScriptStringList::ScriptStringList(MemoryBudget* budget) : ScriptObject(budget, "TStringList"), m_items(budget) {}

const ScriptMember* ScriptStringList::FindMember(const QString& upperName) const
{
    return FindScriptMember(kStringListMembers, upperName);
}

// Compares as a signed number before the cast; a negative index cast first would turn into a huge
// size_t.
size_t ScriptStringList::CheckedIndex(qint64 index, qint64 size) const
{
    if (index < 0 || index >= size)
        IndexFault(exc::EStringListError, index, size);
    return size_t(index);
}

// The reference points into the list, so it holds only until the list changes.
const QString& ScriptStringList::At(qint64 index) const
{
    return m_items.At(CheckedIndex(index, qint64(m_items.Size()))).s;
}

// The one comparison rule for searching, sorting and duplicates. Find relies on the items having
// been sorted by this same rule.
int ScriptStringList::CompareStrings(const QString& a, const QString& b) const
{
    return a.compare(b, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Binary search, valid only while the items are in CompareStrings order. It returns whether the
// text is present and sets index to its first occurrence, or to the place where it belongs. In a,
// c, e the search for d narrows 0..3 to 2..3 and then to 2, giving false with index 2.
bool ScriptStringList::Find(const QString& text, qint64& index) const
{
    qint64 low = 0, high = qint64(m_items.Size()); // the first string not less than Text
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        if (CompareStrings(m_items.At(size_t(middle)).s, text) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    index = low;
    return low < qint64(m_items.Size()) && CompareStrings(m_items.At(size_t(low)).s, text) == 0;
}

int ScriptStringList::Add(const QString& text)
{
    // An unsorted list appends and does not look at the duplicates mode, which takes effect only
    // in sorted mode.
    if (!m_sorted) {
        m_items.Append(Value::String(text));
        return int(m_items.Size() - 1);
    }
    qint64 index = 0;
    if (Find(text, index)) {
        // With dupIgnore the caller receives the index of the string already there and the list
        // does not grow. With dupAccept the code goes on and inserts the new string before its
        // equals.
        if (m_duplicates == dupIgnore)
            return int(index);
        if (m_duplicates == dupError)
            throw ERuntimeFault(QStringLiteral("список не допускает повторов: %1").arg(text.left(80)),
                                exc::EStringListError);
    }
    // Find has set index to the first item not less than the text, so inserting there keeps the
    // order.
    m_items.Insert(size_t(index), Value::String(text));
    return int(index);
}

void ScriptStringList::Insert(qint64 index, const QString& text)
{
    // A position chosen by the caller could break the order that Find depends on.
    if (m_sorted)
        throw ERuntimeFault(QStringLiteral("в упорядоченный список нельзя вставлять по индексу"), exc::EStringListError);
    // An index equal to the size is allowed and appends, hence the size + 1 passed for the
    // message.
    if (index < 0 || index > qint64(m_items.Size()))
        IndexFault(exc::EStringListError, index, qint64(m_items.Size()) + 1);
    m_items.Insert(size_t(index), Value::String(text));
}

// Gives the first match or -1. A sorted list is searched by halves, an unsorted one from the
// start, both under the current case rule.
qint64 ScriptStringList::IndexOf(const QString& text) const
{
    if (m_sorted) {
        qint64 index = 0;
        return Find(text, index) ? index : -1;
    }
    for (size_t i = 0; i < m_items.Size(); ++i)
        if (CompareStrings(m_items.At(i).s, text) == 0)
            return qint64(i);
    return -1;
}

// The name is what stands before the first equals sign: "a=b=c" gives "a". A line without the sign
// has an empty name.
QString ScriptStringList::NameOf(const QString& line) const
{
    const auto equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.left(equals);
}

// Goes through the lines one by one even in a sorted list, because the order is that of whole
// lines, not of names. Lines without an equals sign are passed over, so they do not match an empty
// name either.
qint64 ScriptStringList::IndexOfName(const QString& name) const
{
    for (size_t i = 0; i < m_items.Size(); ++i) {
        const QString& line = m_items.At(i).s;
        const auto equals = line.indexOf(u'=');
        if (equals >= 0 && CompareStrings(line.left(equals), name) == 0)
            return qint64(i);
    }
    return -1;
}

// Orders the items once and leaves m_sorted alone, so after a plain Sort call later additions
// still go to the end.
void ScriptStringList::Sort()
{
    m_items.Sort([this](const Value& a, const Value& b) { return CompareStrings(a.s, b.s) < 0; });
}

// Replaces the contents with the lines of the text. CR, LF and CR LF each end one line, and an
// empty line in between becomes an empty item. Lines go through Add, so a sorted list puts them in
// order and applies its duplicates mode.
void ScriptStringList::SetText(const QString& text)
{
    m_items.Truncate(0);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        Add(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line break is a line of its own, but a closing break adds no empty one:
    // "a\nb\n" gives two items. This matches the Text property, which ends every item with a
    // break.
    if (start < text.size())
        Add(text.mid(start));
}

// Joins the items so that SetDelimitedText can split them again with the same settings. An item is
// quoted when it holds the delimiter or the quote, and in non-strict mode also when it is empty or
// has a blank or control character, as these would separate items on reading.
QString ScriptStringList::DelimitedText(QChar delimiter, QChar quote, bool strict) const
{
    QString result;
    for (size_t i = 0; i < m_items.Size(); ++i) {
        const QString& item = m_items.At(i).s;
        bool needsQuotes = item.isEmpty() && !strict;
        for (QChar c : item)
            if (c == delimiter || c == quote || (!strict && c <= u' '))
                needsQuotes = true;
        if (i > 0)
            result += delimiter;
        // An upper bound for this item: every character a doubled quote, plus the enclosing
        // quotes. The exact length is not worked out; the check is made before the item is
        // appended.
        if (result.size() + item.size() * 2 + 3 > kMaxStringLength)
            CheckStringLength(result.size() + item.size() * 2 + 3);
        if (!needsQuotes) {
            result += item;
            continue;
        }
        result += quote;
        for (QChar c : item) {
            // A quote inside a quoted item is doubled, so a"b is written as "a""b" when the quote
            // character is ".
            if (c == quote)
                result += quote;
            result += c;
        }
        result += quote;
    }
    return result;
}

// Replaces the contents with the parts of the text. In non-strict mode, characters up to the space
// separate items just as the delimiter does, so "a b,c" gives three items; in strict mode blank is
// false throughout and spaces stay in the item. Items go through Add and so follow the sorted
// mode.
void ScriptStringList::SetDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strict)
{
    m_items.Truncate(0);
    qsizetype i = 0;
    const auto blank = [&](qsizetype at) { return !strict && at < text.size() && text[at] <= u' '; };
    while (blank(i))
        ++i;
    while (i < text.size()) {
        QString item;
        if (text[i] == quote) {
            ++i;
            while (i < text.size()) {
                if (text[i] == quote) {
                    // A doubled quote stands for one quote character, and a single one ends the
                    // item. If the closing quote is absent, the item runs to the end of the text.
                    if (i + 1 < text.size() && text[i + 1] == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // May read nothing when a delimiter comes at once: "a,,b" gives an empty middle item.
            // The delimiter is consumed further down, so the loop still moves on.
            while (i < text.size() && text[i] != delimiter && !blank(i))
                item += text[i++];
        }
        Add(item);
        while (blank(i))
            ++i;
        if (i < text.size() && text[i] == delimiter) {
            ++i;
            // The outer loop ends with the text and would not see the item after a final
            // delimiter: "a," gives "a" and an empty string.
            if (i >= text.size())
                Add(QString()); // a trailing delimiter leaves one empty item
            while (blank(i))
                ++i;
        }
    }
}

Value ScriptStringList::Get(const ScriptMember& member, const Value* args, int)
{
    switch (StringListMember(member.id)) {
    case slStrings: return Value::String(At(ToInteger(args[0])));
    case slValues: {
        // An unknown name yields an empty string rather than an error. The value is everything
        // after the first equals sign, so "a=b=c" gives "b=c".
        const qint64 index = IndexOfName(ToString(args[0]));
        return Value::String(index < 0 ? QString() : m_items.At(size_t(index)).s.section(u'=', 1));
    }
    case slNames: return Value::String(NameOf(At(ToInteger(args[0]))));
    case slValueFromIndex: return Value::String(At(ToInteger(args[0])).section(u'=', 1));
    case slCount: return Value::Integer(qint64(m_items.Size()));
    case slText: {
        // The length is worked out first, one extra per item for its line break, so that the limit
        // is checked and the memory reserved before the text is built.
        qsizetype length = 0;
        for (const Value& item : m_items.Items())
            length += item.s.size() + 1;
        CheckStringLength(length);
        QString text;
        text.reserve(length);
        for (const Value& item : m_items.Items())
            text.append(item.s).append(u'\n');
        return Value::String(text);
    }
    case slCommaText: return Value::String(DelimitedText(u',', u'"', false));
    case slDelimitedText: return Value::String(DelimitedText(m_delimiter, m_quote, m_strictDelimiter));
    case slDelimiter: return Value::String(QString(m_delimiter));
    case slQuoteChar: return Value::String(QString(m_quote));
    case slStrictDelimiter: return Value::Boolean(m_strictDelimiter);
    case slSorted: return Value::Boolean(m_sorted);
    case slDuplicates: return Value::Integer(m_duplicates);
    case slCaseSensitive: return Value::Boolean(m_caseSensitive);
    case slAdd: return Value::Integer(Add(ToString(args[0])));
    case slInsert: Insert(ToInteger(args[0]), ToString(args[1])); return {};
    case slDelete: m_items.Erase(CheckedIndex(ToInteger(args[0]), qint64(m_items.Size()))); return {};
    case slClear: m_items.Truncate(0); return {};
    case slIndexOf: return Value::Integer(IndexOf(ToString(args[0])));
    case slIndexOfName: return Value::Integer(IndexOfName(ToString(args[0])));
    case slSort: Sort(); return {};
    case slExchange: {
        // Swapping would break the order of a sorted list.
        if (m_sorted)
            throw ERuntimeFault(QStringLiteral("в упорядоченном списке нельзя менять строки местами"),
                                exc::EStringListError);
        const qint64 size = qint64(m_items.Size());
        m_items.Swap(CheckedIndex(ToInteger(args[0]), size), CheckedIndex(ToInteger(args[1]), size));
        return {};
    }
    case slAddStrings: {
        std::vector<Value> items;
        auto* other = qobject_cast<ScriptStringList*>(ToObject(args[0]));
        if (!other)
            throw ERuntimeFault(QStringLiteral("AddStrings: ожидается TStringList"), exc::EInvalidCast);
        // Works on a copy of the other list's items, so adding a list to itself ends after the
        // items it had at the start.
        other->Elements(items);
        for (const Value& item : items)
            Add(item.s);
        return {};
    }
    case slClassName: return Value::String(QString::fromLatin1(ClassName()));
    }
    return {};
}

void ScriptStringList::Put(const ScriptMember& member, const Value* args, int count, const Value& value)
{
    switch (StringListMember(member.id)) {
    case slStrings: {
        if (m_sorted)
            throw ERuntimeFault(QStringLiteral("строки упорядоченного списка нельзя заменять"), exc::EStringListError);
        // Replaces an existing string only; the index has to be within the list, which does not
        // grow here.
        m_items.Set(CheckedIndex(ToInteger(args[0]), qint64(m_items.Size())), Value::String(ToString(value)));
        return;
    }
    case slValues: {
        const QString name = ToString(args[0]);
        const QString text = ToString(value);
        const qint64 index = IndexOfName(name);
        // Assigning an empty text removes the line with that name, and does nothing when there is
        // none. With any other text an existing line is replaced and a missing one is added as
        // name=value.
        if (text.isEmpty()) {
            if (index >= 0)
                m_items.Erase(size_t(index));
        } else if (index >= 0) {
            m_items.Set(size_t(index), Value::String(name + u'=' + text));
        } else {
            Add(name + u'=' + text);
        }
        return;
    }
    case slValueFromIndex: {
        const size_t index = CheckedIndex(ToInteger(args[0]), qint64(m_items.Size()));
        m_items.Set(index, Value::String(NameOf(m_items.At(index).s) + u'=' + ToString(value)));
        return;
    }
    case slText: SetText(ToString(value)); return;
    case slCommaText: SetDelimitedText(ToString(value), u',', u'"', false); return;
    case slDelimitedText: SetDelimitedText(ToString(value), m_delimiter, m_quote, m_strictDelimiter); return;
    case slDelimiter: m_delimiter = OneChar(value, "Delimiter"); return;
    case slQuoteChar: m_quote = OneChar(value, "QuoteChar"); return;
    case slStrictDelimiter: m_strictDelimiter = ToBoolean(value); return;
    case slSorted: {
        const bool sorted = ToBoolean(value);
        // Switching the mode on sorts what is already there, since Find needs it; setting it again
        // while on does no work. Switching it off leaves the items in their present order.
        if (sorted && !m_sorted)
            Sort();
        m_sorted = sorted;
        return;
    }
    case slDuplicates: {
        const qint64 mode = ToInteger(value);
        // Checked here because Add compares the mode with the known values and would treat an
        // unknown number like dupAccept.
        if (mode < dupIgnore || mode > dupError)
            throw ERuntimeFault(QStringLiteral("Duplicates: неверное значение %1").arg(mode), exc::ERangeError);
        m_duplicates = mode;
        return;
    }
    case slCaseSensitive: {
        // The new rule has to be in force before sorting, as Sort compares by it. Without the new
        // sort a sorted list would stay in the old rule's order and Find could miss strings.
        m_caseSensitive = ToBoolean(value);
        if (m_sorted)
            Sort();
        return;
    }
    default: ScriptObject::Put(member, args, count, value);
    }
}

// Gives the caller a copy, so the list may change while the copy is being gone through.
bool ScriptStringList::Elements(std::vector<Value>& out) const
{
    out = m_items.Items();
    return true;
}

// ---- TList ---------------------------------------------------------------------

ScriptList::ScriptList(MemoryBudget* budget) : ScriptObject(budget, "TList"), m_items(budget) {}

const ScriptMember* ScriptList::FindMember(const QString& upperName) const { return FindScriptMember(kListMembers, upperName); }

// Same range check as in the string list, but the fault is raised as EListError.
size_t ScriptList::CheckedIndex(qint64 index, qint64 size) const
{
    if (index < 0 || index >= size)
        IndexFault(exc::EListError, index, size);
    return size_t(index);
}

qint64 ScriptList::IndexOf(const Value& item) const
{
    for (size_t i = 0; i < m_items.Size(); ++i) {
        const Value& v = m_items.At(i);
        // Values of unlike kinds are passed over without being compared. Two numbers are compared
        // even when their types differ, and so are two nil values.
        if (v.type == item.type || (v.IsNumber() && item.IsNumber()) || (v.IsNil() && item.IsNil()))
            if (ValuesEqual(v, item))
                return qint64(i);
    }
    return -1;
}

Value ScriptList::Get(const ScriptMember& member, const Value* args, int)
{
    // Taken before any change, so in the branches below it is the count from before the call.
    const qint64 size = qint64(m_items.Size());
    switch (ListMember(member.id)) {
    case lsItems: return m_items.At(CheckedIndex(ToInteger(args[0]), size));
    case lsCount: return Value::Integer(size);
    // The old size is the index of the appended item: adding to a list of 3 returns 3.
    case lsAdd: m_items.Append(args[0]); return Value::Integer(size);
    case lsInsert: {
        const qint64 index = ToInteger(args[0]);
        // An index equal to the size is valid and inserts at the end.
        if (index < 0 || index > size)
            IndexFault(exc::EListError, index, size + 1);
        m_items.Insert(size_t(index), args[1]);
        return {};
    }
    case lsDelete: m_items.Erase(CheckedIndex(ToInteger(args[0]), size)); return {};
    case lsRemove: {
        // Removes the first equal item and returns the index it had; -1 means that nothing matched
        // and the list is unchanged.
        const qint64 index = IndexOf(args[0]);
        if (index >= 0)
            m_items.Erase(size_t(index));
        return Value::Integer(index);
    }
    case lsIndexOf: return Value::Integer(IndexOf(args[0]));
    case lsClear: m_items.Truncate(0); return {};
    case lsExchange:
        m_items.Swap(CheckedIndex(ToInteger(args[0]), size), CheckedIndex(ToInteger(args[1]), size));
        return {};
    // On an empty list the range check fails for both First and Last, so they raise EListError
    // instead of returning an empty value.
    case lsFirst: return m_items.At(CheckedIndex(0, size));
    case lsLast: return m_items.At(CheckedIndex(size - 1, size));
    case lsClassName: return Value::String(QString::fromLatin1(ClassName()));
    }
    return {};
}

void ScriptList::Put(const ScriptMember& member, const Value* args, int count, const Value& value)
{
    if (member.id != lsItems)
        ScriptObject::Put(member, args, count, value);
    // Replaces an item that exists; assigning past the end is an index fault and does not extend
    // the list.
    m_items.Set(CheckedIndex(ToInteger(args[0]), qint64(m_items.Size())), value);
}

bool ScriptList::Elements(std::vector<Value>& out) const
{
    out = m_items.Items();
    return true;
}

} // namespace pscript
