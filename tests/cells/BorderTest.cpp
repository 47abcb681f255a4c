// Border parameters and border segments: change notification, pens, the
// position index and the streamed form of a segment list.

#include "cells/BorderParams.h"
#include "cells/CellBorder.h"
#include "host/base/Errors.h"
#include "host/canvas/Pen.h"
#include "host/core/ComponentStream.h"
#include <gtest/gtest.h>
#include <functional>

namespace {

// The first tests drive the setters, Assign and ApplyToPen of TBorderParams, with a counter on the
// change callback showing when a notification goes out. The list tests each start from a fresh
// TCellBorderList of three segments and check that key lookup, list order and the pointers held in
// TCellBorders side lists still agree after deleting, duplicating, copying and streaming. Segment
// fields are written directly, so a lookup follows a moved segment only after RebuildIndex.
struct CountingParams {
    TBorderParams params;
    int changes = 0;
    CountingParams()
    {
        // The callback captures this, so the struct has to stay at one address for as long as
        // params can notify.
        params.SetOnChange([this](TBorderParams* sender) {
            EXPECT_EQ(sender, &params);
            ++changes;
        });
    }
};

TEST(cellsBorderParams, StartsAsABlackSolidVisibleOnePixelLine)
{
    const TBorderParams params;
    EXPECT_EQ(params.Color(), clBlack);
    EXPECT_EQ(params.Style(), psSolid);
    EXPECT_TRUE(params.Visible());
    EXPECT_EQ(params.Width(), 1);
}

TEST(cellsBorderParams, OnlyChangingSettersNotifyOnce)
{
    struct Case {
        const char* name;
        // sameValue sets the value a new object starts with, so these rows depend on the defaults
        // checked in the test above.
        std::function<void(TBorderParams&)> sameValue;
        std::function<void(TBorderParams&)> newValue;
    };
    const Case cases[] = {
        {"Color", [](TBorderParams& p) { p.SetColor(clBlack); }, [](TBorderParams& p) { p.SetColor(clRed); }},
        {"Style", [](TBorderParams& p) { p.SetStyle(psSolid); }, [](TBorderParams& p) { p.SetStyle(psDot); }},
        {"Visible", [](TBorderParams& p) { p.SetVisible(true); }, [](TBorderParams& p) { p.SetVisible(false); }},
        {"Width", [](TBorderParams& p) { p.SetWidth(1); }, [](TBorderParams& p) { p.SetWidth(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingParams counting;
        c.sameValue(counting.params);
        EXPECT_EQ(counting.changes, 0);
        c.newValue(counting.params);
        EXPECT_EQ(counting.changes, 1);
        // The value is already the new one here, so the count stays at 1.
        c.newValue(counting.params);
        EXPECT_EQ(counting.changes, 1);
    }
}

TEST(cellsBorderParams, AssignCopiesAllFourAndNotifiesTheTargetOnce)
{
    CountingParams source;
    source.params.SetColor(clBlue);
    source.params.SetStyle(psDashDot);
    source.params.SetVisible(false);
    source.params.SetWidth(4);
    // The four setters above each changed a default and counted, so the source starts again from 0
    // to show that Assign doesn't notify it.
    source.changes = 0;

    CountingParams target;
    target.params.Assign(&source.params);
    EXPECT_EQ(target.changes, 1);
    EXPECT_EQ(source.changes, 0);
    EXPECT_EQ(target.params.Color(), clBlue);
    EXPECT_EQ(target.params.Style(), psDashDot);
    EXPECT_FALSE(target.params.Visible());
    EXPECT_EQ(target.params.Width(), 4);

    // A pen also has a colour, style and width, but Assign refuses it by type instead of copying
    // what matches.
    TPen unrelated;
    EXPECT_THROW(target.params.Assign(&unrelated), EConvertError);
}

TEST(cellsBorderParams, ApplyToPenSetsThePenEvenWhenInvisible)
{
    TBorderParams params;
    params.SetColor(clGreen);
    params.SetStyle(psDash);
    params.SetWidth(2);
    params.SetVisible(false);
    TPen pen;
    // Starting from pmXor proves that ApplyToPen sets the mode to pmCopy rather than leaving it
    // alone. Visible is not consulted, so a caller that wants to skip hidden lines has to test it
    // first.
    pen.SetMode(pmXor);
    params.ApplyToPen(&pen);
    EXPECT_EQ(pen.Color(), clGreen);
    EXPECT_EQ(pen.Mode(), pmCopy);
    EXPECT_EQ(pen.Style(), psDash);
    EXPECT_EQ(pen.Width(), 2);
}

TEST(cellsBorderKey, KeysFormatColumnRowAndOrientation)
{
    struct Case { int column, row; bool vertical; const char* key; };
    // The separators keep column and row apart: (12, 3) and (1, 23) would otherwise both begin
    // with 123. Negative numbers keep their sign.
    const Case cases[] = {
        {12, 3, false, "12 3, 0"}, {1, 0, true, "1 0, 1"}, {-1, -20, true, "-1 -20, 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BorderKey(c.column, c.row, c.vertical), QString::fromLatin1(c.key));
}

struct cellsBorderList : testing::Test {
    // The list is declared before the pointers because their initializers add to it in declaration
    // order, which gives a, b and c the indexes 0, 1 and 2. a and b share a position and differ
    // only in orientation.
    TCellBorderList list;
    TCellBorder* a = list.AddBorder(0, 0, true);
    TCellBorder* b = list.AddBorder(0, 0, false);
    TCellBorder* c = list.AddBorder(1, 0, true);

    TCellBorder* Find(int column, int row, bool vertical)
    {
        // A miss comes back as null, so tests can compare the result directly with a segment.
        TCellBorder* found = nullptr;
        return list.FindBorder(column, row, vertical, found) ? found : nullptr;
    }
};

TEST_F(cellsBorderList, DeletingTheFirstKeepsTheOthersFindable)
{
    list.DeleteBorder(a);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Find(0, 0, true), nullptr);
    EXPECT_EQ(Find(0, 0, false), b);
    EXPECT_EQ(Find(1, 0, true), c);
    // b moves from 1 to 0 and c from 2 to 1, and the lookups have to follow these shifts.
    EXPECT_EQ(b->Index(), 0);
    EXPECT_EQ(c->Index(), 1);
    EXPECT_EQ(list.IndexedCount(), 2);
}

TEST_F(cellsBorderList, DeleteBordersRemovesExactlyTheSideListsSegments)
{
    TCellBorders side;
    // The side list holds the segments in the reverse of their list order, so the deletion can't
    // rely on ascending indexes.
    side.Add(c);
    side.Add(a);
    list.DeleteBorders(side);
    EXPECT_TRUE(side.IsEmpty());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), b);
    EXPECT_EQ(Find(0, 0, false), b);
    EXPECT_EQ(Find(1, 0, true), nullptr);
}

TEST_F(cellsBorderList, ADuplicateKeyStaysUnindexedUntilRebuildAndTheLowestIndexWins)
{
    // The new segment gets index 3, but its key already belongs to a, which keeps it.
    TCellBorder* duplicate = list.AddBorder(0, 0, true);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(Find(0, 0, true), a);
    EXPECT_EQ(list.FindOrAddBorder(0, 0, true), a);
    // Writing Column leaves the index as it was. The rebuild then gives the old key to the
    // duplicate, the only segment still there.
    a->Column = 7;
    list.RebuildIndex();
    EXPECT_EQ(Find(0, 0, true), duplicate);
    EXPECT_EQ(Find(7, 0, true), a);
    // Both segments now have the key (7, 0, vertical); a wins with index 0 against 3, and nothing
    // is left at column 0.
    duplicate->Column = 7;
    list.RebuildIndex();
    EXPECT_EQ(Find(7, 0, true), a);
    EXPECT_EQ(Find(0, 0, true), nullptr);
}

TEST_F(cellsBorderList, SideListsCopyAndResolveSegments)
{
    a->Thickness = 3;
    c->Hidden = true;
    TCellBorders side;
    // An empty side has thickness 0. With a at 3 and b at the default 1, the minimum is 1.
    EXPECT_EQ(side.MinThickness(), 0);
    side.Add(a);
    side.Add(b);
    EXPECT_EQ(side.MinThickness(), 1);
    EXPECT_THROW(side.Items(2), EListError);

    TCellBorders copies;
    side.Add(c);
    // Each segment of the side is added to the list as a new one, so the count goes from 3 to 6
    // and the copies take the indexes 3, 4 and 5.
    copies.CopyBorders(side, list);
    ASSERT_EQ(copies.Count(), 3);
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(copies.Items(0)->Thickness, 3);
    EXPECT_TRUE(copies.Items(2)->Hidden);
    EXPECT_EQ(Find(0, 0, true), a) << "copies stay unindexed";

    TCellBorderList other;
    other.Assign(&list);
    ASSERT_EQ(other.Count(), 6);
    TCellBorders resolved;
    // Segments are matched by index, not by key: the first copy has index 3 and resolves to
    // Items(3), while a key lookup would give Items(0).
    resolved.AssignBorders(copies, other);
    ASSERT_EQ(resolved.Count(), 3);
    EXPECT_EQ(resolved.Items(0), other.Items(3));
    EXPECT_EQ(resolved.Items(2), other.Items(5));
    TCellBorder* found = nullptr;
    ASSERT_TRUE(other.FindBorder(1, 0, true, found));
    EXPECT_EQ(found, other.Items(2)) << "the copied index points at the same positions";

    // This search looks through the side list itself, so it finds copies the index doesn't know. A
    // miss resets found to null, even after an earlier hit.
    ASSERT_TRUE(FindBorderInList(copies, 0, 0, false, found));
    EXPECT_EQ(found, copies.Items(1));
    EXPECT_FALSE(FindBorderInList(copies, 5, 5, false, found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(cellsBorderList, StreamsPositionsAndOnlyTrueHiddenFlags)
{
    c->Hidden = true;
    c->Thickness = 5;
    QByteArray bytes;
    TWriter writer(bytes);
    list.WriteBorders(writer);
    // Property names stand as text in the stream, so counting them shows what was written: Hidden
    // for c only, Column for all three.
    EXPECT_EQ(bytes.count("Hidden"), 1);
    EXPECT_EQ(bytes.count("Column"), 3);

    TCellBorderList read;
    // Reading replaces what the list held, so this segment has to be gone from both the list and
    // the index afterwards.
    read.AddBorder(9, 9, false);
    TReader reader(bytes);
    read.ReadBorders(reader);
    EXPECT_TRUE(reader.AtEnd());
    ASSERT_EQ(read.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.Items(i)->Column, list.Items(i)->Column);
        EXPECT_EQ(read.Items(i)->Row, list.Items(i)->Row);
        EXPECT_EQ(read.Items(i)->Vertical, list.Items(i)->Vertical);
        EXPECT_EQ(read.Items(i)->Hidden, list.Items(i)->Hidden);
        EXPECT_EQ(read.Items(i)->Thickness, 1) << "thickness is not streamed";
    }
    TCellBorder* found = nullptr;
    // The lookup works without a RebuildIndex call here, so ReadBorders has to leave the index
    // ready.
    EXPECT_TRUE(read.FindBorder(1, 0, true, found));
    EXPECT_EQ(found, read.Items(2));
    EXPECT_FALSE(read.FindBorder(9, 9, false, found));
}

} // namespace
