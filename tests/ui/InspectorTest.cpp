// The object inspector: editors per property kind change the object and mark
// the design modified; the hint line; references; name checks; several
// objects edited at once.

#include "UiTestSupport.h"
#include "host/core/Memo.h"
#include "host/core/Registry.h"
#include "host/ui/ColorEditor.h"
#include "host/ui/ObjectInspector.h"
#include "host/ui/PropertyHints.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Finds the widget of type T that edits the property at a dotted path such as "Font.Style.fsBold".
// Null means that the path has no editor or that the editor neither is nor contains a T, so a
// caller that uses the result at once relies on the row being there.
template <class T> T* EditorOf(TObjectInspector* inspector, const char* path)
{
    QWidget* editor = inspector->EditorFor(QLatin1String(path));
    if (!editor)
        return nullptr;
    // The editor itself is tried first, because findChild looks at descendants only and would miss
    // a plain line edit or check box.
    if (auto* direct = qobject_cast<T*>(editor))
        return direct;
    // The search goes through all levels, so asking for a QLineEdit on a spin box row gives the
    // line edit inside the spin box. Shown below relies on that.
    return editor->findChild<T*>();
}

} // namespace

// Starts each test with the plain view selected and lengths in pixels, so that typed and stored
// numbers are the same.
class InspectorFixture : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        ws->SetSelection({plain});
        // The inspector belongs to the designer, so this pointer has to be fetched again whenever
        // the designer is replaced.
        inspector = designer->Inspector();
        // These tests type report units; LengthUnitTest.cpp converts.
        inspector->SetLengthUnit(TLengthUnit::Pixels);
    }
    TObjectInspector* inspector = nullptr;
};

TEST_F(InspectorFixture, ShowsPublishedPropertiesWithNestedOnesExpandableAndEventsApart)
{
    ASSERT_EQ(inspector->Object(), plain);
    // Nested objects and sets are both reached through dots: Font.Style is a set inside an object,
    // and Font.Style.fsBold one element of that set with a row of its own.
    for (const char* path : {"Name", "Left", "Font", "Font.Name", "Font.Style", "Font.Style.fsBold",
                             "Frame.Typ.ftLeft", "Frame.Color", "Counter", "DataSet"})
        EXPECT_NE(inspector->FindItem(QLatin1String(path)), nullptr) << path;
    EXPECT_EQ(inspector->FindItem(QStringLiteral("Font"))->childCount(), 6);

    ws->SetSelection({container});
    QTreeWidgetItem* event = inspector->FindItem(QStringLiteral("OnTest"));
    ASSERT_NE(event, nullptr);
    // FindItem searches both trees, so the tree that holds the item is what proves that events are
    // kept apart from properties.
    EXPECT_EQ(event->treeWidget(), inspector->EventTree());
    EXPECT_EQ(inspector->FindItem(QStringLiteral("Left"))->treeWidget(), inspector->PropertyTree());
}

// The cases run one after another on the same object without being undone, so later ones see the
// values set by earlier ones.
TEST_F(InspectorFixture, EditorsOfEveryKindChangeTheObjectAndMarkTheDesign)
{
    struct Case {
        const char* path;
        std::function<void(TObjectInspector*)> edit;
        std::function<bool()> changed;
    };
    const std::vector<Case> cases{
        {"Left (number)",
         [](TObjectInspector* i) {
             auto* e = EditorOf<QLineEdit>(i, "Left");
             // The comma is taken as the decimal separator, so this text is stored as 42.5.
             e->setText(QStringLiteral("42,5"));
             // Setting the text from code does not emit editingFinished, the signal sent when the
             // user leaves the field or presses Enter, so it is emitted by hand. Spin boxes need
             // the same.
             Q_EMIT e->editingFinished();
         },
         [this] { return plain->Left() == 42.5; }},
        {"Counter (integer)",
         [](TObjectInspector* i) {
             auto* e = EditorOf<QSpinBox>(i, "Counter");
             e->setValue(12);
             Q_EMIT e->editingFinished();
         },
         [this] { return plain->Counter() == 12; }},
        {"DataField (text)",
         [](TObjectInspector* i) {
             auto* e = EditorOf<QLineEdit>(i, "DataField");
             e->setText(QStringLiteral("Поле"));
             Q_EMIT e->editingFinished();
         },
         [this] { return plain->DataField() == QStringLiteral("Поле"); }},
        {"Visible (boolean)", [](TObjectInspector* i) { EditorOf<QCheckBox>(i, "Visible")->click(); },
         [this] { return !plain->Visible(); }},
        {"BrushStyle (enumeration)",
         [](TObjectInspector* i) {
             auto* e = EditorOf<QComboBox>(i, "BrushStyle");
             const int index = e->findText(QStringLiteral("bsCross"));
             e->setCurrentIndex(index);
             // A combo box emits activated only for a choice made by the user; setCurrentIndex
             // alone would not reach the inspector.
             Q_EMIT e->activated(index);
         },
         [this] { return plain->BrushStyle() == bsCross; }},
        {"Frame.Typ.ftTop (set element)", [](TObjectInspector* i) { EditorOf<QCheckBox>(i, "Frame.Typ.ftTop")->click(); },
         [this] { return plain->Frame()->Typ() == TfrxFrameTypes(ftTop); }},
        {"Font.Style.fsBold (nested set)",
         [](TObjectInspector* i) { EditorOf<QCheckBox>(i, "Font.Style.fsBold")->click(); },
         [this] { return plain->Font()->Style().testFlag(fsBold); }},
        {"Color (colour list)",
         [](TObjectInspector* i) {
             auto* e = EditorOf<TColorEditor>(i, "Color");
             const int index = e->Combo()->findText(QStringLiteral("clRed"));
             e->Combo()->setCurrentIndex(index);
             Q_EMIT e->Combo()->activated(index);
         },
         [this] { return plain->Color() == clRed; }},
        {"Font.Name (nested text)",
         [](TObjectInspector* i) {
             auto* e = EditorOf<QLineEdit>(i, "Font.Name");
             e->setText(QStringLiteral("Times New Roman"));
             Q_EMIT e->editingFinished();
         },
         [this] { return plain->Font()->Name() == QStringLiteral("Times New Roman"); }},
    };
    for (const Case& c : cases) {
        // The count is taken anew for every case, so an edit that records two steps, or none,
        // fails under its own name.
        const int undoSteps = UndoSteps(designer->History());
        c.edit(inspector);
        EXPECT_TRUE(c.changed()) << c.path;
        EXPECT_TRUE(designer->Modified()) << c.path;
        EXPECT_EQ(UndoSteps(designer->History()), undoSteps + 1) << c.path;
    }
    // The set row shows the whole value.
    EXPECT_EQ(inspector->FindItem(QStringLiteral("Frame.Typ"))->text(1), QStringLiteral("[ftTop]"));
    // An unchanged value records nothing.
    const QByteArray state = designer->History().Current();
    // Left still holds 42.5 from the first case. Finishing the edit without a change must leave
    // the history's current state as it was, byte for byte.
    Q_EMIT EditorOf<QLineEdit>(inspector, "Left")->editingFinished();
    EXPECT_EQ(designer->History().Current(), state);
}

TEST_F(InspectorFixture, ReferencesOfferTheReportsObjectsOfTheRightClass)
{
    ws->SetSelection({container});
    auto* combo = EditorOf<QComboBox>(inspector, "Buddy");
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(QStringLiteral("Plain1"));
    ASSERT_GE(index, 0);
    // findText returns -1 for a missing entry, so a negative result means that the container is
    // not offered as its own buddy.
    EXPECT_LT(combo->findText(QStringLiteral("Container1")), 0);  // not itself
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
    EXPECT_EQ(container->Buddy(), plain);
    // The first entry stands for no object. Only the signal is sent and the combo's current index
    // stays on Plain1, so the null below shows that the index passed with the signal decides.
    Q_EMIT combo->activated(0);
    EXPECT_EQ(container->Buddy(), nullptr);
}

TEST_F(InspectorFixture, BadNamesAndNumbersAreRefusedWithAMessage)
{
    // The three refusals differ: Container1 is already the name of another object, 2bad starts
    // with a digit, and abc is not a number.
    const struct {
        const char* path;
        const char* text;
    } cases[] = {{"Name", "Container1"}, {"Name", "2bad"}, {"Left", "abc"}};
    for (const auto& c : cases) {
        // Cleared in each round, so that the count of 1 below means one message per refusal and
        // not a running total.
        recorder.messages.clear();
        auto* e = EditorOf<QLineEdit>(inspector, c.path);
        e->setText(QLatin1String(c.text));
        Q_EMIT e->editingFinished();
        EXPECT_EQ(recorder.messages.size(), 1) << c.text;
        EXPECT_EQ(plain->Name(), QStringLiteral("Plain1"));
        EXPECT_DOUBLE_EQ(plain->Left(), 20);
        // After a refusal the editor goes back to the stored value, so the rejected text does not
        // stay on display as if it had been accepted.
        EXPECT_EQ(e->text(), QLatin1String(c.path) == QLatin1String("Name") ? QStringLiteral("Plain1")
                                                                             : QStringLiteral("20"));
    }
    // A refused value must not count as an edit, or closing the designer would ask about changes
    // that were never made.
    EXPECT_FALSE(designer->Modified());
}

// The key is "prop" and the property's name, followed by a dot and a class for a hint that holds
// for that class. The class key wins over the plain one, and for a nested property the class is
// that of the nested object.
TEST_F(InspectorFixture, HintLineLooksUpTheOwningClassFirstThenThePlainName)
{
    TfrxResources::Add(QStringLiteral("propCounter.TUiPlainView"), QStringLiteral("Счётчик объекта"));
    TfrxResources::Add(QStringLiteral("propCounter"), QStringLiteral("Общий счётчик"));
    TfrxResources::Add(QStringLiteral("propColor.TfrxFrame"), QStringLiteral("Цвет рамки"));
    TfrxResources::Add(QStringLiteral("propColor"), QStringLiteral("Цвет фона"));
    // This is the only entry for Style and it belongs to an unrelated class. With no plain
    // propStyle to fall back on, the hint of Frame.Style must stay empty.
    TfrxResources::Add(QStringLiteral("propStyle.TUiNoSuchClass"), QStringLiteral("чужая"));
    const struct {
        const char* path;
        const char* hint;
    } cases[] = {
        {"Counter", "Счётчик объекта"},
        {"Color", "Цвет фона"},
        {"Frame.Color", "Цвет рамки"},  // the frame owns it
        {"Font.Color", "Цвет фона"},    // no hint for fonts: the plain name
        {"Frame.Style", ""},
    };
    for (const auto& c : cases) {
        inspector->SelectProperty(QLatin1String(c.path));
        EXPECT_EQ(inspector->HintText(), QString::fromUtf8(c.hint)) << c.path;
    }
    // Focusing an editor makes its row current and shows its hint.
    inspector->SelectProperty(QStringLiteral("Name"));
    QWidget* counter = inspector->EditorFor(QStringLiteral("Counter"));
    counter->setFocus();
    QCoreApplication::processEvents();
    // Whether the editor really receives the focus depends on the window being active, which the
    // platform may not grant in a test run, so the hint is compared only when it did.
    if (counter->hasFocus()) {
        EXPECT_EQ(inspector->HintText(), QStringLiteral("Счётчик объекта"));
    }

    // An ancestor's class-specific hint applies to subclasses.
    TfrxResources::Add(QStringLiteral("propVisible.TfrxView"), QStringLiteral("Видимость"));
    // The plain view has no Visible hint under its own class name, so the lookup has to climb to
    // TfrxView to find this one.
    EXPECT_EQ(PropertyHint(plain, QStringLiteral("Visible")), QStringLiteral("Видимость"));
}

TEST_F(InspectorFixture, UndoShowsTheRestoredValues)
{
    auto* e = EditorOf<QLineEdit>(inspector, "Left");
    e->setText(QStringLiteral("70"));
    Q_EMIT e->editingFinished();
    designer->Undo();
    // Undo replaces the report's objects, so the inspector has to move to the new one. The test
    // compares its name, not the old pointer, and fetches the editor again.
    ASSERT_NE(inspector->Object(), nullptr);
    EXPECT_EQ(inspector->Object()->property("Name").toString(), QStringLiteral("Plain1"));
    EXPECT_EQ(EditorOf<QLineEdit>(inspector, "Left")->text(), QStringLiteral("20"));
}

TEST_F(InspectorFixture, WithNothingSelectedThePageIsEditedAndTheWorkspaceFollowsItsPaper)
{
    ws->ClearSelection();
    ASSERT_EQ(inspector->Object(), page);
    // The width is noted before the change, since the check below needs only the comparison:
    // turning the paper to landscape must make the workspace wider.
    const int portraitWidth = ws->width();
    auto* orientation = EditorOf<QComboBox>(inspector, "Orientation");
    ASSERT_NE(orientation, nullptr);
    const int index = orientation->findText(QStringLiteral("poLandscape"));
    orientation->setCurrentIndex(index);
    Q_EMIT orientation->activated(index);
    EXPECT_EQ(page->Orientation(), poLandscape);
    EXPECT_GT(ws->width(), portraitWidth);
}

// Two memos with different texts and positions and the same font, in a
// designer opened on them (so the design starts unmodified).
class MultipleSelectionFixture : public InspectorFixture {
protected:
    // The first designer goes before the memos are added, and a new one is opened on the finished
    // report, so the memos belong to its starting state and not to an edit. Between the two, ws
    // and inspector point into the destroyed designer and must not be used until they are set
    // again.
    void SetUp() override
    {
        InspectorFixture::SetUp();
        designer.reset();
        const struct {
            const char* name;
            const char* text;
            double left;
            // The styles differ on purpose: bold is set in Memo1 only, italic in Memo2 only and
            // underline in neither, which gives the check boxes both mixed and plain states to
            // show.
            TFontStyles style;
        } memos[] = {{"Memo1", "Первый", 20, fsBold}, {"Memo2", "Второй", 300, TFontStyles(fsItalic)}};
        for (const auto& m : memos) {
            auto* memo = new TfrxMemoView(band);
            memo->SetName(QLatin1String(m.name));
            memo->SetBounds(m.left, 150, 100, 20);
            memo->SetText(QString::fromUtf8(m.text));
            memo->SetParentFont(false);
            memo->Font()->SetName(QStringLiteral("Arial"));
            memo->Font()->SetSize(12);
            memo->Font()->SetStyle(m.style);
        }
        // The plain view differs in its font's name only.
        plain->Font()->SetName(QStringLiteral("Courier New"));
        plain->Font()->SetSize(12);
        designer = std::make_unique<TTestDesigner>(*report);
        designer->show();
        ws = designer->Workspace();
        inspector = designer->Inspector();
        SelectMemos();
    }
    // The memos as the report holds them now (undo makes new objects).
    TfrxMemoView* Memo(int number) const
    {
        // Looking the memo up by name on each call keeps the tests valid across undo, where a
        // stored pointer would be left behind.
        return qobject_cast<TfrxMemoView*>(report->FindObject(QStringLiteral("Memo%1").arg(number)));
    }
    void SelectMemos() { ws->SetSelection({Memo(1), Memo(2)}); }
    // Returns what a row displays, whichever kind of editor it has: the text of a line edit, then
    // of a label, and last the value column of the tree. A missing row gives "<no row>", so it
    // cannot be mistaken for the empty text that stands for differing values.
    QString Shown(const char* path) const
    {
        if (auto* line = EditorOf<QLineEdit>(inspector, path))
            return line->text();
        if (auto* label = EditorOf<QLabel>(inspector, path))
            return label->text();
        QTreeWidgetItem* item = inspector->FindItem(QLatin1String(path));
        return item ? item->text(1) : QStringLiteral("<no row>");
    }
};

TEST_F(MultipleSelectionFixture, ShowsTheCommonPropertiesWithTheValuesTheObjectsAgreeOn)
{
    ASSERT_EQ(inspector->Objects(), (QList<QObject*>{Memo(1), Memo(2)}));
    // Names are unique within a report, so one name cannot be given to several objects and the row
    // is left out.
    EXPECT_EQ(inspector->FindItem(QStringLiteral("Name")), nullptr);
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"Text", ""},           {"Left", ""},          {"Top", "150"},   {"Font", "Arial, 12"},
        {"Font.Name", "Arial"}, {"Font.Size", "12"},  {"Font.Style", ""}, {"Frame.Typ", "[]"},
    };
    // An empty text means that the memos disagree, while "[]" for Frame.Typ is a value they share,
    // the empty set. Font shows "Arial, 12" although the styles differ, because its summary has
    // only the name and the size.
    for (const auto& c : cases)
        EXPECT_EQ(Shown(c.path), QString::fromUtf8(c.shown)) << c.path;
    EXPECT_EQ(EditorOf<QCheckBox>(inspector, "WordWrap")->checkState(), Qt::Checked);
    // A partly checked box stands for an element that some of the objects have and others lack,
    // here bold.
    EXPECT_EQ(EditorOf<QCheckBox>(inspector, "Font.Style.fsBold")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(EditorOf<QCheckBox>(inspector, "Font.Style.fsUnderline")->checkState(), Qt::Unchecked);

    // A memo and a plain view share the view's properties only.
    ws->SetSelection({Memo(1), plain});
    // Text and WordWrap exist only in the memo and Counter only in the plain view, so none of them
    // is common; Name is left out for any multiple selection.
    for (const char* path : {"Text", "WordWrap", "Counter", "Name"})
        EXPECT_EQ(inspector->FindItem(QLatin1String(path)), nullptr) << path;
    EXPECT_EQ(Shown("Font.Size"), QStringLiteral("12"));
    EXPECT_EQ(Shown("Font.Name"), QString());
    EXPECT_NE(inspector->FindItem(QStringLiteral("Frame.Typ.ftTop")), nullptr);
    // A differing number: an empty box that writes only what is typed.
    plain->Font()->SetSize(8);
    // The font was changed directly, behind the inspector's back, so selecting again makes it read
    // the values, now 12 and 8.
    ws->SetSelection({Memo(2), plain});
    auto* size = EditorOf<QSpinBox>(inspector, "Font.Size");
    EXPECT_EQ(Shown("Font.Size"), QString());
    // A spin box has a number inside even while it looks empty. Leaving it untouched must not
    // write that number over the two different sizes.
    Q_EMIT size->editingFinished();
    EXPECT_EQ(plain->Font()->Size(), 8);
    EXPECT_FALSE(designer->Modified());
    size->setValue(9);
    Q_EMIT size->editingFinished();
    EXPECT_EQ(plain->Font()->Size(), 9);
    EXPECT_EQ(Memo(2)->Font()->Size(), 9);
    // One object again: everything, Name included.
    ws->SetSelection({Memo(2)});
    EXPECT_EQ(Shown("Name"), QStringLiteral("Memo2"));
    EXPECT_EQ(Shown("Text"), QStringLiteral("Второй"));
}

TEST_F(MultipleSelectionFixture, AnEditGoesToEveryObjectAsOneUndoableStep)
{
    const struct {
        const char* path;
        std::function<void(TObjectInspector*)> edit;
        std::function<bool(const TfrxMemoView*)> changed;
    } cases[] = {
        {"Font.Size",
         [](TObjectInspector* i) {
             auto* e = EditorOf<QSpinBox>(i, "Font.Size");
             e->setValue(16);
             Q_EMIT e->editingFinished();
         },
         [](const TfrxMemoView* m) { return m->Font()->Size() == 16; }},
        {"Font.Style.fsBold (each keeps its other styles)",
         [](TObjectInspector* i) { EditorOf<QCheckBox>(i, "Font.Style.fsBold")->click(); },
         [](const TfrxMemoView* m) {
             // Clicking bold must add one element and not copy a whole set: Memo2 keeps its italic
             // and Memo1 does not gain it.
             return m->Font()->Style().testFlag(fsBold)
                    && m->Font()->Style().testFlag(fsItalic) == (m->Name() == QStringLiteral("Memo2"));
         }},
        {"Text",
         [](TObjectInspector* i) {
             auto* e = EditorOf<QLineEdit>(i, "Text");
             e->setText(QStringLiteral("Общий"));
             Q_EMIT e->editingFinished();
         },
         [](const TfrxMemoView* m) { return m->Text() == QStringLiteral("Общий"); }},
    };
    // Leaving a differing value untouched writes nothing.
    Q_EMIT EditorOf<QLineEdit>(inspector, "Text")->editingFinished();
    // Text and Left differ between the memos and show as empty. Taking that emptiness for input
    // would wipe both texts, so finishing an untouched editor has to be ignored.
    Q_EMIT EditorOf<QLineEdit>(inspector, "Left")->editingFinished();
    EXPECT_FALSE(designer->Modified());
    EXPECT_EQ(Memo(1)->Text(), QStringLiteral("Первый"));

    for (const auto& c : cases) {
        const int undoSteps = UndoSteps(designer->History());
        c.edit(inspector);
        EXPECT_TRUE(c.changed(Memo(1)) && c.changed(Memo(2))) << c.path;
        EXPECT_TRUE(designer->Modified()) << c.path;
        // Two objects change but only one step may be added, or a single undo would leave the
        // memos half restored.
        EXPECT_EQ(UndoSteps(designer->History()), undoSteps + 1) << c.path;
    }
    EXPECT_EQ(Shown("Text"), QStringLiteral("Общий"));

    // Each undo restores one edit on both memos, still both selected.
    designer->Undo();
    // The edits were made in the order size, bold, text and are undone from the last. The first
    // undo brings back the texts only, so the size is still 16.
    EXPECT_EQ(Memo(1)->Text(), QStringLiteral("Первый"));
    EXPECT_EQ(Memo(2)->Text(), QStringLiteral("Второй"));
    EXPECT_EQ(Memo(2)->Font()->Size(), 16);
    // The selection has to be carried over to the new objects that undo made, in the same order.
    EXPECT_EQ(inspector->Objects(), (QList<QObject*>{Memo(1), Memo(2)}));
    EXPECT_EQ(Shown("Text"), QString());
    designer->Undo();
    // These two undo bold and then size, which returns the report to the state the designer was
    // opened on; that is why it counts as unmodified at the end.
    designer->Undo();
    for (int n : {1, 2}) {
        EXPECT_EQ(Memo(n)->Font()->Size(), 12) << n;
        EXPECT_EQ(Memo(n)->Font()->Style(), n == 1 ? TFontStyles(fsBold) : TFontStyles(fsItalic)) << n;
    }
    EXPECT_FALSE(designer->Modified());
}
