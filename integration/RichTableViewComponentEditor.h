#pragma once
// The designer opens the table editor window on a formatted table through
// this component editor (a double click on the table).

#include "host/core/Registry.h"

class TfrxRichTableViewEditor : public TfrxComponentEditor {
public:
    using TfrxComponentEditor::TfrxComponentEditor;

    // Opens the editor window on the table; true when the table changed: the
    // user saved, or the opening gave the table its size and equalised it
    // before the user cancelled.  Errors are shown, not passed on.
    bool EditComponent() override;
    bool HasComponentEditor() override { return true; }
};

// Makes TfrxRichTableViewEditor the component editor of TfrxRichTableView.
void RegisterRichTableViewEditor();
