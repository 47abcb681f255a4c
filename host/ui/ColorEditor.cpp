/*
 * Keeps one colour value in step between a drop-down of named colours and a button that opens the
 * colour dialog. A pick by the user, from the list or the dialog, updates the value and then emits
 * ColorChosen, while a value set from code only updates the display.
 */
#include "host/ui/ColorEditor.h"
#include "host/ui/ColorSelector.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

TColorEditor::TColorEditor(QWidget* parent)
    : QWidget(parent), m_combo(new QComboBox(this)), m_button(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_combo, 1);
    layout->addWidget(m_button);
    m_button->setText(QStringLiteral("…"));
    m_button->setToolTip(tr("Выбрать цвет"));
    m_combo->addItem(ColorSwatch(clNone), ColorText(clNone), clNone);
    for (const NamedColor& named : NamedColors())
        if (named.value != clNone)
            m_combo->addItem(ColorSwatch(named.value), QLatin1String(named.name), named.value);
    // activated fires for a choice made by the user and not for setCurrentIndex, so SetValue
    // cannot come back through here.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        m_value = m_combo->itemData(index).toInt();
        Q_EMIT ColorChosen(m_value);
    });
    connect(m_button, &QToolButton::clicked, this, &TColorEditor::PickColor);
}

void TColorEditor::SetValue(TColor value)
{
    m_value = value;
    // A colour not yet listed is appended under its text and stays there, so setting it again
    // finds that entry and adds no duplicate.
    int index = m_combo->findData(value);
    if (index < 0) {
        m_combo->addItem(ColorSwatch(value), ColorText(value), value);
        index = m_combo->count() - 1;
    }
    const QSignalBlocker blocker(m_combo);
    m_combo->setCurrentIndex(index);
}

void TColorEditor::PickColor()
{
    const auto chosen = PickColorInDialog(this, m_value);
    if (!chosen)
        return;
    // SetValue is silent, so the signal is emitted separately; a cancelled dialog gets this far
    // with neither.
    SetValue(*chosen);
    Q_EMIT ColorChosen(m_value);
}
