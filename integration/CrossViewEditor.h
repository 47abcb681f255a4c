#pragma once
// The designer's dialog for a cross-tab (a double click on it): its fields,
// aggregates, totals and page order, with the header rows and columns those
// make shown as they change.

#include "host/core/Registry.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class TfrxCrossView;

class TfmCrossViewEditor : public QDialog {
    Q_OBJECT
public:
    TfmCrossViewEditor(TfrxCrossView& cross, QWidget* parent = nullptr);

    QLineEdit* edRowFields = nullptr;
    QLineEdit* edColumnFields = nullptr;
    QLineEdit* edCellFields = nullptr;
    QCheckBox* cbTotalRow = nullptr;
    QCheckBox* cbTotalColumn = nullptr;
    QCheckBox* cbGrandTotal = nullptr;
    QLineEdit* edTotalRowCaption = nullptr;
    QLineEdit* edTotalColumnCaption = nullptr;
    QComboBox* cbPageOrder = nullptr;
    QTableWidget* tvPreview = nullptr; // the headers over two sample values a field
    QLabel* lbError = nullptr;
    QDialogButtonBox* buttons = nullptr;

    // Writes the settings into the object (on OK).
    void Apply(TfrxCrossView& cross) const;

private:
    void UpdatePreview();
};

// The component editor: true when the dialog changed the object, so that the
// designer records the change for undo.
class TfrxCrossViewEditor : public TfrxComponentEditor {
public:
    using TfrxComponentEditor::TfrxComponentEditor;
    bool EditComponent() override;
    bool HasComponentEditor() override { return true; }
};

void RegisterCrossViewEditor();
