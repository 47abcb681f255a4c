/*
 * Opens a popup frame at its owner's lower left corner, sized to its content before it is placed.
 */
#include "host/ui/PopupPanel.h"

TPopupPanel::TPopupPanel(QWidget* owner) : QFrame(owner, Qt::Popup), m_owner(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void TPopupPanel::Popup()
{
    adjustSize();
    if (m_owner)
        move(m_owner->mapToGlobal(QPoint(0, m_owner->height())));
    show();
}
