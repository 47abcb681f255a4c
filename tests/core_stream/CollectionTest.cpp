// Collections: ownership and order of items, and their stream form.

#include "StreamTestItems.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads one stored collection and also checks that no byte is left over, so a test that passes too
// many or too few closing bytes fails here.
void Read(TCollection& collection, const QByteArray& bytes)
{
    TReader reader(bytes);
    ReadCollection(reader, collection);
    EXPECT_TRUE(reader.AtEnd());
}

// Returns the IDs in position order. It also checks that each item's Index equals its position, so
// every call in a test verifies the numbering after the preceding change.
QList<int> Ids(const TCollection& collection)
{
    QList<int> ids;
    for (int i = 0; i < collection.Count(); ++i) {
        EXPECT_EQ(collection.Items(i)->Index(), i);
        ids.append(collection.Items(i)->ID());
    }
    return ids;
}

TEST(CoreStreamCollection, KeepsItsItemsInOrderAndFreesThem)
{
    TTestCollection collection;
    for (int i = 0; i < 3; ++i)
        collection.Add();
    EXPECT_EQ(Ids(collection), (QList<int>{0, 1, 2}));

    // IDs follow creation, not position. The three added items took 0 to 2, so the item inserted
    // at position 1 gets ID 3 and the later ones move up without changing theirs.
    TCollectionItem* inserted = collection.Insert(1);
    EXPECT_EQ(inserted->Index(), 1);
    EXPECT_EQ(Ids(collection), (QList<int>{0, 3, 1, 2}));

    collection.Delete(0);
    EXPECT_EQ(Ids(collection), (QList<int>{3, 1, 2}));
    // The IDs are 3, 1, 2 here, so position 1 holds the item with ID 1.
    delete collection.Items(1); // an item deleted directly leaves its collection
    EXPECT_EQ(Ids(collection), (QList<int>{3, 2}));
    collection.Items(1)->SetIndex(0);
    EXPECT_EQ(Ids(collection), (QList<int>{2, 3}));

    // Two items remain, so 2 is the first index past the end for Items, Delete and SetIndex.
    // Insert is tried one further, at 3.
    const std::function<void()> badIndices[] = {
        [&] { collection.Items(-1); },  [&] { collection.Items(2); },   [&] { collection.Delete(2); },
        [&] { collection.Insert(3); },  [&] { collection.Insert(-1); }, [&] { collection.Items(0)->SetIndex(2); },
    };
    for (const auto& call : badIndices)
        EXPECT_THROW(call(), EListError);
    // The refused calls must not have changed the content or the order.
    EXPECT_EQ(Ids(collection), (QList<int>{2, 3}));

    collection.Clear();
    EXPECT_EQ(collection.Count(), 0);
    // Clear does not restart the numbering: IDs 0 to 3 have been given out, so the next one is 4.
    EXPECT_EQ(collection.Add()->ID(), 4);
}

TEST(CoreStreamCollection, FreeItemsBelongNowhereAndFactoriesMustAddTheirItem)
{
    TTestCollection collection;
    // The item is owned by the unique_ptr and not by the collection, which is why it has no
    // position or ID and is not counted.
    const std::unique_ptr<TCollectionItem> free = collection.NewFreeItem();
    EXPECT_EQ(free->Collection(), nullptr);
    EXPECT_EQ(free->Index(), -1);
    EXPECT_EQ(free->ID(), -1);
    EXPECT_EQ(collection.Count(), 0);

    TTestCollection elsewhere;
    // Each factory breaks the rule in its own way: it returns no item, an item that joined another
    // collection, or an item that joined none. Add must throw for each and leave the collection
    // empty.
    const TCollection::ItemFactory wrongFactories[] = {
        [](TCollection*) -> TCollectionItem* { return nullptr; },
        [&](TCollection*) -> TCollectionItem* { return elsewhere.Add(); },
        [](TCollection*) -> TCollectionItem* { return new TTestItem(nullptr); },
    };
    for (const auto& factory : wrongFactories) {
        TCollection broken(factory);
        EXPECT_THROW(broken.Add(), Exception);
        EXPECT_EQ(broken.Count(), 0);
    }
}

TEST(CoreStreamCollection, UpdatesAreReportedOncePerOutermostUpdate)
{
    TTestCollection collection;
    collection.Add();
    EXPECT_EQ(collection.UpdateCalls, 1);
    // Two nested updates hold back the reports. The two Add calls and the Delete cause none, nor
    // does the inner EndUpdate; the outer one reports them together, taking UpdateCalls from 1 to
    // 2.
    collection.BeginUpdate();
    collection.BeginUpdate();
    collection.Add();
    collection.Add();
    collection.Delete(0);
    collection.EndUpdate();
    EXPECT_EQ(collection.UpdateCalls, 1);
    collection.EndUpdate();
    EXPECT_EQ(collection.UpdateCalls, 2);
    // Two items are left at this point, yet clearing them counts as one update.
    collection.Clear();
    EXPECT_EQ(collection.UpdateCalls, 3);
}

TEST(CoreStreamCollection, AssignCopiesEveryItemThroughItsAssign)
{
    TTestCollection source;
    auto* first = static_cast<TTestItem*>(source.Add());
    first->Text = QStringLiteral("A");
    first->TextMargins()->Top = 4;
    first->Marks = {1, 2};
    static_cast<TTestItem*>(source.Add())->Style = bsCross;

    TTestCollection target;
    // The target starts with more items than the source, so Assign must also get rid of the
    // surplus: three become two.
    target.Add();
    target.Add();
    target.Add();
    target.Assign(&source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Item(0)->Text, QStringLiteral("A"));
    EXPECT_EQ(target.Item(0)->TextMargins()->Top, 4);
    EXPECT_EQ(target.Item(0)->Marks, (QList<int>{1, 2}));
    EXPECT_EQ(target.Item(1)->Style, bsCross);
    // Comparing the streams also covers written properties that the checks above do not name.
    EXPECT_EQ(CollectionBytes(target), CollectionBytes(source));

    // The margins object is not a collection, so there is nothing to copy items from and Assign
    // must refuse it.
    TTestMargins unrelated;
    EXPECT_THROW(target.Assign(&unrelated), EConvertError);
}

TEST(CoreStreamCollectionStream, ItemsWritePropertiesThatDifferFromAFreshItem)
{
    TTestCollection collection;
    collection.Add(); // all defaults: only its always-written "Column"
    auto* item = static_cast<TTestItem*>(collection.Add());
    item->Style = bsCross;
    item->TextMargins()->Left = 5;
    item->Column = 0;
    auto* flags = static_cast<TTestItem*>(collection.Add());
    flags->FontStyles = fsBold | fsStrikeOut;
    flags->Visible = false;
    flags->Color = clRed;
    flags->Marks = {-1, 300};

    // The stream opens with tag 14, and 1 opens each item. Its properties follow as a name and a
    // value, and a single 0 closes it, serving as the empty name too. The last 0 closes the
    // collection. Column and Marks, which the object defines itself, come after the published
    // properties. In item 2, clRed is 255 and needs the 16-bit form 3, FF, 00, while Marks is a
    // list of -1 (2, FF) and 300 (3, 2C, 01) with its own closing 0 before that of the item.
    const QByteArray expected =
        Bytes({14, 1}) + Name("Column") + Bytes({2, 0xFF, 0})                                        // item 0
        + Bytes({1}) + Name("Style") + Bytes({7}) + Name("bsCross") + Name("TextMargins.Left")       // item 1
        + Bytes({2, 5}) + Name("Column") + Bytes({2, 0, 0})                                          //
        + Bytes({1}) + Name("Color") + Bytes({3, 0xFF, 0}) + Name("FontStyles") + Bytes({11}) // item 2
        + Name("fsBold") + Name("fsStrikeOut") + Bytes({0}) + Name("Visible") + Bytes({8})           //
        + Name("Column") + Bytes({2, 0xFF}) + Name("Marks") + Bytes({1, 2, 0xFF, 3, 0x2C, 0x01, 0, 0}) //
        + Bytes({0});
    EXPECT_EQ(CollectionBytes(collection).toHex(' '), expected.toHex(' '));
}

TEST(CoreStreamCollectionStream, ReadIntoAFreshCollectionAndWrittenAgainIdentically)
{
    TTestCollection source;
    auto* rich = static_cast<TTestItem*>(source.Add());
    rich->Color = 0x00C0DCC0;
    rich->Style = bsDiagCross;
    rich->FontStyles = fsItalic | fsUnderline;
    rich->Text = QStringLiteral("Сумма: [Total]");
    // This value does not fit in 16 bits, so it takes the 32-bit integer form.
    rich->Width = -70000;
    rich->Ratio = 133.54;
    rich->Charset = 0;
    rich->TextMargins()->Bottom = 2;
    rich->TextMargins()->Right = -3;
    rich->Column = 1;
    rich->Marks = {4, 8, 15};
    // An item with defaults between two filled ones shows that values do not leak from one item
    // into the next.
    source.Add();
    // 400 characters are too many for a one-byte length, so this text uses the long string form.
    static_cast<TTestItem*>(source.Add())->Text = QString(400, QLatin1Char('x'));
    const QByteArray bytes = CollectionBytes(source);

    TTestCollection target;
    // The target begins with four items so that the read has something to replace: three stored
    // items must leave exactly three.
    target.Add();
    target.Add();
    target.Add();
    target.Add();
    Read(target, bytes);
    ASSERT_EQ(target.Count(), 3);
    const TTestItem* read = target.Item(0);
    EXPECT_EQ(read->Color, rich->Color);
    EXPECT_EQ(read->Style, bsDiagCross);
    EXPECT_EQ(read->FontStyles, fsItalic | fsUnderline);
    EXPECT_EQ(read->Text, rich->Text);
    EXPECT_EQ(read->Width, -70000);
    EXPECT_EQ(read->Ratio, 133.54);
    EXPECT_EQ(read->Charset, 0);
    EXPECT_EQ(read->TextMargins()->Bottom, 2);
    EXPECT_EQ(read->TextMargins()->Right, -3);
    EXPECT_EQ(read->Column, 1);
    EXPECT_EQ(read->Marks, (QList<int>{4, 8, 15}));
    // The middle item was stored with its default Column of -1.
    EXPECT_EQ(target.Item(1)->Column, -1);
    EXPECT_EQ(target.Item(2)->Text.size(), 400);
    // Writing the target again must give the same bytes, which also guards properties without a
    // check of their own.
    EXPECT_EQ(CollectionBytes(target), bytes);
}

TEST(CoreStreamCollectionStream, EmptyStoredCollectionsKeepItemsAndIndexPrefixesAreSkipped)
{
    TTestCollection collection;
    collection.Add();
    collection.Add();
    // Tag 14 followed directly by 0 is a collection without items. Unlike a filled one, it leaves
    // the existing items in place.
    Read(collection, Bytes({14, 0}));
    EXPECT_EQ(collection.Count(), 2);

    // Items preceded by an index (8- and 16-bit), properties in any order.
    collection.Item(0)->Width = 50;
    // After tag 14, the bytes 2, 7 are an index prefix of 7, and 1 opens the first item. Its
    // closing 0 is followed by 3, 0, 1, a 16-bit prefix of 256, then 1, 0 for an empty item and 0
    // for the end. The prefixes do not place the items: the result is two items at positions 0 and
    // 1.
    Read(collection, Bytes({14, 2, 7, 1}) + Name("Width") + Bytes({2, 9}) + Name("Text") + Bytes({6, 1, 'q'})
                         + Bytes({0, 3, 0, 1, 1, 0, 0}));
    ASSERT_EQ(collection.Count(), 2);
    EXPECT_EQ(collection.Item(0)->Width, 9);
    EXPECT_EQ(collection.Item(0)->Text, QStringLiteral("q"));
    // The second stored item has no properties, so its Width is the default.
    EXPECT_EQ(collection.Item(1)->Width, 1);
}

// One malformed item and a fragment that the error message must contain. The bytes that open and
// close the collection are added by the test.
struct CollectionFaultCase {
    const char* description;
    QByteArray item; // the properties of the one stored item
    const char* messagePart;
};

// Offsets in the messages count from the collection tag. For "Style" the name takes a length byte
// and five letters from offset 2, so its value starts at 8. For "FontStyles" the value starts at
// 13, and the bad element is reported at that start of the set rather than at its own position.
TEST(CoreStreamCollectionStream, ReadFaultsNameThePropertyAndTheOffset)
{
    // The first property name of the item is at offset 2.
    const CollectionFaultCase cases[] = {
        {"unknown property", Name("Nope") + Bytes({2, 1}), "offset 2: unknown property \"Nope\" of TTestItem"},
        {"unknown nested property", Name("TextMargins.Middle") + Bytes({2, 1}),
         "offset 2: unknown property \"TextMargins.Middle\""},
        {"dotted name through a plain value", Name("Width.Left") + Bytes({2, 1}),
         "offset 2: unknown property \"Width.Left\""},
        {"enumeration stored as an integer", Name("Style") + Bytes({2, 1}),
         "Error reading property \"Style\" (name at offset 2): Invalid property value at offset 8: expected an "
         "identifier, found an integer"},
        {"unknown enumeration value", Name("Style") + Bytes({7}) + Name("bsNone"),
         "Error reading property \"Style\" (name at offset 2): Invalid stream at offset 8: \"bsNone\" is not a value "
         "of TBrushStyle"},
        {"unknown set element", Name("FontStyles") + Bytes({11}) + Name("fsBold") + Name("fsHeavy") + Bytes({0}),
         "Invalid stream at offset 13: \"fsHeavy\" is not a value of TFontStyles"},
        {"integer out of the property's range", Name("Charset") + Bytes({3, 0x2C, 0x01}),
         "Error reading property \"Charset\" (name at offset 2): Invalid stream at offset 10: 300 is out of the "
         "range of uchar"},
        {"Boolean stored as a string", Name("Visible") + Bytes({6, 1, 'T'}),
         "Invalid property value at offset 10: expected a Boolean, found a string"},
        {"defined property of the wrong kind", Name("Column") + Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}),
         "Error reading property \"Column\" (name at offset 2): Invalid property value at offset 9: expected an "
         "integer, found a float"},
        {"value of a nested object", Name("TextMargins") + Bytes({2, 1}),
         "offset 14: property TextMargins of TTestItem cannot be read from a stream"},
        {"item never closed", Name("Width") + Bytes({2, 1}), "the stream ends inside an unclosed list"},
    };
    for (const CollectionFaultCase& c : cases) {
        SCOPED_TRACE(c.description);
        // Tag 14 and the item's opening 1 fill offsets 0 and 1, which puts the first name at
        // offset 2.
        QByteArray bytes = Bytes({14, 1}) + c.item;
        // The two zeros close the item and the collection. The case without them is picked out by
        // its description, so changing that text in one place alone would close the item and lose
        // the fault.
        if (qstrcmp(c.description, "item never closed") != 0)
            bytes += Bytes({0, 0});
        TTestCollection collection;
        TReader reader(bytes);
        try {
            ReadCollection(reader, collection);
            // Getting here means the fault went unnoticed. Exceptions other than EReadError are
            // not caught and fail the test as well.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& error) {
            EXPECT_TRUE(error.Message().contains(QLatin1String(c.messagePart)))
                << error.what() << "\n  expected: " << c.messagePart;
        }
    }

    TTestCollection collection;
    // Tag 1 opens a plain list, which must not be accepted where a collection is expected.
    const QByteArray list = Bytes({1, 0});
    TReader reader(list);
    EXPECT_THROW(ReadCollection(reader, collection), EReadError);
}

} // namespace

namespace {

TEST(CoreStreamCollectionStream, StoredItemsAreCountedAgainstTheLimit)
{
    // Empty items: two bytes of stream each, a whole object each in memory.
    const auto stream = [](int items) {
        QByteArray bytes = Bytes({14});
        for (int i = 0; i < items; ++i)
            bytes += Bytes({1, 0});
        return bytes + Bytes({0});
    };
    TTestCollection collection;
    const QByteArray three = stream(3);
    TReader exact(three);
    // Exactly as many items as the limit allows must still be read.
    ReadCollection(exact, collection, 3);
    EXPECT_EQ(collection.Count(), 3);
    // The tag is at offset 0 and the items start at 1, 3, 5 and 7, so the fourth item, the first
    // one too many, is reported at offset 7.
    const QByteArray tooMany = stream(4);
    TReader reader(tooMany);
    try {
        ReadCollection(reader, collection, 3);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Invalid stream at offset 7: the collection opened at offset 0 holds more than 3 items"));
    }
    // A grid of 1000 x 1000 cells has 1001 lines of 1000 segments in each direction, 2,002,000 in
    // all; with the added 1000 the limit must be at least 2,003,000.
    EXPECT_GE(kMaxCollectionItems, 2 * 1000 * 1001 + 1000) << "the segments of a table of 1000 x 1000 cells";
}

} // namespace
