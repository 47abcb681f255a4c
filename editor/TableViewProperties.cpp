/*
 * Asks for a table's column and row counts in a modal dialog and writes them back once confirmed.
 * The constructor only builds and wires the controls; EditTableSize fills them from the table,
 * runs the dialog and reads them again. The table is not touched before the user accepts.
 */
#include "editor/TableViewProperties.h"
#include "table/BaseTableView.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <limits>

TfmTableViewProperties::TfmTableViewProperties(QWidget* parent)
    : QDialog(parent),
      edColumnCount(new QSpinBox),
      edRowCount(new QSpinBox),
      btnOk(new QPushButton(tr("Сохранить"))),
      btnCancel(new QPushButton(tr("Отменить")))
{
    setWindowTitle(tr("Свойства таблицы"));
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    edColumnCount->setObjectName(QStringLiteral("edColumnCount"));
    edRowCount->setObjectName(QStringLiteral("edRowCount"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // No bounds of the dialog's own: the table refuses counts it cannot take.
    for (QSpinBox* box : {edColumnCount, edRowCount}) {
        // Must come before setValue: a spin box starts with the range 0 .. 99 and would clamp a
        // count of 150 to 99, which confirming would then write to the table.
        box->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        box->setFixedWidth(66);
    }

    auto* bevel = new QFrame;
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setFixedHeight(65);
    auto* fields = new QGridLayout(bevel);
    fields->addWidget(new QLabel(tr("Количество столбцов")), 0, 0);
    fields->addWidget(new QLabel(tr("Количество строк")), 0, 1);
    fields->addWidget(edColumnCount, 1, 0);
    fields->addWidget(edRowCount, 1, 1);

    btnOk->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    btnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    // Installing the layouts gives the parentless widgets above their parent, so they are
    // destroyed with the dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bevel);
    layout->addLayout(buttons);
    resize(273, 119);
}

bool EditTableSize(TfrxBaseTableView& view, QWidget* parent)
{
    TfmTableViewProperties dialog(parent);
    dialog.edColumnCount->setValue(view.ColumnCount());
    dialog.edRowCount->setValue(view.RowCount());
    // Escape and the window's close button end here too, not just the cancel button.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Accepting only hides the dialog, so its spin boxes can still be read.
    view.SetColumnCount(dialog.edColumnCount->value());
    view.SetRowCount(dialog.edRowCount->value());
    return true;
}
