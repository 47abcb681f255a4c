/*
 * Publishes the table classes to report scripts and the event signatures to the designer. The list
 * of script modules holds a creator for TFunctions, whose constructor declares the enumerations
 * and classes to the script it is given. Script reads of the three run-time properties come back
 * to GetTableProperty, which takes the values from the live table. The signatures go separately to
 * the resource store, keyed by event type name.
 */
#include "integration/TableScriptBinding.h"
#include "crosstab/CrossView.h"
#include "host/core/Registry.h"
#include "host/script/Script.h"
#include "rich/RichTableView.h"
#include "table/CustomTableView.h"
#include "table/TableView.h"

TFunctions::TFunctions(TfsScript* script) : TfsRTTIModule(script)
{
    script->AddEnum(QStringLiteral("TTableRepeatDirection"), QStringLiteral("rdVertical, rdHorizontal"));
    script->AddEnum(QStringLiteral("TCellBorder"), QStringLiteral("cbLeft, cbTop, cbRight, cbBottom"));
    // Each class names the one before it as its script ancestor, so the order runs from the base
    // down: TfrxCustomTableView, TfrxTableView, TfrxRichTableView, TfrxCrossView.
    script->AddClass(&TfrxCustomTableView::staticMetaObject, QStringLiteral("TfrxStretcheable"));
    TfsClassVariable* table =
        script->AddClass(&TfrxTableView::staticMetaObject, QStringLiteral("TfrxCustomTableView"));
    // All three share one read handler, which tells them apart by name.
    for (const char* name : {"CurrentTablePart", "CurrentTableColumn", "CurrentTableRow"})
        table->AddProperty(QLatin1String(name), QStringLiteral("Integer"), &TFunctions::GetTableProperty);
    // The formatted table's script ancestor is the text table, whose script
    // class carries the three properties.
    script->AddClass(&TfrxRichTableView::staticMetaObject, QStringLiteral("TfrxTableView"));
    script->AddClass(&TfrxCrossView::staticMetaObject, QStringLiteral("TfrxRichTableView"));
}

QVariant TFunctions::GetTableProperty(QObject* instance, const QMetaObject* classType,
                                      const QString& propName)
{
    // This tests the class the property was registered on, not the class of the instance; for any
    // other class the answer is 0.
    if (classType != &TfrxTableView::staticMetaObject)
        return 0;
    // The cast goes to the common base, so instances of derived tables are accepted too; a null or
    // foreign object reads as 0.
    const auto* table = qobject_cast<TfrxCustomTableView*>(instance);
    if (!table)
        return 0;
    // The comparison is case-sensitive: CurrentTablePart as registered above matches here only as
    // CURRENTTABLEPART. A new property needs its name in both places.
    if (propName == QLatin1String("CURRENTTABLEPART"))
        return qint32(table->PartIndex());
    if (propName == QLatin1String("CURRENTTABLECOLUMN"))
        return qint32(table->CurrentTableColumn());
    if (propName == QLatin1String("CURRENTTABLEROW"))
        return qint32(table->CurrentTableRow());
    return 0;
}

void RegisterTableScriptModule()
{
    if (auto* list = TfsRTTIModuleList::Instance())
        list->Add(&CreateRTTIModule<TFunctions>);
}

void UnregisterTableScriptModule()
{
    // Asked before Instance, so that shut-down leaves a list that is already gone alone. Remove
    // gets the same function address that was added, which identifies the entry.
    if (TfsRTTIModuleList::Exists())
        if (auto* list = TfsRTTIModuleList::Instance())
            list->Remove(&CreateRTTIModule<TFunctions>);
}

void RegisterEventSignatures()
{
    // In each text a var parameter is one the handler can change, such as ACellText in
    // TfrxGetCellTextEvent; in TfrxDrawCellTextEvent the text is passed by value and only
    // alignment, wrapping and font are var.
    static const struct {
        const char* type;
        const char* text;
    } signatures[] = {
        {"TfrxDrawCellEvent",
         "PascalScript=(Sender: TfrxCustomTableView; ACanvas: TCanvas; ACellColumn, ACellRow: "
         "Integer; ACellLeft, ACellTop, ACellRight, ACellBottom: Integer);"},
        {"TfrxDrawTableEvent", "PascalScript=(Sender: TfrxCustomTableView );"},
        {"TfrxGetCellTextEvent",
         "PascalScript=(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);"},
        {"TfrxDrawCellTextEvent",
         "PascalScript=(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String; "
         "var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);"},
        {"TfrxGetPageLayoutEvent",
         "PascalScript=(Sender: TfrxTableView; PageIndex: Integer; var Direction: "
         "TTableRepeatDirection; var DefaultPageColumnCount, DefaultPageRowCount: Integer);"},
        {"TfrxGetPageColumnCountEvent",
         "PascalScript=(Sender: TfrxTableView; PageIndex: Integer; PageRowIndex: Integer; var "
         "PageColumnCount: Integer);"},
        {"TfrxGetPageRowCountEvent",
         "PascalScript=(Sender: TfrxTableView; PageIndex: Integer; PageColumnIndex: Integer; var "
         "PageRowCount: Integer);"},
    };
    for (const auto& s : signatures)
        TfrxResources::Add(QLatin1String(s.type), QString::fromUtf8(s.text));
}
