// The parts of a repeated table made by the report engine: they share the
// captured value sets instead of each holding a copy, a part that draws past
// them keeps its extra sets to itself, and a stored prepared report still
// carries every part's full value sets and draws the same when read back.

#include "TableTestSupport.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Filer.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"

namespace {

class tablePreparedParts : public TableFixture {
protected:
    tablePreparedParts()
    {
        table->SetName(QStringLiteral("Shared"));
        SetUpSplittingTable(*band, *table);
        On(QStringLiteral("GetData"), [this](QVariantList& p) { p[3] = QStringLiteral("№%1").arg(++captured); });
        table->SetOnGetCellData(QStringLiteral("GetData"));
    }

    QList<TfrxTableView*> Parts(const TfrxPreparedReport& prepared) const
    {
        QList<TfrxTableView*> parts;
        for (int page = 0; page < prepared.PageCount(); ++page)
            for (TfrxView* view : prepared.Page(page)->Views())
                if (auto* part = qobject_cast<TfrxTableView*>(view))
                    parts.append(part);
        return parts;
    }

    static QImage Drawn(const TfrxPreparedReport& prepared, int page)
    {
        const QSize size = prepared.PagePixelSize(page, 1.0);
        TImageCanvas canvas(size.width(), size.height());
        prepared.DrawPage(page, canvas, 1.0, 0, 0);
        return canvas.Image();
    }

    int captured = 0;
};

TEST_F(tablePreparedParts, PartsShareTheCapturedSetsAndFilesStillCarryThemAll)
{
    const auto prepared = PrepareReport(*report);
    const QList<TfrxTableView*> parts = Parts(*prepared);
    ASSERT_GE(parts.size(), 3);
    EXPECT_EQ(captured, 50);
    for (TfrxTableView* part : parts) {
        ASSERT_EQ(part->CellValues().Count(), 50);
        for (int i : {0, 49})
            EXPECT_TRUE(part->CellValues().SharesItem(parts.first()->CellValues(), i)) << part->CurrentPart();
    }
    EXPECT_EQ(parts.last()->CellValues().Items(49)->GetText(0, 0), QStringLiteral("№50"));

    std::vector<QImage> before;
    for (int page = 0; page < prepared->PageCount(); ++page)
        before.push_back(Drawn(*prepared, page));

    // Every part writes all fifty sets to the file, and the file read back
    // draws the same pages and writes the same bytes.
    const QByteArray xml = prepared->SaveToXml();
    for (TfrxTableView* part : parts) {
        const QByteArray defined = WriteDefinedProperties(*part);
        EXPECT_TRUE(defined.contains("CellValues"));
        EXPECT_TRUE(xml.contains(defined.toHex().toUpper())) << part->CurrentPart();
    }
    TfrxPreparedReport loaded;
    loaded.LoadFromXml(xml);
    ASSERT_EQ(loaded.PageCount(), prepared->PageCount());
    const QList<TfrxTableView*> loadedParts = Parts(loaded);
    ASSERT_EQ(loadedParts.size(), parts.size());
    for (TfrxTableView* part : loadedParts) {
        EXPECT_EQ(part->CellValues().Count(), 50);
        EXPECT_TRUE(part->CellValues().SharesItem(loadedParts.first()->CellValues(), 49))
            << "parts read back share their equal sets again";
    }
    for (int page = 0; page < loaded.PageCount(); ++page)
        EXPECT_EQ(Drawn(loaded, page), before[size_t(page)]) << "page " << page;
    EXPECT_EQ(loaded.SaveToXml(), xml);
}

TEST_F(tablePreparedParts, APartThatDrawsPastTheCapturedSetsKeepsItsExtraSetsToItself)
{
    table->RepeatMode()->SetRecordCount(3);
    table->RepeatMode()->SetTableColumnCount(1);
    const auto prepared = PrepareReport(*report);
    const QList<TfrxTableView*> parts = Parts(*prepared);
    ASSERT_EQ(parts.size(), 1);
    // One stored part, and a second copy of it as another part would be.
    TfrxTableView* part = parts.first();
    auto* twin = new TfrxTableView(prepared->Page(0));
    part->CellValues().ShareWith(twin->CellValues());
    // Without a data set a part draws all its page rows: more than three.
    part->RepeatMode()->SetTableRowCount(5);
    TImageCanvas canvas(800, 1200);
    part->DrawView(&canvas, 1, 1, 0, 0);
    EXPECT_EQ(part->CellValues().Count(), 5);
    EXPECT_EQ(twin->CellValues().Count(), 3);
    EXPECT_TRUE(part->CellValues().SharesItem(twin->CellValues(), 2));
}

TEST_F(tablePreparedParts, CopiesTallerThanAPageOrWithoutHeightEndThePreparation)
{
    // A copy taller than the printable page never fits; a table without
    // height needs none.  Neither may keep the engine splitting for ever.
    struct Case { double height, verticalOffset; };
    for (const Case& c : {Case{2000, 0}, Case{0, 0}, Case{0, 10}, Case{20, -20}}) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.verticalOffset);
        table->SetHeight(c.height);
        table->Rows().SetSize(0, c.height > 0 ? c.height : 1);
        table->RepeatMode()->SetVerticalOffset(c.verticalOffset);
        const auto prepared = PrepareReport(*report);
        EXPECT_GE(prepared->PageCount(), 1);
        EXPECT_LE(prepared->PageCount(), 60);
        for (int page = 0; page < prepared->PageCount(); ++page)
            Drawn(*prepared, page);
    }
}

} // namespace
