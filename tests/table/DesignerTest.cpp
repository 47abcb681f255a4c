// Designer drags of the inner lines: which presses start a drag, the
// cursor, the sizes while dragging, and the end of a drag.

#include "TableTestSupport.h"
#include "host/canvas/ImageCanvas.h"

namespace {

// Repaints the table as the designer's workspace would, and records what
// the table asks of the designer.
class FakeDesigner : public IReportDesigner {
public:
    // Must be set before the first repaint, because RepaintWorkspace draws through it.
    TfrxTableView* table = nullptr;
    double scale = 1;
    int repaints = 0;
    bool modified = false;
    // Starts at a value that no case expects, so an expected crDefault has to come from a
    // SetWorkspaceCursor call.
    int cursor = 12345;
    // Draws onto a canvas that is thrown away: what counts is the call of DrawView, which tells
    // the table the current scale, and the number of repaints.
    void RepaintWorkspace() override
    {
        ++repaints;
        TImageCanvas canvas(1000, 600);
        table->DrawView(&canvas, scale, scale, 0, 0);
    }
    void SetModified(bool value) override { modified = value; }
    void SetWorkspaceCursor(int value) override { cursor = value; }
};

// Lets a test decide whether Alt is down, independent of the real keyboard.
class AltTable : public TfrxTableView {
public:
    using TfrxTableView::TfrxTableView;
    bool alt = false;

protected:
    bool AltKeyDown() const override { return alt; }
};

class tableDesigner : public TableFixture {
protected:
    // Replaces the fixture's table with an AltTable that both pointers share, so the inherited
    // helpers work on the same object. The column widths add up to the table's 400, which puts the
    // inner lines at 100 and 250.
    tableDesigner()
    {
        delete table;
        table = altTable = new AltTable(band);
        report->SetDesigner(&designer);
        report->SetDesigning(true);
        designer.table = table;
        table->SetBounds(0, 0, 400, 100);
        SetColumns({100, 150, 150});
        table->SetRowCount(2);
    }
    // The designer is a member of this class and dies before the base fixture does, so the report
    // has to let go of it here.
    ~tableDesigner() override { report->SetDesigner(nullptr); }

    void SetColumns(std::vector<double> widths)
    {
        table->Columns().Clear();
        for (double w : widths)
            table->Columns().AddSize(w);
    }
    std::vector<double> Columns() const
    {
        std::vector<double> widths;
        for (int i = 0; i < table->ColumnCount(); ++i)
            widths.push_back(table->GetColumnWidth(i));
        return widths;
    }
    // A press at (X, Y), moves to (ToX, Y) and a release, in workspace
    // coordinates at the designer's scale.
    bool Drag(int x, int y, int toX)
    {
        designer.RepaintWorkspace(); // the table knows the scale of the workspace
        if (!table->DesignerMouseDown(nullptr, x, y))
            return false;
        // The stop halfway shows that the sizes follow from the whole distance: from 100 to 120
        // the moves are at 110 and 120, and the column must grow by 20, not by 10 + 20.
        table->DesignerMouseMove(nullptr, (x + toX) / 2, y);
        table->DesignerMouseMove(nullptr, toX, y);
        table->DesignerMouseUp(nullptr, toX, y);
        return true;
    }

    FakeDesigner designer;
    AltTable* altTable = nullptr;
};

TEST_F(tableDesigner, DraggingAColumnLineMovesItBetweenItsNeighbours)
{
    // The total stays 400 in these cases. Without Alt the right neighbour pays: 100 + 20 and 150 -
    // 20. With Alt the neighbour keeps its 150 and the last column shrinks to 130. A line dragged
    // too far stops 5 short of the next one, so 300 ends at 245 and -50 ends at 5.
    struct Case { const char* name; bool alt; int toX; std::vector<double> widths; };
    const Case cases[] = {
        {"20 right", false, 120, {120, 130, 150}},
        {"20 right with Alt", true, 120, {120, 150, 130}},
        {"past the next line", false, 300, {245, 5, 150}},
        {"past the previous edge", false, -50, {5, 245, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetColumns({100, 150, 150});
        altTable->alt = c.alt;
        designer.modified = false;
        ASSERT_TRUE(Drag(100, 50, c.toX));
        EXPECT_EQ(Columns(), c.widths);
        EXPECT_TRUE(designer.modified);
        EXPECT_FALSE(table->Dragging());
        EXPECT_EQ(table->DragColumn(), -1);
        EXPECT_EQ(table->DragX(), -1);
    }
}

TEST_F(tableDesigner, AtZoomTheSizesStillChangeInWholeUnits)
{
    designer.scale = 1.5;
    ASSERT_TRUE(Drag(150, 75, 181)); // 31 pixels = 20.67 units
    // The line moves by 20.67 units, which rounds to 21: 100 + 21 and 150 - 21, so the two columns
    // still add up to 250.
    EXPECT_EQ(Columns(), (std::vector<double>{121, 129, 150}));
}

TEST_F(tableDesigner, OnlyInnerLinesOfUnequalisedEntriesStartADrag)
{
    // Presses one pixel beside a line still take it. At the crossing both DragColumn and DragRow
    // are set, and the column decides the cursor. An equalised direction gives up its own lines
    // but leaves the other direction draggable.
    struct Case { const char* name; TTableViewOptions options; int x, y; bool taken; int column, row; TCursor cursor; };
    const Case cases[] = {
        {"column line", {}, 101, 20, true, 0, -1, crSizeWE},
        {"row line", {}, 50, 51, true, -1, 0, crSizeNS},
        {"crossing: the column wins", {}, 250, 50, true, 1, 0, crSizeWE},
        {"inside a cell", {}, 50, 20, false, -1, -1, crDefault},
        {"left edge", {}, 1, 20, false, -1, -1, crDefault},
        {"right edge", {}, 398, 20, false, -1, -1, crDefault},
        {"equal columns", toEqualColumns, 101, 20, false, -1, -1, crDefault},
        {"equal columns, row line", toEqualColumns, 50, 51, true, -1, 0, crSizeNS},
        {"both equal", toEqualColumns | toEqualRows, 50, 51, false, -1, -1, crDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetColumns({100, 150, 150});
        table->SetOptions(c.options);
        // Set again after SetOptions, so that sizes changed by the options do not carry over into
        // the case.
        SetColumns({100, 150, 150});
        table->Rows().SetSize(0, 50);
        table->Rows().SetSize(1, 50);
        EXPECT_EQ(table->CursorAt(c.x, c.y), c.cursor);
        EXPECT_EQ(table->DesignerMouseDown(nullptr, c.x, c.y), c.taken);
        EXPECT_EQ(table->DragColumn(), c.column);
        EXPECT_EQ(table->DragRow(), c.row);
        // Ends a drag that the press may have started; otherwise the next case would begin in the
        // middle of it.
        table->DesignerMouseUp(nullptr, c.x, c.y);
        table->SetOptions({});
    }
}

TEST_F(tableDesigner, TheCursorKeepsToTheDefaultAlongTheEdges)
{
    // The column line at 100 is live from y 4 on; at 3, and at 97 in a table 100 high, the cursor
    // stays the default. The order alternates between the cursors, so a stale one would show.
    struct Case { int x, y; TCursor cursor; };
    for (const Case& c : {Case{100, 20, crSizeWE}, Case{100, 3, crDefault}, Case{100, 97, crDefault},
                          Case{100, 4, crSizeWE}, Case{50, 20, crDefault}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        table->DesignerMouseMove(nullptr, c.x, c.y);
        EXPECT_EQ(designer.cursor, c.cursor);
        EXPECT_EQ(table->DesignerCursor(), c.cursor);
    }
}

TEST_F(tableDesigner, MovesDuringADragRepaintAndTheReleaseUpdatesDependents)
{
    auto* dependent = new TfrxTableView(band);
    dependent->SetColumnSample(table);
    designer.RepaintWorkspace();
    ASSERT_TRUE(table->DesignerMouseDown(nullptr, 250, 20));
    // Counted after the press, so that the difference below belongs to the single move.
    const int repaints = designer.repaints;
    table->DesignerMouseMove(nullptr, 260, 20);
    EXPECT_EQ(table->DragX(), 260);
    EXPECT_EQ(designer.repaints, repaints + 1);
    EXPECT_EQ(Columns(), (std::vector<double>{100, 160, 140}));
    EXPECT_EQ(dependent->GetColumnWidth(1), 150) << "dependents follow at the release";
    table->DesignerMouseUp(nullptr, 260, 20);
    EXPECT_EQ(dependent->GetColumnWidth(1), 160);
    EXPECT_EQ(dependent->GetColumnWidth(2), 140);
    EXPECT_TRUE(designer.modified);
}

} // namespace
