// Defined properties: written as (name, values) pairs ended by an empty
// name, read back by name through the object's DefineProperties.

#include "StreamTestItems.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Compares exact bytes, in hex so that a failure can be read. Count = 3 gives the length-prefixed
// name, then 2 and 3 for the integer, then a 0 that is the length of the empty closing name.
TEST(CoreStreamDefinedProperties, WrittenAsNamesAndValuesEndedByAnEmptyName)
{
    TDefinedObject object;
    object.Count = 3;
    EXPECT_EQ(WriteDefinedProperties(object).toHex(' '), (Name("Count") + Bytes({2, 3, 0})).toHex(' '));

    // Properties now follow one another with a single 0 at the very end. Flag needs only the byte
    // 9, with no data after it; Names is stored as its count (2, 1) and then the string (6, 1,
    // 'a').
    object.Flag = true;
    object.Names = {QStringLiteral("a")};
    EXPECT_EQ(WriteDefinedProperties(object).toHex(' '),
              (Name("Count") + Bytes({2, 3}) + Name("Flag") + Bytes({9}) + Name("Names")
               + Bytes({2, 1, 6, 1, 'a', 0}))
                  .toHex(' '));

    // An object that defines nothing yields no bytes at all, not even the closing 0.
    TPersistent plain;
    EXPECT_TRUE(WriteDefinedProperties(plain).isEmpty());
}

TEST(CoreStreamDefinedProperties, ReadBackIntoAFreshObjectAndWrittenAgainIdentically)
{
    TDefinedObject source;
    // Below -32768, so it does not fit a 16-bit integer and a wider form has to survive the trip.
    source.Count = -40000;
    // 0.1 has no exact binary form; the exact comparison below holds only if no precision is lost
    // on the way.
    source.Sizes = {245.0, 299.25, 0.1};
    source.Flag = true;
    // Covers plain, non-ASCII and null strings. Qt compares a null QString equal to an empty one,
    // so the last may come back as either.
    source.Names = {QStringLiteral("OriginalName"), QStringLiteral("Отчёт"), QString()};
    auto* item = static_cast<TTestItem*>(source.Items.Add());
    item->Text = QStringLiteral("cell");
    item->Column = 2;
    // A second item left at its defaults must still be stored, which is why two items are expected
    // below.
    source.Items.Add();
    const QByteArray bytes = WriteDefinedProperties(source);

    TDefinedObject target;
    ReadDefinedProperties(target, bytes);
    EXPECT_EQ(target.Count, source.Count);
    EXPECT_EQ(target.Sizes, source.Sizes);
    EXPECT_TRUE(target.Flag);
    EXPECT_EQ(target.Names, source.Names);
    // ASSERT rather than EXPECT: the lines below index item 0 and must not run on a list of the
    // wrong size.
    ASSERT_EQ(target.Items.Count(), 2);
    EXPECT_EQ(target.Items.Item(0)->Text, QStringLiteral("cell"));
    EXPECT_EQ(target.Items.Item(0)->Column, 2);
    // One run of DefineProperties reads the names stored in its order.
    EXPECT_EQ(target.DefineCalls, 1);
    // Comparing the bytes also covers what the checks above leave out, such as the second item.
    EXPECT_EQ(WriteDefinedProperties(target), bytes);
}

TEST(CoreStreamDefinedProperties, AbsentPropertiesAndEmptyInputLeaveValuesAlone)
{
    TDefinedObject object;
    object.Count = 7;
    object.Flag = true;
    object.Sizes = {1.0};
    // Empty input is accepted without an end marker and does not run DefineProperties even once,
    // matching what is written for an object without defined properties.
    ReadDefinedProperties(object, QByteArrayView());
    EXPECT_EQ(object.DefineCalls, 0);
    EXPECT_EQ(object.Count, 7);

    // Only Count is stored, so only its reader runs and 7 becomes 9; Flag and Sizes keep what was
    // set above.
    ReadDefinedProperties(object, Name("Count") + Bytes({2, 9, 0}));
    EXPECT_EQ(object.Count, 9);
    EXPECT_TRUE(object.Flag);
    EXPECT_EQ(object.Sizes, QList<double>{1.0});
}

// "First" and "Second", with code between their definitions that notes
// the value of "First" it sees.
class TOrderedObject : public TPersistent {
public:
    int First = 0;
    int Second = 0;
    QList<int> FirstSeen;
    int DefineCalls = 0;

    void DefineProperties(TFiler& filer) override
    {
        // Counts runs for writing as well as reading, so a test needs a fresh object to count
        // reads alone.
        ++DefineCalls;
        filer.DefineProperty(
            QStringLiteral("First"), [this](TReader& reader) { First = reader.ReadInteger(); },
            [this](TWriter& writer) { writer.WriteInteger(First); }, true);
        // Stands for code that depends on a property defined just before it. It sees the stored
        // value only if the reader above ran during this same call and was not put off until
        // later.
        FirstSeen.append(First);
        filer.DefineProperty(
            QStringLiteral("Second"), [this](TReader& reader) { Second = reader.ReadInteger(); },
            [this](TWriter& writer) { writer.WriteInteger(Second); }, true);
    }
};

// One stored byte sequence with the values, the number of DefineProperties runs and the FirstSeen
// entries it must lead to.
struct OrderCase {
    const char* description;
    QByteArray bytes;
    int first;
    int second;
    int defineCalls;
    QList<int> firstSeen;
};

// Code between two definitions runs after the first's values were read and
// before the second's, as between their writing; names stored in another
// order, or twice, are still all read, each out-of-order one by a run of
// its own.
TEST(CoreStreamDefinedProperties, NamesAreReadInTheirStoredOrderByOneRun)
{
    // In "reversed" the first run passes "First" unread (sees 0) and reads "Second"; a second run
    // then reads "First" (sees 7). In "stored twice" the first run reads 7, the second reads the
    // repeated name and sees 9, and a third reads "Second" while still seeing 9. The later value
    // wins.
    const OrderCase cases[] = {
        {"definition order", Name("First") + Bytes({2, 7}) + Name("Second") + Bytes({2, 8, 0}), 7, 8, 1, {7}},
        {"only the second", Name("Second") + Bytes({2, 8, 0}), 0, 8, 1, {0}},
        {"reversed", Name("Second") + Bytes({2, 8}) + Name("First") + Bytes({2, 7, 0}), 7, 8, 2, {0, 7}},
        {"stored twice", Name("First") + Bytes({2, 7}) + Name("First") + Bytes({2, 9}) + Name("Second")
             + Bytes({2, 8, 0}),
         9, 8, 3, {7, 9, 9}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.description);
        TOrderedObject object;
        ReadDefinedProperties(object, c.bytes);
        EXPECT_EQ(object.First, c.first);
        EXPECT_EQ(object.Second, c.second);
        EXPECT_EQ(object.DefineCalls, c.defineCalls);
        EXPECT_EQ(object.FirstSeen, c.firstSeen);
    }
}

// Writes "Pair" as two integers and "Tail" as one, and reads back as many
// integers for "Pair" as it is told.
class TMiscountingObject : public TPersistent {
public:
    // The count affects reading only; two integers are written for "Pair" whatever it is, so 2 is
    // the value that matches.
    explicit TMiscountingObject(int pairValuesRead) : m_pairValuesRead(pairValuesRead) {}

    void DefineProperties(TFiler& filer) override
    {
        filer.DefineProperty(
            QStringLiteral("Pair"),
            [this](TReader& reader) {
                for (int i = 0; i < m_pairValuesRead; ++i)
                    reader.ReadInteger();
            },
            [](TWriter& writer) {
                writer.WriteInteger(20);
                writer.WriteInteger(30);
            },
            true);
        filer.DefineProperty(
            QStringLiteral("Tail"), [](TReader& reader) { reader.ReadInteger(); },
            [](TWriter& writer) { writer.WriteInteger(5); }, true);
    }

private:
    int m_pairValuesRead;
};

// The bytes to read, how many integers the "Pair" reader takes, and a part the error message must
// contain.
struct ReadFaultCase {
    const char* description;
    QByteArray bytes;
    int pairValuesRead;
    const char* messagePart;
};

TEST(CoreStreamDefinedProperties, ReadFaultsNameThePropertyAndTheOffset)
{
    // Layout that the offsets below refer to: name "Pair" at 0, its integers at 5 and 7, name
    // "Tail" at 9, its integer at 14, the end marker at 16.
    const QByteArray written = [] {
        TMiscountingObject object(2);
        return WriteDefinedProperties(object);
    }();
    // Reading one integer stops at 7, with 30 still unread. Reading three runs into the next name:
    // its length byte 4 is taken as the mark of a 32-bit integer and the letters of "Tail" as its
    // four bytes, which ends at 14. In the hand-made inputs the name "Tail" fills offsets 0 to 4,
    // so its value starts at 5 and the next name is due at 7.
    const ReadFaultCase cases[] = {
        {"read procedure consumes too little", written, 1,
         "offset 7: the values of property \"Pair\" (name at offset 0) were not read exactly"},
        {"read procedure consumes too much", written, 3,
         "offset 14: the values of property \"Pair\" (name at offset 0) were not read exactly"},
        {"unknown name", Name("Tail") + Bytes({2, 1}) + Name("Unknown") + Bytes({2, 1, 0}), 2,
         "offset 7: unknown property \"Unknown\""},
        {"wrong kind inside a property", Name("Tail") + Bytes({6, 1, 'x', 0}), 2,
         "Error reading property \"Tail\" (name at offset 0): Invalid property value at offset 5: expected an "
         "integer, found a string"},
        {"truncated inside a property", Name("Tail") + Bytes({4, 1}), 2,
         "Error reading property \"Tail\" (name at offset 0): Invalid stream at offset 6: a 32-bit integer needs 4 "
         "bytes, only 1 remain"},
        {"no end marker", Name("Tail") + Bytes({2, 1}), 2,
         "offset 7: the stream ends where a property name was expected"},
        {"bytes after the end marker", Name("Tail") + Bytes({2, 1, 0, 9}), 2,
         "offset 8: 1 bytes follow the end of the defined properties"},
    };
    for (const ReadFaultCase& c : cases) {
        SCOPED_TRACE(c.description);
        TMiscountingObject object(c.pairValuesRead);
        try {
            ReadDefinedProperties(object, c.bytes);
            // Reached only when nothing was thrown. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& error) {
            EXPECT_TRUE(error.Message().contains(QLatin1String(c.messagePart)))
                << error.what() << "\n  expected: " << c.messagePart;
        }
    }
}

} // namespace
