#pragma once
// Choosing a line style from a tool button: a popup below the button with
// six entries drawn as the line they give, numbered 0 to 5 from the top:
// solid, dash, dot, dash-dot, dash-dot-dot and no line.

#include "host/ui/PopupPanel.h"

class QAbstractButton;

class TLineStyleSelector : public TPopupPanel {
    Q_OBJECT
public:
    static constexpr int kStyleCount = 6;

    // A popup owned by (and shown below) Owner; it frees itself when closed.
    explicit TLineStyleSelector(QWidget* owner);

    // The entry the user chose last, -1 before that.
    int Style() const { return m_style; }
    QAbstractButton* Entry(int index) const;
    // The picture of entry Index (also the tool button's image).
    static QIcon StyleIcon(int index, QSize size = QSize(60, 12));

Q_SIGNALS:
    // The user chose entry Index; the popup closes.
    void StyleChanged(int index);

private:
    int m_style = -1;
};
