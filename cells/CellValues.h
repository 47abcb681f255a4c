#pragma once
// Captured cell texts of one table copy, and the list of them a table keeps
// (one value set per copy, in copy order), so that a prepared page can be
// drawn again without the data or the script.
//
// Positions are keyed by the text "Column Row".  The stored form lists the
// keys sorted in plain character order ("1 0" before "10 0"), each with the
// entry number (order of adding) that addresses its text, and the marks in
// the order of the sorted keys.  In memory a hash finds a position's entry,
// and the sorted order is only worked out for writing, so filling, looking
// up and reading never shift a sorted array.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class TCellValuesSpill;
class TReader;
class TWriter;

class TCellValues {
public:
    struct KeyEntry {
        QString key;
        int entry;
        bool operator==(const KeyEntry&) const = default;
    };

    static QString ValueKey(int column, int row);

    // Adds a position that is not present yet; a present one raises EListError.
    void AddValue(int column, int row, const QString& text);
    // The text at the position, empty when there is none.
    QString GetText(int column, int row) const;
    // Replaces the text of a present position, else adds it.
    void SetText(int column, int row, const QString& text);
    // The mark at the position, 0 when there is none.
    qint32 GetData(int column, int row) const;
    // Sets the mark of a present position (an absent one raises EListError).
    void SetData(int column, int row, qint32 value);

    int Count() const { return int(m_texts.size()); }
    // The keys in sorted order, each with its entry number: the order they
    // are stored in.
    std::vector<KeyEntry> Keys() const;
    // The texts by entry number.
    const QStringList& Texts() const { return m_texts; }

    // Texts, marks and key pairs as three lists; reading replaces all three.
    void WriteValues(TWriter& writer) const;
    void ReadValues(TReader& reader);

    // A compact byte form for keeping the set out of memory while the
    // program runs (not a stored form: only Unpack reads it), appended to
    // Bytes.  Unpack replaces the set with what Pack wrote and is false,
    // leaving the set as it was, for bytes that are not such a form.
    void Pack(QByteArray& bytes) const;
    bool Unpack(QByteArrayView bytes);

    // Same texts, marks and keys with the same entry numbers.
    bool operator==(const TCellValues& other) const;

private:
    // Column and row packed into one hash key.
    static quint64 Position(int column, int row);
    // The entry number of the position, or -1.
    int Find(int column, int row) const;
    // Gives Position the number Entry in m_entries once the set reaches
    // kScannedEntries positions (filling it with the positions before the
    // first time); false when Position has an entry there already.
    bool IndexPosition(quint64 position, int entry);
    // Entry numbers in the sorted order of their keys, sorted again only
    // after positions were added.
    const std::vector<int>& Ranked() const;

    // By entry number (the order of adding): texts, marks, positions.  A
    // mark stays with its position; the stored form lists the marks in key
    // order, so that is the order they are written and read in.
    QStringList m_texts;
    std::vector<qint32> m_marks;
    std::vector<quint64> m_positions;
    // Position -> entry number, only in sets of more than kScannedEntries
    // positions: a copy of a formatted table holds a few cells, and a scan
    // of them is quicker than a hash, which would take more memory than the
    // whole set (a repeated table keeps a set per record).
    static constexpr std::size_t kScannedEntries = 16;
    QHash<quint64, int> m_entries;
    mutable std::vector<int> m_ranked; // empty while it needs sorting
};

// The value sets of one table, in copy order.  The parts of a printed table
// are copies of one object that all need every captured set, so lists share
// their sets instead of copying them: ShareWith makes another list hold the
// same sets, and a shared set is copied only when a list changes it (Edit).
// A set added to a list that shares its sets is that list's own, and adding
// costs the same whether the list shares or not.
//
// A list of more than kSetsKeptInMemory sets (a table repeated once per
// record) packs its sets into a TCellValuesSpill as they are finished: only
// the last kLiveSets sets handed out by AddValues or Edit stay live, so
// memory does not grow with the records.  Reading and changing work the same
// either way; a pointer from Items stays good until TCellValuesSpill::
// kCachedSets other packed sets were read or packed, one from AddValues or
// Edit until kLiveSets further sets were handed out for changing.
class TCellValuesList {
public:
    static constexpr int kSetsKeptInMemory = 2048;
    static constexpr int kLiveSets = 8;

    // A new empty set at the end, owned by this list alone.
    TCellValues* AddValues();
    // Raises EListError for an index outside the list.
    const TCellValues* Items(int index) const;
    // The set at Index for changing it; a set other lists share is copied
    // first, so they keep what they had.  EListError outside the list.
    TCellValues* Edit(int index);
    int Count() const { return BaseCount() + int(m_tail.size()); }
    void Clear();
    // Target holds the same sets as this list from now on, without a copy
    // of any of them; what Target held before is dropped.
    void ShareWith(TCellValuesList& target) const;
    // True when the set at Index of both lists is the very same object (or
    // the same packed record).
    bool SharesItem(const TCellValuesList& other, int index) const;
    // True once sets of this list were packed out of memory.
    bool Spilled() const { return m_spill != nullptr; }

    // The "CellValues" property: the number of sets, then each set's lists.
    // Reading empties the list first.  A stored prepared report repeats the
    // sets of a table in every part; a list that reads the same sets as the
    // list read last (while that one is still alive) shares them with it.
    void WriteCellValues(TWriter& writer) const;
    void ReadCellValues(TReader& reader);

private:
    // A set in memory, or the number of its packed record in m_spill.
    struct SetSlot {
        std::shared_ptr<TCellValues> set;
        int record = -1;
    };
    using Sets = std::vector<SetSlot>;
    int BaseCount() const { return m_base ? int(m_base->size()) : 0; }
    const SetSlot& Slot(int index) const;
    // The slot at Index in a vector of this list's own; null while the
    // slot sits in a base other lists share.
    SetSlot* OwnSlot(int index);
    // Packs the sets handed out for changing before the last kLiveSets,
    // once the list holds many sets; Index is the one handed out now.
    void HandedOut(int index);
    void Pack(int index);

    // The sets, possibly shared with other lists: while more than one list
    // refers to the vector, neither it nor the sets in it change.
    std::shared_ptr<Sets> m_base;
    // Sets added while the base was shared; their pointers may be shared
    // too, but this vector is the list's own.
    Sets m_tail;
    // The packed sets of this list and of lists sharing its sets.
    std::shared_ptr<TCellValuesSpill> m_spill;
    // Sets handed out for changing since packing began, oldest first.
    std::vector<int> m_live;
};
