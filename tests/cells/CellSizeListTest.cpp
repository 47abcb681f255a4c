// Column and row size lists: editing, sums, hit tests and the streamed form.

#include "cells/CellSizeList.h"
#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Entries are appended in the given order, so entry i of the list is sizes[i].
TCellSizeList ListOf(const std::vector<double>& sizes)
{
    TCellSizeList list;
    for (double size : sizes)
        list.AddSize(size);
    return list;
}

// The result is compared as exact doubles, with no tolerance, so an expected value has to be
// computed to the very same double, as 2 * 42.83 is further down.
std::vector<double> SizesOf(const TCellSizeList& list)
{
    std::vector<double> sizes;
    for (int i = 0; i < list.Count(); ++i)
        sizes.push_back(list.GetSize(i));
    return sizes;
}

TEST(cellsSizeList, EditingOperationsKeepOrder)
{
    TCellSizeList list = ListOf({10, 20});
    list.InsertSize(0, 5);
    // Index 3 equals the count after the first insertion, and inserting there appends. The next
    // line then turns the 10, moved to index 1 by the 5 in front, into 11.5.
    list.InsertSize(3, 40);
    list.AddToSize(1, 1.5);
    EXPECT_EQ(SizesOf(list), (std::vector<double>{5, 11.5, 20, 40}));
    list.DeleteLast(2);
    EXPECT_EQ(SizesOf(list), (std::vector<double>{5, 11.5}));
    list.Resize(4, 7);
    EXPECT_EQ(SizesOf(list), (std::vector<double>{5, 11.5, 7, 7}));
    // Shrinking drops entries from the end and has no use for the fill value: 99 shows up nowhere.
    list.Resize(1, 99);
    EXPECT_EQ(SizesOf(list), (std::vector<double>{5}));
    list.SetAllSizes(3);
    list.AddSizes(2, -1);
    EXPECT_EQ(SizesOf(list), (std::vector<double>{3, -1, -1}));

    TCellSizeList scaled;
    scaled.AddSize(100);
    // The target's old entry 100 is replaced, not kept in front: 2 * 2.5 = 5 and 4 * 2.5 = 10.
    scaled.AssignScaled(ListOf({2, 4}), 2.5);
    EXPECT_EQ(SizesOf(scaled), (std::vector<double>{5, 10}));
    // Source and target are the same list here, so an implementation that clears the target before
    // reading the source would end up empty.
    scaled.AssignScaled(scaled, 2);
    EXPECT_EQ(SizesOf(scaled), (std::vector<double>{10, 20}));
}

TEST(cellsSizeList, IndicesOutsideTheListRaiseListErrors)
{
    TCellSizeList list = ListOf({1, 2});
    EXPECT_THROW(list.GetSize(2), EListError);
    EXPECT_THROW(list.SetSize(-1, 0), EListError);
    // Insertion accepts one index more than the other calls: 2 would append to this list of two,
    // so 3 is the first index refused.
    EXPECT_THROW(list.InsertSize(3, 0), EListError);
    EXPECT_EQ(SizesOf(list), (std::vector<double>{1, 2}));
}

TEST(cellsSizeList, SumSizesCoversRangesAndTheDefault)
{
    const TCellSizeList list = ListOf({10, 20, 30});
    struct Case { int end, start; double defaultValue, expected; };
    // The end index is exclusive: (3, 1) adds entries 1 and 2, 20 + 30 = 50. A start past the end
    // sums to 0, while an end past the count, 4 for three entries, gives the caller's default in
    // place of a partial sum.
    const Case cases[] = {
        {3, 0, -1, 60}, {2, 0, -1, 30}, {3, 1, -1, 50}, {0, 0, -1, 0},
        {1, 2, -1, 0}, {4, 0, -1, -1}, {4, 0, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.end << " " << c.start);
        EXPECT_DOUBLE_EQ(list.SumSizes(c.end, c.start, c.defaultValue), c.expected);
    }
}

TEST(cellsSizeList, FindBoundaryHitsEdgesAndInnerBoundaries)
{
    const TCellSizeList list = ListOf({50, 50});
    struct Case { double pos; int index; bool hit; };
    // Boundaries lie at 0, 50 and 100. At 0 and 50 a hit needs a distance below the tolerance of
    // 2, so 2 and 52 miss. The right edge reaches further: 97.1 hits although it is 2.9 away. On a
    // miss the index names the entry that holds the position, 0 for 30 and 1 for 52.
    const Case cases[] = {
        {1, 0, true}, {1.99, 0, true}, {2, 0, false}, {30, 0, false}, {48.5, 1, true},
        {49, 1, true}, {51.9, 1, true}, {52, 1, false}, {96.9, 1, false}, {97.1, 2, true}, {98, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        int index = -5;
        EXPECT_EQ(list.FindBoundary(c.pos, 100, 2, index), c.hit);
        EXPECT_EQ(index, c.index);
    }
}

TEST(cellsSizeList, FindIndexAtNamesTheEntryOrFailsOutside)
{
    const TCellSizeList list = ListOf({10, 20});
    struct Case { double pos, total; bool found; int index; };
    // A boundary belongs to the entry after it, so 10 gives 1. From the end of the last entry up
    // to and including the total the result is the count, 2 for position 35 of 40. Outside 0 to
    // total the call fails and leaves the index at its preset -5.
    const Case cases[] = {
        {0, 30, true, 0}, {9.9, 30, true, 0}, {10, 30, true, 1}, {29.9, 30, true, 1},
        {30, 30, true, 2}, {35, 40, true, 2}, {-0.1, 30, false, -5}, {30.1, 30, false, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        int index = -5;
        EXPECT_EQ(list.FindIndexAt(c.pos, c.total, index), c.found);
        EXPECT_EQ(index, c.index);
    }
}

TEST(cellsSizeList, StreamsAsAListOfFloatsAndReadingReplaces)
{
    const TCellSizeList list = ListOf({133.54, 42.83, -1});
    QByteArray bytes;
    TWriter writer(bytes);
    list.WriteSizes(writer);
    // One byte opens the list, each size takes a type byte and ten bytes of extended value, and
    // one byte closes it: 35 in all. The whole number -1 gets no shorter form.
    ASSERT_EQ(bytes.size(), 1 + 3 * 11 + 1);
    EXPECT_EQ(quint8(bytes[0]), 1);
    EXPECT_EQ(quint8(bytes[1]), 5);
    EXPECT_EQ(quint8(bytes.back()), 0);

    TCellSizeList read = ListOf({1, 2, 3, 4, 5});
    TReader reader(bytes);
    read.ReadSizes(reader);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(SizesOf(read), SizesOf(list));

    // A broken list leaves the target as it was.
    const QByteArray broken = bytes.left(bytes.size() - 1);
    TReader brokenReader(broken);
    EXPECT_THROW(read.ReadSizes(brokenReader), EReadError);
    EXPECT_EQ(SizesOf(read), SizesOf(list));
}

TEST(cellsSizeList, UnchangedEntriesKeepTheBytesTheyWereReadFrom)
{
    // 133.54 in full extended precision differs from the double 133.54 in
    // its last eleven mantissa bits.
    const TExtendedBytes precise{0x5C, 0x8F, 0xC2, 0xF5, 0x28, 0x5C, 0x8A, 0x85, 0x06, 0x40};
    // If the value survived the trip through double, the test would pass even for a list that kept
    // no stored bytes.
    ASSERT_NE(DoubleToExtended(ExtendedToDouble(precise)), precise);
    QByteArray stored;
    TWriter writer(stored);
    writer.WriteListBegin();
    writer.WriteExtended(TExtended::FromBytes(precise));
    writer.WriteFloat(42.83);
    writer.WriteListEnd();

    TCellSizeList list;
    TReader reader(stored);
    list.ReadSizes(reader);
    TCellSizeList copy;
    copy.AssignScaled(list, 1.0);
    TCellSizeList doubled;
    // A factor other than 1 gives new values, computed from the doubles, so the stored bytes no
    // longer apply; the copy made with factor 1.0 still writes them.
    doubled.AssignScaled(list, 2.0);
    const auto written = [](const TCellSizeList& l) {
        QByteArray bytes;
        TWriter w(bytes);
        l.WriteSizes(w);
        return bytes;
    };
    EXPECT_EQ(written(list), stored);
    EXPECT_EQ(written(copy), stored);
    EXPECT_EQ(SizesOf(doubled), (std::vector<double>{2 * ExtendedToDouble(precise), 2 * 42.83}));
    // Adding 0 leaves the value equal, which must not count as a change and drop the bytes read.
    list.AddToSize(1, 0);
    EXPECT_EQ(written(list), stored);
    list.AddToSize(0, 1);
    EXPECT_NE(written(list), stored);
}

} // namespace
