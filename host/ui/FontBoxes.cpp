#include "host/ui/FontBoxes.h"
#include <QFontDatabase>
#include <QLineEdit>

TEditedComboBox::TEditedComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Typed text counts once it is confirmed: Enter, or focus leaving the box
    // with the text changed since it was last shown or confirmed.
    connect(this, &QComboBox::textActivated, this, [this](const QString&) { Q_EMIT ValueEdited(); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (lineEdit()->isModified()) {
            lineEdit()->setModified(false);
            Q_EMIT ValueEdited();
        }
    });
}

void TEditedComboBox::ShowText(const QString& text)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(findText(text));
    setEditText(text);
    lineEdit()->setModified(false);
}

TFontNameComboBox::TFontNameComboBox(QWidget* parent) : TEditedComboBox(parent)
{
    addItems(QFontDatabase::families());
    setMaxVisibleItems(12);
}

TFontSizeComboBox::TFontSizeComboBox(QWidget* parent) : TEditedComboBox(parent)
{
    for (int size : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        addItem(QString::number(size));
}
