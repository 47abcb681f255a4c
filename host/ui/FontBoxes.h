#pragma once
// Combo boxes for a font's name and size on a toolbar.  Both take typed
// text as well as a choice from the list; ValueEdited is raised when the
// user chooses an entry or confirms typed text (Enter, or leaving the box
// after typing), not while typing, and never when the text is set by code.

#include <QComboBox>

// What the two boxes share: typed text taken, ValueEdited raised as above.
class TEditedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TEditedComboBox(QWidget* parent = nullptr);

Q_SIGNALS:
    void ValueEdited();

protected:
    // Shows Text (also one not in the list) without ValueEdited.
    void ShowText(const QString& text);
};

class TFontNameComboBox : public TEditedComboBox {
    Q_OBJECT
public:
    // The font families of the system, twelve shown when dropped down.
    explicit TFontNameComboBox(QWidget* parent = nullptr);
    // Shows Name (also one the system does not have) without ValueEdited.
    void SetFontName(const QString& name) { ShowText(name); }
};

class TFontSizeComboBox : public TEditedComboBox {
    Q_OBJECT
public:
    // The usual sizes in points, 5 to 72.
    explicit TFontSizeComboBox(QWidget* parent = nullptr);
    // Shows Text without ValueEdited.
    void SetSizeText(const QString& text) { ShowText(text); }
};
