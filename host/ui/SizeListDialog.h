#pragma once
// The inspector's dialog for a list of sizes (a table's column widths or
// row heights): one line per entry in the author's length unit, entries
// added after the current one or removed, all taken on OK as one change.

#include "host/ui/LengthUnits.h"
#include <QDialog>
#include <QList>

class QTableWidget;
class QPushButton;

class TSizeListDialog : public QDialog {
    Q_OBJECT
public:
    // Sizes in report units.
    TSizeListDialog(const QString& caption, const QList<double>& sizes, TLengthUnit unit, QWidget* parent = nullptr);

    // The entries in report units; empty while one is no number.
    QList<double> Sizes() const;
    QTableWidget* Table() const { return m_table; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }

    void accept() override;

private:
    void AddEntry();
    void RemoveEntry();
    void Renumber();

    TLengthUnit m_unit;
    QTableWidget* m_table;
    QPushButton* m_add;
    QPushButton* m_remove;
};
