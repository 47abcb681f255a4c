// Captured cell values: keys, texts, marks, the stored form and long lists packed out of memory.

#include "cells/CellValues.h"
#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <ostream>

namespace {

// Drops the entry indexes and keeps the key strings in the order Keys() gives them, so a test can
// compare the whole stored order against one literal list.
QStringList KeyTexts(const TCellValues& values)
{
    QStringList keys;
    for (const auto& entry : values.Keys())
        keys.append(entry.key);
    return keys;
}

TEST(cellsValues, AFreshSetIsEmptyEverywhere)
{
    const TCellValues values;
    // Starting at -1 looks up negative positions as well. A position that was never added answers
    // with an empty text and a mark of 0 instead of throwing. QString's == treats null and empty
    // alike, so the check accepts either.
    for (int c = -1; c < 3; ++c)
        for (int r = -1; r < 3; ++r) {
            EXPECT_EQ(values.GetText(c, r), QString());
            EXPECT_EQ(values.GetData(c, r), 0);
        }
}

// Keys compare as characters, not as numbers: the space sorts before any digit, so "1 0" precedes
// "10 0", and "10 0" precedes "2 0" because '1' is less than '2'. Each key's entry is the index of
// its text in Texts(): "0 1" was added second, so it comes first among the keys with entry 1.
TEST(cellsValues, KeysSortAsTextWhileTextsKeepEntryOrder)
{
    TCellValues values;
    values.AddValue(1, 0, QStringLiteral("first"));
    values.AddValue(0, 1, QStringLiteral("second"));
    values.AddValue(10, 0, QStringLiteral("third"));
    values.AddValue(2, 0, QStringLiteral("fourth"));
    EXPECT_EQ(values.GetText(0, 1), QStringLiteral("second"));
    EXPECT_EQ(values.GetText(1, 0), QStringLiteral("first"));
    EXPECT_EQ(KeyTexts(values), (QStringList{"0 1", "1 0", "10 0", "2 0"}));
    EXPECT_EQ(values.Keys()[0].entry, 1);
    EXPECT_EQ(values.Keys()[1].entry, 0);
    EXPECT_EQ(values.Texts(), (QStringList{"first", "second", "third", "fourth"}));
    // AddValue refuses a position that is already present, and the count of 4 on the next line
    // shows that the refused call added nothing.
    EXPECT_THROW(values.AddValue(1, 0, QStringLiteral("again")), EListError);
    EXPECT_EQ(values.Count(), 4);
}

// SetText never throws for a missing position here: it overwrites the text at (1, 0) and adds (5,
// 5), so two entries become three.
TEST(cellsValues, SetTextReplacesOrAdds)
{
    TCellValues values;
    values.AddValue(0, 0, QStringLiteral("a"));
    values.AddValue(1, 0, QStringLiteral("b"));
    values.SetText(1, 0, QStringLiteral("B"));
    values.SetText(5, 5, QStringLiteral("new"));
    EXPECT_EQ(values.GetText(0, 0), QStringLiteral("a"));
    EXPECT_EQ(values.GetText(1, 0), QStringLiteral("B"));
    EXPECT_EQ(values.GetText(5, 5), QStringLiteral("new"));
    EXPECT_EQ(values.Count(), 3);
}

// The stored form lists marks by key rank, so a mark kept by rank in memory would slide to another
// position here. "5 0" starts at rank 0 and ends at rank 3, behind "0 0", "10 3" and "4 9"; its
// mark must still be 1, and the three later positions must start at 0.
TEST(cellsValues, AMarkStaysWithItsPositionWhenPositionsAreAddedAfterIt)
{
    TCellValues values;
    values.AddValue(5, 0, QStringLiteral("e"));
    values.SetData(5, 0, 1);
    // Each of these keys sorts before "5 0" and moves its rank.
    values.AddValue(0, 0, QStringLiteral("a"));
    values.AddValue(10, 3, QStringLiteral("b"));
    values.SetText(4, 9, QStringLiteral("c"));
    EXPECT_EQ(values.GetData(5, 0), 1);
    for (const auto& [c, r] : {std::pair{0, 0}, {10, 3}, {4, 9}})
        EXPECT_EQ(values.GetData(c, r), 0) << c << " " << r;
}

TEST(cellsValues, MarksAreSetPerPositionAndNeedAPresentPosition)
{
    TCellValues values;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            values.AddValue(c, r, QString::number(c * 10 + r));
    values.SetData(2, 1, 1);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(values.GetData(c, r), c == 2 && r == 1 ? 1 : 0) << c << " " << r;
    // Unlike SetText, SetData does not add the position it is given: marking (7, 7) throws because
    // no text was entered there.
    EXPECT_THROW(values.SetData(7, 7, 1), EListError);
}

// Gives the callback a writer over an empty buffer of its own, so the result holds just what that
// callback wrote and can be compared whole or indexed from its first byte.
QByteArray Written(const std::function<void(TWriter&)>& write)
{
    QByteArray bytes;
    TWriter writer(bytes);
    write(writer);
    return bytes;
}

TEST(cellsValues, TheStoredFormListsKeysInCharacterOrderAndMarksByKeyRank)
{
    TCellValues values;
    values.AddValue(1, 0, QStringLiteral("a"));
    values.AddValue(0, 1, QStringLiteral("b"));
    values.AddValue(10, 0, QStringLiteral("c"));
    values.SetData(10, 0, 1);
    const QByteArray expected = QByteArray::fromHex(
        "01" "0601" "61" "0601" "62" "0601" "63" "00"                 // texts by entry
        "01" "0200" "0200" "0201" "00"                                // marks of "0 1", "1 0", "10 0"
        "01" "0603" "302031" "0201" "0603" "312030" "0200" "0604" "31302030" "0202" "00");
    // Both sides go through toHex so that a mismatch prints as readable digits instead of raw
    // bytes. The mark set on (10, 0) is expected last because "10 0" sorts last, and the keys
    // carry the entries 1, 0 and 2.
    EXPECT_EQ(Written([&](TWriter& w) { values.WriteValues(w); }).toHex(), expected.toHex());
}

// Any capture order, negative positions and numbers of different lengths:
// the keys come out as sorting their texts orders them, every position
// keeps its text and mark, and a set read back writes the same bytes.
TEST(cellsValues, ManyPositionsKeepTextsMarksAndTheSortedStoredOrder)
{
    TCellValues values;
    QStringList keys;
    // The column step depends on the row: 1, 2 or 3 as r % 3 is 0, 1 or 2. That leaves gaps in two
    // rows out of three, so the look-ups further down meet missing positions between present ones.
    for (int r = 0; r < 13; ++r)
        for (int c = -12; c < 140; c += 1 + (r % 3)) {
            values.AddValue(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
            keys.append(QStringLiteral("%1 %2").arg(c).arg(r));
        }
    // Numbers whose texts start alike, at the ends of the range of int.
    const int awkward[] = {std::numeric_limits<int>::min(), -214748364, -1000000000, -100, -10, -9, -1,
                           1000000000, 1000000001, 999999999, 214748364, std::numeric_limits<int>::max()};
    for (int c : awkward)
        for (int r : awkward) {
            values.AddValue(c, r, QStringLiteral("far"));
            keys.append(QStringLiteral("%1 %2").arg(c).arg(r));
        }
    // Row 12 has a step of 1, so all these columns are present and SetData finds them. The mark is
    // c + 1 rather than c so that column 0 gets a mark that differs from the default 0.
    for (int c = 0; c < 140; c += 7)
        values.SetData(c, 12, c + 1);

    // The reference order comes from sorting the key texts themselves, paired with their place in
    // capture order. The keys are unique, so the second member never decides a comparison, and
    // after sorting it is the entry number the set must report for that key.
    std::vector<std::pair<QString, int>> sorted;
    for (int i = 0; i < keys.size(); ++i)
        sorted.emplace_back(keys[i], i);
    std::sort(sorted.begin(), sorted.end());
    const auto stored = values.Keys();
    // An assertion that stops the test, because the loop below indexes both lists with the same i.
    ASSERT_EQ(stored.size(), sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(stored[i].key, sorted[i].first) << i;
        EXPECT_EQ(stored[i].entry, sorted[i].second) << i;
    }

    const QByteArray bytes = Written([&](TWriter& w) { values.WriteValues(w); });
    TCellValues read;
    TReader reader(bytes);
    read.ReadValues(reader);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(read == values);
    for (int r = 0; r < 13; ++r)
        for (int c = -12; c < 140; ++c) {
            // A column was captured when its distance from -12 is a multiple of the row's step. In
            // row 1 the step is 2, so -12 and -10 are present and -11 is not. Absent columns are
            // checked too and must give an empty text and mark 0.
            const bool present = (c + 12) % (1 + (r % 3)) == 0;
            EXPECT_EQ(read.GetText(c, r), present ? QStringLiteral("%1/%2").arg(c).arg(r) : QString());
            EXPECT_EQ(read.GetData(c, r), present && r == 12 && c >= 0 && c % 7 == 0 ? c + 1 : 0);
        }
    for (int c : awkward)
        EXPECT_EQ(read.GetText(c, std::numeric_limits<int>::max()), QStringLiteral("far")) << c;
    // Equal bytes show that the set read back has kept the entry order of its texts as well as the
    // sorted keys.
    EXPECT_EQ(Written([&](TWriter& w) { read.WriteValues(w); }), bytes);
}

TEST(cellsValues, PositionsAreFoundAndRefusedTwiceWhateverTheSizeOfTheSet)
{
    // Sets of every size from a few positions to many, grown one position
    // at a time and read back from their stored form.
    TCellValues values;
    // Since 7 and 11 share no factor, eleven consecutive values of i give each column from -3 to 7
    // once, out of order: 0, 1 and 2 give -3, 4 and 0. The row goes up after every eleven, so no
    // position repeats and position n is always one that is not in the set yet.
    const auto column = [](int i) { return (i * 7) % 11 - 3; };
    const auto row = [](int i) { return i / 11; };
    for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(n);
        values.AddValue(column(n - 1), row(n - 1), QString::number(n - 1));
        values.SetData(column(n - 1), row(n - 1), n);
        // Offers again a position from the middle of those already added: index 0 when n is 1,
        // index 19 when n is 40. It must be refused at all sizes, and the count checked below must
        // still be n afterwards.
        EXPECT_THROW(values.AddValue(column((n - 1) / 2), row((n - 1) / 2), QString()), EListError);
        TCellValues read;
        const QByteArray bytes = Written([&](TWriter& w) { values.WriteValues(w); });
        TReader reader(bytes);
        read.ReadValues(reader);
        // The grown set and the one read back pass through the same checks, so positions must be
        // found equally well whether they came one by one or all at once from the stored form.
        for (const TCellValues* set : {&values, &read}) {
            EXPECT_EQ(set->Count(), n);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(set->GetText(column(i), row(i)), QString::number(i)) << i;
                EXPECT_EQ(set->GetData(column(i), row(i)), i + 1) << i;
            }
            EXPECT_EQ(set->GetText(column(n), row(n)), QString()) << "not added yet";
            EXPECT_EQ(set->GetData(column(n), row(n)), 0);
        }
        // Refusing a duplicate needs the positions of the stored keys, so a set that was read must
        // be as able to detect one as a set that was filled by hand.
        EXPECT_THROW(read.AddValue(column(0), row(0), QString()), EListError);
        EXPECT_EQ(read.Count(), n);
    }
}

// One set written by hand, with its keys in the given order and Marks in
// the order of the stored keys.
void WriteSet(TWriter& w, const QStringList& texts, const QList<int>& marks,
              const QList<std::pair<QString, int>>& keys)
{
    // Three lists follow one another: the texts, the marks, then the keys, each with its entry
    // number behind it. Their lengths are not compared here, which lets the refusal test write
    // sets whose lists disagree.
    w.WriteListBegin();
    for (const QString& t : texts)
        w.WriteString(t);
    w.WriteListEnd();
    w.WriteListBegin();
    for (int m : marks)
        w.WriteInteger(m);
    w.WriteListEnd();
    w.WriteListBegin();
    for (const auto& k : keys) {
        w.WriteString(k.first);
        w.WriteInteger(k.second);
    }
    w.WriteListEnd();
}

// The marks 0, 0, 1 belong to "0 1", "1 0" and "10 0" in that sorted order. "10 0" is written
// first, yet it owns the third mark; handing out marks in the order the keys are written would
// give it to "1 0" instead, which is why both positions are checked.
TEST(cellsValues, KeysStoredOutOfOrderAreSortedAndEachMarkBelongsToTheKeyOfItsRank)
{
    const QByteArray bytes = Written([](TWriter& w) {
        WriteSet(w, {"a", "b", "c"}, {0, 0, 1}, {{"10 0", 2}, {"0 1", 1}, {"1 0", 0}});
    });
    TCellValues values;
    TReader reader(bytes);
    values.ReadValues(reader);
    EXPECT_EQ(values.GetText(10, 0), QStringLiteral("c"));
    EXPECT_EQ(values.GetText(0, 1), QStringLiteral("b"));
    EXPECT_EQ(values.GetData(10, 0), 1) << "the third mark is the third key's in sorted order";
    EXPECT_EQ(values.GetData(1, 0), 0);
    EXPECT_EQ(KeyTexts(values), (QStringList{"0 1", "1 0", "10 0"}));
}

TEST(cellsValues, WritingAndReadingGivesTheSameTextsMarksAndBytes)
{
    TCellValuesList list;
    TCellValues* first = list.AddValues();
    first->AddValue(1, 0, QStringLiteral("Категория"));
    first->AddValue(0, 0, QStringLiteral("plain"));
    // An empty text with a mark on it: the position counts as present and has to survive the round
    // trip although GetText alone could not tell it from a missing one.
    first->AddValue(0, 1, QString());
    first->SetData(0, 1, 1);
    list.AddValues();

    const QByteArray bytes = Written([&](TWriter& w) { list.WriteCellValues(w); });
    // Two sets; the first writes 3 texts, 3 marks and 3 key pairs.
    EXPECT_EQ(quint8(bytes[0]), 2);
    EXPECT_EQ(quint8(bytes[1]), 2);
    // None of the texts contains "0 1", so the single match is the stored key.
    EXPECT_EQ(bytes.count("0 1"), 1);
    EXPECT_TRUE(bytes.contains(QStringLiteral("Категория").toUtf8()));

    TCellValuesList read;
    // The target starts with three sets of its own. Reading must replace them, not append to them,
    // so the count afterwards is 2 and not 5.
    read.AddValues()->AddValue(4, 4, QStringLiteral("old"));
    read.AddValues();
    read.AddValues();
    TReader reader(bytes);
    read.ReadCellValues(reader);
    EXPECT_TRUE(reader.AtEnd());
    ASSERT_EQ(read.Count(), 2);
    const TCellValues* copy = read.Items(0);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(copy->GetText(c, r), first->GetText(c, r));
            EXPECT_EQ(copy->GetData(c, r), first->GetData(c, r));
        }
    EXPECT_EQ(read.Items(1)->Count(), 0);
    EXPECT_EQ(Written([&](TWriter& w) { read.WriteCellValues(w); }), bytes);
    EXPECT_THROW(read.Items(2), EListError);
}

TEST(cellsValues, ReadingRefusesSetsWhoseKeysDoNotMatchTheirTexts)
{
    struct Case {
        const char* name;
        std::function<void(TWriter&)> write;
    };
    // Writes a count of one set and then that set, so each case below differs from a readable list
    // just in the detail its name gives.
    const auto set = [](TWriter& w, QStringList texts, QList<int> marks,
                        QList<std::pair<QString, int>> keys) {
        w.WriteInteger(1);
        WriteSet(w, texts, marks, keys);
    };
    // The first group breaks the one-to-one match between texts, marks and keys. The second holds
    // keys in spellings that positions are never written in: "01 0" taken as a number pair would
    // name the same position as "1 0". 2147483648 is one more than the largest int. The last two
    // cases give a count with no sets behind it.
    const Case cases[] = {
        {"entry past the texts", [&](TWriter& w) { set(w, {"a"}, {0}, {{"0 0", 1}}); }},
        {"negative entry", [&](TWriter& w) { set(w, {"a"}, {0}, {{"0 0", -1}}); }},
        {"key twice", [&](TWriter& w) { set(w, {"a", "b"}, {0, 0}, {{"0 0", 0}, {"0 0", 1}}); }},
        {"missing mark", [&](TWriter& w) { set(w, {"a", "b"}, {0}, {{"0 0", 0}, {"1 0", 1}}); }},
        {"missing key", [&](TWriter& w) { set(w, {"a", "b"}, {0, 0}, {{"0 0", 0}}); }},
        {"two keys, one text", [&](TWriter& w) { set(w, {"a", "b"}, {0, 0}, {{"0 0", 0}, {"1 0", 0}}); }},
        // Keys that name no column and row the way positions are written.
        {"leading zero", [&](TWriter& w) { set(w, {"a"}, {0}, {{"01 0", 0}}); }},
        {"minus zero", [&](TWriter& w) { set(w, {"a"}, {0}, {{"0 -0", 0}}); }},
        {"two spaces", [&](TWriter& w) { set(w, {"a"}, {0}, {{"1  0", 0}}); }},
        {"trailing space", [&](TWriter& w) { set(w, {"a"}, {0}, {{"1 0 ", 0}}); }},
        {"one number", [&](TWriter& w) { set(w, {"a"}, {0}, {{"10", 0}}); }},
        {"letters", [&](TWriter& w) { set(w, {"a"}, {0}, {{"a b", 0}}); }},
        {"beyond int", [&](TWriter& w) { set(w, {"a"}, {0}, {{"2147483648 0", 0}}); }},
        {"empty key", [&](TWriter& w) { set(w, {"a"}, {0}, {{"", 0}}); }},
        {"huge count", [](TWriter& w) { w.WriteInteger(1000000); }},
        {"negative count", [](TWriter& w) { w.WriteInteger(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Written(c.write);
        TCellValuesList list;
        TReader reader(bytes);
        EXPECT_THROW(list.ReadCellValues(reader), EReadError);
        // A refused read must not leave a partly read set in the list.
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST(cellsValues, SharedListsHoldTheSameSetsUntilOneOfThemChangesOne)
{
    TCellValuesList source;
    for (int i = 0; i < 3; ++i)
        source.AddValues()->AddValue(0, 0, QString::number(i));
    // The receiving list has a set of its own beforehand. ShareWith replaces the contents of its
    // argument, so the count is 3 and the text at (9, 9) is gone.
    TCellValuesList part;
    part.AddValues()->AddValue(9, 9, QStringLiteral("dropped"));
    source.ShareWith(part);
    ASSERT_EQ(part.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(part.SharesItem(source, i)) << i;
    EXPECT_EQ(part.Items(1)->GetText(9, 9), QString());

    // A set added to one list is that list's alone, whichever of them adds.
    part.AddValues()->AddValue(0, 0, QStringLiteral("part's own"));
    source.AddValues()->AddValue(0, 0, QStringLiteral("source's own"));
    ASSERT_EQ(part.Count(), 4);
    ASSERT_EQ(source.Count(), 4);
    EXPECT_EQ(part.Items(3)->GetText(0, 0), QStringLiteral("part's own"));
    EXPECT_EQ(source.Items(3)->GetText(0, 0), QStringLiteral("source's own"));

    // Changing a shared set copies it first; the other list keeps the old one.
    part.Edit(1)->SetText(0, 0, QStringLiteral("changed"));
    // The second Edit of the same index has to return the copy made by the first one. Another copy
    // from the source's set would lose the text "changed", which is checked next.
    part.Edit(1)->SetData(0, 0, 1);
    EXPECT_EQ(part.Items(1)->GetText(0, 0), QStringLiteral("changed"));
    EXPECT_EQ(source.Items(1)->GetText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(source.Items(1)->GetData(0, 0), 0);
    EXPECT_FALSE(part.SharesItem(source, 1));
    EXPECT_TRUE(part.SharesItem(source, 2));
    // A set nobody else holds is changed in place.
    const TCellValues* own = part.Items(3);
    // Edit returns the same pointer as Items because this set was added by the list itself after
    // the sharing, so there is nobody to copy it for.
    EXPECT_EQ(part.Edit(3), own);

    // Clearing one list leaves the other as it was.
    source.Clear();
    // Sets that were shared stay alive through the list that still holds them: the source is
    // empty, yet the third set can be read from the other list.
    EXPECT_EQ(source.Count(), 0);
    EXPECT_EQ(part.Items(2)->GetText(0, 0), QStringLiteral("2"));
    EXPECT_THROW(part.Edit(4), EListError);
    EXPECT_THROW(source.Items(0), EListError);
}

TEST(cellsValues, ASharedListWritesEverySetItHolds)
{
    TCellValuesList source;
    source.AddValues()->AddValue(0, 0, QStringLiteral("a"));
    TCellValuesList part;
    source.ShareWith(part);
    // This list now mixes one shared set with one of its own. Its bytes must equal those of a list
    // that owns both, so sharing leaves no trace in the stored form.
    part.AddValues()->AddValue(0, 0, QStringLiteral("b"));

    TCellValuesList plain;
    plain.AddValues()->AddValue(0, 0, QStringLiteral("a"));
    plain.AddValues()->AddValue(0, 0, QStringLiteral("b"));
    const auto bytes = [](const TCellValuesList& list) {
        return Written([&](TWriter& w) { list.WriteCellValues(w); });
    };
    EXPECT_EQ(bytes(part), bytes(plain));
    EXPECT_EQ(quint8(bytes(source)[1]), 1) << "the source holds its one set";
}

TEST(cellsValues, ListsReadFromEqualBytesShareTheirSets)
{
    TCellValuesList source;
    source.AddValues()->AddValue(0, 0, QStringLiteral("Январь"));
    source.AddValues()->AddValue(1, 0, QStringLiteral("50"));
    const QByteArray bytes = Written([&](TWriter& w) { source.WriteCellValues(w); });
    // Uses a new reader per call, so the two lists filled from the same bytes are connected by
    // nothing but the equality of those bytes.
    const auto read = [](TCellValuesList& list, const QByteArray& data) {
        TReader reader(data);
        list.ReadCellValues(reader);
    };
    TCellValuesList first, second, other;
    read(first, bytes);
    read(second, bytes);
    EXPECT_TRUE(second.SharesItem(first, 0));
    EXPECT_TRUE(second.SharesItem(first, 1));
    EXPECT_FALSE(first.SharesItem(source, 0)) << "captured sets are not read ones";

    // After this change only the second set differs, but the list read from the new bytes does not
    // share the first set either, although its contents are equal. Sharing between read lists
    // therefore can't be relied on set by set.
    source.Edit(1)->SetText(1, 0, QStringLiteral("60"));
    read(other, Written([&](TWriter& w) { source.WriteCellValues(w); }));
    EXPECT_FALSE(other.SharesItem(first, 0)) << "different sets stay apart";
    EXPECT_EQ(other.Items(1)->GetText(1, 0), QStringLiteral("60"));

    // A change to one of the sharing lists stays in that list.
    second.Edit(0)->SetText(0, 0, QStringLiteral("Февраль"));
    EXPECT_EQ(first.Items(0)->GetText(0, 0), QStringLiteral("Январь"));
    EXPECT_EQ(Written([&](TWriter& w) { first.WriteCellValues(w); }), bytes);
}

// Long lists of value sets (a table repeated once per record) pack their
// sets out of memory: every set must read back exactly, in any order, and
// changes made after the capture must be kept, also in lists sharing them.

// The set copy Number of a table with the given shape would capture: texts
// that differ per copy, non-ASCII and empty ones, a few marks, and (for
// many cells) positions added out of key order.
TCellValues Expected(int number, int columns, int rows)
{
    // Rows are added from the last to the first, which puts positions out of key order as soon as
    // there are two rows.
    TCellValues values;
    for (int r = rows - 1; r >= 0; --r)
        for (int c = 0; c < columns; ++c) {
            // The kind shifts by one with each copy, column and row, so neighbouring cells and
            // neighbouring copies differ. Copy 3 at (0, 0) has kind 3: the text with both
            // coordinates and the mark -3. Kind 2 gives 1 to 300 equal letters. Odd copies have
            // negative marks, and copy 0 marks with 0, which equals no mark.
            const int kind = (number + c + r) % 4;
            const QString text = kind == 0   ? QString()
                                 : kind == 1 ? QStringLiteral("Копия %1").arg(number)
                                 : kind == 2 ? QString(number % 300 + 1, QChar(u'a' + c % 26))
                                             : QStringLiteral("%1 × %2 ✓").arg(c).arg(r);
            values.AddValue(c, r, text);
            if (kind == 3)
                values.SetData(c, r, number % 2 ? -number : number);
        }
    return values;
}

// Builds the bytes of a whole list, the count followed by each set, from plain sets that never
// were in a TCellValuesList. That makes it a reference for WriteCellValues that packing can't
// affect.
QByteArray StoredForm(const std::vector<TCellValues>& sets)
{
    return Written([&](TWriter& w) {
        w.WriteInteger(qint32(sets.size()));
        for (const TCellValues& values : sets)
            values.WriteValues(w);
    });
}

struct ListCase {
    const char* name;
    int count;
    int columns; // more than 16 cells make a set keep a hash of its positions
    int rows;
};

// The counts all exceed kSetsKeptInMemory, since the test asserts that the list has spilled; the
// first does so by a single set. The 9 by 3 case has 27 cells and so passes the 16 named above,
// and the last one packs sets without any positions.
const ListCase kListCases[] = {
    {"just past the sets kept in memory", TCellValuesList::kSetsKeptInMemory + 1, 3, 1},
    {"several times as many, one row", 3 * TCellValuesList::kSetsKeptInMemory + 5, 4, 1},
    {"many cells a set", TCellValuesList::kSetsKeptInMemory + 300, 9, 3},
    {"empty sets", TCellValuesList::kSetsKeptInMemory + 2, 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class cellsValuesSpill : public testing::TestWithParam<ListCase> {};

TEST_P(cellsValuesSpill, EverySetReadsBackExactlyInAnyOrder)
{
    const ListCase& c = GetParam();
    std::vector<TCellValues> expected;
    TCellValuesList list;
    for (int i = 0; i < c.count; ++i) {
        expected.push_back(Expected(i, c.columns, c.rows));
        // Filled after adding, as a table fills the set it was handed.
        *list.AddValues() = expected.back();
    }
    ASSERT_EQ(list.Count(), c.count);
    EXPECT_TRUE(list.Spilled());

    for (int i = 0; i < c.count; ++i)
        ASSERT_EQ(*list.Items(i), expected[std::size_t(i)]) << "in order, set " << i;
    // Going backwards in steps of 7 asks for sets in an order that reading ahead from the start
    // would not serve.
    for (int i = c.count - 1; i >= 0; i -= 7)
        ASSERT_EQ(*list.Items(i), expected[std::size_t(i)]) << "backwards, set " << i;
    // Keys in stored order and single look-ups of a set read back.
    const int middle = c.count / 2;
    const TCellValues& want = expected[std::size_t(middle)];
    // The reference is used for this one set and dropped before the list is asked for anything
    // else.
    const TCellValues& got = *list.Items(middle);
    EXPECT_EQ(got.Keys(), want.Keys());
    for (int r = 0; r < c.rows; ++r)
        for (int col = 0; col < c.columns; ++col) {
            EXPECT_EQ(got.GetText(col, r), want.GetText(col, r));
            EXPECT_EQ(got.GetData(col, r), want.GetData(col, r));
        }
    EXPECT_EQ(Written([&](TWriter& w) { list.WriteCellValues(w); }), StoredForm(expected));
    EXPECT_THROW(list.Items(c.count), EListError);
}

INSTANTIATE_TEST_SUITE_P(Lists, cellsValuesSpill, testing::ValuesIn(kListCases),
                         [](const testing::TestParamInfo<ListCase>& info) {
                             std::string name;
                             // GoogleTest allows only ASCII letters, digits and underscores in
                             // these names, so spaces and commas are left out: "empty sets"
                             // becomes "emptysets". Names must stay distinct after that. The cast
                             // is needed because isalnum is undefined for negative char values.
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// What the formatted table does after capturing: blank a repeated value and
// mark it, set by set, and once more for a second column.
void MergeLikeEdits(TCellValuesList& list, std::vector<TCellValues>& expected, int column)
{
    for (int i = 0; i < list.Count(); ++i) {
        // Leaves sets 0, 3, 6 and so on unedited, so that a long list ends up with changed and
        // untouched sets side by side. The sharing checks on sets 3 and 4 depend on this.
        if (i % 3 == 0)
            continue;
        TCellValues& values = *list.Edit(i);
        values.SetText(column, 0, QString());
        values.SetData(column, 0, 1);
        // The same edits go to the plain copies, which keeps them a valid reference after each
        // pass.
        expected[std::size_t(i)].SetText(column, 0, QString());
        expected[std::size_t(i)].SetData(column, 0, 1);
    }
}

TEST(cellsValuesSpillEdits, ChangesAfterTheCaptureAreKeptAndSharingListsKeepTheirs)
{
    const int count = 2 * TCellValuesList::kSetsKeptInMemory + 11;
    std::vector<TCellValues> expected;
    TCellValuesList list;
    for (int i = 0; i < count; ++i) {
        expected.push_back(Expected(i, 3, 1));
        *list.AddValues() = expected.back();
    }
    ASSERT_TRUE(list.Spilled());
    // The expected sets are edited along with the list from here on, so the state at capture needs
    // its own copy to check the list that was shared before the edits.
    const std::vector<TCellValues> captured = expected;
    TCellValuesList before;
    list.ShareWith(before);

    MergeLikeEdits(list, expected, 0);
    // The second pass begins again at the first sets, after the whole list has been gone through,
    // so their earlier changes to column 0 must have been kept to survive the change to column 2.
    MergeLikeEdits(list, expected, 2);
    // A set changed again out of order, long after its first change.
    list.Edit(5)->SetText(1, 0, QStringLiteral("поздно"));
    expected[5].SetText(1, 0, QStringLiteral("поздно"));
    // A set pushed out of the live ones and changed once more.
    for (int i = 0; i < TCellValuesList::kLiveSets + 2; ++i)
        list.Edit(count - 1 - i)->SetData(1, 0, 7);
    for (int i = 0; i < TCellValuesList::kLiveSets + 2; ++i)
        expected[std::size_t(count - 1 - i)].SetData(1, 0, 7);

    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(*list.Items(i), expected[std::size_t(i)]) << "changed list, set " << i;
        ASSERT_EQ(*before.Items(i), captured[std::size_t(i)]) << "list shared before the changes, set " << i;
    }
    // Set 3 was skipped by both passes as a multiple of three, while set 4 was edited in both.
    EXPECT_TRUE(before.SharesItem(list, 3)) << "an unchanged set stays shared";
    EXPECT_FALSE(before.SharesItem(list, 4));

    // A list shared after the changes sees them, and so does its stored form.
    TCellValuesList part;
    list.ShareWith(part);
    for (int i = 0; i < count; i += 97)
        EXPECT_EQ(*part.Items(i), expected[std::size_t(i)]) << i;
    EXPECT_EQ(Written([&](TWriter& w) { part.WriteCellValues(w); }), StoredForm(expected));

    // Clearing one list leaves the others readable.
    list.Clear();
    EXPECT_EQ(*part.Items(count - 1), expected.back());
    EXPECT_EQ(*before.Items(count - 1), captured.back());
}

// Fixes the limit exactly: a list of kSetsKeptInMemory sets stays in memory, and the next set
// added makes it spill, even though that set is empty.
TEST(cellsValuesSpillEdits, ShortListsKeepTheirSetsInMemory)
{
    TCellValuesList list;
    for (int i = 0; i < TCellValuesList::kSetsKeptInMemory; ++i)
        list.AddValues()->AddValue(0, 0, QString::number(i));
    EXPECT_FALSE(list.Spilled());
    const TCellValues* first = list.Items(0);
    EXPECT_EQ(list.Edit(0), first) << "a set nobody else holds is changed in place";
    list.AddValues();
    EXPECT_TRUE(list.Spilled());
}

TEST(cellsValuesSpillEdits, PackedFormRefusesWhatPackDidNotWrite)
{
    // With 20 cells this set is above the 16 from which a set keeps a hash of its positions, so
    // unpacking has to restore the look-up for a larger set too.
    TCellValues values = Expected(3, 20, 1);
    QByteArray packed;
    values.Pack(packed);
    TCellValues read;
    ASSERT_TRUE(read.Unpack(packed));
    EXPECT_EQ(read, values);
    EXPECT_EQ(read.Keys(), values.Keys());

    // Unpack is given a target that already holds values. After a refusal the target must equal
    // this set, which shows that nothing is replaced until the whole input has been accepted.
    const TCellValues untouched = Expected(1, 2, 1);
    struct Damage {
        const char* what;
        QByteArray bytes;
    };
    QByteArray negativeLength = packed;
    // The first text's length follows the count, the column, the row and the mark.
    for (int i = 16; i < 20; ++i)
        negativeLength[i] = char(0xff);
    QByteArray twice;
    TCellValues a, b;
    a.AddValue(4, 2, QStringLiteral("x"));
    b.AddValue(4, 2, QStringLiteral("y"));
    a.Pack(twice);
    QByteArray second;
    b.Pack(second);
    // Raises the count from one to two, then appends the other set without its four-byte count.
    // The result is well formed except that both records name position (4, 2).
    twice[0] = 2;
    twice.append(second.mid(4));
    const Damage damaged[] = {
        {"empty", QByteArray()},
        {"cut short", packed.left(packed.size() - 1)},
        {"bytes left over", packed + QByteArray(1, 'x')},
        {"negative text length", negativeLength},
        {"a position twice", twice},
    };
    for (const Damage& d : damaged) {
        TCellValues target = untouched;
        EXPECT_FALSE(target.Unpack(d.bytes)) << d.what;
        EXPECT_EQ(target, untouched) << d.what;
    }
}

} // namespace
