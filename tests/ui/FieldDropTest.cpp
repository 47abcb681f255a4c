// A data field dragged from the data tree onto the workspace: on a band it
// becomes a memo printing the field, as wide as the field's name; onto an
// object that takes fields (a memo, a table's cell) it goes there; anything
// else takes nothing.  Each drop is one undoable step.

#include "../engine/EngineTestSupport.h"
#include "UiTestSupport.h"
#include "host/core/Memo.h"
#include "host/core/ReportFile.h"
#include "host/engine/HostInit.h"
#include "host/ui/DataTree.h"
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>

namespace {

class FieldDropFixture : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        report->AddDataSet(&fish);
        designer->DataTree()->SetReport(report.get());
    }
    // A drop as a drag from the data tree ends: enter, then drop.
    bool Drop(QPoint at, const QString& dataSet, const QString& field)
    {
        std::unique_ptr<QMimeData> mime(TDataTree::FieldMimeData(dataSet, field));
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ws, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ws, &drop);
        return drop.isAccepted();
    }
    TMemoryDataSet fish{QStringLiteral("Fish"), {"Common_Name", "Length (cm)"}, {{"Angelfish", 30}}};
};

} // namespace

TEST_F(FieldDropFixture, TheDataTreeDragsFieldsOnly)
{
    TDataTree* tree = designer->DataTree();
    QTreeWidgetItem* dataSet = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == QStringLiteral("Fish"))
            dataSet = tree->topLevelItem(i);
    ASSERT_NE(dataSet, nullptr);
    ASSERT_EQ(dataSet->childCount(), 2);
    EXPECT_FALSE(dataSet->flags() & Qt::ItemIsDragEnabled);
    QTreeWidgetItem* length = dataSet->child(1);
    EXPECT_TRUE(length->flags() & Qt::ItemIsDragEnabled);

    std::unique_ptr<QMimeData> mime(TDataTree::FieldMimeData(QStringLiteral("Fish"), length->text(0)));
    QString dataSetName, field;
    ASSERT_TRUE(TDataTree::ReadFieldMimeData(mime.get(), dataSetName, field));
    EXPECT_EQ(dataSetName, QStringLiteral("Fish"));
    EXPECT_EQ(field, QStringLiteral("Length (cm)"));
    EXPECT_EQ(mime->text(), QStringLiteral("<Fish.\"Length (cm)\">"));
    QMimeData other;
    other.setText(QStringLiteral("Fish"));
    EXPECT_FALSE(TDataTree::ReadFieldMimeData(&other, dataSetName, field));
}

TEST_F(FieldDropFixture, AFieldDroppedOnABandBecomesAMemoAsWideAsItsName)
{
    // Just above the bottom of the title band: the memo grows the band.
    const int steps = UndoSteps(designer->History());
    ASSERT_TRUE(Drop(At(40, 190), QStringLiteral("Fish"), QStringLiteral("Common_Name")));
    ASSERT_EQ(ws->Selection().size(), 1);
    auto* memo = qobject_cast<TfrxMemoView*>(ws->Selection().first());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Parent(), band);
    EXPECT_EQ(memo->Text(), QStringLiteral("[<Fish.\"Common_Name\">]"));
    EXPECT_DOUBLE_EQ(memo->Left(), 40);
    EXPECT_DOUBLE_EQ(memo->Top(), 190);
    const QFontMetricsF metrics(memo->Font()->ToQFont());
    EXPECT_GE(memo->Width(), metrics.horizontalAdvance(QStringLiteral("Common_Name")) + 2 * TfrxMemoView::kGapX);
    EXPECT_LT(memo->Width(), metrics.horizontalAdvance(memo->Text()));
    EXPECT_GE(memo->Height(), metrics.height());
    EXPECT_GE(band->Height(), 190 + memo->Height()) << "the band holds the memo";
    EXPECT_TRUE(memo->IsDesigning());
    EXPECT_EQ(designer->Inspector()->Object(), memo);
    EXPECT_EQ(UndoSteps(designer->History()), steps + 1);

    // It prints the field.
    InitializeHost();
    report->SetDesigning(false);
    memo->FetchData();
    EXPECT_EQ(memo->DisplayText(), QStringLiteral("Angelfish"));
}

TEST_F(FieldDropFixture, ObjectsThatTakeFieldsGetThemAndOthersTakeNothing)
{
    // A memo shows the field instead of its text and its own field binding.
    auto* memo = new TfrxMemoView(band);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(20, 120, 150, 20);
    memo->SetText(QStringLiteral("Рыба"));
    memo->SetDataSetName(QStringLiteral("Fish"));
    memo->SetDataField(QStringLiteral("Common_Name"));
    memo->SetDesigning(true);
    ASSERT_TRUE(Drop(At(30, 125), QStringLiteral("Fish"), QStringLiteral("Length (cm)")));
    EXPECT_EQ(memo->Text(), QStringLiteral("[<Fish.\"Length (cm)\">]"));
    EXPECT_TRUE(memo->DataField().isEmpty());

    // An object taking fields where it is dropped on gets the page point.
    auto* sized = new TUiSizedView(band);
    sized->SetName(QStringLiteral("Sized1"));
    sized->SetBounds(300, 140, 200, 40);
    sized->SetDesigning(true);
    ASSERT_TRUE(Drop(At(350, 150), QStringLiteral("Fish"), QStringLiteral("Common_Name")));
    EXPECT_EQ(sized->dropped, QStringLiteral("<Fish.\"Common_Name\">"));
    EXPECT_EQ(sized->dropPoint, QPointF(350, 150));
    EXPECT_EQ(ws->Selection(), QList<TfrxComponent*>{sized});

    // Its other half, an object without fields, or no band: nothing at all.
    const QByteArray state = SaveReportToXml(*report);
    const qsizetype objects = report->AllObjects().size();
    EXPECT_FALSE(Drop(At(450, 150), QStringLiteral("Fish"), QStringLiteral("Length (cm)")));
    EXPECT_FALSE(Drop(At(30, 20), QStringLiteral("Fish"), QStringLiteral("Length (cm)")));
    EXPECT_FALSE(Drop(At(30, 800), QStringLiteral("Fish"), QStringLiteral("Length (cm)")));
    EXPECT_EQ(report->AllObjects().size(), objects);
    EXPECT_EQ(QString::fromUtf8(SaveReportToXml(*report)), QString::fromUtf8(state));
}
