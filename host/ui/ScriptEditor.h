#pragma once
// The designer's script page: a PascalScript editor with line numbers and
// syntax highlighting; a script error is shown at its line (marked, cursor
// placed) and in the message line under the editor.

#include <QPlainTextEdit>
#include <QWidget>

class QLabel;
class TPascalHighlighter;

class TScriptTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TScriptTextEdit(QWidget* parent = nullptr);

    int LineNumberAreaWidth() const;
    void PaintLineNumbers(QPaintEvent* event);
    // Marks Line (1-based) as the one with an error; 0 clears the mark.
    void MarkErrorLine(int line);
    int ErrorLine() const { return m_errorLine; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateMargins();
    void UpdateSelections();

    QWidget* m_lineNumbers;
    int m_errorLine = 0;
};

class TScriptEditor : public QWidget {
    Q_OBJECT
public:
    explicit TScriptEditor(QWidget* parent = nullptr);

    QString Text() const;
    // Replaces the text without marking the document as edited.
    void SetText(const QString& text);
    // Moves the cursor to Line (1-based), Column (1-based) and shows it.
    void GoToLine(int line, int column = 1);
    int CursorLine() const;
    // Shows an error at Line (0 = no line) with Message under the editor.
    void ShowError(int line, int column, const QString& message);
    void ClearError();
    // Shows Lines under the editor as notes (not errors): what the check
    // found worth saying about a script without errors.
    void ShowNotes(const QStringList& lines);
    QString MessageText() const;

    TScriptTextEdit* Editor() const { return m_edit; }
    TPascalHighlighter* Highlighter() const { return m_highlighter; }

Q_SIGNALS:
    // The user changed the text.
    void TextEdited();

private:
    TScriptTextEdit* m_edit;
    TPascalHighlighter* m_highlighter;
    QLabel* m_message;
    bool m_settingText = false;
};
