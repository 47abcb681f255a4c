/*
 * Edits script text with a strip of line numbers, and shows errors or notes in a label below.
 * TScriptTextEdit holds the error line, which colours both the number and the line's background.
 * TScriptEditor sets that mark together with the label, so its own methods are the way to change
 * either. Typing emits TextEdited and drops a marked error, while text set by the program does
 * neither through that handler. Line numbers are 1-based at the interface and 0-based in Qt's
 * blocks.
 */
#include "host/ui/ScriptEditor.h"
#include "host/ui/PascalHighlighter.h"
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Hands its painting to the editor, because the block geometry needed is protected in
// QPlainTextEdit. The editor is its parent, so the raw pointer stays valid for the strip's
// lifetime.
class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(TScriptTextEdit* editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return {m_editor->LineNumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->PaintLineNumbers(event); }

private:
    TScriptTextEdit* m_editor;
};

} // namespace

TScriptTextEdit::TScriptTextEdit(QWidget* parent) : QPlainTextEdit(parent), m_lineNumbers(new LineNumberArea(this))
{
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Two spaces wide, measured after setFont so that the metrics are those of the chosen font.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateMargins(); });
    // A nonzero dy means the text scrolled, so the pixels of the strip are moved along; otherwise
    // only the changed rows are repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            m_lineNumbers->scroll(0, dy);
        else
            m_lineNumbers->update(0, rect.y(), m_lineNumbers->width(), rect.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { UpdateSelections(); });
    UpdateMargins();
}

int TScriptTextEdit::LineNumberAreaWidth() const
{
    int digits = 1;
    for (int max = std::max(1, blockCount()); max >= 10; max /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(3, digits);
}

void TScriptTextEdit::UpdateMargins()
{
    setViewportMargins(LineNumberAreaWidth(), 0, 0, 0);
}

void TScriptTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    // Placed from the contents rectangle, not the viewport, since the strip lies in the margin
    // left of the viewport.
    m_lineNumbers->setGeometry(QRect(r.left(), r.top(), LineNumberAreaWidth(), r.height()));
}

void TScriptTextEdit::PaintLineNumbers(QPaintEvent* event)
{
    QPainter painter(m_lineNumbers);
    painter.fillRect(event->rect(), QColor(236, 236, 236));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    // Walks down from the first visible block and stops below the area to repaint, so the cost
    // does not grow with the length of the script.
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            const int line = block.blockNumber() + 1;
            painter.setPen(line == m_errorLine ? QColor(Qt::red) : QColor(120, 120, 120));
            painter.drawText(0, top, m_lineNumbers->width() - 4, fontMetrics().height(), Qt::AlignRight,
                             QString::number(line));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

void TScriptTextEdit::MarkErrorLine(int line)
{
    m_errorLine = line;
    UpdateSelections();
    m_lineNumbers->update();
}

void TScriptTextEdit::UpdateSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextEdit::ExtraSelection current;
    current.format.setBackground(QColor(255, 255, 215));
    current.format.setProperty(QTextFormat::FullWidthSelection, true);
    current.cursor = textCursor();
    // A full-width background needs a cursor without a selection; otherwise selected text would be
    // coloured as well.
    current.cursor.clearSelection();
    selections.append(current);
    if (m_errorLine > 0) {
        const QTextBlock block = document()->findBlockByNumber(m_errorLine - 1);
        // An error line beyond the end of the text finds no block and gets no background.
        if (block.isValid()) {
            QTextEdit::ExtraSelection error;
            error.format.setBackground(QColor(255, 200, 200));
            error.format.setProperty(QTextFormat::FullWidthSelection, true);
            error.cursor = QTextCursor(block);
            selections.append(error);
        }
    }
    // This replaces the whole list, so the current line and the error line are always built
    // together.
    setExtraSelections(selections);
}

TScriptEditor::TScriptEditor(QWidget* parent)
    : QWidget(parent), m_edit(new TScriptTextEdit(this)), m_message(new QLabel(this))
{
    m_highlighter = new TPascalHighlighter(m_edit->document());
    m_message->setTextFormat(Qt::PlainText);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->setWordWrap(true);
    m_message->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_message);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_settingText)
            return;
        // Notes and errors without a line leave the mark at 0, so typing does not remove their
        // message.
        if (m_edit->ErrorLine())
            ClearError();
        Q_EMIT TextEdited();
    });
}

QString TScriptEditor::Text() const
{
    return m_edit->toPlainText();
}

void TScriptEditor::SetText(const QString& text)
{
    // Setting the same text again would lose the cursor and the undo history, so nothing is
    // touched, not even a shown message.
    if (text == Text())
        return;
    m_settingText = true;
    m_edit->setPlainText(text);
    m_settingText = false;
    // Called explicitly because the textChanged handler returned early while the flag was set.
    ClearError();
}

void TScriptEditor::GoToLine(int line, int column)
{
    const QTextBlock block = m_edit->document()->findBlockByNumber(std::max(0, line - 1));
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    // The block length counts the line separator, so "begin" has length 6 and allows 5 steps.
    // Column 3 moves 2 steps, and column 20 stops after the last character.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::clamp(column - 1, 0, std::max(0, block.length() - 1)));
    m_edit->setTextCursor(cursor);
    m_edit->centerCursor();
    m_edit->setFocus();
}

int TScriptEditor::CursorLine() const
{
    return m_edit->textCursor().blockNumber() + 1;
}

void TScriptEditor::ShowNotes(const QStringList& lines)
{
    m_edit->MarkErrorLine(0);
    m_message->setStyleSheet(QStringLiteral("color: #8a5a00"));
    m_message->setText(lines.join(QLatin1Char('\n')));
    m_message->setVisible(!lines.isEmpty());
}

void TScriptEditor::ShowError(int line, int column, const QString& message)
{
    // ShowNotes uses the same label in another colour, so each of the two sets its colour every
    // time.
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_edit->MarkErrorLine(line);
    if (line > 0)
        GoToLine(line, std::max(1, column));
    // The engine's messages may name the place already.
    const QString place = tr("Строка %1").arg(line);
    m_message->setText(line > 0 && !message.contains(place) ? tr("%1: %2").arg(place, message) : message);
    m_message->show();
}

void TScriptEditor::ClearError()
{
    m_edit->MarkErrorLine(0);
    m_message->clear();
    m_message->hide();
}

QString TScriptEditor::MessageText() const
{
    return m_message->text();
}
