// Dragging the inner lines of a text table in the designer, driven by
// synthetic mouse events on the workspace: which presses start a drag, what
// the sizes become (whole units, the 5-unit stop, Alt), and what the release
// does (dependent tables, the modified mark).

#include "cells/CellSizeList.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "host/engine/HostInit.h"
#include "host/ui/DesignWorkspace.h"
#include "host/ui/ReportDesigner.h"
#include "integration/TableRegistration.h"
#include "table/TableView.h"
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Copies the list into a vector, which can be compared as a whole and which gtest prints element
// by element on a failure.
std::vector<double> Sizes(const TCellSizeList& list)
{
    std::vector<double> sizes(size_t(list.Count()));
    for (size_t i = 0; i < sizes.size(); ++i)
        sizes[i] = list.GetSize(int(i));
    return sizes;
}

std::vector<double> Widths(const TfrxBaseTableView& table) { return Sizes(table.Columns()); }
std::vector<double> Heights(const TfrxBaseTableView& table) { return Sizes(table.Rows()); }

// The resize demo's layout: a landscape page, a title band at 0, a 3 x 2
// table at 200, 10 of 400 x 200 (columns 100, 150, 150; rows 25, 175).
class DesignerDrag : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitializeHost();
        InitializeTableObjects();
    }

    void SetUp() override
    {
        // Assigning a new report deletes the one before it, which lets the table-driven tests call
        // SetUp again for each case. The raw band and table pointers are replaced along with it.
        report = std::make_unique<TfrxReport>();
        auto* page = new TfrxReportPage(report.get());
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
        page->SetOrientation(poLandscape);
        band = new TfrxReportTitle(page);
        band->SetName(QStringLiteral("ReportTitle1"));
        // The printable width is read after the orientation is set, so the band gets the landscape
        // width.
        band->SetBounds(0, 0, page->PrintableWidth(), 300);
        table = new TfrxTableView(band);
        table->SetName(QStringLiteral("TableView1"));
        table->SetBounds(200, 10, 400, 200);
        table->SetColumnCount(3);
        table->SetRowCount(2);
        // The positions in the tests rest on these sizes. With the table at 200, 10 the column
        // lines lie at x = 300 and 450 and the row line at y = 35.
        ASSERT_EQ(Widths(*table), (std::vector<double>{100, 150, 150}));
        ASSERT_EQ(Heights(*table), (std::vector<double>{25, 175}));
    }

    void TearDown() override
    {
        // No modifier may outlive a test.
        Send(QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::NoModifier);
        // Cleared before the designer that holds it is destroyed; a later Send then returns at
        // once. The designer goes before the report it was opened on.
        workspace = nullptr;
        designer.reset();
        report.reset();
    }

    void OpenDesigner(double zoom = 1.0)
    {
        designer = std::make_unique<TReportDesigner>(*report);
        designer->resize(1400, 900);
        designer->show();
        // A failure here leaves only OpenDesigner, with workspace still null.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(designer.get()));
        designer->SetZoom(zoom);
        workspace = designer->Workspace();
        workspace->repaint(); // the objects learn their scale from drawing
    }

    // A mouse event at a report-unit position of the page.  The modifiers
    // also reach the application's key state, which the table reads for Alt.
    void Send(QEvent::Type type, QPointF units, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
    {
        // Lets TearDown run when no designer was opened, or a second time after a test has already
        // called it.
        if (!workspace)
            return;
        const QPoint pos = workspace->ToWidget(units);
        // A press stores its button, moves repeat it and a release clears it. Press, move and
        // release with the left button thus report left, left and none, while a move with no press
        // before it reports none.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                         : type == QEvent::MouseButtonPress ? Qt::MouseButtons(button)
                                                                            : m_held;
        m_held = buttons;
        // The key state is changed before the event is sent, because the table looks at it while
        // handling the event.
        SetAltKey(modifiers.testFlag(Qt::AltModifier));
        QMouseEvent event(type, QPointF(pos), workspace->mapToGlobal(QPointF(pos)), button, buttons, modifiers);
        QGuiApplication::sendEvent(workspace, &event);
        // Paints at once, so the tests need no event loop between one event and the next.
        workspace->repaint();
    }

    // The Alt key as the window system reports it (the application's key
    // state follows it).
    void SetAltKey(bool down)
    {
        // Sends a key event only when the state really changes, so a run of events with Alt gives
        // one key press and not one per event.
        if (down == QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier))
            return;
        // Key events need the designer's native window. TearDown therefore releases Alt before it
        // destroys the designer.
        if (down)
            QTest::keyPress(designer->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        else
            QTest::keyRelease(designer->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
    }

    // Press at From, move to To, release there (report units).
    void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        Send(QEvent::MouseMove, to, Qt::NoButton, modifiers);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
    }

    std::unique_ptr<TfrxReport> report;
    TfrxBand* band = nullptr;
    TfrxTableView* table = nullptr;
    std::unique_ptr<TReportDesigner> designer;
    TDesignWorkspace* workspace = nullptr;

private:
    Qt::MouseButtons m_held;
};

// One drag from press to release, with the full column and row sizes expected after it.
struct DragCase {
    const char* what;
    double zoom;
    Qt::KeyboardModifiers modifiers;
    QPointF from; // report units on the page
    QPointF to;
    std::vector<double> columns;
    std::vector<double> rows;
};

// Without Alt the two columns beside the line share the change: 20 to the right gives 100 + 20 =
// 120 and 150 - 20 = 130. With Alt the middle column keeps its 150 and the last one gives way. At
// the stops, the first line cannot pass 445, so the columns become 245 and 5, and the last line
// cannot pass 595, which leaves 295 and 5. The columns add up to 400 in each case.
const DragCase kDragCases[] = {
    {"first inner line 20 to the right", 1.0, Qt::NoModifier, {300, 120}, {320, 120}, {120, 130, 150}, {25, 175}},
    {"the same with Alt", 1.0, Qt::AltModifier, {300, 120}, {320, 120}, {120, 150, 130}, {25, 175}},
    {"past the next line stops 5 before it", 1.0, Qt::NoModifier, {300, 120}, {520, 120}, {245, 5, 150}, {25, 175}},
    {"past its own start stops 5 after it", 1.0, Qt::NoModifier, {300, 120}, {150, 120}, {5, 245, 150}, {25, 175}},
    {"last inner line past the right edge", 1.0, Qt::NoModifier, {450, 120}, {700, 120}, {100, 295, 5}, {25, 175}},
    {"row line 25 down", 1.0, Qt::NoModifier, {400, 35}, {400, 60}, {100, 150, 150}, {50, 150}},
    // 31 pixels at zoom 1.5 are 20.67 units: the sizes move by 21 whole units.
    {"zoom 1.5", 1.5, Qt::NoModifier, {300, 120}, {300 + 31 / 1.5, 120}, {121, 129, 150}, {25, 175}},
    {"zoom 1.5 with Alt", 1.5, Qt::AltModifier, {300, 120}, {300 + 31 / 1.5, 120}, {121, 150, 129}, {25, 175}},
};

TEST_F(DesignerDrag, InnerLinesMoveByWholeUnitsWithinTheirNeighbours)
{
    for (const DragCase& c : kDragCases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp once; each case starts again from a fresh report, so sizes
        // dragged in one case do not reach the next.
        SetUp();
        OpenDesigner(c.zoom);
        Send(QEvent::MouseButtonPress, c.from, Qt::LeftButton, c.modifiers);
        // The press alone starts the drag, before the mouse has moved.
        EXPECT_TRUE(table->Dragging());
        Send(QEvent::MouseMove, c.to, Qt::NoButton, c.modifiers);
        // Repaints without a move change nothing more, at any zoom.
        for (int i = 0; i < 3; ++i)
            workspace->repaint();
        EXPECT_EQ(Widths(*table), c.columns);
        EXPECT_EQ(Heights(*table), c.rows);
        Send(QEvent::MouseButtonRelease, c.to, Qt::LeftButton, c.modifiers);
        EXPECT_FALSE(table->Dragging());
        // The move has already applied the sizes; the release must not change the dragged table
        // again.
        EXPECT_EQ(Widths(*table), c.columns);
        EXPECT_EQ(Heights(*table), c.rows);
        // The object itself stayed where it was.
        EXPECT_EQ(table->Left(), 200);
        EXPECT_EQ(table->Width(), 400);
        // gtest calls TearDown once more after the loop. It then finds null pointers and does
        // nothing.
        TearDown();
    }
}

struct PressCase {
    const char* what;
    TTableViewOptions options;
    QPointF at;
    bool startsDrag;
};

// Equal columns are 400 / 3 = 133.3 wide, so their first line is near x = 333; equal rows are 100
// high, with the line at y = 110. The press at 380, 120 lies between the lines at 300 and 450. The
// last case is 2 units below the top edge at 10, exactly on the first column line.
const PressCase kPressCases[] = {
    {"equal columns refuse their lines", toEqualColumns, {333, 120}, false},
    {"equal columns leave the row lines", toEqualColumns, {400, 35}, true},
    {"equal rows refuse theirs", toEqualRows, {400, 110}, false},
    {"within 2 units of the left edge", {}, {201, 60}, false},
    {"within 2 units of the right edge", {}, {598, 60}, false},
    {"within 2 units of the top edge", {}, {400, 11}, false},
    {"inside a cell", {}, {380, 120}, false},
    // The 3-unit band along the edges only governs the cursor.
    {"on a line inside the cursor's edge band", {}, {300, 12}, true},
};

TEST_F(DesignerDrag, OnlyPressesOnMovableInnerLinesStartADrag)
{
    for (const PressCase& c : kPressCases) {
        SCOPED_TRACE(c.what);
        SetUp();
        table->SetOptions(c.options);
        // Read after the options are set, since equal columns or rows change the sizes. The
        // comparison below is with these values, not with those from SetUp.
        const auto columns = Widths(*table);
        const auto rows = Heights(*table);
        OpenDesigner();
        Send(QEvent::MouseButtonPress, c.at, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(table->Dragging(), c.startsDrag);
        // Released where it was pressed, so neither the sizes nor the place of the table may
        // change, whether or not a drag had started.
        Send(QEvent::MouseButtonRelease, c.at, Qt::LeftButton, Qt::NoModifier);
        EXPECT_FALSE(table->Dragging());
        // DragX is -1 when no column line is being dragged.
        EXPECT_EQ(table->DragX(), -1);
        EXPECT_EQ(Widths(*table), columns);
        EXPECT_EQ(Heights(*table), rows);
        EXPECT_EQ(table->Left(), 200);
        TearDown();
    }
}

TEST_F(DesignerDrag, CursorShowsTheLineUnderTheMouse)
{
    // The position 300, 12 appears here with the default cursor, although a press there does start
    // a drag: the cursor and the press follow different edge limits.
    struct {
        const char* what;
        TTableViewOptions options;
        QPointF at;
        TCursor cursor;
    } const cases[] = {
        {"column line", {}, {300, 120}, crSizeWE},
        {"row line", {}, {400, 35}, crSizeNS},
        {"crossing: the column wins", {}, {300, 35}, crSizeWE},
        {"inside a cell", {}, {380, 120}, crDefault},
        {"column line in the top edge band", {}, {300, 12}, crDefault},
        {"equal columns", toEqualColumns, {333, 120}, crDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        table->SetOptions(c.options);
        OpenDesigner();
        // A plain hover: no button is held, so the cursor is chosen without a drag going on.
        Send(QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(workspace->ShownCursor(), c.cursor);
        TearDown();
    }
}

TEST_F(DesignerDrag, DottedLineStandsInForTheDraggedLine)
{
    OpenDesigner();
    // Samples one pixel per unit from y = 40 to 199, which makes 160 samples. The range starts
    // below the row line at 35 and ends above the bottom edge at 210, so a solid column line gives
    // 160 and an empty cell 0.
    const auto darkPixels = [this](const QImage& image, double unitsX) {
        int dark = 0;
        for (double y = 40; y < 200; ++y)
            dark += qGray(image.pixel(workspace->ToWidget({unitsX, y}))) < 128;
        return dark;
    };
    const QImage before = workspace->grab().toImage();
    EXPECT_EQ(darkPixels(before, 300), 160); // the grid's solid inner line
    EXPECT_EQ(darkPixels(before, 340), 0);

    Send(QEvent::MouseButtonPress, {300, 120}, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, {340, 120}, Qt::NoButton, Qt::NoModifier);
    const QImage dragging = workspace->grab().toImage();
    EXPECT_EQ(darkPixels(dragging, 300), 0); // left out of the grid
    const int dotted = darkPixels(dragging, 340);
    // Between a quarter and three quarters of the 160 samples are dark. That tells dots from a
    // solid line and from nothing, without fixing the exact pattern.
    EXPECT_GT(dotted, 40);
    EXPECT_LT(dotted, 120);
    EXPECT_EQ(darkPixels(dragging, 450), 160); // the other line stays

    Send(QEvent::MouseButtonRelease, {340, 120}, Qt::LeftButton, Qt::NoModifier);
    const QImage after = workspace->grab().toImage();
    EXPECT_EQ(darkPixels(after, 340), 160);
    EXPECT_EQ(darkPixels(after, 300), 0);
}

TEST_F(DesignerDrag, ReleaseUpdatesDependentTablesAndMarksTheDesignModified)
{
    auto* columnCopy = new TfrxTableView(band);
    columnCopy->SetName(QStringLiteral("ColumnCopy"));
    columnCopy->SetBounds(620, 10, 300, 100);
    // The copy takes its column widths from the dragged table, and rowCopy below takes its row
    // heights in the same way.
    columnCopy->SetColumnSample(table);
    auto* rowCopy = new TfrxTableView(band);
    rowCopy->SetName(QStringLiteral("RowCopy"));
    rowCopy->SetBounds(620, 120, 300, 100);
    rowCopy->SetRowSample(table);
    OpenDesigner();
    ASSERT_FALSE(designer->Modified());

    Send(QEvent::MouseButtonPress, {300, 120}, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseMove, {320, 120}, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(Widths(*table), (std::vector<double>{120, 130, 150}));
    // During the drag only the dragged table changes. The modified mark and the dependent tables
    // wait for the release.
    EXPECT_FALSE(designer->Modified());
    EXPECT_NE(Widths(*columnCopy), Widths(*table));

    Send(QEvent::MouseButtonRelease, {320, 120}, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(designer->Modified());
    EXPECT_EQ(Widths(*columnCopy), (std::vector<double>{120, 130, 150}));

    // The column lines are now at 320 and 450, so x = 400 meets only the row line at 35. Moving it
    // down by 25 gives 25 + 25 = 50 and 175 - 25 = 150.
    Drag({400, 35}, {400, 60});
    EXPECT_EQ(Heights(*rowCopy), (std::vector<double>{50, 150}));
}

} // namespace
