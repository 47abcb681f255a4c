/*
 * Edits a list of lengths as text in a one-column table. Values are formatted into the display
 * unit on entry and parsed back only in accept and Sizes, so the table's text is the sole state in
 * between. OK closes the dialog only when each row parses, so Sizes is meant to be read after
 * acceptance. Adding or removing a row ends in Renumber, which refreshes the row labels and the
 * remove button.
 */
#include "host/ui/SizeListDialog.h"
#include "host/ui/UiErrors.h"
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSizeListDialog::TSizeListDialog(const QString& caption, const QList<double>& sizes, TLengthUnit unit,
                                 QWidget* parent)
    : QDialog(parent), m_unit(unit), m_table(new QTableWidget(int(sizes.size()), 1, this)),
      m_add(new QPushButton(tr("Добавить"), this)), m_remove(new QPushButton(tr("Удалить"), this))
{
    setWindowTitle(caption);
    m_table->setHorizontalHeaderLabels({tr("Размер, %1").arg(LengthUnitName(unit))});
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < sizes.size(); ++i)
        m_table->setItem(i, 0, new QTableWidgetItem(FormatLength(sizes[i], unit)));
    Renumber();
    connect(m_add, &QPushButton::clicked, this, &TSizeListDialog::AddEntry);
    connect(m_remove, &QPushButton::clicked, this, &TSizeListDialog::RemoveEntry);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSizeListDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSizeListDialog::reject);
    auto* edits = new QHBoxLayout;
    edits->addWidget(m_add);
    edits->addWidget(m_remove);
    edits->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(edits);
    layout->addWidget(buttons);
    resize(280, 360);
}

QList<double> TSizeListDialog::Sizes() const
{
    QList<double> sizes;
    for (int i = 0; i < m_table->rowCount(); ++i) {
        const QTableWidgetItem* item = m_table->item(i, 0);
        // A cell without an item is read as empty text. One unreadable entry discards the whole
        // list, so a caller never gets a shortened one.
        const std::optional<double> size = ParseLength(item ? item->text() : QString(), m_unit);
        if (!size)
            return {};
        sizes.append(*size);
    }
    return sizes;
}

void TSizeListDialog::accept()
{
    for (int i = 0; i < m_table->rowCount(); ++i) {
        const QTableWidgetItem* item = m_table->item(i, 0);
        if (!ParseLength(item ? item->text() : QString(), m_unit)) {
            // The typed text is inserted last, so a percent sequence in it is not taken for a
            // placeholder. The number i + 1 matches the row label.
            ShowErrorMessage(this, tr("Строка %1: \"%2\" не является числом").arg(i + 1).arg(item ? item->text() : QString()));
            m_table->setCurrentCell(i, 0);
            return;
        }
    }
    QDialog::accept();
}

void TSizeListDialog::AddEntry()
{
    // A copy of the current entry after it, or of the last one.
    const int current = m_table->currentRow() >= 0 ? m_table->currentRow() : m_table->rowCount() - 1;
    const QTableWidgetItem* source = current >= 0 ? m_table->item(current, 0) : nullptr;
    // With three rows and row 1 current, the copy goes in at 2; with none current it is appended
    // at 3. An empty table gives -1, so the entry goes in at 0 with 96 report units.
    const int at = current + 1;
    m_table->insertRow(at);
    m_table->setItem(at, 0, new QTableWidgetItem(source ? source->text() : FormatLength(96, m_unit)));
    m_table->setCurrentCell(at, 0);
    Renumber();
}

void TSizeListDialog::RemoveEntry()
{
    // A table keeps one entry at least.
    if (m_table->rowCount() <= 1)
        return;
    const int current = m_table->currentRow() >= 0 ? m_table->currentRow() : m_table->rowCount() - 1;
    m_table->removeRow(current);
    Renumber();
}

void TSizeListDialog::Renumber()
{
    QStringList labels;
    for (int i = 0; i < m_table->rowCount(); ++i)
        labels.append(QString::number(i + 1));
    // Header labels move with their rows, so after an insertion or removal they are all written
    // again.
    m_table->setVerticalHeaderLabels(labels);
    m_remove->setEnabled(m_table->rowCount() > 1);
}
