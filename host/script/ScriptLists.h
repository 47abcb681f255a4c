/*
 * Declares the two list objects a script can create, one of strings and one of arbitrary values.
 * Both keep their contents in a ValueStore and are reached through ScriptObject's virtual calls:
 * FindMember turns an upper-case name into a table entry, and Get or Put then works on that entry.
 * The string list adds settings for order, duplicates and delimiters to the same kind of storage.
 */
#pragma once
// TStringList and TList as scripts know them.

#include "host/script/ScriptObjects.h"

namespace pscript {

// TDuplicates
enum : qint64 { dupIgnore = 0, dupAccept = 1, dupError = 2 };

class ScriptStringList : public ScriptObject {
    Q_OBJECT
public:
    explicit ScriptStringList(MemoryBudget* budget);
    const ScriptMember* FindMember(const QString& upperName) const override;
    Value Get(const ScriptMember& member, const Value* args, int count) override;
    void Put(const ScriptMember& member, const Value* args, int count, const Value& value) override;
    bool Elements(std::vector<Value>& out) const override;

private:
    int Add(const QString& text);
    void Insert(qint64 index, const QString& text);
    qint64 IndexOf(const QString& text) const;
    qint64 IndexOfName(const QString& name) const;
    // Binary search of a sorted list: true when found at Index, else where it belongs.
    bool Find(const QString& text, qint64& index) const;
    int CompareStrings(const QString& a, const QString& b) const;
    void Sort();
    void SetText(const QString& text);
    QString DelimitedText(QChar delimiter, QChar quote, bool strict) const;
    void SetDelimitedText(const QString& text, QChar delimiter, QChar quote, bool strict);
    const QString& At(qint64 index) const;
    // A script's index is signed but the store's is size_t: -1 converted without a check would
    // become the largest size_t.
    size_t CheckedIndex(qint64 index, qint64 size) const;
    QString NameOf(const QString& line) const;

    ValueStore m_items;
    // A binary search such as Find's misses items that stand out of order, so this may be true
    // only while m_items is in order.
    bool m_sorted = false;
    bool m_caseSensitive = false;
    bool m_strictDelimiter = false;
    qint64 m_duplicates = dupIgnore;
    QChar m_delimiter = u',';
    QChar m_quote = u'"';
};

class ScriptList : public ScriptObject {
    Q_OBJECT
public:
    explicit ScriptList(MemoryBudget* budget);
    const ScriptMember* FindMember(const QString& upperName) const override;
    Value Get(const ScriptMember& member, const Value* args, int count) override;
    void Put(const ScriptMember& member, const Value* args, int count, const Value& value) override;
    bool Elements(std::vector<Value>& out) const override;

private:
    size_t CheckedIndex(qint64 index, qint64 size) const;
    qint64 IndexOf(const Value& item) const;

    ValueStore m_items;
};

} // namespace pscript
