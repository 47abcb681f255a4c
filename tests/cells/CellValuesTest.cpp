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

} // namespace
