#include "host/ui/FontBoxes.h"
#include <QFontDatabase>
#include <QLineEdit>

namespace {

// Typed text counts once it is confirmed: Enter, or focus leaving the box
// with the text changed since it was last shown or confirmed.
template <class Box> void ReportEdits(Box* box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(box, &QComboBox::textActivated, box, [box](const QString&) { Q_EMIT box->ValueEdited(); });
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] {
        if (box->lineEdit()->isModified()) {
            box->lineEdit()->setModified(false);
            Q_EMIT box->ValueEdited();
        }
    });
}

void ShowText(QComboBox* box, const QString& text)
{
    const QSignalBlocker blocker(box);
    const int index = box->findText(text);
    box->setCurrentIndex(index);
    box->setEditText(text);
    box->lineEdit()->setModified(false);
}

} // namespace

TFontNameComboBox::TFontNameComboBox(QWidget* parent) : QComboBox(parent)
{
    addItems(QFontDatabase::families());
    setMaxVisibleItems(12);
    ReportEdits(this);
}

void TFontNameComboBox::SetFontName(const QString& name)
{
    ShowText(this, name);
}

TFontSizeComboBox::TFontSizeComboBox(QWidget* parent) : QComboBox(parent)
{
    for (int size : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        addItem(QString::number(size));
    ReportEdits(this);
}

void TFontSizeComboBox::SetSizeText(const QString& text)
{
    ShowText(this, text);
}
