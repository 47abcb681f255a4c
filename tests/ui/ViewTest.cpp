// How the workspace is seen and laid out: zoom to the page's width or the
// whole page, the grid and snapping (on unless switched off in the View
// menu, remembered), the rulers in the inspector's unit, and the alignment
// tools for several selected objects.

#include "UiTestSupport.h"
#include "host/ui/AlignmentToolBar.h"
#include "host/ui/LengthUnits.h"
#include "host/ui/Rulers.h"
#include <QAction>
#include <QComboBox>
#include <QScrollArea>
#include <cmath>

namespace {

using Alignment = TDesignWorkspace::Alignment;

// The designer as a new author finds it: default settings, snapping on.
class FreshDesignerFixture : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        designer.reset();
        QFile::remove(settingsDir.filePath(QStringLiteral("designer.conf")));
        designer = std::make_unique<TTestDesigner>(*report);
        designer->resize(1100, 800);
        designer->show();
        QCoreApplication::processEvents();
        ws = designer->Workspace();
    }
};

bool NearGrid(double value, double step)
{
    const double k = value / step;
    return std::abs(k - std::round(k)) < 1e-9;
}

} // namespace

TEST_F(FreshDesignerFixture, ZoomFitsThePageWidthOrTheWholePage)
{
    QComboBox* zoomBox = nullptr;
    for (QComboBox* box : designer->findChildren<QComboBox*>())
        if (box->toolTip() == QStringLiteral("Масштаб"))
            zoomBox = box;
    ASSERT_NE(zoomBox, nullptr);
    EXPECT_EQ(zoomBox->currentText(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(ws->Zoom(), 1.0);
    QWidget* viewport = designer->WorkspaceArea()->viewport();
    designer->ZoomToPageWidth();
    const int paperRight = TDesignWorkspace::kCaptionWidth + TDesignWorkspace::kPaperGap
                           + int(std::ceil(page->Width() * ws->Zoom()));
    EXPECT_NEAR(paperRight + TDesignWorkspace::kPaperGap, viewport->width(), 2);
    EXPECT_EQ(zoomBox->currentText(), QStringLiteral("%1%").arg(qRound(ws->Zoom() * 100)));
    designer->ZoomToWholePage();
    EXPECT_LE(page->Height() * ws->Zoom() + 2 * TDesignWorkspace::kPaperGap, viewport->height() + 1);
    EXPECT_LT(ws->Zoom(), 1.0);
}

TEST_F(FreshDesignerFixture, ObjectsSnapToTheGridUnlessItIsSwitchedOff)
{
    EXPECT_TRUE(designer->GridAction()->isChecked());
    EXPECT_TRUE(designer->SnapAction()->isChecked());
    const double step = GridStepFor(TLengthUnit::Millimetres);
    EXPECT_DOUBLE_EQ(ws->GridStep(), step);

    // Clicked without moving (off the grid, at 20): it stays.
    ws->SetSelection({plain});
    Press(At(50, 30));
    Release(At(50, 30));
    EXPECT_DOUBLE_EQ(plain->Left(), 20);
    const QPoint handle = At(120, 50);
    Press(handle);
    Release(handle);
    EXPECT_DOUBLE_EQ(plain->Width(), 100);
    EXPECT_FALSE(designer->Modified());

    // Moved: its corner lands on the grid, whatever the mouse's pixel.
    Drag(At(50, 30), At(50 + 17, 30 + 23));
    EXPECT_TRUE(NearGrid(plain->Left(), step)) << plain->Left();
    EXPECT_TRUE(NearGrid(plain->Top(), step)) << plain->Top();
    // Resized: the edge moved lands on it.
    const QPoint grip = At(plain->AbsLeft() + plain->Width(), plain->AbsTop() + plain->Height());
    Drag(grip, grip + QPoint(13, 0));
    EXPECT_TRUE(NearGrid(plain->Left() + plain->Width(), step)) << plain->Width();
    // Inserted.
    ws->ArmInsert(&TUiPlainView::staticMetaObject);
    Press(At(61, 103));
    Release(At(61, 103));
    const TfrxComponent* inserted = ws->Selection().first();
    EXPECT_TRUE(NearGrid(inserted->Left(), step) && NearGrid(inserted->Top(), step));
    // The grid follows the unit.
    designer->Inspector()->SetLengthUnit(TLengthUnit::Inches);
    EXPECT_DOUBLE_EQ(ws->GridStep(), 9.6);

    // Switched off (and remembered): the object goes where the mouse does.
    designer->SnapAction()->trigger();
    EXPECT_FALSE(ws->SnapsToGrid());
    plain->SetBounds(20, 10, 100, 40);
    ws->SetSelection({plain});
    Drag(At(50, 30), At(50 + 17, 30 + 23));
    EXPECT_DOUBLE_EQ(plain->Left(), 37);
    EXPECT_DOUBLE_EQ(plain->Top(), 33);
    designer->GridAction()->trigger();
    EXPECT_FALSE(ws->GridShown());
    EXPECT_FALSE(DesignerSettings::SnapToGrid());
    EXPECT_FALSE(DesignerSettings::ShowGrid());
}

TEST_F(FreshDesignerFixture, RulersCountFromThePageMarginInTheInspectorsUnit)
{
    TRuler* across = designer->WorkspaceArea()->HorizontalRuler();
    TRuler* down = designer->WorkspaceArea()->VerticalRuler();
    ASSERT_TRUE(across->isVisible() && down->isVisible());
    EXPECT_EQ(across->Unit(), TLengthUnit::Millimetres);
    // Zero of the ruler stands where the page's margin corner is.
    const QPoint corner = ws->mapTo(across->parentWidget(), ws->Origin());
    EXPECT_EQ(across->mapTo(across->parentWidget(), QPoint(across->PositionOf(0), 0)).x(), corner.x());
    EXPECT_EQ(down->mapTo(down->parentWidget(), QPoint(0, down->PositionOf(0))).y(), corner.y());
    // 50 mm further along, 50 mm of the page further on.
    const double fifty = *ParseLength(QStringLiteral("50"), TLengthUnit::Millimetres);
    EXPECT_EQ(across->PositionOf(fifty) - across->PositionOf(0), int(std::lround(fifty * ws->Zoom())));
    const auto labels = across->Labels();
    ASSERT_GE(labels.size(), 3);
    for (qsizetype i = 1; i < labels.size(); ++i)
        EXPECT_GE(labels[i].first - labels[i - 1].first, 50) << "labels stand apart";
    bool zero = false;
    for (const auto& [position, text] : labels)
        zero = zero || (text == QStringLiteral("0") && position == across->PositionOf(0));
    EXPECT_TRUE(zero);

    // Another unit, another zoom: the rulers follow.
    designer->Inspector()->SetLengthUnit(TLengthUnit::Inches);
    designer->SetZoom(2);
    EXPECT_EQ(down->Unit(), TLengthUnit::Inches);
    EXPECT_EQ(across->PositionOf(96) - across->PositionOf(0), 192);
}

TEST_F(DesignerFixture, AlignmentToolsLineUpSizeAndSpaceTheSelection)
{
    // Three objects on the title band, the first selected is the one to
    // follow; a band in the selection takes no part.
    auto* third = new TUiPlainView(band);
    third->SetName(QStringLiteral("Plain3"));
    third->SetDesigning(true);
    struct Case {
        Alignment alignment;
        std::function<bool()> expected;
    };
    auto reset = [&] {
        plain->SetBounds(20, 10, 100, 40);
        container->SetBounds(200, 20, 200, 100);
        third->SetBounds(500, 60, 50, 30);
        ws->SetSelection({plain, container, third, band});
    };
    const std::vector<std::pair<const char*, Case>> cases{
        {"lefts", {Alignment::Lefts, [&] { return container->Left() == 20 && third->Left() == 20; }}},
        {"rights", {Alignment::Rights, [&] { return container->Left() == -80 && third->Left() == 70; }}},
        {"tops", {Alignment::Tops, [&] { return container->Top() == 10 && third->Top() == 10; }}},
        {"bottoms", {Alignment::Bottoms, [&] { return container->Top() == -50 && third->Top() == 20; }}},
        {"horizontal centres", {Alignment::HorizontalCentres, [&] { return container->Left() == -30 && third->Left() == 45; }}},
        {"vertical centres", {Alignment::VerticalCentres, [&] { return container->Top() == -20 && third->Top() == 15; }}},
        {"same width", {Alignment::SameWidth, [&] { return container->Width() == 100 && third->Width() == 100; }}},
        {"same height", {Alignment::SameHeight, [&] { return container->Height() == 40 && third->Height() == 40; }}},
        // Lefts 20 .. 550, widths 100 + 200 + 50: gaps of (530 - 350) / 2 = 90.
        {"space across", {Alignment::SpaceHorizontally,
                          [&] { return plain->Left() == 20 && container->Left() == 210 && third->Left() == 500; }}},
        // By their tops, the first (10) and the last (third, 60 .. 90) stay;
        // heights 40 + 100 + 30 in 80: overlapping by 45 each.
        {"space down", {Alignment::SpaceVertically,
                        [&] { return plain->Top() == 10 && container->Top() == 5 && third->Top() == 60; }}},
    };
    TAlignmentToolBar* bar = designer->AlignmentBar();
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        reset();
        const int steps = UndoSteps(designer->History());
        ASSERT_TRUE(bar->ActionFor(c.alignment)->isEnabled());
        bar->ActionFor(c.alignment)->trigger();
        EXPECT_TRUE(c.expected()) << plain->Left() << " " << container->Left() << " " << third->Left() << " / "
                                  << plain->Top() << " " << container->Top() << " " << third->Top();
        EXPECT_EQ(UndoSteps(designer->History()), steps + 1);
        EXPECT_EQ(band->Left(), 0);
    }

    // One object, or two for spacing: nothing to do.
    ws->SetSelection({plain});
    EXPECT_FALSE(bar->ActionFor(Alignment::Lefts)->isEnabled());
    ws->SetSelection({plain, container});
    EXPECT_TRUE(bar->ActionFor(Alignment::Lefts)->isEnabled());
    EXPECT_FALSE(bar->ActionFor(Alignment::SpaceHorizontally)->isEnabled());
}

TEST_F(DesignerFixture, ObjectsAlignedOntoAnotherBandMoveOntoIt)
{
    TfrxBand* data = ws->AddBand(&TfrxMasterData::staticMetaObject);
    auto* below = new TUiPlainView(data);
    below->SetName(QStringLiteral("Below"));
    below->SetBounds(300, 5, 60, 20);
    below->SetDesigning(true);
    ws->SetSelection({below, plain});
    ASSERT_TRUE(ws->Align(Alignment::Tops));
    EXPECT_EQ(plain->Parent(), data);
    EXPECT_DOUBLE_EQ(plain->AbsTop(), below->AbsTop());
}
