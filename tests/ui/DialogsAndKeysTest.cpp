// What Escape does in the designer (it cancels the edit in hand and never
// closes the window), that the designer's dialogs belong to its window, and
// that the font dialog opens on the object's own font.

#include "UiTestSupport.h"
#include "host/canvas/Font.h"
#include "host/ui/FontChoice.h"
#include "host/ui/QtTranslations.h"
#include "host/ui/ScriptEditor.h"
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <functional>

namespace {

// Runs Answer on the first modal dialog that opens after Start.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_ignore)
                return;
            m_timer.stop();
            shown = true;
            m_answer(modal);
        });
    }
    void Start(QWidget* ignore)
    {
        m_ignore = ignore;
        m_timer.start(10);
    }
    bool shown = false;

private:
    std::function<void(QWidget*)> m_answer;
    QWidget* m_ignore = nullptr;
    QTimer m_timer;
};

// The designer as it ships: its own question box, not the tests' answers.
class TPlainDesigner : public TReportDesigner {
public:
    using TReportDesigner::TReportDesigner;
};

} // namespace

TEST_F(DesignerFixture, EscapeCancelsTheEditInHandAndNeverClosesTheDesigner)
{
    // In an inspector editor: the typed value is dropped, the stored one shown.
    ws->SetSelection({plain});
    auto* left = designer->Inspector()->EditorFor(QStringLiteral("Left"))->findChild<QLineEdit*>();
    if (!left)
        left = qobject_cast<QLineEdit*>(designer->Inspector()->EditorFor(QStringLiteral("Left")));
    ASSERT_NE(left, nullptr);
    const QString shown = left->text();
    left->setFocus();
    QTest::keyClicks(left, QStringLiteral("999"));
    QTest::keyClick(left, Qt::Key_Escape);
    EXPECT_EQ(left->text(), shown);
    ws->setFocus();  // leaving the editor writes nothing now
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(plain->Left(), 20);
    EXPECT_TRUE(designer->isVisible());
    EXPECT_FALSE(designer->Modified());

    // On the script page, on the workspace and on the window itself, with
    // the report unmodified: nothing closes.
    designer->ShowScript();
    QTest::keyClick(designer->ScriptPage()->Editor(), Qt::Key_Escape);
    EXPECT_TRUE(designer->isVisible());
    designer->ShowPage(0);
    QTest::keyClick(ws, Qt::Key_Escape);
    QTest::keyClick(designer.get(), Qt::Key_Escape);
    EXPECT_TRUE(designer->isVisible());
    EXPECT_EQ(designer->questions, 0);
    EXPECT_EQ(designer->result(), 0);

    // Closing is the window's own close, which asks about changes.
    plain->SetLeft(30);
    designer->RecordEdit();
    designer->answer = QMessageBox::Cancel;
    designer->close();
    EXPECT_EQ(designer->questions, 1);
    EXPECT_TRUE(designer->isVisible());
}

TEST_F(DesignerFixture, TheDesignersDialogsBelongToItsWindow)
{
    TPlainDesigner shipped(*report);
    shipped.show();
    plain->SetLeft(30);
    shipped.RecordEdit();
    // The box is gone once answered: what it was is noted while it shows.
    bool modal = false;
    QWidget* owner = nullptr;
    QWindow* transientParent = nullptr;
    ModalAnswer cancel([&](QWidget* box) {
        modal = box->isModal();
        owner = box->parentWidget();
        transientParent = box->windowHandle()->transientParent();
        if (auto* question = qobject_cast<QMessageBox*>(box))
            question->button(QMessageBox::Cancel)->click();
        else
            box->close();
    });
    cancel.Start(&shipped);
    shipped.close();
    ASSERT_TRUE(cancel.shown);
    EXPECT_TRUE(modal);
    EXPECT_EQ(owner, &shipped);
    EXPECT_EQ(transientParent, shipped.windowHandle());
    EXPECT_TRUE(shipped.isVisible()) << "Cancel keeps the designer open";

    // An error box asked for by a widget inside the designer, or by nobody
    // while the designer is the window in use, is the designer's too.
    EXPECT_EQ(DialogOwner(shipped.Workspace()), &shipped);
    shipped.activateWindow();
    QApplication::setActiveWindow(&shipped);
    EXPECT_EQ(DialogOwner(nullptr), &shipped);
    shipped.SetModified(false);
}

TEST_F(DesignerFixture, TheFontDialogOpensOnTheObjectsFontAndOkWithoutChangesKeepsIt)
{
    plain->Font()->SetName(QStringLiteral("Arial"));
    plain->Font()->SetSize(14);
    plain->Font()->SetStyle(fsBold | fsItalic);
    ws->SetSelection({plain});
    QToolButton* more = designer->Inspector()->EditorFor(QStringLiteral("Font"))->findChild<QToolButton*>();
    ASSERT_NE(more, nullptr);
    QFont opened;
    ModalAnswer accept([&](QWidget* dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(dialog);
        ASSERT_NE(fonts, nullptr);
        opened = fonts->currentFont();
        fonts->accept();
    });
    accept.Start(designer.get());
    more->click();
    ASSERT_TRUE(accept.shown);
    EXPECT_EQ(opened.family(), QFontInfo(QFont(QStringLiteral("Arial"))).family());
    EXPECT_EQ(opened.pointSize(), 14);
    EXPECT_TRUE(opened.bold());
    EXPECT_TRUE(opened.italic());
    EXPECT_EQ(plain->Font()->Name(), QStringLiteral("Arial")) << "the stored name, not the family drawn";
    EXPECT_EQ(plain->Font()->Size(), 14);
    EXPECT_EQ(plain->Font()->Style(), TFontStyles(fsBold | fsItalic));
    EXPECT_FALSE(designer->Modified());
}

// What the author changes in the dialog is what changes in the font.
TEST(FontChoice, OnlyWhatTheDialogChangedIsWritten)
{
    TFont font;
    font.SetName(QStringLiteral("Times New Roman"));
    font.SetHeight(17);  // a cell height, which a size in points would replace
    const QFont offered = DialogFontOf(font);
    struct Case {
        const char* what;
        std::function<void(QFont&)> change;
        std::function<bool(const TFont&)> expected;
    };
    const std::vector<Case> cases{
        {"nothing", [](QFont&) {},
         [](const TFont& f) { return f.Name() == QStringLiteral("Times New Roman") && f.Height() == 17; }},
        {"bold", [](QFont& q) { q.setBold(true); },
         [](const TFont& f) { return f.Style() == TFontStyles(fsBold) && f.Height() == 17; }},
        {"size", [](QFont& q) { q.setPointSize(20); },
         [](const TFont& f) { return f.Size() == 20 && f.Name() == QStringLiteral("Times New Roman"); }},
        {"family", [](QFont& q) { q.setFamily(QStringLiteral("DejaVu Sans")); },
         [](const TFont& f) { return f.Name() == QStringLiteral("DejaVu Sans") && f.Height() == 17; }},
    };
    for (const Case& c : cases) {
        TFont copy;
        copy.Assign(&font);
        QFont chosen = offered;
        c.change(chosen);
        EXPECT_EQ(ApplyChosenFont(copy, offered, chosen), std::string(c.what) != "nothing") << c.what;
        EXPECT_TRUE(c.expected(copy)) << c.what;
    }
}

// Qt's own buttons and dialogs speak Russian like the rest of the windows.
TEST(QtTranslations, QtsOwnDialogTextsAreRussian)
{
    ASSERT_TRUE(LoadQtTranslations()) << "qt6-translations-l10n is installed by scripts/setup";
    EXPECT_TRUE(LoadQtTranslations()) << "a second call changes nothing";
    QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Нет"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Отмена"));
}
