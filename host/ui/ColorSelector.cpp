/*
 * Draws and names colours for the colour controls, and runs a popup in which one is picked from a
 * grid of swatches or through the colour dialog. Each swatch button carries its colour as a
 * dynamic property, which is how the popup later finds and marks it. Both ways of picking end in
 * Choose, which marks the colour, emits ColorChanged and closes the popup.
 */
#include "host/ui/ColorSelector.h"
#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The standard colours, in the order of their names (the four extra ones
// last), five to a row.
constexpr TColor kStandardColors[] = {
    clBlack, clMaroon, clGreen,  clOlive,   clNavy,  clPurple, clTeal,      clGray,     clSilver, clRed,
    clLime,  clYellow, clBlue,   clFuchsia, clAqua,  clWhite,  clMoneyGreen, clSkyBlue, clCream,  clMedGray,
};
constexpr int kColumns = 5;
const char* const kColorProperty = "tabellaColor";

} // namespace

QIcon ColorSwatch(TColor color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    // No colour is a diagonal over the white ground. The frame is drawn last so that the fill does
    // not cover it; its size is 15 by 11 because a one-pixel outline takes one pixel more each
    // way, filling the 16 by 12 pixmap.
    if (color == clNone)
        p.drawLine(0, 11, 15, 0);
    else
        p.fillRect(0, 0, 16, 12, ToQColor(color));
    p.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

QString ColorText(TColor color)
{
    const QString name = ColorName(color);
    if (!name.isEmpty())
        return name;
    // Padded to eight hex digits: a nameless 0x80FF gives "$000080FF". The unsigned cast makes a
    // negative value print as its bit pattern instead of with a minus sign.
    return QLatin1Char('$') + QStringLiteral("%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> PickColorInDialog(QWidget* parent, TColor initial)
{
    const QColor chosen = QColorDialog::getColor(initial == clNone ? QColor(Qt::white) : ToQColor(initial),
                                                 parent, QObject::tr("Цвет"));
    // The dialog returns an invalid colour when it is cancelled.
    if (!chosen.isValid())
        return std::nullopt;
    return FromQColor(chosen);
}

TColorSelector::TColorSelector(QWidget* owner) : TPopupPanel(owner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    int index = 0;
    for (TColor color : kStandardColors) {
        auto* swatch = new QToolButton(this);
        swatch->setIcon(ColorSwatch(color));
        swatch->setIconSize(QSize(16, 12));
        swatch->setAutoRaise(true);
        swatch->setCheckable(true);
        swatch->setToolTip(ColorText(color));
        swatch->setProperty(kColorProperty, color);
        connect(swatch, &QToolButton::clicked, this, [this, color] { Choose(color); });
        // Fills row by row: index 6 goes to row 1, column 1.
        grid->addWidget(swatch, index / kColumns, index % kColumns);
        ++index;
    }
    layout->addLayout(grid);
    auto* other = new QPushButton(tr("Другой цвет…"), this);
    other->setObjectName(QStringLiteral("OtherColor"));
    connect(other, &QPushButton::clicked, this, &TColorSelector::ChooseOther);
    layout->addWidget(other);
    // Comes after the swatches are built, since it looks for them among the children.
    SetColor(clWhite);
}

void TColorSelector::SetColor(TColor value)
{
    m_color = value;
    // Checks the matching swatch and unchecks the others, which also overrides the toggle a click
    // makes on a checkable button. A colour outside the grid leaves them all unchecked. The button
    // for other colours is a QPushButton, so this search passes it by.
    for (auto* swatch : findChildren<QToolButton*>())
        swatch->setChecked(swatch->property(kColorProperty).toInt() == value);
}

QAbstractButton* TColorSelector::SwatchButton(TColor color) const
{
    for (auto* swatch : findChildren<QToolButton*>())
        if (swatch->property(kColorProperty).toInt() == color)
            return swatch;
    return nullptr;
}

void TColorSelector::Choose(TColor color)
{
    // The colour is stored before the signal, so a receiver that reads Color() gets the new one;
    // closing waits until the signal has been emitted.
    SetColor(color);
    Q_EMIT ColorChanged(color);
    close();
}

void TColorSelector::ChooseOther()
{
    const TColor initial = m_color;
    // Hidden rather than closed, because the popup frees itself on closing and is still needed
    // after the dialog. The dialog therefore gets the owner as its parent, not the hidden popup.
    // Cancelling closes without a signal.
    hide();
    if (const auto chosen = PickColorInDialog(Owner(), initial)) {
        Choose(*chosen);
        return;
    }
    close();
}
