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
class QPushButton;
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
    // The data set's fields, each added to its list above by the button
    // beside it (all hidden when the object's data set is not known); cell
    // fields with the aggregate chosen in cbCellAggregate.
    QComboBox* cbRowField = nullptr;
    QComboBox* cbColumnField = nullptr;
    QComboBox* cbCellField = nullptr;
    QComboBox* cbCellAggregate = nullptr;
    QPushButton* btAddRowField = nullptr;
    QPushButton* btAddColumnField = nullptr;
    QPushButton* btAddCellField = nullptr;
    QComboBox* cbPageOrder = nullptr;
    QTableWidget* tvPreview = nullptr; // the headers over two sample values a field
    QLabel* lbError = nullptr;
    QDialogButtonBox* buttons = nullptr;

    // Writes the settings into the object (on OK).
    void Apply(TfrxCrossView& cross) const;

private:
    void UpdatePreview();
    // A list of fields to choose from and the button (Add) that adds the
    // one chosen to Edit.
    QComboBox* FieldChoice(const QStringList& fields, QLineEdit* edit, bool withAggregate, QPushButton*& add);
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
