/*
 * Builds a dialog with a text box beside two pick lists, fields above variables, and turns the
 * picked entry into a bracketed expression in the text. Double clicks and the insert button all
 * end in Insert; only the button goes through CurrentExpression, since a double click brings its
 * own item. The lists clear each other's current entry, which lets CurrentExpression simply ask
 * them in turn. The dialog changes nothing outside itself: the caller reads Text once it is
 * accepted.
 */
#include "host/ui/ExpressionEditor.h"
#include "host/core/FieldDrop.h"
#include "host/core/Report.h"
#include "host/core/ReportVariable.h"
#include "host/ui/DataTree.h"
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TExpressionEditor::TExpressionEditor(const QString& text, TfrxReport* report, QWidget* parent)
    : QDialog(parent),
      m_text(new QPlainTextEdit(text)),
      m_fields(new TDataTree),
      m_variables(new QListWidget),
      m_insert(new QPushButton(tr("Вставить")))
{
    setWindowTitle(tr("Текст"));
    m_fields->ShowVariables(false);
    m_fields->SetReport(report);
    m_fields->setDragEnabled(false);
    QStringList variables = Variables();
    // Without a report just the three engine names are offered.
    if (report)
        for (const TfrxReportVariable* variable : report->Variables())
            variables.append(variable->Name());
    m_variables->addItems(variables);
    // Room for the rows and one more: with five variables the list grows to six row heights at
    // most, and the field tree takes the remaining space.
    m_variables->setMaximumHeight(m_variables->sizeHintForRow(0) * (int(variables.size()) + 1));
    m_text->setTabChangesFocus(true);

    auto insertCurrent = [this] {
        const QString expression = CurrentExpression();
        if (!expression.isEmpty())
            Insert(expression);
    };
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        QString dataSet, field;
        if (m_fields->FieldAt(item, dataSet, field))
            Insert(FieldExpression(dataSet, field));
    });
    connect(m_variables, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Insert(item->text()); });
    connect(m_insert, &QPushButton::clicked, this, insertCurrent);
    // The current entry of one list is the one to insert.
    connect(m_fields, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            m_variables->setCurrentRow(-1);
    });
    connect(m_variables, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_fields->setCurrentItem(nullptr);
    });

    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(m_fields, 1);
    sideLayout->addWidget(new QLabel(tr("Переменные")));
    sideLayout->addWidget(m_variables);
    sideLayout->addWidget(m_insert);
    auto* splitter = new QSplitter;
    splitter->addWidget(m_text);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* hint = new QLabel(tr("Выражения в квадратных скобках вычисляются при печати"));
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    resize(640, 420);
}

QStringList TExpressionEditor::Variables()
{
    return {QStringLiteral("Page#"), QStringLiteral("TotalPages#"), QStringLiteral("Line#")};
}

QString TExpressionEditor::Text() const
{
    return m_text->toPlainText();
}

void TExpressionEditor::Insert(const QString& expression)
{
    // A variable named Region becomes [Region]. The brackets are added here alone, so callers pass
    // the bare expression.
    m_text->insertPlainText(QLatin1Char('[') + expression + QLatin1Char(']'));
    m_text->setFocus();
}

QString TExpressionEditor::CurrentExpression() const
{
    QString dataSet, field;
    if (m_fields->FieldAt(m_fields->currentItem(), dataSet, field))
        return FieldExpression(dataSet, field);
    // Reached when the tree's current entry is no field, for instance after a variable was picked,
    // which sets the tree's current item to null.
    if (const QListWidgetItem* item = m_variables->currentItem())
        return item->text();
    return {};
}
