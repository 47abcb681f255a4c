#pragma once
// Choosing a colour (TColor, $00BBGGRR) from a tool button: a popup below
// the button with a swatch for each of the twenty standard colours and a
// button for any other colour through the colour dialog.  The inspector's
// colour editor shows the same swatches and opens the same dialog.

#include "host/base/Color.h"
#include "host/ui/PopupPanel.h"
#include <QIcon>
#include <optional>

class QAbstractButton;
class QWidget;

// The swatch of a colour, clNone crossed out.
QIcon ColorSwatch(TColor color);
// "clRed", or "$00BBGGRR" for a colour without a name.
QString ColorText(TColor color);
// The colour dialog opened on Initial (white for clNone); nullopt when
// cancelled.
std::optional<TColor> PickColorInDialog(QWidget* parent, TColor initial);

class TColorSelector : public TPopupPanel {
    Q_OBJECT
public:
    // A popup owned by (and shown below) Owner; it frees itself when closed.
    explicit TColorSelector(QWidget* owner);

    TColor Color() const { return m_color; }
    // Marks Value's swatch; no ColorChanged.
    void SetColor(TColor value);
    // The swatch button of a standard colour (nullptr for another colour).
    QAbstractButton* SwatchButton(TColor color) const;

Q_SIGNALS:
    // The user chose a colour; the popup closes.
    void ColorChanged(TColor color);

private:
    void Choose(TColor color);
    void ChooseOther();

    TColor m_color = clWhite;
};
