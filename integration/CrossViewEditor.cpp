/*
 * Edits a cross-tab's field lists, totals, captions and page order in a dialog with a live
 * preview. The widgets hold the pending settings, and the edited object stays untouched until the
 * dialog is accepted. Apply is the one path from widgets to object: each change of a list, caption
 * or total runs it on a throwaway sample for the preview, and OK runs it on the real object. The
 * component editor compares the object's XML before and after to tell whether anything changed.
 */
#include "integration/CrossViewEditor.h"

#include "crosstab/CrossTabAggregator.h"
#include "crosstab/CrossView.h"
#include "host/base/Errors.h"
#include "host/core/DataSet.h"
#include "host/core/ReportFile.h"
#include "host/ui/UiErrors.h"
#include "rich/RichTableViewCell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>


TfmCrossViewEditor::TfmCrossViewEditor(TfrxCrossView& cross, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Кросс-таблица"));
    auto* form = new QFormLayout;
    const auto line = [&](const QString& text, const QString& hint) {
        auto* edit = new QLineEdit(text, this);
        edit->setPlaceholderText(hint);
        // Connected after the text is set, so filling the fields does not call UpdatePreview while
        // the preview table, error label and buttons are still null.
        connect(edit, &QLineEdit::textChanged, this, &TfmCrossViewEditor::UpdatePreview);
        return edit;
    };
    edRowFields = line(cross.RowFields(), QStringLiteral("Category; Length:desc"));
    edColumnFields = line(cross.ColumnFields(), QStringLiteral("Length (cm):asc:50"));
    edCellFields = line(cross.CellFields(), QStringLiteral("Length:count; Length:avg:0.0"));
    edTotalRowCaption = line(cross.TotalRowCaption(), QString());
    edTotalColumnCaption = line(cross.TotalColumnCaption(), QString());
    const auto box = [&](const QString& caption, bool checked) {
        auto* check = new QCheckBox(caption, this);
        // Set before connecting, for the same reason as the line edits.
        check->setChecked(checked);
        connect(check, &QCheckBox::toggled, this, &TfmCrossViewEditor::UpdatePreview);
        return check;
    };
    cbTotalRow = box(QStringLiteral("Строка итогов"), cross.TotalRow());
    cbTotalColumn = box(QStringLiteral("Столбец итогов"), cross.TotalColumn());
    cbGrandTotal = box(QStringLiteral("Общий итог"), cross.GrandTotal());
    cbPageOrder = new QComboBox(this);
    cbPageOrder->addItems({QStringLiteral("Сначала вниз, затем вправо"), QStringLiteral("Сначала вправо, затем вниз")});
    // The index stands for the order here and in Apply (1 is poAcrossThenDown), so the two entries
    // must keep their places.
    cbPageOrder->setCurrentIndex(cross.PageOrder() == poAcrossThenDown ? 1 : 0);
    // The fields to choose from: none when the data set is not known or
    // cannot say (the lists are typed then).
    QStringList fields;
    // With no data set, or one that throws an Exception, fields stays empty and the choice lists
    // and Add buttons are hidden; the dialog still opens.
    try {
        if (TfrxDataSet* dataSet = cross.DataSet())
            fields = dataSet->AvailableFieldNames();
    } catch (const Exception&) {
    }
    cbCellAggregate = new QComboBox(this);
    // The visible name comes from CrossAggregateName, while the item's data keeps the word written
    // into the field list, such as "avg".
    for (const auto& [word, aggregate] : {std::pair{"sum", caSum}, std::pair{"count", caCount},
                                          std::pair{"min", caMin}, std::pair{"max", caMax},
                                          std::pair{"avg", caAverage}})
        cbCellAggregate->addItem(CrossAggregateName(aggregate), QString::fromLatin1(word));
    cbCellAggregate->setVisible(!fields.isEmpty());
    // FieldChoice sets the button pointer through its reference parameter, so these calls must
    // come before withChoice, which takes the pointers by value.
    cbRowField = FieldChoice(fields, edRowFields, false, btAddRowField);
    cbColumnField = FieldChoice(fields, edColumnFields, false, btAddColumnField);
    cbCellField = FieldChoice(fields, edCellFields, true, btAddCellField);
    const auto withChoice = [&](QLineEdit* edit, QComboBox* choice, QPushButton* add, QComboBox* more = nullptr) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(choice);
        if (more)
            row->addWidget(more);
        row->addWidget(add);
        return row;
    };
    form->addRow(QStringLiteral("Поля строк:"), withChoice(edRowFields, cbRowField, btAddRowField));
    form->addRow(QStringLiteral("Поля столбцов:"), withChoice(edColumnFields, cbColumnField, btAddColumnField));
    form->addRow(QStringLiteral("Поля значений:"), withChoice(edCellFields, cbCellField, btAddCellField, cbCellAggregate));
    // The check box takes the label's place, which puts each total's switch beside its caption.
    form->addRow(cbTotalRow, edTotalRowCaption);
    form->addRow(cbTotalColumn, edTotalColumnCaption);
    form->addRow(cbGrandTotal);
    form->addRow(QStringLiteral("Порядок страниц:"), cbPageOrder);
    tvPreview = new QTableWidget(this);
    tvPreview->horizontalHeader()->hide();
    tvPreview->verticalHeader()->hide();
    tvPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbError = new QLabel(this);
    lbError->setStyleSheet(QStringLiteral("color: #b00000"));
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Accepting only closes the dialog; EditComponent calls Apply afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(tvPreview, 1);
    layout->addWidget(lbError);
    layout->addWidget(buttons);
    resize(640, 480);
    // Comes last because it uses the table, the error label and the OK button; it also gives OK
    // its first state, disabled when the object's lists do not pass.
    UpdatePreview();
}

QComboBox* TfmCrossViewEditor::FieldChoice(const QStringList& fields, QLineEdit* edit, bool withAggregate,
                                           QPushButton*& add)
{
    auto* choice = new QComboBox(this);
    choice->addItems(fields);
    choice->setVisible(!fields.isEmpty());
    add = new QPushButton(QStringLiteral("Добавить"), this);
    add->setVisible(!fields.isEmpty());
    // Adds to the text rather than replacing it: "Category" with "Length" chosen becomes
    // "Category; Length", and a list already ending in ";" gets no second one. For cell fields the
    // aggregate follows the name, as in "Length:avg". Setting the text emits textChanged, which
    // refreshes the preview.
    connect(add, &QPushButton::clicked, this, [this, choice, edit, withAggregate] {
        if (choice->currentIndex() < 0)
            return;
        QString item = choice->currentText();
        if (withAggregate)
            item += u':' + cbCellAggregate->currentData().toString();
        QString text = edit->text().trimmed();
        if (!text.isEmpty() && !text.endsWith(u';'))
            text += u';';
        edit->setText(text.isEmpty() ? item : text + u' ' + item);
    });
    return choice;
}

// Copies only what the dialog shows; the header and total looks are left alone. A new setting must
// be added here to reach both the preview and the object.
void TfmCrossViewEditor::Apply(TfrxCrossView& cross) const
{
    cross.SetRowFields(edRowFields->text());
    cross.SetColumnFields(edColumnFields->text());
    cross.SetCellFields(edCellFields->text());
    cross.SetTotalRow(cbTotalRow->isChecked());
    cross.SetTotalColumn(cbTotalColumn->isChecked());
    cross.SetGrandTotal(cbGrandTotal->isChecked());
    cross.SetTotalRowCaption(edTotalRowCaption->text());
    cross.SetTotalColumnCaption(edTotalColumnCaption->text());
    cross.SetPageOrder(cbPageOrder->currentIndex() == 1 ? poAcrossThenDown : poDownThenAcross);
}

void TfmCrossViewEditor::UpdatePreview()
{
    // A slot of the event loop: a wrong list shows its message here.
    tvPreview->clear();
    // clear() removes the items but not the spans, and a span left from the previous layout would
    // cover cells of the new one.
    tvPreview->clearSpans();
    try {
        // A fresh object takes the settings, so a half-typed list never reaches the edited one.
        // Its looks are therefore those of a new cross-tab, not of the object being edited.
        TfrxCrossView sample;
        Apply(sample);
        const TCrossTabFields fields = sample.Fields();
        if (fields.CellFields.empty())
            throw Exception(QStringLiteral("Не заданы поля значений"));
        TCrossTabLayout layout;
        layout.Fields = fields;
        layout.TotalRowCaption = sample.TotalRowCaption();
        layout.TotalColumnCaption = sample.TotalColumnCaption();
        layout.Header = sample.HeaderLook()->Look();
        layout.Total = sample.TotalLook()->Look();
        TRichTableViewCellManager grid;
        // The grid is built from sample values, so no data set is read. The callback estimates
        // text width at 7 per character whatever the look (5 characters give 35); the table's
        // columns are fitted to their contents below.
        BuildCrossTabGrid(CrossTabSampleResult(fields, {sample.TotalRow(), sample.TotalColumn(), sample.GrandTotal()}),
                          layout, [](const QString& text, const TCrossCellLook&) { return 7.0 * text.size(); }, grid);
        tvPreview->setRowCount(grid.RowCount());
        tvPreview->setColumnCount(grid.ColumnCount());
        for (int row = 0; row < grid.RowCount(); ++row)
            for (int column = 0; column < grid.ColumnCount(); ++column) {
                // GetCell takes the column first, while the table widget's calls take the row
                // first.
                auto* cell = qobject_cast<TRichTableViewCell*>(grid.GetCell(column, row, cfAny));
                if (cell->Hidden)
                    continue;
                auto* item = new QTableWidgetItem(cell->Text);
                item->setBackground(ToQColor(cell->Color));
                tvPreview->setItem(row, column, item);
                // Qt warns about a span of a single cell, so only merged cells set one: 3 columns
                // by 1 row becomes setSpan(row, column, 1, 3).
                if (cell->NumberOfColumns > 1 || cell->NumberOfRows > 1)
                    tvPreview->setSpan(row, column, cell->NumberOfRows, cell->NumberOfColumns);
            }
        tvPreview->resizeColumnsToContents();
        lbError->clear();
        // Reached only when the whole grid was built, so OK comes back as soon as a wrong list is
        // corrected.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
    } catch (const Exception& error) {
        // Drops rows a failed build may have filled, so that no partial preview stands beside the
        // message.
        tvPreview->setRowCount(0);
        tvPreview->setColumnCount(0);
        lbError->setText(error.Message());
        buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    }
}

// Returns whether the object's saved XML differs, not whether OK was pressed: OK without a change
// gives false, as Cancel does. The comparison also runs after an error GuardedCall has shown, so
// settings applied before it still count. A component of another class throws to the caller,
// outside GuardedCall.
bool TfrxCrossViewEditor::EditComponent()
{
    auto* cross = qobject_cast<TfrxCrossView*>(Component());
    if (!cross)
        throw EConvertError(QStringLiteral("Invalid class typecast"));
    const QByteArray before = SaveComponentToXml(*cross);
    GuardedCall(nullptr, [&] {
        TfmCrossViewEditor dialog(*cross, DialogOwner(nullptr));
        if (dialog.exec() == QDialog::Accepted)
            dialog.Apply(*cross);
    });
    return SaveComponentToXml(*cross) != before;
}

void RegisterCrossViewEditor()
{
    // The factory makes a new editor on each call and hands its ownership to the caller.
    TfrxComponentEditorRegistry::Register(&TfrxCrossView::staticMetaObject, [](TfrxComponent* component) {
        return std::make_unique<TfrxCrossViewEditor>(component);
    });
}
