#pragma once
// The inspector's editor of colour properties (TColor, $00BBGGRR): a list of
// the named colours with swatches and a button that opens a colour picker.

#include "host/base/Color.h"
#include <QWidget>

class QComboBox;
class QToolButton;

class TColorEditor : public QWidget {
    Q_OBJECT
public:
    explicit TColorEditor(QWidget* parent = nullptr);

    TColor Value() const { return m_value; }
    // Shows Value without emitting ColorChosen.
    void SetValue(TColor value);
    QComboBox* Combo() const { return m_combo; }

Q_SIGNALS:
    void ColorChosen(TColor color);

private:
    void PickColor();

    QComboBox* m_combo;
    QToolButton* m_button;
    TColor m_value = clNone;
};
