// The drag demo object: where a press starts its drag, its cursor, and what
// it draws with and without a drag (read back from an image canvas).

#include "demo/DragObjectDemo.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Band.h"
#include "host/core/Frame.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Registry.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

// The demo's placement: on a band at 0, 0; the object at 200, 10 of
// 400 x 200, so its pixels at scale 1 are 200..600 x 10..210.
class DragObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        band.SetBounds(0, 0, 1000, 300);
        view = new TDragObjectView(&band);
        view->SetBounds(200, 10, 400, 200);
        view->Frame()->SetColor(clRed);
    }

    TImageCanvas& Draw(double scale = 1.0)
    {
        canvas = std::make_unique<TImageCanvas>(1000, 400);
        view->DrawView(canvas.get(), scale, scale, 0, 0);
        return *canvas;
    }

    bool Red(int x, int y) const { return canvas->Pixel(x, y) == clRed; }
    // Red pixels in a row (or column) between two positions, both included.
    int RedInRow(int y, int from, int to) const
    {
        int count = 0;
        for (int x = from; x <= to; ++x)
            count += Red(x, y);
        return count;
    }
    int RedInColumn(int x, int from, int to) const
    {
        int count = 0;
        for (int y = from; y <= to; ++y)
            count += Red(x, y);
        return count;
    }

    TfrxReportTitle band;
    TDragObjectView* view = nullptr;
    std::unique_ptr<TImageCanvas> canvas;
};

TEST_F(DragObject, StartsDragsOnlyRightOfItsMiddle)
{
    struct {
        double scale;
        int x;
        bool hit;
    } const cases[] = {
        {1.0, 200, false}, {1.0, 399, false}, {1.0, 400, false}, {1.0, 401, true}, {1.0, 600, true},
        {1.0, 900, true},
        // At another zoom the middle lies at Scale * 400 in the workspace.
        {1.5, 600, false}, {1.5, 601, true}, {0.5, 200, false}, {0.5, 201, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " x " << c.x);
        Draw(c.scale);
        for (const int y : {-100, 50, 1000}) // Y plays no part
            EXPECT_EQ(view->DragHitTest(c.x, y), c.hit);
        EXPECT_EQ(view->CursorAt(c.x, 50), c.hit ? crHandPoint : crDefault);
        EXPECT_EQ(view->DesignerMouseDown(nullptr, c.x, 50), c.hit);
        EXPECT_EQ(view->Dragging(), c.hit);
        view->DesignerMouseUp(nullptr, c.x, 50);
        EXPECT_FALSE(view->Dragging());
        EXPECT_EQ(view->DragX(), -1);
        EXPECT_EQ(view->DragY(), -1);
    }
}

TEST_F(DragObject, WithoutADragDrawsOnlyTheTwoPixelFrame)
{
    Draw();
    for (const int y : {20, 110, 200}) {
        EXPECT_EQ(RedInRow(y, 190, 210), 2) << "left side at row " << y;
        EXPECT_EQ(RedInRow(y, 590, 610), 2) << "right side at row " << y;
        EXPECT_EQ(RedInRow(y, 215, 585), 0) << "inside at row " << y;
    }
    for (const int x : {250, 400, 550}) {
        EXPECT_EQ(RedInColumn(x, 0, 20), 2) << "top side at column " << x;
        EXPECT_EQ(RedInColumn(x, 200, 220), 2) << "bottom side at column " << x;
    }
    EXPECT_TRUE(Red(200, 110));
    EXPECT_TRUE(Red(600, 110));
    EXPECT_TRUE(Red(400, 10));
    EXPECT_TRUE(Red(400, 210));
    // A background colour fills the object under the frame.
    view->SetColor(clYellow);
    Draw();
    EXPECT_EQ(canvas->Pixel(400, 110), clYellow);
    EXPECT_TRUE(Red(200, 110));
}

TEST_F(DragObject, DragLinesCrossAtTheMouseAndStayOnTheObject)
{
    struct {
        const char* what;
        QPoint mouse;
        int lineX; // where the crossing lines are drawn
        int lineY;
    } const cases[] = {
        {"inside", {450, 120}, 450, 120},
        {"right of the object", {900, 120}, 600, 120},
        {"above the object", {450, -50}, 450, 10},
        {"left and below", {20, 390}, 200, 210},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(view->DesignerMouseDown(nullptr, 500, 100));
        view->DesignerMouseMove(nullptr, c.mouse.x(), c.mouse.y());
        EXPECT_EQ(view->DragX(), c.mouse.x()); // the drag point itself is not clamped
        EXPECT_EQ(view->DragY(), c.mouse.y());
        Draw();
        // Dashes (18 on, 6 off) from the left (top) edge; nothing beyond the object.
        if (c.lineY > 12 && c.lineY < 208) {
            EXPECT_TRUE(Red(205, c.lineY));
            EXPECT_FALSE(Red(221, c.lineY));
            EXPECT_TRUE(Red(226, c.lineY));
            EXPECT_GT(RedInRow(c.lineY, 202, 598), 250);
        }
        if (c.lineX > 202 && c.lineX < 598) {
            EXPECT_TRUE(Red(c.lineX, 15));
            EXPECT_FALSE(Red(c.lineX, 31));
            EXPECT_TRUE(Red(c.lineX, 36));
            EXPECT_GT(RedInColumn(c.lineX, 12, 208), 120);
        }
        EXPECT_EQ(RedInRow(c.lineY, 602, 999), 0);
        EXPECT_EQ(RedInRow(c.lineY, 0, 198), 0);
        EXPECT_EQ(RedInColumn(c.lineX, 0, 8), 0);
        EXPECT_EQ(RedInColumn(c.lineX, 212, 399), 0);
        view->DesignerMouseUp(nullptr, c.mouse.x(), c.mouse.y());
        // After the release the lines are gone.
        Draw();
        if (c.lineY > 12 && c.lineY < 208) {
            EXPECT_EQ(RedInRow(c.lineY, 215, 585), 0);
        }
    }
}

TEST_F(DragObject, PublishesTheViewPropertiesAndStaysOutOfThePalette)
{
    QStringList names;
    for (const QMetaProperty& p : PublishedProperties(&TDragObjectView::staticMetaObject))
        names.append(QLatin1String(p.name()));
    EXPECT_EQ(names, QStringList({"Name", "Left", "Top", "Width", "Height", "StretchMode", "BrushStyle", "Color",
                                  "DataField", "DataSet", "DataSetName", "Font", "Frame", "ParentFont"}));
    const TDragObjectView fresh;
    EXPECT_EQ(fresh.Color(), clNone);
    EXPECT_EQ(fresh.BrushStyle(), bsSolid);
    EXPECT_EQ(fresh.StretchMode(), smDontStretch);
    EXPECT_TRUE(fresh.ParentFont());
    EXPECT_EQ(fresh.Description(), QStringLiteral("Drag demo component"));

    RegisterDragObjectClass();
    RegisterDragObjectClass();
    const std::unique_ptr<TfrxComponent> made(TfrxClassRegistry::Create(QStringLiteral("TDragObjectView"), nullptr));
    EXPECT_NE(qobject_cast<TDragObjectView*>(made.get()), nullptr);
    for (const TfrxObjectItem& item : TfrxObjectRegistry::Objects())
        EXPECT_NE(item.meta, &TDragObjectView::staticMetaObject);
}

} // namespace
