#pragma once
// A small popup window that opens just below the button owning it and frees
// itself when it closes (a click outside closes it too).

#include <QFrame>

class TPopupPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPopupPanel(QWidget* owner);

    QWidget* Owner() const { return m_owner; }
    // Shows the panel just below its owner.
    void Popup();

private:
    QWidget* m_owner;
};
