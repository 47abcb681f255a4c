/*
 * Keeps one colour in m_value and offers two ways to change it, the combo box and the colour
 * dialog. Both store the new value before they emit ColorChosen, so a listener that reads Value()
 * gets the new colour. SetValue changes the colour and the shown entry without that signal.
 */
#include "host/ui/ColorEditor.h"
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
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
    // clNone goes first, so the loop below leaves it out.
    m_combo->addItem(Swatch(clNone), Text(clNone), clNone);
    for (const NamedColor& named : NamedColors())
        if (named.value != clNone)
            m_combo->addItem(Swatch(named.value), QLatin1String(named.name), named.value);
    // activated comes only from a choice by the user, so SetValue does not end up here.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        m_value = m_combo->itemData(index).toInt();
        Q_EMIT ColorChosen(m_value);
    });
    connect(m_button, &QToolButton::clicked, this, &TColorEditor::PickColor);
}

QIcon TColorEditor::Swatch(TColor color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    if (color == clNone) {
        p.drawLine(0, 11, 15, 0);
    } else {
        p.fillRect(0, 0, 16, 12, ToQColor(color));
    }
    p.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

QString TColorEditor::Text(TColor color)
{
    const QString name = ColorName(color);
    if (!name.isEmpty())
        return name;
    // Eight hexadecimal digits, padded with zeros: 255 gives $000000FF.
    return QLatin1Char('$') + QStringLiteral("%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

void TColorEditor::SetValue(TColor value)
{
    m_value = value;
    int index = m_combo->findData(value);
    // An unlisted colour is added and stays in the list, so the next search finds it.
    if (index < 0) {
        m_combo->addItem(Swatch(value), Text(value), value);
        index = m_combo->count() - 1;
    }
    const QSignalBlocker blocker(m_combo);
    m_combo->setCurrentIndex(index);
}

void TColorEditor::PickColor()
{
    const QColor chosen = QColorDialog::getColor(m_value == clNone ? QColor(Qt::white) : ToQColor(m_value),
                                                 this, tr("Цвет"));
    // A cancelled dialog returns an invalid colour; the value then stays and no signal goes out.
    if (!chosen.isValid())
        return;
    SetValue(FromQColor(chosen));
    Q_EMIT ColorChosen(m_value);
}
