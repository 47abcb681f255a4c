#pragma once
// The editor of a memo's text: the text, and beside it what can be put in
// brackets to be printed: the fields of the data sets the report can use and
// the engine's variables (Page#, TotalPages#, Line#) and the report's own.
// A double click, or the insert button, puts "[<BioLife."Common_Name">]",
// "[Page#]" or "[Region]" at the cursor.

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDataTree;
class TfrxReport;

class TExpressionEditor : public QDialog {
    Q_OBJECT
public:
    TExpressionEditor(const QString& text, TfrxReport* report, QWidget* parent = nullptr);

    QString Text() const;
    // Puts "[Expression]" at the cursor (replacing the selection).
    void Insert(const QString& expression);

    // The engine variables offered.
    static QStringList Variables();

    QPlainTextEdit* Editor() const { return m_text; }
    TDataTree* Fields() const { return m_fields; }
    QListWidget* VariableList() const { return m_variables; }
    QPushButton* InsertButton() const { return m_insert; }

private:
    // The field or variable under the lists' current entries; empty when none.
    QString CurrentExpression() const;

    QPlainTextEdit* m_text;
    TDataTree* m_fields;
    QListWidget* m_variables;
    QPushButton* m_insert;
};
