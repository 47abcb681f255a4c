// The formatted table as an object: creation, its published properties, the
// cell model following the geometry, copies, the stored form (the worked
// example of the first demo table byte for byte, round trips in report files
// and prepared reports), and the tags and expressions of its cells.

#include "RichTableTestSupport.h"
#include "cells/CellGridCheck.h"
#include "host/core/ComponentClone.h"
#include "host/core/ComponentStream.h"
#include "host/core/Filer.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Registry.h"
#include "host/core/ReportFile.h"
#include "table/TableView.h"
#include "table/TableViewError.h"

namespace {

// Keeps the order in which PublishedProperties yields the names, so a test that joins the result
// with commas checks order, missing names and extra names in one comparison.
QStringList PublishedNames(const QMetaObject* meta)
{
    QStringList names;
    for (const QMetaProperty& p : PublishedProperties(meta))
        names.append(QLatin1String(p.name()));
    return names;
}

// Wraps the full grid check as a gtest result: an empty fault text means a consistent model, and
// otherwise the text becomes the failure message, so EXPECT_TRUE prints what is wrong with the
// grid rather than just "false".
testing::AssertionResult Consistent(const TCellManager& manager)
{
    const QString fault = CellGridFault(manager, TCellGridCheck::Full);
    if (fault.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << fault.toStdString();
}

// A segment is addressed by the grid position where it starts and by its direction: vertical (1,
// 0) is the line left of column 1 in row 0, horizontal (1, 0) the line above that same position.
// Callers dereference the result at once, so the position must exist in the grid.
TRichTableViewBorder* Segment(const TfrxRichTableView& table, int column, int row, bool vertical)
{
    return table.CellManager().FindBorder(column, row, vertical);
}

// The segment positions of a side, as collection indices.
std::vector<int> SideIndices(const TCellBorders& side)
{
    std::vector<int> indices;
    // The order of the side's own list is kept, so a comparison with {3, 6} also fails when the
    // two segments come the other way round.
    for (TCellBorder* border : side.List())
        indices.push_back(border->Index());
    return indices;
}

} // namespace

TEST(richTableView, IsCreatedAsAOneCellTableWithItsOwnDescription)
{
    TfrxRichTableView table;
    EXPECT_EQ(table.Description(), QStringLiteral("Таблица с форматированием"));
    EXPECT_EQ(table.Width(), 200);
    EXPECT_EQ(table.Height(), 50);
    EXPECT_EQ(table.Color(), clWhite);
    EXPECT_EQ(table.StretchMode(), smActualHeight);
    EXPECT_EQ(table.Font()->Charset(), 204);
    EXPECT_EQ(table.CellManager().Cells().Count(), 1);
    // A grid of c columns and r rows has c * (r + 1) horizontal and r * (c + 1) vertical segments,
    // since neighbours share theirs: 1 x 1 gives 2 + 2 = 4, and 2 x 2 gives 6 + 6 = 12, the count
    // of the worked example below.
    EXPECT_EQ(table.CellManager().Borders().Count(), 4);
    EXPECT_EQ(table.CellManager().ColumnCount(), 1);
    EXPECT_EQ(table.CellManager().RowCount(), 1);
    // The manager measures with the table's own lists.
    EXPECT_EQ(&table.CellManager().Columns(), &table.Columns());
    // Addresses are compared, not contents: equal copies of the lists would pass a comparison by
    // value but would stop following later changes of the table.
    EXPECT_EQ(&table.CellManager().Rows(), &table.Rows());
    EXPECT_TRUE(table.SavedRows().IsEmpty());
    EXPECT_EQ(table.GroupCount(), 0);
    EXPECT_TRUE(TfrxClassRegistry::IsRegistered(QStringLiteral("TfrxRichTableView")));
}

TEST(richTableView, PublishesItsPropertiesInTheirOrderAndNeverStoresItsCounts)
{
    const QMetaObject* meta = &TfrxRichTableView::staticMetaObject;
    // The joined list pins the exact order. A new, renamed or moved property has to be entered
    // here as well.
    EXPECT_EQ(PublishedNames(meta).join(QLatin1Char(',')),
              QStringLiteral("Name,Left,Top,Width,Height,InnerBorders,OuterBorders,StretchMode,BrushStyle,"
                             "Color,Font,Frame,ParentFont,DataSet,DataSetName,ColumnCount,RowCount,"
                             "DefaultColumnWidth,DefaultRowHeight,Options,RowSample,ColumnSample,RepeatMode,"
                             "GroupedListing,RepeatGroupValue,OnDrawCell,OnDrawTable,OnGetCellText,OnGetCellData,OnGetPageLayout,"
                             "OnGetPageColumnCount,OnGetPageRowCount"));
    for (const char* absent : {"HAlign", "VAlign", "WordWrap", "OnDrawCellText"})
        EXPECT_FALSE(IsPublished(meta, absent)) << absent;
    // The counts are published yet not stored. In the stream the geometry travels as the Columns
    // and Rows size lists, from which the grid can be rebuilt.
    for (const char* count : {"ColumnCount", "RowCount"})
        EXPECT_FALSE(IsStoredProperty(meta->property(meta->indexOfProperty(count)))) << count;
    EXPECT_EQ(PublishedNames(&TRichBorderParams::staticMetaObject).join(QLatin1Char(',')),
              QStringLiteral("Color,Style,Visible,Width,Mode,Double"));

    TfrxReport report;
    auto* page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    auto* band = new TfrxReportTitle(page);
    band->SetName(QStringLiteral("ReportTitle1"));
    auto* table = new TfrxRichTableView(band);
    table->SetName(QStringLiteral("RichTable1"));
    // Counts other than the initial 1 x 1 are set, so that a writer which merely leaves out
    // unchanged values would still be caught by the checks on the XML.
    table->SetColumnCount(3);
    table->SetRowCount(2);
    const QByteArray xml = SaveReportToXml(report);
    EXPECT_FALSE(xml.contains("ColumnCount=")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("RowCount=")) << xml.toStdString();
}

TEST(richTableView, TheGridFollowsEveryChangeOfTheGeometry)
{
    TfrxRichTableView table;
    table.SetColumnCount(3);
    table.SetRowCount(4);
    EXPECT_EQ(table.CellManager().ColumnCount(), 3);
    EXPECT_EQ(table.CellManager().RowCount(), 4);
    // Without merges there is one cell per position: 3 * 4 = 12, and 2 * 4 = 8 once the third
    // column is dropped.
    EXPECT_EQ(table.CellManager().Cells().Count(), 12);
    EXPECT_TRUE(Consistent(table.CellManager()));
    table.SetColumnCount(2);
    EXPECT_EQ(table.CellManager().Cells().Count(), 8);
    EXPECT_TRUE(Consistent(table.CellManager()));

    // A sample's columns arrive with their count.
    TfrxRichTableView sample;
    sample.SetColumnCount(5);
    table.SetColumnSample(&sample);
    EXPECT_EQ(table.CellManager().ColumnCount(), 5);
    EXPECT_TRUE(Consistent(table.CellManager()));
    // The sample is declared after the table and therefore destroyed before it, so the link is
    // dropped while both objects are alive.
    table.SetColumnSample(nullptr);

    // A table keeps at least one row. The rejected call has to leave the grid as it was, which the
    // row count of 4 on the next line confirms.
    EXPECT_THROW(table.SetRowCount(0), ETableViewError);
    EXPECT_EQ(table.CellManager().RowCount(), 4);
}

TEST(richTableView, AssignCopiesTheCellModelButNotTheBorderSettingsOrTheSavedHeights)
{
    TfrxRichTableView source;
    source.SetBounds(0, 0, 300, 90);
    source.SetColumnCount(3);
    source.SetRowCount(3);
    // The arguments are the first and the last position, both included: (0, 0) to (1, 1) covers
    // two columns and two rows, which the copy must report as a 2 x 2 span.
    source.CellManager().MergeCells(0, 0, 1, 1);
    source.GetCell(2, 2)->Text = QStringLiteral("corner");
    source.GetCell(2, 2)->AutoMerge = true;
    // Changing the parameter set restyles the source's inner segments at once. The copy can thus
    // be told apart in two places: its segments arrive red, while its own parameter set keeps the
    // default black.
    source.InnerBorders()->SetColor(clRed);
    source.SavedRows().AddSize(12);
    source.RepeatMode()->SetEnabled(true);

    TfrxRichTableView copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.ColumnCount(), 3);
    EXPECT_EQ(copy.RowCount(), 3);
    EXPECT_EQ(copy.GetCell(0, 0)->NumberOfColumns, 2);
    EXPECT_EQ(copy.GetCell(0, 0)->NumberOfRows, 2);
    EXPECT_EQ(copy.GetCell(2, 2)->Text, QStringLiteral("corner"));
    EXPECT_TRUE(copy.GetCell(2, 2)->AutoMerge);
    // This line runs between columns 0 and 1 in row 1, inside the merged cell. Segments covered by
    // a merge stay in the collection and keep a style of their own, which has to be copied too.
    EXPECT_EQ(Segment(copy, 1, 1, true)->Color(), clRed) << "the segments' own styles come along";
    EXPECT_EQ(copy.InnerBorders()->Color(), clBlack);
    EXPECT_TRUE(copy.SavedRows().IsEmpty());
    EXPECT_TRUE(copy.RepeatMode()->Enabled());
    EXPECT_TRUE(Consistent(copy.CellManager()));

    // From a text table only the base part arrives; the grid follows it.
    TfrxTableView text;
    text.SetColumnCount(4);
    // The copy is 3 x 3 with a merge at this point, so its cell model has to be fitted to the 4 x
    // 1 geometry of the source without leaving stale cells or segments behind.
    copy.Assign(&text);
    EXPECT_EQ(copy.CellManager().ColumnCount(), 4);
    EXPECT_EQ(copy.CellManager().RowCount(), 1);
    EXPECT_TRUE(Consistent(copy.CellManager()));
}

TEST(richTableView, SettingTheBorderPropertiesChangesNothingChangingTheirValuesRestyles)
{
    TfrxRichTableView table;
    table.SetColumnCount(2);
    TRichBorderParams other;
    other.SetColor(clRed);
    other.SetDouble(true);
    // The property is set through the meta-object, as a property editor or loader would do it. The
    // setter must neither take over the pointer nor copy the values, so red and double both fail
    // to arrive.
    table.setProperty("InnerBorders", QVariant::fromValue(&other));
    EXPECT_EQ(table.InnerBorders()->Color(), clBlack);
    EXPECT_FALSE(Segment(table, 1, 0, true)->Double());
    // The inner set reaches only the lines between cells. With two columns and one row that is the
    // single segment (1, 0); the left edge at column 0 belongs to the outer set.
    table.InnerBorders()->SetDouble(true);
    EXPECT_TRUE(Segment(table, 1, 0, true)->Double());
    EXPECT_FALSE(Segment(table, 0, 0, true)->Double()) << "an outer segment";
}

TEST(richTableView, GetCellFindsVisibleAnchorsOnlyAndSetBordersVisibleTakesOneSide)
{
    TfrxRichTableView table;
    table.SetColumnCount(3);
    table.SetRowCount(2);
    // Merges the first two positions of the top row. (0, 0) becomes the visible anchor spanning
    // two columns, and (1, 0) stays in the grid as a hidden position.
    table.CellManager().MergeCells(0, 0, 1, 0);
    EXPECT_EQ(table.GetCell(0, 0)->NumberOfColumns, 2);
    try {
        // A try block is used instead of EXPECT_THROW because the message is compared too.
        // ADD_FAILURE catches the case where nothing is thrown.
        table.GetCell(1, 0);
        ADD_FAILURE() << "a hidden position has no visible cell";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неверные индексы ячейки (1, 0)"));
    }
    // The third argument is the visibility, the fourth picks the side: false for the top, true for
    // the left. The anchor spans two columns, so its top consists of segments (0, 0) and (1, 0),
    // and both must be hidden, while its left side stays visible.
    table.SetBordersVisible(0, 0, false, false);
    EXPECT_FALSE(Segment(table, 0, 0, false)->Visible());
    EXPECT_FALSE(Segment(table, 1, 0, false)->Visible());
    EXPECT_TRUE(Segment(table, 0, 0, true)->Visible());
    table.SetBordersVisible(2, 1, false, true);
    EXPECT_FALSE(Segment(table, 2, 1, true)->Visible());
    // The same vertical line one row higher. It shows that hiding the left side of cell (2, 1)
    // does not run on along the whole column line.
    EXPECT_TRUE(Segment(table, 2, 0, true)->Visible());
}

// ---------------------------------------------------------------- stored form

namespace {

// The place of an entry in kWorkedSegments is its collection index, and the sides of the cells
// refer to segments by that index, so entries must not be reordered or inserted without
// renumbering the cells.
struct WorkedSegment {
    int column, row;
    bool vertical;
};
// The four vectors hold indices into kWorkedSegments. A hidden cell is a position covered by a
// merge, a merged one is the cell that covers it. No row span is kept, since each cell here is one
// row high.
struct WorkedCell {
    int column, row, columns;
    bool hidden, merged;
    std::vector<int> left, top, right, bottom;
};

// The first formatted table of the demo reports: 2 x 2, the bottom row one
// merged cell.
const WorkedSegment kWorkedSegments[] = {
    {0, 0, true},  {0, 0, false}, {1, 0, true},  {0, 1, false}, {1, 0, false}, {2, 0, true},
    {1, 1, false}, {0, 1, true},  {1, 1, true},  {0, 2, false}, {2, 1, true},  {1, 2, false},
};
// The four positions come row by row, and the merged cell is appended as a fifth entry at the same
// place as hidden cell 2. Each cell adds its missing segments in the order left, top, right,
// bottom: cell 0 brings 0 to 3, while cell 1 reuses 2 as its left side and adds 4, 5 and 6.
// Segment 8, between the two hidden cells, is on no side of the merged cell.
const WorkedCell kWorkedCells[] = {
    {0, 0, 1, false, false, {0}, {1}, {2}, {3}},      {1, 0, 1, false, false, {2}, {4}, {5}, {6}},
    {0, 1, 1, true, false, {7}, {3}, {8}, {9}},       {1, 1, 1, true, false, {8}, {6}, {10}, {11}},
    {0, 1, 2, false, true, {7}, {3, 6}, {10}, {9, 11}},
};

// Writes a size list as the property name followed by extended values between list marks. The
// whole numbers used in these tests convert from double exactly, so the bytes are predictable.
void WriteSizes(TWriter& writer, const char* name, std::initializer_list<double> sizes)
{
    writer.WritePropName(QLatin1String(name));
    writer.WriteListBegin();
    for (double size : sizes)
        writer.WriteExtended(size);
    writer.WriteListEnd();
}

// Writes one side of a cell as a list of segment indices. Even a side with a single segment is a
// list, and the order of the indices is part of the expected bytes.
void WriteSide(TWriter& writer, const char* name, const std::vector<int>& indices)
{
    writer.WritePropName(QLatin1String(name));
    writer.WriteListBegin();
    for (int index : indices)
        writer.WriteInteger(index);
    writer.WriteListEnd();
}

// The stored form of the worked example, written value by value from the
// tables above; Flags says whether cell 4 carries "Merged" and segment 8
// "Hidden" (the demo files also hold streams without them).
QByteArray WorkedExampleBytes(bool flags)
{
    QByteArray bytes;
    TWriter w(bytes);
    WriteSizes(w, "Columns", {245, 299});
    WriteSizes(w, "Rows", {34, 102});
    w.WritePropName(QStringLiteral("Borders"));
    // A collection is written as its type mark, then every item as a list of named properties with
    // its own end mark, then one more end mark for the collection itself. A missing mark would
    // shift everything after it.
    w.WriteValueType(TValueType::vaCollection);
    for (size_t i = 0; i < std::size(kWorkedSegments); ++i) {
        const WorkedSegment& s = kWorkedSegments[i];
        w.WriteListBegin();
        w.WritePropName(QStringLiteral("Column"));
        w.WriteInteger(s.column);
        w.WritePropName(QStringLiteral("Row"));
        w.WriteInteger(s.row);
        w.WritePropName(QStringLiteral("Vertical"));
        w.WriteBoolean(s.vertical);
        // Segment 8 is the vertical line between the two hidden bottom cells, the only segment
        // that the merge covers completely.
        if (i == 8 && flags) {
            w.WritePropName(QStringLiteral("Hidden"));
            w.WriteBoolean(true);
        }
        w.WriteListEnd();
    }
    w.WriteListEnd();
    w.WritePropName(QStringLiteral("Cells"));
    w.WriteValueType(TValueType::vaCollection);
    for (const WorkedCell& c : kWorkedCells) {
        w.WriteListBegin();
        w.WritePropName(QStringLiteral("Column"));
        w.WriteInteger(c.column);
        w.WritePropName(QStringLiteral("Row"));
        w.WriteInteger(c.row);
        // Values equal to their default are left out of the stream: the span appears only for the
        // merged cell, and Hidden only where it is true.
        if (c.columns > 1) {
            w.WritePropName(QStringLiteral("NumberOfColumns"));
            w.WriteInteger(c.columns);
        }
        if (c.hidden) {
            w.WritePropName(QStringLiteral("Hidden"));
            w.WriteBoolean(true);
        }
        if (c.merged && flags) {
            w.WritePropName(QStringLiteral("Merged"));
            w.WriteBoolean(true);
        }
        WriteSide(w, "LeftBorders", c.left);
        WriteSide(w, "TopBorders", c.top);
        WriteSide(w, "RightBorders", c.right);
        WriteSide(w, "BottomBorders", c.bottom);
        w.WriteListEnd();
    }
    w.WriteListEnd();
    // An empty name ends the property list. DefinedProperties in the test support header stops its
    // loop on the same mark.
    w.WritePropName(QString());
    return bytes;
}

// A design table (no print-time state is stored) of the worked example's
// geometry, built as the designer builds it.
void BuildWorkedExample(TfrxRichTableView& table)
{
    // Design mode decides what is stored: outside it the print-time properties, such as
    // CurrentPart and CellValues, are written as well, and the bytes would no longer match the
    // example.
    table.SetDesigning(true);
    // The bounds agree with the sizes set below: 245 + 299 = 544 wide and 34 + 102 = 136 high.
    table.SetBounds(174, 0, 544, 136);
    table.SetColumnCount(2);
    table.SetRowCount(2);
    table.SetColumnWidth(0, 245);
    table.SetColumnWidth(1, 299);
    table.SetRowHeight(0, 34);
    table.SetRowHeight(1, 102);
    // The merge comes last, when both rows and columns exist. It hides the two bottom positions
    // and appends the cell that spans them, which gives the fifth entry of kWorkedCells.
    table.CellManager().MergeCells(0, 1, 1, 1);
}

} // namespace

TEST(richTableStreaming, TheWorkedExampleIsWrittenByteForByte)
{
    TfrxRichTableView table;
    BuildWorkedExample(table);
    // Both sides are turned into hex text so that a mismatch shows up as readable digits in the
    // failure output.
    EXPECT_EQ(WriteDefinedProperties(table).toHex().toStdString(), WorkedExampleBytes(true).toHex().toStdString());
}

TEST(richTableStreaming, TheWorkedExampleReadsBackIntoTheSameModelAndBytes)
{
    // Streams without the two flags must be accepted and written back unchanged, so loading may
    // not add Merged or Hidden on its own from the geometry.
    for (const bool flags : {true, false}) {
        SCOPED_TRACE(flags ? "with Merged and Hidden" : "without Merged and Hidden");
        const QByteArray stored = WorkedExampleBytes(flags);
        TfrxRichTableView table;
        table.SetDesigning(true);
        ReadDefinedProperties(table, stored);
        EXPECT_EQ(WriteDefinedProperties(table), stored);

        const TRichTableViewCellManager& manager = table.CellManager();
        EXPECT_EQ(manager.ColumnCount(), 2);
        EXPECT_EQ(manager.RowCount(), 2);
        // These two checks are assertions because the loops below index the collections up to 11
        // and 4. Going on with fewer items would read past the end.
        ASSERT_EQ(manager.Borders().Count(), 12);
        ASSERT_EQ(manager.Cells().Count(), 5);
        for (int i = 0; i < 12; ++i) {
            const TCellBorder& s = *manager.Borders().Items(i);
            EXPECT_EQ(s.Column, kWorkedSegments[i].column) << i;
            EXPECT_EQ(s.Row, kWorkedSegments[i].row) << i;
            EXPECT_EQ(s.Vertical, kWorkedSegments[i].vertical) << i;
            EXPECT_EQ(s.Hidden, flags && i == 8) << i;
        }
        for (int i = 0; i < 5; ++i) {
            const TCell& c = *manager.Cells().Items(i);
            const WorkedCell& w = kWorkedCells[i];
            EXPECT_EQ(c.Column, w.column) << i;
            EXPECT_EQ(c.NumberOfColumns, w.columns) << i;
            EXPECT_EQ(c.Hidden, w.hidden) << i;
            EXPECT_EQ(c.Merged, w.merged && flags) << i;
            // Sides are compared by index, which shows that the numbers in the stream were
            // resolved to the segments at those places in the collection.
            EXPECT_EQ(SideIndices(c.LeftBorders), w.left) << i;
            EXPECT_EQ(SideIndices(c.TopBorders), w.top) << i;
            EXPECT_EQ(SideIndices(c.RightBorders), w.right) << i;
            EXPECT_EQ(SideIndices(c.BottomBorders), w.bottom) << i;
        }
        // Shared segments are one object: segment 3 is cell 0's bottom and the
        // merged cell's top.
        EXPECT_EQ(manager.Cells().Items(0)->BottomBorders.List().first(),
                  manager.Cells().Items(4)->TopBorders.List().first());
        // Two entries sit at (0, 1): hidden cell 2 and merged cell 4. GetCell has to return the
        // visible one, also for the stream in which the Merged flag is absent.
        EXPECT_EQ(table.GetCell(0, 1)->NumberOfColumns, 2);
    }
}

TEST(richTableStreaming, PrintTimeStateAndSavedHeightsTravelOutsideTheDesigner)
{
    TfrxRichTableView table;
    BuildWorkedExample(table);
    // BuildWorkedExample leaves the table in design mode, which has to be switched off again
    // before writing for the print-time state to be stored.
    table.SetDesigning(false);
    table.SavedRows().AddSize(34);
    table.SavedRows().AddSize(102);
    table.CellValues().AddValues()->AddValue(0, 0, QStringLiteral("Ангел"));
    const QByteArray stored = WriteDefinedProperties(table);

    // The order of the names is checked as well. The texts of the value sets come before the
    // cells, and the saved heights close the list.
    EXPECT_EQ(DefinedNames(stored), (QStringList{"Columns", "Rows", "CurrentPart", "OriginalHeight", "OriginalName", "FontSize",
                                  "CellValues", "Borders", "Cells", "SavedRows"}));

    TfrxRichTableView copy;
    // The copy is not put into design mode, so writing it back includes the print-time state and
    // can equal the source bytes.
    ReadDefinedProperties(copy, stored);
    EXPECT_EQ(WriteDefinedProperties(copy), stored);
    EXPECT_EQ(copy.SavedRows().Count(), 2);
    EXPECT_EQ(copy.CellValues().Items(0)->GetText(0, 0), QStringLiteral("Ангел"));
}

TEST(richTableStreaming, SavedHeightsKeepTheirExactStoredBytes)
{
    // An extended value no double holds: the last mantissa bits are set.
    const TExtendedBytes odd{0xFF, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x88, 0x03, 0x40};
    QByteArray stored;
    {
        TWriter w(stored);
        WriteSizes(w, "Columns", {200});
        WriteSizes(w, "Rows", {50});
        w.WritePropName(QStringLiteral("SavedRows"));
        w.WriteListBegin();
        // The raw bytes go in through FromBytes. Starting from a double would round the value
        // before the test has even begun.
        w.WriteExtended(TExtended::FromBytes(odd));
        w.WriteListEnd();
        w.WritePropName(QString());
    }
    TfrxRichTableView table;
    table.SetDesigning(true);
    ReadDefinedProperties(table, stored);
    const QByteArray written = WriteDefinedProperties(table);
    // Only the ten bytes of the height are searched for, because the hand-made input holds no
    // Borders or Cells and the written form need not equal it. A detour through double on reading
    // or writing would change the low bits, and the search would fail.
    EXPECT_TRUE(written.contains(QByteArray(reinterpret_cast<const char*>(odd.data()), 10)));
}

namespace {

// A report with the worked example and a second table whose segments carry
// their own styles while its parameter sets differ from the defaults.
void BuildStyledReport(TfrxReport& report)
{
    // Both tables are switched to design mode here, so comparisons made with this report rest on
    // streams without print-time state.
    auto* page = new TfrxReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    page->SetDefaults();
    auto* band = new TfrxReportTitle(page);
    band->SetName(QStringLiteral("ReportTitle1"));
    band->SetBounds(0, 0, 718, 400);
    auto* first = new TfrxRichTableView(band);
    first->SetName(QStringLiteral("RichTable1"));
    BuildWorkedExample(*first);
    first->GetCell(0, 0)->Text = QStringLiteral("<BioLife.\"Common_Name\">");
    first->GetCell(0, 0)->Expression = true;
    first->GetCell(0, 1)->FontName = QStringLiteral("Times New Roman");
    first->GetCell(0, 1)->FontSize = 12;
    first->GetCell(0, 1)->Expandable = true;

    auto* second = new TfrxRichTableView(band);
    second->SetName(QStringLiteral("RichTable2"));
    second->SetDesigning(true);
    second->SetBounds(0, 200, 300, 100);
    second->SetColumnCount(3);
    second->SetRowCount(2);
    // Each setter restyles all segments of its set, so the sets have to be changed before single
    // segments are styled. In the reverse order the single styles would be overwritten.
    second->InnerBorders()->SetColor(clRed);
    second->InnerBorders()->SetWidth(2);
    second->OuterBorders()->SetDouble(true);
    // Styled one by one after the sets: these must survive loading.
    second->CellManager().FindBorder(1, 0, true)->SetColor(clBlue);
    second->CellManager().FindBorder(1, 0, true)->SetWidth(3);
    // The top left outer segment goes back to a single line although the outer set says double.
    // Its neighbour (0, 1) is left alone and serves as the counterpart in the checks.
    second->CellManager().FindBorder(0, 0, true)->SetDouble(false);
}

} // namespace

TEST(richTableStreaming, AReportFileRoundTripKeepsItsBytesAndTheSegmentsTheirOwnStyles)
{
    TfrxReport report;
    BuildStyledReport(report);
    const QByteArray saved = SaveReportToXml(report);

    TfrxReport loaded;
    // The mode is set before loading to match the source tables. Otherwise the second save could
    // carry print-time properties that the first one lacks.
    loaded.SetDesigning(true);
    LoadReportFromXml(loaded, saved);
    EXPECT_EQ(SaveReportToXml(loaded), saved);

    auto* table = qobject_cast<TfrxRichTableView*>(loaded.FindObject(QStringLiteral("RichTable2")));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->InnerBorders()->Color(), clRed);
    EXPECT_EQ(table->InnerBorders()->Width(), 2);
    EXPECT_TRUE(table->OuterBorders()->Double());
    const TRichTableViewCellManager& manager = table->CellManager();
    // If loading applied the parameter sets after the segments were read, this segment would turn
    // red with a width of 2. Segment (2, 1) was never styled singly and shows the plain value of
    // the inner set.
    EXPECT_EQ(manager.FindBorder(1, 0, true)->Color(), clBlue);
    EXPECT_EQ(manager.FindBorder(1, 0, true)->Width(), 3);
    EXPECT_EQ(manager.FindBorder(2, 1, true)->Color(), clRed);
    EXPECT_FALSE(manager.FindBorder(0, 0, true)->Double());
    EXPECT_TRUE(manager.FindBorder(0, 1, true)->Double());
    EXPECT_TRUE(Consistent(manager));

    auto* first = qobject_cast<TfrxRichTableView*>(loaded.FindObject(QStringLiteral("RichTable1")));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetCell(0, 0)->Text, QStringLiteral("<BioLife.\"Common_Name\">"));
    EXPECT_TRUE(first->GetCell(0, 1)->Expandable);
    EXPECT_EQ(first->GetCell(0, 1)->NumberOfColumns, 2);
}

TEST(richTableStreaming, ACopyMadeThroughTheStreamIsTheSameTable)
{
    TfrxReport report;
    BuildStyledReport(report);
    auto* source = qobject_cast<TfrxRichTableView*>(report.FindObject(QStringLiteral("RichTable2")));
    // The clone is made without an owner, so the unique_ptr is the one to delete it.
    std::unique_ptr<TfrxComponent> copy(CloneComponent(*source, nullptr));
    auto* table = qobject_cast<TfrxRichTableView*>(copy.get());
    ASSERT_TRUE(table);
    table->SetDesigning(true); // as the source: no print-time state
    EXPECT_EQ(WriteDefinedProperties(*table), WriteDefinedProperties(*source));
    EXPECT_EQ(table->InnerBorders()->Color(), clRed);
    EXPECT_EQ(table->CellManager().FindBorder(1, 0, true)->Color(), clBlue);
}

// ---------------------------------------------------------------- tags

TEST(richTableTags, TagsAreWholeTextsComparedInAsciiUpperCase)
{
    const struct {
        const char* text;
        bool tag;
    } cases[] = {
        {"<COLUMN>", true}, {"<column>", true}, {"<CoLuMn>", true}, {"<ROW>", true}, {"<tcolumn>", true},
        {"<trow>", true}, {"<COUNT>", true}, {"<count>", true}, {"<Count,1>", true}, {"<COUNT,12>", true},
        // Anything that begins with the six characters counts as a tag.
        {"<COUNT", true}, {"<Countries.\"Name\">", true}, {"<country.\"Name\">", true},
        {" <COLUMN>", false}, {"<COLUMN> ", false}, {"<COLUMNS>", false}, {"<ROW", false}, {"COUNT", false},
        {"", false}, {"<Count ,1>", true}, {"<ＣＯＵＮＴ>", false}, {"<BioLife.\"Common_Name\">", false},
    };
    // The count tag is recognised by its first six characters alone, which is why a field of a
    // data set called "country" also passes. The other tags must match as a whole, so "<ROW"
    // without its closing bracket is refused.
    for (const auto& c : cases)
        EXPECT_EQ(TfrxRichTableView::IsTag(QString::fromUtf8(c.text)), c.tag) << c.text;
}

class richTableExpressions : public RichTableFixture {
protected:
    // The text a cell's evaluation gives, the cell at (Column, Row) of a
    // 3 x 2 table.
    QString Evaluated(const QString& text, int column = 2, int row = 1)
    {
        // The table is enlarged on the first call only; later calls in the same test find three
        // columns and leave the cells as they are.
        if (table->ColumnCount() != 3) {
            table->SetColumnCount(3);
            table->SetRowCount(2);
        }
        // The text is passed separately and is not stored in the cell. The cell supplies the
        // position from which the tags take their values.
        return table->EvaluateCellText(Cell(column, row), text);
    }
};

TEST_F(richTableExpressions, TagsResolveForTheirCellOthersGoToTheReport)
{
    SetScript(QStringLiteral("var Greeting: String;\nbegin\n  Greeting := 'Привет';\nend."));
    // The main block has to run before the cases are evaluated, because it is what assigns
    // Greeting; the last valid expression depends on that value.
    report->RunScriptMain();
    const struct {
        const char* text;
        int column, row;
        const char* printed;
    } cases[] = {
        {"<column>", 2, 1, "2"},
        {"<ROW>", 2, 1, "1"},
        {"<Row>", 0, 0, "0"},
        {"<TCOLUMN>", 2, 1, "0"},
        {"<TROW>", 2, 1, "0"},
        {"<COUNT>", 2, 1, "1"},
        // The group tag of the cell's own column is the last group count; of
        // another column it stays as written until a merge resolves it.
        {"<COUNT,2>", 2, 1, "0"},
        {"<Count,1>", 0, 0, "<Count,1>"},
        {"<COUNTRY.\"Name\">", 0, 0, "<COUNTRY.\"Name\">"},
        // Not tags: calculated by the report.
        {"2 + 3 * 4", 0, 0, "14"},
        {"Greeting + ', ' + IntToStr(7)", 0, 0, "Привет, 7"},
        {" <COLUMN>", 1, 0, " <COLUMN>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        // This case is picked out by its text, and its printed column is not used: the leading
        // blank makes evaluation throw, so there is no result to compare.
        if (QByteArray(c.text) == " <COLUMN>") {
            // A blank before the tag makes it an expression for the report,
            // whose error reaches the caller.
            EXPECT_THROW(Evaluated(text, c.column, c.row), Exception);
            continue;
        }
        EXPECT_EQ(Evaluated(text, c.column, c.row), QString::fromUtf8(c.printed));
    }
}

TEST_F(richTableExpressions, DataFieldsComeFromTheCurrentRecordAndUnknownOnesFail)
{
    TTextRecords fish(QStringLiteral("BioLife"), {QStringLiteral("Common_Name")},
                      {{QStringLiteral("Clown Triggerfish")}, {QStringLiteral("Red Emperor")}});
    // The data set is registered under its user name, the part before the dot in the expressions
    // below.
    report->AddDataSet(&fish);
    fish.First();
    EXPECT_EQ(Evaluated(QStringLiteral("<BioLife.\"Common_Name\">")), QStringLiteral("Clown Triggerfish"));
    // Nothing but the current record changes between the two evaluations, so a result cached from
    // the first one would be noticed here.
    fish.Next();
    EXPECT_EQ(Evaluated(QStringLiteral("<BioLife.\"Common_Name\">")), QStringLiteral("Red Emperor"));
    // TTextRecords::Value answers an unknown field with an empty QVariant and does not throw, so
    // the expected error has to come from the evaluation of the expression.
    EXPECT_THROW(Evaluated(QStringLiteral("<BioLife.\"Length\">")), Exception);
    // The records live on this function's stack while the report belongs to the fixture and
    // outlives them, so they are taken out of the report before they are destroyed.
    report->RemoveDataSet(&fish);
}
