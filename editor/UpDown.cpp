/*
 * Steps the whole number held in a line edit. The edit's text is the only store of the number, so
 * each click parses it afresh, moves it within the range and writes it back.
 */
#include "editor/UpDown.h"
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TUpDown::TUpDown(QLineEdit* associate, int min, int max, QWidget* parent)
    : QWidget(parent), m_associate(associate), m_up(new QToolButton(this)), m_down(new QToolButton(this)),
      m_min(min), m_max(max)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(14, 10);
        button->setAutoRepeat(true);
        // Clicking must not take the focus from the edit.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

int TUpDown::Position() const
{
    bool ok = false;
    const int value = m_associate->text().trimmed().toInt(&ok);
    return ok ? std::clamp(value, m_min, m_max) : m_min;
}

void TUpDown::SetPosition(int value)
{
    m_associate->setText(QString::number(std::clamp(value, m_min, m_max)));
}

void TUpDown::Step(int delta)
{
    const int next = std::clamp(Position() + delta, m_min, m_max);
    // Compares text, not numbers: with a maximum of 10, stepping up from "10" stays silent, but
    // "15" is rewritten as "10" and signalled.
    if (QString::number(next) == m_associate->text())
        return;
    SetPosition(next);
    Q_EMIT Clicked();
}
