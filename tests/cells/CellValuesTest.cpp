// Captured cell values: keys, texts, marks and the streamed form.

#include "cells/CellValues.h"
#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include <gtest/gtest.h>
#include <functional>

namespace {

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
    for (int c = -1; c < 3; ++c)
        for (int r = -1; r < 3; ++r) {
            EXPECT_EQ(values.GetText(c, r), QString());
            EXPECT_EQ(values.GetData(c, r), 0);
        }
}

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
    EXPECT_THROW(values.AddValue(1, 0, QStringLiteral("again")), EListError);
    EXPECT_EQ(values.Count(), 4);
}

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
    EXPECT_THROW(values.SetData(7, 7, 1), EListError);
}

QByteArray Written(const std::function<void(TWriter&)>& write)
{
    QByteArray bytes;
    TWriter writer(bytes);
    write(writer);
    return bytes;
}

TEST(cellsValues, WritingAndReadingGivesTheSameTextsMarksAndBytes)
{
    TCellValuesList list;
    TCellValues* first = list.AddValues();
    first->AddValue(1, 0, QStringLiteral("Категория"));
    first->AddValue(0, 0, QStringLiteral("plain"));
    first->AddValue(0, 1, QString());
    first->SetData(0, 1, 1);
    list.AddValues();

    const QByteArray bytes = Written([&](TWriter& w) { list.WriteCellValues(w); });
    // Two sets; the first writes 3 texts, 3 marks and 3 key pairs.
    EXPECT_EQ(quint8(bytes[0]), 2);
    EXPECT_EQ(quint8(bytes[1]), 2);
    EXPECT_EQ(bytes.count("0 1"), 1);
    EXPECT_TRUE(bytes.contains(QStringLiteral("Категория").toUtf8()));

    TCellValuesList read;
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
    const auto set = [](TWriter& w, QStringList texts, QList<int> marks,
                        QList<std::pair<QString, int>> keys) {
        w.WriteInteger(1);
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
    };
    const Case cases[] = {
        {"entry past the texts", [&](TWriter& w) { set(w, {"a"}, {0}, {{"0 0", 1}}); }},
        {"negative entry", [&](TWriter& w) { set(w, {"a"}, {0}, {{"0 0", -1}}); }},
        {"key twice", [&](TWriter& w) { set(w, {"a", "b"}, {0, 0}, {{"0 0", 0}, {"0 0", 1}}); }},
        {"missing mark", [&](TWriter& w) { set(w, {"a", "b"}, {0}, {{"0 0", 0}, {"1 0", 1}}); }},
        {"missing key", [&](TWriter& w) { set(w, {"a", "b"}, {0, 0}, {{"0 0", 0}}); }},
        {"huge count", [](TWriter& w) { w.WriteInteger(1000000); }},
        {"negative count", [](TWriter& w) { w.WriteInteger(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Written(c.write);
        TCellValuesList list;
        TReader reader(bytes);
        EXPECT_THROW(list.ReadCellValues(reader), EReadError);
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST(cellsValues, SharedListsHoldTheSameSetsUntilOneOfThemChangesOne)
{
    TCellValuesList source;
    for (int i = 0; i < 3; ++i)
        source.AddValues()->AddValue(0, 0, QString::number(i));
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
    part.Edit(1)->SetData(0, 0, 1);
    EXPECT_EQ(part.Items(1)->GetText(0, 0), QStringLiteral("changed"));
    EXPECT_EQ(source.Items(1)->GetText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(source.Items(1)->GetData(0, 0), 0);
    EXPECT_FALSE(part.SharesItem(source, 1));
    EXPECT_TRUE(part.SharesItem(source, 2));
    // A set nobody else holds is changed in place.
    const TCellValues* own = part.Items(3);
    EXPECT_EQ(part.Edit(3), own);

    // Clearing one list leaves the other as it was.
    source.Clear();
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

    source.Edit(1)->SetText(1, 0, QStringLiteral("60"));
    read(other, Written([&](TWriter& w) { source.WriteCellValues(w); }));
    EXPECT_FALSE(other.SharesItem(first, 0)) << "different sets stay apart";
    EXPECT_EQ(other.Items(1)->GetText(1, 0), QStringLiteral("60"));

    // A change to one of the sharing lists stays in that list.
    second.Edit(0)->SetText(0, 0, QStringLiteral("Февраль"));
    EXPECT_EQ(first.Items(0)->GetText(0, 0), QStringLiteral("Январь"));
    EXPECT_EQ(Written([&](TWriter& w) { first.WriteCellValues(w); }), bytes);
}

} // namespace
