// Grid geometry of the table objects: counts, equalising, fitting, options,
// samples and their dependents, Width and Height, Assign.

#include "table/TableView.h"
#include "table/TableViewError.h"
#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Copies a size list into a vector, so that a whole list can be compared at once and is printed in
// full when it differs.
std::vector<double> Sizes(const TCellSizeList& list)
{
    std::vector<double> sizes;
    for (int i = 0; i < list.Count(); ++i)
        sizes.push_back(list.GetSize(i));
    return sizes;
}

// A table that counts the geometry notifications it gets.
class CountingTable : public TfrxTableView {
public:
    using TfrxTableView::TfrxTableView;
    // Counts calls of GeometryChanged. Tests compare it before and after a step to see whether the
    // table reported a change.
    int geometryChanges = 0;
    // Counts how often a sample pushed its sizes to this table, whether or not they differed.
    int syncs = 0;

protected:
    // Only counts; the base method is not called.
    void GeometryChanged() override { ++geometryChanges; }
    // Counts and then passes the call on, so the table still takes over the sample's sizes.
    void SyncFromSample(const TfrxBaseTableView* sample, bool columns, bool rows) override
    {
        ++syncs;
        TfrxTableView::SyncFromSample(sample, columns, rows);
    }
};

TEST(tableGeometry, ANewTableIsOneCellOf200By50)
{
    const TfrxTableView table;
    EXPECT_EQ(table.Width(), 200);
    EXPECT_EQ(table.Height(), 50);
    EXPECT_EQ(table.ColumnCount(), 1);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(Sizes(table.Columns()), std::vector<double>{200});
    EXPECT_EQ(Sizes(table.Rows()), std::vector<double>{50});
    EXPECT_TRUE(table.IsContainer());
    // -1 means that no column line is held; 0 would already be an index.
    EXPECT_EQ(table.DragColumn(), -1);
    EXPECT_EQ(table.DragLineParams()->Style(), psDot);
    EXPECT_EQ(table.Color(), clWhite);
    EXPECT_EQ(table.StretchMode(), smActualHeight);
    EXPECT_EQ(table.Font()->Charset(), 204);
    EXPECT_TRUE(table.WordWrap());
    EXPECT_EQ(table.Description(), QStringLiteral("Простая таблица"));
}

TEST(tableGeometry, ChangingCountsSharesHalvesAndFitsTheLast)
{
    struct Case {
        const char* name;
        std::vector<int> counts; // column counts set one after another
        std::vector<double> widths;
    };
    // Each added column halves the last one: 200, then 100 and 100, then 100, 50 and 50. Removing
    // columns drops them from the end and stretches the new last one to the table's edge: of 100,
    // 50, 25, 25 the first two remain, and the second grows from 50 to 200 - 100 = 100.
    const Case cases[] = {
        {"1 to 3", {3}, {100, 50, 50}},
        {"1 to 2 to 4", {2, 4}, {100, 50, 25, 25}},
        {"1 to 3 to 1", {3, 1}, {200}},
        {"1 to 4 to 2", {4, 2}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrxTableView table;
        for (int count : c.counts)
            table.SetColumnCount(count);
        EXPECT_EQ(Sizes(table.Columns()), c.widths);
    }
    TfrxTableView table;
    table.SetRowCount(2);
    EXPECT_EQ(Sizes(table.Rows()), (std::vector<double>{25, 25}));
}

TEST(tableGeometry, CountsMustBePositiveAndAnEqualCountDoesNothing)
{
    CountingTable table;
    table.SetColumnCount(2);
    // Taken after the valid change, so the comparison at the end covers the refused counts, the
    // single width and the repeated count together.
    const int changes = table.geometryChanges;
    for (int bad : {0, -1}) {
        try {
            table.SetColumnCount(bad);
            FAIL() << "no error for " << bad;
        } catch (const ETableViewError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Значение должно быть положительным"));
        }
        EXPECT_THROW(table.SetRowCount(bad), ETableViewError);
    }
    table.SetColumnWidth(0, 7);
    // The widths now add up to 107 in a table of 200. Had the equal count run the fitting again,
    // the last column would have become 193 instead of staying at 100.
    table.SetColumnCount(2);
    EXPECT_EQ(Sizes(table.Columns()), (std::vector<double>{7, 100}));
    EXPECT_EQ(table.geometryChanges, changes);
}

TEST(tableGeometry, CountsStopAtTheCellsATableCanHold)
{
    const int max = int(TfrxBaseTableView::kMaxCells);
    TfrxTableView table;
    table.SetColumnCount(max); // one row: exactly the bound
    EXPECT_EQ(table.ColumnCount(), max);
    // Columns must come down before the rows go up, or the step between would ask for far more
    // cells than the table may hold.
    table.SetColumnCount(1000);
    table.SetRowCount(1000);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // From 1000 x 1000, one more row or column makes 1,001,000 cells and is refused. With the
    // largest int the product no longer fits an int, so the check has to hold for a wider product
    // too.
    const Case cases[] = {
        {"one row more", [&] { table.SetRowCount(1001); }},
        {"one column more", [&] { table.SetColumnCount(1001); }},
        {"the largest int", [&] { table.SetColumnCount(std::numeric_limits<int>::max()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.change();
            ADD_FAILURE() << "no error";
        } catch (const ETableViewError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Слишком много ячеек"))) << e.what();
        }
        // A refused count must leave both counts as they were, and each case relies on the one
        // before having done so.
        EXPECT_EQ(table.ColumnCount(), 1000);
        EXPECT_EQ(table.RowCount(), 1000);
    }

    // A sample may not give a table more cells than it can hold, nor grow
    // beyond what its dependents can take.
    TfrxTableView wide;
    wide.SetColumnCount(2000);
    TfrxTableView tall;
    tall.SetRowCount(1000);
    // 2000 columns on 1000 rows would be two million cells. The link is refused as a whole: the
    // table gets no sample and the sample lists no dependent.
    EXPECT_THROW(tall.SetColumnSample(&wide), ETableViewError);
    EXPECT_EQ(tall.ColumnSample(), nullptr);
    EXPECT_TRUE(wide.Dependents().isEmpty());
    wide.SetColumnCount(1000);
    tall.SetColumnSample(&wide);
    EXPECT_EQ(tall.ColumnCount(), 1000);
    // The sample has a single row and could take 1001 columns by itself. The dependent's 1000 rows
    // forbid it, so a count change has to ask the dependents before anything is altered.
    EXPECT_THROW(wide.SetColumnCount(1001), ETableViewError);
    EXPECT_EQ(wide.ColumnCount(), 1000);

    // Default sizes have an upper bound of their own: 10,000,000 is accepted and one more is
    // refused.
    EXPECT_THROW(table.SetDefaultColumnWidth(std::numeric_limits<int>::max()), ETableViewError);
    EXPECT_THROW(table.SetDefaultRowHeight(10000001), ETableViewError);
    table.SetDefaultRowHeight(10000000);
    EXPECT_EQ(table.DefaultRowHeight(), 10000000);
}

TEST(tableGeometry, EqualisingUsesTheDefaultSizeOrSharesTheExtent)
{
    TfrxTableView table;
    table.SetDefaultColumnWidth(30);
    // The option is set while there is one column, and the columns added later are equalised as
    // well. With a default width of 30 all four get 30, though they fill just 120 of the table's
    // 200.
    table.SetOptions(toEqualColumns);
    table.SetColumnCount(4);
    EXPECT_EQ(Sizes(table.Columns()), (std::vector<double>{30, 30, 30, 30}));

    TfrxTableView shared;
    shared.SetRowCount(3);
    // Makes the rows uneven, so that the equal heights below can come from nothing but switching
    // the option on. No default height is set, so the rows share the table's 50.
    shared.SetRowHeight(0, 1);
    shared.SetOptions(toEqualColumns | toEqualRows);
    EXPECT_EQ(Sizes(shared.Rows()), (std::vector<double>(3, 50.0 / 3)));

    // The same options again do not equalise again; removing one changes nothing.
    shared.SetRowHeight(0, 1);
    // Equalising runs when an option is newly added, not whenever options are written, so a height
    // set by hand in between survives.
    shared.SetOptions(toEqualColumns | toEqualRows);
    EXPECT_EQ(shared.GetRowHeight(0), 1);
    shared.SetOptions(toEqualColumns);
    EXPECT_EQ(shared.GetRowHeight(0), 1);
}

TEST(tableGeometry, HeightRefitsRowsOnlyWhileDesigning)
{
    struct Case { bool designing; TTableViewOptions options; std::vector<double> rows; };
    // Two rows start at 25 each. While designing, a height of 100 leaves the first at 25 and gives
    // the last 100 - 25 = 75, or 50 to each with toEqualRows. Outside the designer the rows stay
    // as they were.
    const Case cases[] = {
        {false, {}, {25, 25}},
        {true, {}, {25, 75}},
        {true, toEqualRows, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.designing << " " << int(c.options));
        TfrxTableView table;
        table.SetRowCount(2);
        table.SetColumnCount(2);
        table.SetOptions(c.options);
        table.SetDesigning(c.designing);
        table.SetHeight(100);
        table.SetWidth(400);
        EXPECT_EQ(Sizes(table.Rows()), c.rows);
        EXPECT_EQ(Sizes(table.Columns()), (std::vector<double>{100, 100})) << "Width never touches columns";
    }
}

TEST(tableGeometry, ColumnSamplesGiveTheirWidthsAndWidenTheTable)
{
    struct Case { double sampleWidth; double expectedWidth; };
    // A sample can widen its dependent but not narrow it: 300 raises the table's 200 to 300, while
    // 150 leaves it at 200 with columns that add up to 150.
    for (const Case& c : {Case{300, 300}, Case{150, 200}}) {
        SCOPED_TRACE(c.sampleWidth);
        TfrxTableView sample;
        sample.SetWidth(c.sampleWidth);
        sample.SetColumnCount(2);
        sample.SetColumnWidth(0, 10);
        // Setting a width does not adjust the other columns, so the last one is fitted by hand, to
        // 290 or 140.
        sample.FitLastColumn();
        CountingTable table;
        table.SetRowCount(2);
        table.SetColumnSample(&sample);
        EXPECT_EQ(table.Width(), c.expectedWidth);
        EXPECT_EQ(Sizes(table.Columns()), Sizes(sample.Columns()));
        EXPECT_EQ(Sizes(table.Rows()), (std::vector<double>{25, 25})) << "rows are not copied";
        EXPECT_EQ(sample.Dependents(), QList<TfrxBaseTableView*>{&table});

        // The sample's count changes reach the dependent.
        sample.SetColumnCount(3);
        EXPECT_EQ(Sizes(table.Columns()), Sizes(sample.Columns()));
        table.SetColumnSample(nullptr);
        EXPECT_TRUE(sample.Dependents().isEmpty());
        // Read after the link is cut; the sample's next change must not add to it.
        const int syncs = table.syncs;
        sample.SetColumnCount(1);
        EXPECT_EQ(table.syncs, syncs);
    }
}

TEST(tableGeometry, RowSamplesCopyRowsAndNotifyAfterEqualising)
{
    TfrxTableView sample;
    sample.SetHeight(80);
    sample.SetRowCount(4);
    TfrxTableView table;
    table.SetRowSample(&sample);
    EXPECT_EQ(table.Height(), 80);
    EXPECT_EQ(Sizes(table.Rows()), Sizes(sample.Rows()));
    // The sample must equalise first and notify afterwards. In the other order the dependent would
    // keep the uneven heights instead of 80 / 4 = 20 for each row.
    sample.SetOptions(toEqualRows);
    EXPECT_EQ(Sizes(table.Rows()), (std::vector<double>(4, 20)));
    EXPECT_EQ(table.ColumnCount(), 1);
}

TEST(tableGeometry, SizesPassAlongAChainOfSamples)
{
    TfrxTableView top;
    TfrxTableView middle;
    TfrxTableView bottom;
    bottom.SetRowCount(1000);
    // The lower link is made first, so when middle later gets its own sample, it has to pass the
    // new columns on to a dependent it already has.
    bottom.SetColumnSample(&middle);
    middle.SetColumnSample(&top);
    top.SetWidth(300);
    top.SetColumnCount(3);
    EXPECT_EQ(Sizes(bottom.Columns()), (std::vector<double>{100, 100, 100}));
    EXPECT_EQ(bottom.Width(), 300);
    top.SetSizeList(QStringLiteral("Columns"), {10, 20, 30, 40});
    EXPECT_EQ(Sizes(bottom.Columns()), (std::vector<double>{10, 20, 30, 40}));

    // The end of the chain bounds the cells at its start.
    EXPECT_THROW(top.SetColumnCount(1001), ETableViewError);
    EXPECT_EQ(top.ColumnCount(), 4);
    TfrxTableView wide;
    wide.SetColumnCount(1001);
    // Linking is bounded in the same way as a count change. After the refusal middle still has its
    // former sample, top.
    EXPECT_THROW(middle.SetColumnSample(&wide), ETableViewError);
    EXPECT_EQ(middle.ColumnSample(), &top);

    // Rows and columns follow chains of their own.
    middle.SetRowSample(&bottom);
    EXPECT_EQ(middle.RowCount(), 1000);
    bottom.SetRowCount(2);
    EXPECT_EQ(middle.RowCount(), 2);
    EXPECT_EQ(Sizes(bottom.Columns()), (std::vector<double>{10, 20, 30, 40}));
}

TEST(tableGeometry, ASampleChainThatComesBackIsRefused)
{
    struct Case {
        const char* what;
        std::function<void(TfrxTableView&, TfrxTableView&, TfrxTableView&)> link;
        QString expected;
    };
    // In each case the last link closes the circle and is the one refused. The message names the
    // offered sample, A, whose sizes already come from the table being linked, directly or through
    // another table.
    const Case cases[] = {
        {"itself", [](TfrxTableView& a, TfrxTableView&, TfrxTableView&) { a.SetColumnSample(&a); },
         QStringLiteral("Таблица не может быть образцом для самой себя")},
        {"two columns", [](TfrxTableView& a, TfrxTableView& b, TfrxTableView&) {
             a.SetColumnSample(&b);
             b.SetColumnSample(&a);
         }, QStringLiteral("Ширины столбцов таблицы A берутся из этой таблицы")},
        {"three rows", [](TfrxTableView& a, TfrxTableView& b, TfrxTableView& c) {
             a.SetRowSample(&b);
             b.SetRowSample(&c);
             c.SetRowSample(&a);
         }, QStringLiteral("Высоты строк таблицы A берутся из этой таблицы")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrxTableView a, b, third;
        a.SetName(QStringLiteral("A"));
        try {
            c.link(a, b, third);
            ADD_FAILURE() << "no error";
        } catch (const ETableViewError& e) {
            EXPECT_EQ(e.Message(), c.expected);
        }
        // Nothing was linked in a circle that a change would go round.
        a.SetColumnCount(3);
        a.SetRowCount(3);
        EXPECT_NE(a.ColumnSample(), &a);
        // Looks at the link that was refused: in the row case the third table's row sample,
        // otherwise b's column sample. It must still be empty.
        EXPECT_EQ(c.expected.contains(QLatin1String("строк")) ? third.RowSample() : b.ColumnSample(), nullptr);
    }

    // Columns from one table and rows back from it make no circle.
    TfrxTableView a, b;
    a.SetColumnSample(&b);
    b.SetRowSample(&a);
    // Changes b's columns and a's rows, each on the table that owns them, and expects both to
    // arrive at the other side.
    b.SetColumnCount(2);
    a.SetRowCount(3);
    EXPECT_EQ(a.ColumnCount(), 2);
    EXPECT_EQ(b.RowCount(), 3);
}

TEST(tableGeometry, NoDestroyedTableStaysInOrBehindADependentsList)
{
    // A dependent goes first: the sample forgets it.
    auto sample = std::make_unique<TfrxTableView>();
    auto dependent = std::make_unique<TfrxTableView>();
    dependent->SetColumnSample(sample.get());
    // The same sample serves both directions, yet the dependent must be listed once, or its sizes
    // would be pushed twice and removing one entry would leave another behind.
    dependent->SetRowSample(sample.get());
    EXPECT_EQ(sample->Dependents().size(), 1) << "a table depends once on one sample";
    // Dropping one role must not remove the entry while the other role still needs it.
    dependent->SetRowSample(nullptr);
    EXPECT_EQ(sample->Dependents().size(), 1) << "still the column sample";
    dependent.reset();
    EXPECT_TRUE(sample->Dependents().isEmpty());
    sample->SetColumnCount(3); // would reach a freed table otherwise

    // A sample goes first: its dependents let go of it.
    auto first = std::make_unique<TfrxTableView>();
    auto second = std::make_unique<TfrxTableView>();
    first->SetColumnSample(sample.get());
    second->SetRowSample(sample.get());
    // Gives second two different samples, so that destroying one must clear only the link to that
    // one.
    second->SetColumnSample(first.get());
    sample.reset();
    EXPECT_EQ(first->ColumnSample(), nullptr);
    EXPECT_EQ(second->RowSample(), nullptr);
    EXPECT_EQ(second->ColumnSample(), first.get());
    // The link that remained still has to work, not merely be set.
    first->SetColumnCount(2);
    EXPECT_EQ(Sizes(second->Columns()), Sizes(first->Columns()));
    first.reset();
    EXPECT_EQ(second->ColumnSample(), nullptr);
}

TEST(tableGeometry, SamplesOnOneBandSurviveTheBandsDestruction)
{
    auto band = std::make_unique<TfrxComponent>();
    // The tables belong to the band, which deletes them; the test must not delete them itself.
    auto* sample = new TfrxTableView(band.get());
    auto* dependent = new TfrxTableView(band.get());
    auto* other = new TfrxTableView(band.get());
    dependent->SetColumnSample(sample);
    // Makes sample both a sample and a dependent, so its destruction has to undo links in both
    // directions while the tables on the other ends may still exist.
    sample->SetRowSample(other);
    EXPECT_EQ(sample->Dependents().size(), 1);
    band.reset(); // children go in order; no list may point at a freed table
    // There is nothing to compare: reaching this point without touching a freed table is the
    // result.
    SUCCEED();
}

TEST(tableGeometry, AssignCopiesGeometryButNotIdentityOrEvents)
{
    TfrxTableView source;
    source.SetName(QStringLiteral("Source"));
    source.SetBounds(5, 6, 300, 90);
    source.SetColumnCount(3);
    source.SetRowCount(2);
    source.SetDataSetName(QStringLiteral("BioLife"));
    source.SetStretchMode(smMaxHeight);
    source.SetOptions(toEqualRows);
    source.SetColor(clRed);
    source.SetHAlign(haCenter);
    source.SetVAlign(vaBottom);
    source.SetWordWrap(false);
    source.OuterBorders()->SetColor(clBlue);
    source.InnerBorders()->SetVisible(false);
    source.RepeatMode()->SetEnabled(true);
    source.RepeatMode()->SetRecordCount(7);
    source.SetOnGetCellText(QStringLiteral("Handler"));
    source.SetOnDrawCellText(QStringLiteral("TextHandler"));

    TfrxTableView target;
    target.SetName(QStringLiteral("Target"));
    // The target has a handler of its own for one event and none for the other. Afterwards the
    // first must be kept, and the second must not have been filled from the source.
    target.SetOnGetCellText(QStringLiteral("Mine"));
    target.Assign(&source);
    EXPECT_EQ(target.Name(), QStringLiteral("Target"));
    // Size is copied but position is not: the source stands at 5,6 and the target stays at 0.
    EXPECT_EQ(target.Left(), 0);
    EXPECT_EQ(target.Width(), 300);
    EXPECT_EQ(target.Height(), 90);
    EXPECT_EQ(Sizes(target.Columns()), Sizes(source.Columns()));
    EXPECT_EQ(Sizes(target.Rows()), Sizes(source.Rows()));
    EXPECT_EQ(target.DataSetName(), QStringLiteral("BioLife"));
    EXPECT_EQ(target.StretchMode(), smMaxHeight);
    EXPECT_EQ(target.Options(), TTableViewOptions(toEqualRows));
    // The fill colour stays the target's own, unlike the border colours below, which are taken
    // over.
    EXPECT_EQ(target.Color(), clWhite);
    EXPECT_EQ(target.HAlign(), haCenter);
    EXPECT_EQ(target.VAlign(), vaBottom);
    EXPECT_FALSE(target.WordWrap());
    EXPECT_EQ(target.OuterBorders()->Color(), clBlue);
    EXPECT_FALSE(target.InnerBorders()->Visible());
    EXPECT_TRUE(target.RepeatMode()->Enabled());
    EXPECT_EQ(target.RepeatMode()->RecordCount(), 7);
    EXPECT_EQ(target.OnGetCellText(), QStringLiteral("Mine"));
    EXPECT_TRUE(target.OnDrawCellText().isEmpty());
}

TEST(tableGeometry, BorderSettersCopyIntoTheTablesOwnObjects)
{
    TfrxTableView table;
    // The table keeps this object for good. The setter copies values into it, so pointers handed
    // out earlier stay valid and the given object may go out of scope.
    TBorderParams* own = table.OuterBorders();
    TBorderParams given;
    given.SetWidth(3);
    table.SetOuterBorders(&given);
    EXPECT_EQ(table.OuterBorders(), own);
    EXPECT_EQ(own->Width(), 3);
    EXPECT_EQ(table.InnerBorders()->Width(), 1);
    TTableRepeatMode* mode = table.RepeatMode();
    TTableRepeatMode other;
    other.SetEnabled(true);
    // Unlike the border setters this one ignores its argument. Changes to the repeat mode have to
    // go through the object that RepeatMode() returns, or through Assign.
    table.SetRepeatMode(&other);
    EXPECT_EQ(table.RepeatMode(), mode);
    EXPECT_FALSE(mode->Enabled()) << "writing RepeatMode does nothing";
}

} // namespace

// The lists the designer's inspector types: counts and sizes as given, the
// table as wide and high as their sums, dependents following; what the
// table cannot take is refused and changes nothing.
TEST(tableGeometry, SizeListsAreSetAsTypedOrRefusedWhole)
{
    CountingTable table;
    table.SetDesigning(true);
    // Goes through the interface, the way an editor would that knows the lists just by their
    // names.
    IEditableSizeLists& lists = table;
    EXPECT_EQ(lists.SizeListNames(), (QStringList{QStringLiteral("Columns"), QStringLiteral("Rows")}));
    EXPECT_EQ(lists.SizeList(QStringLiteral("Columns")), QList<double>{200});

    TfrxTableView dependent;
    dependent.SetColumnSample(&table);
    // The width follows the list instead of the last column being fitted to the width: 189 + 264.5
    // + 264.5 = 718.
    lists.SetSizeList(QStringLiteral("Columns"), {189, 264.5, 264.5});
    lists.SetSizeList(QStringLiteral("Rows"), {30, 20});
    EXPECT_EQ(Sizes(table.Columns()), (std::vector<double>{189, 264.5, 264.5}));
    EXPECT_EQ(table.ColumnCount(), 3);
    EXPECT_DOUBLE_EQ(table.Width(), 718);
    EXPECT_EQ(Sizes(table.Rows()), (std::vector<double>{30, 20}));
    EXPECT_DOUBLE_EQ(table.Height(), 50);
    EXPECT_EQ(Sizes(dependent.Columns()), Sizes(table.Columns()));
    EXPECT_GE(table.geometryChanges, 2);

    TfrxTableView equal;
    equal.SetOptions(toEqualColumns);
    dependent.SetRowCount(2);
    // Each entry names the table, the list to write and a part of the expected message. In {100,
    // 0} the first size is valid, but nothing of the list may be applied. NaN compares false with
    // everything, so a check for size <= 0 would let it through. The two sizes of 6e6 make 12e6
    // together. dependent gets its columns from its sample, and 50 and 60 contradict equal
    // columns.
    const struct {
        TfrxBaseTableView* target;
        const char* list;
        QList<double> sizes;
        const char* message;
    } refused[] = {
        {&table, "Columns", {}, "положительным"},
        {&table, "Columns", {100, 0}, "положительным"},
        {&table, "Rows", {10, -5}, "положительным"},
        {&table, "Rows", {std::numeric_limits<double>::quiet_NaN()}, "положительным"},
        {&table, "Columns", {6e6, 6e6}, "больше допустимого"},
        {&dependent, "Columns", {50, 50}, "ColumnSample"},
        {&equal, "Columns", {50, 60}, "toEqualColumns"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        // Sizes and width are recorded before each attempt, since a list that is refused halfway
        // could have changed any of them.
        const std::vector<double> columns = Sizes(r.target->Columns());
        const std::vector<double> rows = Sizes(r.target->Rows());
        const double width = r.target->Width();
        try {
            r.target->SetSizeList(QLatin1String(r.list), r.sizes);
            ADD_FAILURE() << "taken";
        } catch (const ETableViewError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(r.message))) << e.Message().toStdString();
        }
        EXPECT_EQ(Sizes(r.target->Columns()), columns);
        EXPECT_EQ(Sizes(r.target->Rows()), rows);
        EXPECT_EQ(r.target->Width(), width);
    }
    // As many cells as a table holds, and not one row more.
    TfrxTableView wide;
    wide.SetColumnCount(1000);
    // The sizes themselves are valid and small, so it is the number of cells, 1000 x 1001, that is
    // refused. The table keeps its single row.
    EXPECT_THROW(wide.SetSizeList(QStringLiteral("Rows"), QList<double>(1001, 1.0)), ETableViewError);
    EXPECT_EQ(wide.RowCount(), 1);
}
