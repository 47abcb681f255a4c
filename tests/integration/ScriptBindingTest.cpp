/*
 * Runs small Pascal scripts against table objects to check what the table module adds to the
 * script engine. The fixture installs the script factory, registers the module and puts a text
 * table on a band; a test stores a script with a Probe procedure in the report, and the helper of
 * that name calls it with the table and takes the var parameter back as the result. The remaining
 * tests go round the engine: they ask the property handler directly, or check the event signatures
 * held in the host's resources.
 */
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/script/PascalScript.h"
#include "integration/TableScriptBinding.h"
#include "rich/RichTableView.h"
#include "table/TableView.h"
#include <QMetaClassInfo>
#include <gtest/gtest.h>

namespace {

class ScriptBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetReportScriptFactory(&CreatePascalScript);
        RegisterTableScriptModule();
        auto* band = new TfrxReportTitle(new TfrxReportPage(&report));
        table = new TfrxTableView(band);
        table->SetName(QStringLiteral("frxTableView1"));
    }
    void TearDown() override { UnregisterTableScriptModule(); }

    // The second entry of the list stands for the script's var parameter, and the call writes its
    // new value back there. The script text has to be set before this is called.
    QString Probe()
    {
        QVariantList params{QVariant::fromValue<QObject*>(table), QString()};
        report.CallScriptEvent(QStringLiteral("Probe"), params, true);
        return params[1].toString();
    }

    TfrxReport report;
    TfrxTableView* table = nullptr;
};

} // namespace

TEST_F(ScriptBinding, ScriptsReadThePartColumnAndRowOfTheCopyBeingDrawn)
{
    report.SetScriptText(QStringLiteral(
        "procedure Probe(Sender: TfrxTableView; var Res: String);\n"
        "begin\n"
        "  Res := IntToStr(Sender.CurrentTablePart) + ',' + IntToStr(Sender.CurrentTableColumn) +\n"
        "    ',' + IntToStr(Sender.CurrentTableRow);\n"
        "end;\n"
        "begin\nend."));
    EXPECT_EQ(Probe(), "0,0,0");
    // Before its first part a prepared table's part index is -1: scripts see 0.
    table->PrepareForPrint();
    ASSERT_EQ(table->CurrentPart(), -1);
    EXPECT_EQ(Probe(), "0,0,0");
}

TEST_F(ScriptBinding, AFormattedTableReadsThePropertiesThroughItsTextTableAncestor)
{
    auto* rich = new TfrxRichTableView(table->Parent());
    rich->SetName(QStringLiteral("RichTable1"));
    report.SetScriptText(QStringLiteral(
        "procedure Probe(Sender: TfrxTableView; var Res: String);\n"
        "begin\n"
        "  Res := IntToStr(Sender.CurrentTablePart) + ',' + IntToStr(Sender.CurrentTableRow);\n"
        "end;\n"
        "begin\nend."));
    // Preparing puts the part index at -1, so the first split makes it 0 and the second 1. The
    // script therefore has to read 1, which a plain zero answer could not imitate.
    rich->PrepareForPrint();
    rich->SetHeight(10);
    rich->SplitPart();
    rich->SplitPart();
    ASSERT_EQ(rich->CurrentPart(), 1);
    // Probe() passes the fixture's text table, so the call is made here with the formatted one.
    QVariantList params{QVariant::fromValue<QObject*>(rich), QString()};
    report.CallScriptEvent(QStringLiteral("Probe"), params, true);
    EXPECT_EQ(params[1].toString(), QStringLiteral("1,0"));
}

TEST_F(ScriptBinding, EnumerationsHaveTheirOrdinals)
{
    report.SetScriptText(QStringLiteral(
        "procedure Probe(Sender: TfrxTableView; var Res: String);\n"
        "begin\n"
        "  Res := IntToStr(Ord(rdVertical)) + IntToStr(Ord(rdHorizontal)) + IntToStr(Ord(cbLeft)) +\n"
        "    IntToStr(Ord(cbBottom));\n"
        "end;\n"
        "begin\nend."));
    // Four digits run together: rdVertical 0, rdHorizontal 1, cbLeft 0, cbBottom 3.
    EXPECT_EQ(Probe(), "0103");
}

TEST(ScriptBindingHandler, AnswersOnlyForTheClassThePropertiesAreRegisteredOn)
{
    TfrxTableView table;
    EXPECT_EQ(TFunctions::GetTableProperty(&table, &TfrxTableView::staticMetaObject,
                                           QStringLiteral("CURRENTTABLEPART")),
              QVariant(qint32(0)));
    // Another class or an unknown name is expected to yield a valid QVariant holding 0, not an
    // empty one.
    EXPECT_EQ(TFunctions::GetTableProperty(&table, &TfrxCustomTableView::staticMetaObject,
                                           QStringLiteral("CURRENTTABLEROW")),
              QVariant(0));
    EXPECT_EQ(TFunctions::GetTableProperty(&table, &TfrxTableView::staticMetaObject,
                                           QStringLiteral("SOMETHINGELSE")),
              QVariant(0));
}

TEST(EventSignatures, AreTheSevenTextsTheDesignerBuildsHandlersFrom)
{
    RegisterEventSignatures();
    // Compared to the letter, down to the space before the closing bracket in the
    // TfrxDrawTableEvent text.
    const struct {
        const char* type;
        const char* text;
    } expected[] = {
        {"TfrxDrawCellEvent", "PascalScript=(Sender: TfrxCustomTableView; ACanvas: TCanvas; ACellColumn, ACellRow: Integer; ACellLeft, ACellTop, ACellRight, ACellBottom: Integer);"},
        {"TfrxDrawTableEvent", "PascalScript=(Sender: TfrxCustomTableView );"},
        {"TfrxGetCellTextEvent", "PascalScript=(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);"},
        {"TfrxDrawCellTextEvent", "PascalScript=(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);"},
        {"TfrxGetPageLayoutEvent", "PascalScript=(Sender: TfrxTableView; PageIndex: Integer; var Direction: TTableRepeatDirection; var DefaultPageColumnCount, DefaultPageRowCount: Integer);"},
        {"TfrxGetPageColumnCountEvent", "PascalScript=(Sender: TfrxTableView; PageIndex: Integer; PageRowIndex: Integer; var PageColumnCount: Integer);"},
        {"TfrxGetPageRowCountEvent", "PascalScript=(Sender: TfrxTableView; PageIndex: Integer; PageColumnIndex: Integer; var PageRowCount: Integer);"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(TfrxResources::Get(QLatin1String(e.type)), QString::fromUtf8(e.text)) << e.type;
}

TEST(EventSignatures, EveryTableEventNamesItsSignature)
{
    RegisterEventSignatures();
    const QMetaObject* meta = &TfrxTableView::staticMetaObject;
    for (const char* event : {"OnDrawCell", "OnDrawTable", "OnGetCellText", "OnGetCellData",
                              "OnGetPageLayout", "OnGetPageColumnCount", "OnGetPageRowCount",
                              "OnDrawCellText"}) {
        // Two lookups in a row: the class info EventType:OnDrawCell gives the name of a signature
        // type, and that name is the key of the text in the resources. indexOfClassInfo also
        // searches base classes and gives -1 when there is no entry.
        const int index = meta->indexOfClassInfo(QByteArray("EventType:") + event);
        ASSERT_GE(index, 0) << event;
        EXPECT_TRUE(TfrxResources::Contains(QLatin1String(meta->classInfo(index).value()))) << event;
    }
}
