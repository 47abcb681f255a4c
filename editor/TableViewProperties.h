#pragma once
// The table size dialog: the number of columns and rows of a table object,
// asked before the table editor opens on a table of one cell.

#include <QDialog>

class QPushButton;
class QSpinBox;
class TfrxBaseTableView;

class TfmTableViewProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfmTableViewProperties(QWidget* parent = nullptr);

    QSpinBox* edColumnCount;
    QSpinBox* edRowCount;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

// Shows the dialog on View's counts; on "Сохранить" the column count, then
// the row count are set (a refused count raises the table's error and stops
// there).  True when the user confirmed.
bool EditTableSize(TfrxBaseTableView& view, QWidget* parent = nullptr);
