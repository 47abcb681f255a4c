#include "integration/RichTableViewComponentEditor.h"
#include "editor/RichTableViewEditor.h"
#include "host/core/ReportFile.h"
#include "host/ui/UiErrors.h"
#include "rich/RichTableView.h"

namespace {

// The object's stored form: what the designer's history would record.
QByteArray StoredForm(TfrxRichTableView& table)
{
    return SaveComponentToXml(table);
}

} // namespace

bool TfrxRichTableViewEditor::EditComponent()
{
    auto* table = qobject_cast<TfrxRichTableView*>(Component());
    if (!table)
        throw EConvertError(QStringLiteral("Invalid class typecast"));
    const QByteArray before = StoredForm(*table);
    bool saved = false;
    GuardedCall(nullptr, [&] { saved = EditTableView(*table, DialogOwner(nullptr)); });
    return saved || StoredForm(*table) != before;
}

void RegisterRichTableViewEditor()
{
    TfrxComponentEditorRegistry::Register(&TfrxRichTableView::staticMetaObject, [](TfrxComponent* component) {
        return std::make_unique<TfrxRichTableViewEditor>(component);
    });
}
