/*
 * Fills a popup with one tool button per line style and reports the one clicked by its index. That
 * index ties everything together: it selects the pen, the name in the tool tip and the object name
 * by which Entry finds the button again.
 */
#include "host/ui/LineStyleSelector.h"
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The position is the style's number, so the order here must match the names in EntryName.
constexpr Qt::PenStyle kPenStyles[TLineStyleSelector::kStyleCount] = {
    Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};

QString EntryName(int index)
{
    static const char* const names[TLineStyleSelector::kStyleCount] = {
        "Сплошная", "Штриховая", "Пунктирная", "Штрихпунктирная", "Штрих-пунктир-пунктир", "Нет линии"};
    return QString::fromUtf8(names[index]);
}

} // namespace

QIcon TLineStyleSelector::StyleIcon(int index, QSize size)
{
    // Index must be 0 to 5, as it is not checked.
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const int y = size.height() / 2;
    if (kPenStyles[index] == Qt::NoPen) {
        // No line: a faint frame where the line would be.
        p.setPen(QPen(QColor(160, 160, 160), 1, Qt::SolidLine));
        p.drawRect(1, y - 2, size.width() - 3, 4);
    } else {
        // Dash lengths are multiples of the pen width, so two one-pixel lines side by side give a
        // thicker line with short dashes. At 80 x 12 they run from x 1 to 78 in rows 6 and 7.
        p.setPen(QPen(Qt::black, 1, kPenStyles[index], Qt::FlatCap));
        p.drawLine(1, y, size.width() - 2, y);
        p.drawLine(1, y + 1, size.width() - 2, y + 1);
    }
    return QIcon(pixmap);
}

TLineStyleSelector::TLineStyleSelector(QWidget* owner) : TPopupPanel(owner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    for (int i = 0; i < kStyleCount; ++i) {
        auto* entry = new QToolButton(this);
        entry->setIcon(StyleIcon(i, QSize(80, 12)));
        entry->setIconSize(QSize(80, 12));
        entry->setAutoRaise(true);
        entry->setToolTip(EntryName(i));
        entry->setObjectName(QStringLiteral("LineStyle%1").arg(i));
        connect(entry, &QToolButton::clicked, this, [this, i] {
            // Stored before the signal, so a receiver that asks Style gets the new value; closing
            // comes last because the popup frees itself then.
            m_style = i;
            Q_EMIT StyleChanged(i);
            close();
        });
        layout->addWidget(entry);
    }
}

QAbstractButton* TLineStyleSelector::Entry(int index) const
{
    return findChild<QToolButton*>(QStringLiteral("LineStyle%1").arg(index));
}
