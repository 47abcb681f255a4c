// The host's selectors the editor window uses: colour and line style popups
// below a button, font name and size boxes that report only what the user
// confirms.

#include "host/ui/ColorEditor.h"
#include "host/ui/ColorSelector.h"
#include "host/ui/FontBoxes.h"
#include "host/ui/LineStyleSelector.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Drives the selectors with simulated clicks and keys and reads what they report through signal
// spies. Both popup tests take one path: build the popup on a button, open it, click an entry,
// check the single signal's argument, then let events run and expect the popup to be gone. A spy
// records only what is emitted after it is made, so it must exist before the click. The font box
// test separates changes made by code, which stay silent, from those the user confirms.
TEST(Selectors, TheColourPopupOpensBelowItsButtonMarksTheColourAndClosesOnAChoice)
{
    QWidget window;
    auto* button = new QToolButton(&window);
    button->move(40, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // QPointer turns null when its object is destroyed, which is how the test sees the popup
    // delete itself.
    QPointer<TColorSelector> selector = new TColorSelector(button);
    selector->SetColor(clTeal);
    selector->Popup();
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    EXPECT_NEAR(selector->geometry().left(), below.x(), 3);
    EXPECT_NEAR(selector->geometry().top(), below.y(), 3);
    EXPECT_TRUE(selector->SwatchButton(clTeal)->isChecked());
    EXPECT_FALSE(selector->SwatchButton(clWhite)->isChecked());
    // A colour without a swatch yields null, so callers must check the result before using it.
    EXPECT_EQ(selector->SwatchButton(0x123456), nullptr);
    QSignalSpy chosen(selector.data(), &TColorSelector::ColorChanged);
    QTest::mouseClick(selector->SwatchButton(clMoneyGreen), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), clMoneyGreen);
    QApplication::processEvents();
    EXPECT_TRUE(selector.isNull());
}

TEST(Selectors, TheInspectorsColourEditorShowsTheSameSwatchesAndNames)
{
    TColorEditor editor;
    editor.SetValue(0x00123456);
    EXPECT_EQ(editor.Combo()->currentText(), QStringLiteral("$00123456"));
    EXPECT_EQ(ColorText(clRed), QStringLiteral("clRed"));
    const QImage swatch = ColorSwatch(clRed).pixmap(16, 12).toImage();
    EXPECT_EQ(QColor(swatch.pixel(8, 6)), QColor(Qt::red));
    // The item is found by its colour value, and the two icons must match pixel for pixel.
    EXPECT_EQ(editor.Combo()->itemIcon(editor.Combo()->findData(clRed)).pixmap(16, 12).toImage(), swatch);
}

TEST(Selectors, TheLineStylePopupNumbersItsSixEntriesFromTheTop)
{
    QToolButton owner;
    owner.show();
    for (int i = 0; i < TLineStyleSelector::kStyleCount; ++i) {
        SCOPED_TRACE(i);
        // Each pass needs a new popup because choosing an entry destroys it.
        QPointer<TLineStyleSelector> selector = new TLineStyleSelector(&owner);
        selector->Popup();
        QSignalSpy chosen(selector.data(), &TLineStyleSelector::StyleChanged);
        if (i > 0) {
            EXPECT_GT(selector->Entry(i)->y(), selector->Entry(i - 1)->y());
        }
        QTest::mouseClick(selector->Entry(i), Qt::LeftButton);
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.at(0).at(0).toInt(), i);
        QApplication::processEvents();
        EXPECT_TRUE(selector.isNull());
    }
    // Valid indexes run from 0 to kStyleCount - 1; one past the end gives null.
    EXPECT_EQ(TLineStyleSelector(&owner).Entry(TLineStyleSelector::kStyleCount), nullptr);
}

TEST(Selectors, FontBoxesReportWhatTheUserConfirmsNotWhatCodeShows)
{
    TFontSizeComboBox size;
    TFontNameComboBox name;
    size.show();
    QSignalSpy sizeEdits(&size, &TFontSizeComboBox::ValueEdited);
    QSignalSpy nameEdits(&name, &TFontNameComboBox::ValueEdited);
    size.SetSizeText(QStringLiteral("9"));
    name.SetFontName(QStringLiteral("No Such Font"));
    EXPECT_EQ(name.currentText(), QStringLiteral("No Such Font"));
    EXPECT_EQ(sizeEdits.count(), 0);
    EXPECT_EQ(nameEdits.count(), 0);
    EXPECT_EQ(size.count(), 19);
    EXPECT_EQ(size.itemText(size.count() - 1), QStringLiteral("72"));
    EXPECT_EQ(name.maxVisibleItems(), 12);

    // With the old text selected, the typed 13 replaces the 9 instead of joining it.
    size.lineEdit()->selectAll();
    QTest::keyClicks(size.lineEdit(), QStringLiteral("13"));
    EXPECT_EQ(sizeEdits.count(), 0);
    QTest::keyClick(size.lineEdit(), Qt::Key_Return);
    EXPECT_GE(sizeEdits.count(), 1);
    EXPECT_EQ(size.currentText(), QStringLiteral("13"));
    // Return may report more than once, so the later checks count from here.
    const int afterTyping = int(sizeEdits.count());
    size.setCurrentIndex(2);
    EXPECT_EQ(sizeEdits.count(), afterTyping);
    // Qt emits textActivated for a user's pick but not for setCurrentIndex, so emitting it stands
    // in for choosing from the list.
    Q_EMIT size.textActivated(size.itemText(3));
    EXPECT_EQ(sizeEdits.count(), afterTyping + 1);
}
