// The formatted table in the designer after start-up: the palette offers
// it, a table dropped from it onto a band prints, the inspector shows the
// table's own hints for its properties, and a data field dropped onto one
// of its cells becomes that cell's expression.

#include "host/base/Rounding.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/ui/DesignWorkspace.h"
#include "host/ui/ObjectInspector.h"
#include "host/ui/PropertyHints.h"
#include "host/ui/ReportDesigner.h"
#include "integration/TableRegistration.h"
#include "rich/RichTableView.h"
#include "table/TableView.h"
#include <QAction>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh report of one page with a title band, 200 units high, as the place to
// drop things on; the registration of the table objects is shared by the whole suite.
class RichTableInDesigner : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InitializeHost();
        InitializeTableObjects();
    }
    static void TearDownTestSuite() { FinalizeTableObjects(); }

    RichTableInDesigner()
    {
        page = new TfrxReportPage(&report);
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
        band = new TfrxReportTitle(page);
        band->SetName(QStringLiteral("ReportTitle1"));
        // The width is read after SetDefaults, so the band spans the printable width of the page
        // as its defaults make it.
        band->SetBounds(0, 0, page->PrintableWidth(), 200);
    }

    TfrxReport report;
    TfrxReportPage* page = nullptr;
    TfrxReportTitle* band = nullptr;
};

} // namespace

TEST_F(RichTableInDesigner, ThePaletteOffersItAndATableDroppedFromItPrints)
{
    TfrxRichTableView* dropped = nullptr;
    {
        // The designer lives in this inner block only, so the report is prepared after it is gone
        // and has to hold the dropped table by itself.
        TReportDesigner designer(report);
        designer.show();
        QAction* action = nullptr;
        // The palette's actions are told apart by the class name in their data, which does not
        // depend on a caption or its language.
        for (QAction* a : designer.Palette()->actions())
            if (a->data().toString() == QLatin1String("TfrxRichTableView"))
                action = a;
        ASSERT_NE(action, nullptr);
        // QImage compares formats as well as pixels, so the icon is brought to RGB888 before it is
        // compared with the table's bitmap.
        EXPECT_EQ(action->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_RGB888),
                  RichTableViewBitmap());
        action->trigger();
        TDesignWorkspace* ws = designer.Workspace();
        // (40, 30) in report units lies inside the title band, which starts at 0, 0 and is 200
        // high; that is why the band must become the parent.
        const QPoint at = ws->ToWidget(QPointF(40, 30));
        QTest::mousePress(ws, Qt::LeftButton, {}, at);
        QTest::mouseRelease(ws, Qt::LeftButton, {}, at);
        // The new table is expected to be the sole selected object, and the selection is how the
        // test gets hold of it.
        ASSERT_EQ(ws->Selection().size(), 1);
        dropped = qobject_cast<TfrxRichTableView*>(ws->Selection().first());
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(dropped->Parent(), band);
        // Drawn in the designer it shows its single cell's lines.
        ws->grab();
    }
    ASSERT_NE(dropped, nullptr);
    const auto prepared = PrepareReport(report);
    ASSERT_EQ(prepared->PageCount(), 1);
    // The table to measure is the one on the prepared page, not the one dropped into the report,
    // so it is searched for among the page's views.
    TfrxRichTableView* printed = nullptr;
    for (TfrxView* view : prepared->Page(0)->Views())
        if (auto* table = qobject_cast<TfrxRichTableView*>(view))
            printed = table;
    ASSERT_NE(printed, nullptr);
    // Size and drawing both use scale 1.0 and no offset, so the printed table's pixel position can
    // index the canvas directly.
    const QSize size = prepared->PagePixelSize(0, 1.0);
    TImageCanvas canvas(size.width(), size.height());
    prepared->DrawPage(0, canvas, 1.0, 0, 0);
    // Its outline: the left line on its left edge, the inside white.
    const int left = printed->PixelLeft();
    const int top = printed->PixelTop();
    // The edges are sampled 20 pixels from the corner, so that each probe meets one border line
    // and not the crossing of two; the point 20 in both ways must miss the lines and any text.
    EXPECT_EQ(canvas.Pixel(left, top + 20), clBlack);
    EXPECT_EQ(canvas.Pixel(left + 20, top), clBlack);
    EXPECT_EQ(canvas.Pixel(left + 20, top + 20), clWhite);
    EXPECT_EQ(canvas.Pixel(left + Round(printed->Width()), top + 20), clBlack);
}

TEST_F(RichTableInDesigner, TheInspectorShowsTheTablesOwnHints)
{
    auto* table = new TfrxRichTableView(band);
    table->SetName(QStringLiteral("RichTable1"));
    // A plain text table beside the formatted one shows that its border hints are found as well.
    auto* text = new TfrxTableView(band);
    text->SetName(QStringLiteral("TableView1"));
    TReportDesigner designer(report);
    designer.show();
    const struct {
        TfrxComponent* object;
        const char* path;
        const char* hint;
    } cases[] = {
        {table, "InnerBorders.Color", "Цвет границ таблицы"},
        {table, "OuterBorders.Double", "Определяет являются ли соответствующие границы таблицы двойными"},
        {table, "InnerBorders.Mode", "Режим отриовки границ таблицы"},
        {table, "InnerBorders", "Параметры отрисовки внутренних границ таблицы"},
        {table, "RowCount", "Количество строк в таблице"},
        {table, "ColumnCount", "Количество столбцов в таблице"},
        {table, "RepeatMode.Enabled", "Указывает включен ли режим повторения таблиц при печати"},
        {table, "RepeatGroupValue", "Повторять значение группы в первой копии после разрыва страницы, а не "
                                    "оставлять ячейку пустой; действует только вместе с GroupedListing"},
        {text, "OuterBorders.Color", "Цвет границ таблицы"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Set again for every case, as the cases switch between two objects; a dotted path then
        // selects a property inside a nested one, such as Color in InnerBorders.
        designer.Inspector()->SetObject(c.object, &report);
        designer.Inspector()->SelectProperty(QLatin1String(c.path));
        EXPECT_EQ(designer.Inspector()->HintText(), QString::fromUtf8(c.hint));
    }
    // The grouped listing's hint says when the setting is ignored.
    designer.Inspector()->SetObject(table, &report);
    // Only fragments are compared here: the condition itself must be in the hint, while the
    // wording around it may change.
    designer.Inspector()->SelectProperty(QStringLiteral("GroupedListing"));
    EXPECT_TRUE(designer.Inspector()->HintText().contains(QStringLiteral("иначе не учитывается")));
    EXPECT_TRUE(designer.Inspector()->HintText().contains(QStringLiteral("TableColumnCount = 1")));
    // Keyed by the formatted table's own classes.
    EXPECT_EQ(PropertyHint(table, QStringLiteral("RowCount")),
              TfrxResources::Get(QStringLiteral("propRowCount.TfrxRichTableView")));
    // The borders are an object of their own class, so the key ends in TRichBorderParams and not
    // in the table's class name.
    EXPECT_EQ(PropertyHint(table->InnerBorders(), QStringLiteral("Width")),
              TfrxResources::Get(QStringLiteral("propWidth.TRichBorderParams")));
}

// The designer knows the table only as something that takes fields: the
// cell under the drop (a merged cell through any of its grid cells) prints
// the field, no memo appears, and undo brings the old text back.
TEST_F(RichTableInDesigner, AFieldDroppedOnACellBecomesItsExpression)
{
    auto* table = new TfrxRichTableView(band);
    table->SetName(QStringLiteral("RichTable1"));
    table->SetBounds(100, 20, 180, 60);
    table->SetColumnCount(3);
    table->SetRowCount(2);
    // Widths of 40, 60 and 80 and heights of 20 and 40 add up to the 180 by 60 bounds. Column 1
    // thus starts at 40, column 2 at 100 and row 1 at 20, which the drop points below rely on.
    for (int c = 0; c < 3; ++c)
        table->SetColumnWidth(c, 40 + 20 * c);
    table->SetRowHeight(0, 20);
    table->SetRowHeight(1, 40);
    // Columns 1 and 2 of the first row become one cell from 40 to 180, addressed by its left grid
    // cell (1, 0).
    table->CellManager().MergeCells(1, 0, 2, 0);
    table->GetCell(0, 1)->Text = QStringLiteral("Вид");
    TReportDesigner designer(report);
    designer.show();
    TDesignWorkspace* ws = designer.Workspace();
    const QPointF corner(table->AbsLeft(), table->AbsTop());
    const int objectsBefore = int(band->Objects().size());
    // Finds the table by name on each call instead of using the pointer above, so the check still
    // holds if an undo puts another object in its place.
    const auto cellText = [&](int column, int row) {
        auto* t = qobject_cast<TfrxRichTableView*>(report.FindObject(QStringLiteral("RichTable1")));
        return t ? t->GetCell(column, row)->Text : QStringLiteral("(no table)");
    };
    // At (10, 30) x is below 40 and y past 20, giving cell (0, 1). At (150, 5) the grid column is
    // 2, yet the merged cell (1, 0) must take the field. The third drop hits that same cell and
    // replaces "Category", which the undo steps check later.
    const struct {
        const char* where;
        QPointF at;  // from the table's corner
        int column, row;
        const char* field;
    } drops[] = {
        {"first column, second row", {10, 30}, 0, 1, "Species"},
        {"the merged cell's right part", {150, 5}, 1, 0, "Category"},
        {"the merged cell's left part", {45, 5}, 1, 0, "Length (cm)"},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.where);
        // DropField returns the object that took the field, here the table itself, and null when
        // the drop changed nothing.
        TfrxComponent* taker = ws->DropField(ws->ToWidget(corner + d.at), QStringLiteral("Fish"),
                                             QString::fromUtf8(d.field));
        auto* current = qobject_cast<TfrxRichTableView*>(report.FindObject(QStringLiteral("RichTable1")));
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(taker, current);
        TRichTableViewCell* cell = current->GetCell(d.column, d.row);
        EXPECT_EQ(cell->Text, QStringLiteral("<Fish.\"%1\">").arg(QString::fromUtf8(d.field)));
        EXPECT_TRUE(cell->Expression);
    }
    EXPECT_EQ(int(band->Objects().size()), objectsBefore) << "no memo besides the table";
    // The same field again changes nothing.
    EXPECT_EQ(ws->DropField(ws->ToWidget(corner + QPointF(150, 5)), QStringLiteral("Fish"), QStringLiteral("Length (cm)")),
              nullptr);
    // Each drop is one step back.
    designer.Undo();
    // One undo leads from "Length (cm)" to "Category", which also proves that the repeated drop
    // left no step of its own.
    EXPECT_EQ(cellText(1, 0), QStringLiteral("<Fish.\"Category\">"));
    // Two more steps take back the second and the first drop: the merged cell is empty again and
    // the other has its old text.
    designer.Undo();
    designer.Undo();
    EXPECT_EQ(cellText(0, 1), QStringLiteral("Вид"));
    EXPECT_EQ(cellText(1, 0), QString());
}
