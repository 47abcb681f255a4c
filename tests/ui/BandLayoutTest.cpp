// Bands in the designer: an object that does not fit its band (dropped,
// resized, moved or typed in) grows the band, as it is printed, and the
// bands stand in the order they print whatever order they were added in.

#include "UiTestSupport.h"
#include "host/ui/BandLayout.h"
#include <QAction>
#include <QToolBar>

namespace {

// Each band ends above the next, in print order.
void ExpectStackedInOrder(const TfrxReportPage& page, const QStringList& names)
{
    QList<TfrxBand*> bands = page.Bands();
    std::sort(bands.begin(), bands.end(), [](const TfrxBand* a, const TfrxBand* b) { return a->Top() < b->Top(); });
    QStringList shown;
    for (const TfrxBand* b : bands)
        shown.append(b->Name());
    EXPECT_EQ(shown, names);
    for (qsizetype i = 1; i < bands.size(); ++i)
        EXPECT_GE(bands[i]->Top(), bands[i - 1]->Top() + bands[i - 1]->Height()) << bands[i]->Name().toStdString();
}

class BandLayoutFixture : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        data = ws->AddBand(&TfrxMasterData::staticMetaObject);
        data->SetHeight(15);
        designer->RecordEdit();
    }
    TfrxBand* data = nullptr;
};

} // namespace

TEST_F(BandLayoutFixture, AnObjectThatDoesNotFitGrowsItsBandAndTheBandsBelowMoveDown)
{
    const double dataTop = data->Top();
    // Inserted from the palette: 20 units high on a band of 15.
    ws->ArmInsert(&TUiPlainView::staticMetaObject);
    Press(At(30, dataTop + 5));
    Release(At(30, dataTop + 5));
    ASSERT_EQ(ws->Selection().size(), 1);
    TfrxComponent* inserted = ws->Selection().first();
    EXPECT_EQ(inserted->Parent(), data);
    EXPECT_DOUBLE_EQ(data->Height(), 25);

    // Resized with its bottom handle past the band.
    const QPoint grip = At(inserted->AbsLeft() + inserted->Width(), inserted->AbsTop() + inserted->Height());
    Drag(grip, grip + QPoint(0, 40));
    EXPECT_DOUBLE_EQ(data->Height(), inserted->Top() + inserted->Height());
    EXPECT_DOUBLE_EQ(inserted->Height(), 60);

    // A field dropped near the band's bottom: its memo reaches below it.
    const double bottom = data->Top() + data->Height();
    TfrxComponent* memo = ws->DropField(At(200, bottom - 2), QStringLiteral("Fish"), QStringLiteral("Species_Name"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Parent(), data);
    EXPECT_GT(memo->Top() + memo->Height(), bottom - data->Top());
    EXPECT_DOUBLE_EQ(data->Height(), memo->Top() + memo->Height());

    // Typed in the inspector.
    ws->SetSelection({plain});
    designer->Inspector()->WriteProperty(QStringLiteral("Height"), 260.0);
    EXPECT_DOUBLE_EQ(band->Height(), plain->Top() + 260);
    ExpectStackedInOrder(*page, {QStringLiteral("ReportTitle1"), data->Name()});

    // One undo takes the object's change and the band's growth back together.
    designer->Undo();
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxBand*>(report->FindObject(QStringLiteral("ReportTitle1")))->Height(), 200);
}

TEST_F(BandLayoutFixture, BandsStandInTheOrderTheyPrint)
{
    // Added last, printed first on every page: it goes above the data band;
    // the report title still comes before it, the page footer last.
    ws->AddBand(&TfrxPageFooter::staticMetaObject)->SetName(QStringLiteral("Footer"));
    ws->AddBand(&TfrxPageHeader::staticMetaObject)->SetName(QStringLiteral("Header"));
    ws->AddBand(&TfrxReportSummary::staticMetaObject)->SetName(QStringLiteral("Summary"));
    ExpectStackedInOrder(*page, {QStringLiteral("ReportTitle1"), QStringLiteral("Header"), data->Name(),
                                 QStringLiteral("Summary"), QStringLiteral("Footer")});
    EXPECT_DOUBLE_EQ(band->Top(), 0) << "the first band keeps its place";

    // A band dragged below the page footer goes back before it.
    ws->SetSelection({data});
    const double middle = page->PrintableWidth() / 3;
    auto* footer = qobject_cast<TfrxBand*>(report->FindObject(QStringLiteral("Footer")));
    Drag(At(middle, data->Top() + 5), At(middle, footer->Top() + footer->Height() + 30));
    ExpectStackedInOrder(*page, {QStringLiteral("ReportTitle1"), QStringLiteral("Header"), data->Name(),
                                 QStringLiteral("Summary"), QStringLiteral("Footer")});
}

TEST(BandLayout, BandsInPrintOrderWithoutOverlapKeepTheirPlaces)
{
    TfrxReportPage page;
    page.SetDefaults();
    struct Spec {
        TfrxBand* band;
        double top, height;
    };
    const Spec specs[] = {{new TfrxReportTitle(&page), 18.9, 37.8},
                          {new TfrxMasterData(&page), 79.37, 37.8},
                          {new TfrxPageFooter(&page), 177.64, 22.68}};
    for (const Spec& s : specs)
        s.band->SetBounds(0, s.top, 700, s.height);
    EXPECT_FALSE(ArrangeBands(page));
    for (const Spec& s : specs)
        EXPECT_DOUBLE_EQ(s.band->Top(), s.top);
    // An object inside its band leaves the band as it is.
    auto* title = page.Bands().first();
    (new TUiPlainView(title))->SetBounds(0, 10, 100, 27.8);
    EXPECT_FALSE(GrowBandToFit(*title));
    EXPECT_DOUBLE_EQ(title->Height(), 37.8);
}
