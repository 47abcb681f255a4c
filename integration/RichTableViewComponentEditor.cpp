/*
 * Opens the editor window on a formatted table and finds out whether the table changed by
 * comparing its stored XML before and after.
 */
#include "integration/RichTableViewComponentEditor.h"
#include "editor/RichTableViewEditor.h"
#include "host/core/ReportFile.h"
#include "host/ui/UiErrors.h"
#include "rich/RichTableView.h"

bool TfrxRichTableViewEditor::EditComponent()
{
    auto* table = qobject_cast<TfrxRichTableView*>(Component());
    if (!table)
        throw EConvertError(QStringLiteral("Invalid class typecast"));
    // The stored form is what the designer's history would record.
    const QByteArray before = SaveComponentToXml(*table);
    bool saved = false;
    GuardedCall(nullptr, [&] { saved = EditTableView(*table, DialogOwner(nullptr)); });
    // After a cancelled or failed edit saved is still false and the comparison decides; after a
    // save the second serialisation is skipped.
    return saved || SaveComponentToXml(*table) != before;
}

void RegisterRichTableViewEditor()
{
    TfrxComponentEditorRegistry::Register(&TfrxRichTableView::staticMetaObject, [](TfrxComponent* component) {
        return std::make_unique<TfrxRichTableViewEditor>(component);
    });
}
