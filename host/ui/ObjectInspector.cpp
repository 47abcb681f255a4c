/*
 * Lists the published properties that all the shown objects have in common, and writes each edit
 * to every one of them. Build makes a row per property; its targets pair each object with that
 * object's own meta property, and its load function brings the stored value into the editor. Edits
 * go through Write, WriteSizeList or the font button, which change the objects under GuardedCall,
 * reload the rows and then emit PropertyChanged. Items and editors know their row by its index in
 * m_rows, so between two Builds rows are only appended. Objects may be destroyed meanwhile, hence
 * the many checks for a live owner.
 */
#include "host/ui/ObjectInspector.h"
#include "host/canvas/Font.h"
#include "host/core/Component.h"
#include "host/core/DataSet.h"
#include "host/core/Memo.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Report.h"
#include "host/core/SizeLists.h"
#include "host/ui/ColorEditor.h"
#include "host/ui/EventHandlers.h"
#include "host/ui/ExpressionEditor.h"
#include "host/ui/FontChoice.h"
#include "host/ui/LengthUnits.h"
#include "host/ui/SizeListDialog.h"
#include "host/ui/PropertyHints.h"
#include "host/ui/UiErrors.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <optional>

namespace {

// Where column 0 of an item keeps the index of its row in m_rows.
constexpr int kRowRole = Qt::UserRole + 1;
// Nested objects are opened from depths 0 to 2, so a property path has at most four names. The
// limit also ends the recursion when objects refer to each other in a circle.
constexpr int kMaxNesting = 3;

// A colour is stored as a plain integer, so the end of the name is the sole sign of it. The
// comparison is case sensitive, and a property called just "Color" counts too.
bool IsColorProperty(const QMetaProperty& p)
{
    return KindOf(p) == PropertyKind::Integer && QByteArray(p.name()).endsWith("Color");
}

QString FormatFloat(double value)
{
    // Ten significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
    return QString::number(value, 'g', 10);
}

QString FontSummary(const QObject* font)
{
    // The cast gives null for a null object as well as for one of another class, and both end in
    // an empty text.
    if (const auto* f = qobject_cast<const TFont*>(font))
        return QStringLiteral("%1, %2").arg(f->Name()).arg(f->Size());
    return {};
}

// An editor row: the editor stretched, optionally a "..." button after it.
QWidget* WithButton(QWidget* editor, QToolButton** button)
{
    // A tree cell holds one widget, so the editor and its button share a box, which becomes the
    // parent of both. EditorFor returns this box for such rows, not the editor inside.
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editor, 1);
    *button = new QToolButton(box);
    (*button)->setText(QStringLiteral("…"));
    layout->addWidget(*button);
    return box;
}

} // namespace

TObjectInspector::TObjectInspector(QWidget* parent)
    : QWidget(parent),
      m_unitBox(new QComboBox(this)),
      m_tabs(new QTabWidget(this)),
      m_properties(new QTreeWidget),
      m_events(new QTreeWidget),
      m_hint(new QLabel(this))
{
    for (QTreeWidget* tree : {m_properties, m_events}) {
        tree->setColumnCount(2);
        tree->setHeaderLabels({tr("Свойство"), tr("Значение")});
        tree->setRootIsDecorated(true);
        tree->setAlternatingRowColors(true);
        tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
        tree->header()->resizeSection(0, 130);
        tree->setUniformRowHeights(true);
        connect(tree, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* current) { UpdateHint(current); });
    }
    // This covers double clicks on the item itself, such as its name. Those on the editor in the
    // second column go to that widget and are handled in eventFilter.
    connect(m_events, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (const Row* row = RowOf(item))
            ActivateEventRow(*row);
    });
    m_tabs->addTab(m_properties, tr("Свойства"));
    m_tabs->addTab(m_events, tr("События"));
    m_hint->setWordWrap(true);
    m_hint->setFrameShape(QFrame::StyledPanel);
    m_hint->setMinimumHeight(48);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint->setTextFormat(Qt::PlainText);
    // The unit travels as item data, so the handler below does not depend on the order of the
    // entries.
    for (TLengthUnit unit : LengthUnits())
        m_unitBox->addItem(LengthUnitName(unit), int(unit));
    m_unitBox->setToolTip(tr("Единицы измерения размеров"));
    connect(m_unitBox, &QComboBox::activated, this,
            [this](int index) { SetLengthUnit(TLengthUnit(m_unitBox->itemData(index).toInt())); });
    auto* unitRow = new QHBoxLayout;
    unitRow->setContentsMargins(4, 2, 4, 2);
    unitRow->addWidget(new QLabel(tr("Размеры в:"), this));
    unitRow->addWidget(m_unitBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(unitRow);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_hint);
}

// Used by the unit box and by code alike, so the box is brought in line first, even when the unit
// turns out to be the current one. Only the display changes: a stored 96 reads 25.4 in millimetres
// and 1 in inches.
void TObjectInspector::SetLengthUnit(TLengthUnit unit)
{
    const int index = m_unitBox->findData(int(unit));
    if (m_unitBox->currentIndex() != index) {
        const QSignalBlocker blocker(m_unitBox);
        m_unitBox->setCurrentIndex(index);
    }
    if (unit == m_unit)
        return;
    // Set before the refresh, because the load functions format with m_unit.
    m_unit = unit;
    RefreshValues();
    Q_EMIT LengthUnitChanged(unit);
}

TObjectInspector::~TObjectInspector() = default;

namespace {

using Target = TObjectInspector::Target;
using Targets = TObjectInspector::Targets;

// The value every live target agrees on; nullopt when they differ.
template <class T, class Read> std::optional<T> Common(const Targets& targets, Read read)
{
    // Destroyed owners are skipped, so nullopt also comes back when none is left; callers tell the
    // two cases apart with AnyAlive. Values 10 and 10 give 10, while 10 and 12 give nullopt. The
    // comparison is exact, also for floating-point values.
    std::optional<T> common;
    for (const Target& t : targets) {
        if (!t.owner)
            continue;
        T value = read(t);
        if (common && !(*common == value))
            return std::nullopt;
        common = std::move(value);
    }
    return common;
}

std::optional<int> CommonInt(const Targets& targets)
{
    return Common<int>(targets, [](const Target& t) { return t.property.read(t.owner).toInt(); });
}

std::optional<QString> CommonText(const Targets& targets)
{
    return Common<QString>(targets, [](const Target& t) { return t.property.read(t.owner).toString(); });
}

bool AnyAlive(const Targets& targets)
{
    return std::any_of(targets.begin(), targets.end(), [](const Target& t) { return !t.owner.isNull(); });
}

// A check box showing a flag, half checked while the targets disagree.
void ShowCheck(QCheckBox* box, std::optional<bool> state)
{
    // Without the blocker, showing a value would raise stateChanged, and OnChecked would write it
    // to the objects as if the user had clicked.
    const QSignalBlocker b(box);
    if (state) {
        // Takes away the third state that an earlier disagreement switched on, so that clicks go
        // between on and off only. Setting PartiallyChecked below switches it on by itself.
        box->setTristate(false);
        box->setChecked(*state);
    } else {
        box->setCheckState(Qt::PartiallyChecked);
    }
}

// A box clicked out of its half-checked state changes its state but not its
// checked flag, so the state is what is followed.
template <class Chosen> void OnChecked(QCheckBox* box, QObject* context, Chosen chosen)
{
    QObject::connect(box, &QCheckBox::stateChanged, context, [chosen](int state) {
        if (state != Qt::PartiallyChecked)
            chosen(state == Qt::Checked);
    });
}

// Shows a set as a list in brackets: valueToKeys joins the keys as "A|B", which becomes "[A,B]".
QString SetText(const QMetaProperty& p, int value)
{
    return QLatin1Char('[')
           + QString::fromLatin1(p.enumerator().valueToKeys(value)).replace(QLatin1Char('|'), QLatin1Char(','))
           + QLatin1Char(']');
}

// The same property of another object, when it is published there with the
// same kind and type; invalid otherwise.
QMetaProperty Counterpart(const QObject* object, const QMetaProperty& property)
{
    // The property is looked up anew because a QMetaProperty belongs to the class it was taken
    // from; another class may have the same name at another index. Equal kind and type make it
    // possible to write one value to all the objects.
    const QMetaObject* meta = object->metaObject();
    if (!IsPublished(meta, property.name()))
        return {};
    const QMetaProperty other = meta->property(meta->indexOfProperty(property.name()));
    if (KindOf(other) != KindOf(property) || other.metaType() != property.metaType())
        return {};
    return other;
}

// A dynamic property on a spin box that looks empty because the objects differ. The box still
// holds the number 0 then, and this mark keeps that 0 from being written.
constexpr const char* kMixed = "inspectorMixed";

} // namespace

void TObjectInspector::SetObject(QObject* object, TfrxReport* report)
{
    SetObjects(object ? QList<QObject*>{object} : QList<QObject*>{}, report);
}

// Null entries are dropped, and an empty list clears the inspector. The first object leads: its
// class decides which properties are considered and in what order. The report must be set before
// Build, since the reference editors collect their choices from it while they are made.
void TObjectInspector::SetObjects(const QList<QObject*>& objects, TfrxReport* report)
{
    m_objects.clear();
    for (QObject* o : objects)
        if (o)
            m_objects.append(o);
    m_report = report;
    Build();
}

// When the first object has been destroyed, the next one still alive takes its place.
QObject* TObjectInspector::Object() const
{
    const QList<QObject*> shown = Objects();
    return shown.isEmpty() ? nullptr : shown.first();
}

QList<QObject*> TObjectInspector::Objects() const
{
    QList<QObject*> shown;
    for (const QPointer<QObject>& o : m_objects)
        if (o)
            shown.append(o.data());
    return shown;
}

void TObjectInspector::Build()
{
    // The old editors are deleted with their items; their signals must not
    // reach rows that no longer exist.
    for (QTreeWidget* tree : {m_properties, m_events})
        for (QWidget* w : tree->viewport()->findChildren<QWidget*>())
            w->blockSignals(true);
    // Emptied before the trees, so that a lookup made while they are cleared fails RowOf's range
    // check instead of reaching a row whose item is being deleted.
    m_rows.clear();
    m_properties->clear();
    m_events->clear();
    m_hint->clear();
    const QList<QObject*> shown = Objects();
    if (shown.isEmpty())
        return;
    // The null tree lets AddProperties pick the tab for each property. Editors are made without
    // their values, so the refresh at the end is what fills them.
    AddProperties(nullptr, nullptr, shown, QString(), 0);
    AddSizeLists(shown);
    RefreshValues();
}

// Adds a row per size list, but only when every object has size lists under the same names in the
// same order. Names A, B on one object and B, A on another give no rows at all.
void TObjectInspector::AddSizeLists(const QList<QObject*>& owners)
{
    QStringList names;
    for (qsizetype k = 0; k < owners.size(); ++k) {
        const auto* lists = dynamic_cast<const IEditableSizeLists*>(owners[k]);
        if (!lists)
            return;
        names = k == 0 ? lists->SizeListNames() : names;
        if (lists->SizeListNames() != names)
            return;
    }
    const auto* first = dynamic_cast<const IEditableSizeLists*>(owners.first());
    for (const QString& name : names) {
        Row row;
        // A size list is no meta property, so the target's property stays invalid. Code that
        // handles all rows must test for that, as UpdateHint does.
        for (QObject* owner : owners)
            row.targets.push_back({owner, QMetaProperty()});
        row.path = name;
        row.sizeList = name;
        row.item = NewItem(m_properties, nullptr, first->SizeListCaption(name));
        row.item->setToolTip(0, name);
        const Targets targets = row.targets;
        auto sizesOf = [name](const Target& t) {
            const auto* lists = dynamic_cast<const IEditableSizeLists*>(t.owner.data());
            return lists ? lists->SizeList(name) : QList<double>();
        };
        auto* line = new QLineEdit;
        line->setFrame(false);
        // The text the row should show now, in the current unit; empty when the lists differ.
        // Loading uses it, and so does the check for an edit, so an untouched line always compares
        // equal.
        auto shown = [this, targets, sizesOf] {
            const auto sizes = Common<QList<double>>(targets, sizesOf);
            return sizes ? FormatLengths(*sizes, m_unit) : QString();
        };
        row.load = [line, targets, shown] {
            if (AnyAlive(targets))
                line->setText(shown());
        };
        connect(line, &QLineEdit::editingFinished, this, [this, line, targets, name, shown] {
            if (!AnyAlive(targets) || line->text() == shown())
                return;
            const std::optional<QList<double>> sizes = ParseLengths(line->text(), m_unit);
            // Nothing is written for a text that does not parse; the refresh puts the stored sizes
            // back in place of what was typed.
            if (!sizes) {
                ShowErrorMessage(this, tr("\"%1\" не является списком чисел").arg(line->text()));
                RefreshValues();
                return;
            }
            WriteSizeList(targets, name, *sizes);
        });
        QToolButton* more = nullptr;
        QWidget* box = WithButton(line, &more);
        more->setToolTip(tr("Изменить по одному"));
        // The dialog starts from the first object's sizes even when the others differ, and
        // accepting it gives all of them the same list.
        connect(more, &QToolButton::clicked, this, [this, targets, name, sizesOf] {
            if (!AnyAlive(targets))
                return;
            const auto* lists = dynamic_cast<const IEditableSizeLists*>(targets.front().owner.data());
            TSizeListDialog dialog(lists ? lists->SizeListCaption(name) : name, sizesOf(targets.front()), m_unit,
                                   this);
            if (dialog.exec() == QDialog::Accepted)
                WriteSizeList(targets, name, dialog.Sizes());
        });
        m_rows.push_back(row);
        m_properties->setItemWidget(row.item, 1, box);
        Watch(box, row.item);
    }
}

// True only when the guarded call succeeded and at least one object took the list. Objects changed
// before a failure keep the new sizes, which is why the signal depends on written alone.
bool TObjectInspector::WriteSizeList(const Targets& targets, const QString& name, const QList<double>& sizes)
{
    bool written = false;
    const bool ok = GuardedCall(this, [&] {
        for (const Target& t : targets)
            if (auto* lists = dynamic_cast<IEditableSizeLists*>(t.owner.data())) {
                lists->SetSizeList(name, sizes);
                written = true;
            }
    });
    RefreshValues();
    if (written)
        Q_EMIT PropertyChanged(name);
    return ok && written;
}

// Lets code set a list by name, with sizes in report units. False when no such list is shown.
bool TObjectInspector::WriteSizeList(const QString& name, const QList<double>& sizes)
{
    for (const Row& row : m_rows)
        if (row.sizeList == name)
            return WriteSizeList(row.targets, name, sizes);
    return false;
}

// Adds a row for each property of the first owner that every other owner has too. With three
// objects of which the last lacks the property, the search stops at two targets and the property
// is left out. Only the top level leaves out Name; a nested object's Name can be set for several
// objects at once.
void TObjectInspector::AddProperties(QTreeWidget* tree, QTreeWidgetItem* parent,
                                     const QList<QObject*>& owners, const QString& prefix, int depth)
{
    for (const QMetaProperty& p : PublishedProperties(owners.first()->metaObject())) {
        // Names are unique: no two objects get the same one.
        if (owners.size() > 1 && depth == 0 && qstrcmp(p.name(), "Name") == 0)
            continue;
        Targets targets{{owners.first(), p}};
        for (qsizetype k = 1; k < owners.size(); ++k) {
            const QMetaProperty other = Counterpart(owners[k], p);
            if (!other.isValid())
                break;
            targets.push_back({owners[k], other});
        }
        if (targets.size() != size_t(owners.size()))
            continue;
        // Only top-level calls come without a tree; nested properties stay in the tree of their
        // parent row.
        QTreeWidget* target = tree;
        if (!target)
            target = IsEventProperty(p.name(), p.metaType().id()) ? m_events : m_properties;
        AddRow(target, parent, targets, prefix + QLatin1String(p.name()), depth);
        if (target == m_events)
            m_rows.back().item->setToolTip(
                0, EventSignatureText(owners.first()->metaObject(), QLatin1String(p.name()), QStringLiteral("PascalScript")));
    }
}

// The item is given the index its row will have, so the caller must append that row to m_rows
// before it makes another item.
QTreeWidgetItem* TObjectInspector::NewItem(QTreeWidget* tree, QTreeWidgetItem* parent,
                                           const QString& name)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, name);
    item->setData(0, kRowRole, int(m_rows.size()));
    return item;
}

void TObjectInspector::AddRow(QTreeWidget* tree, QTreeWidgetItem* parent, const Targets& targets,
                              const QString& path, int depth)
{
    const QMetaProperty property = targets.front().property;
    Row row;
    row.targets = targets;
    row.path = path;
    row.item = NewItem(tree, parent, QLatin1String(property.name()));
    m_rows.push_back(row);
    // The row is addressed by index from here on, since the calls below append further rows and
    // the vector may move its elements. It is appended before CreateEditor runs, so that the load
    // function is set on the stored row and not on a copy.
    const size_t index = m_rows.size() - 1;
    QWidget* editor = CreateEditor(m_rows[index]);
    if (editor) {
        tree->setItemWidget(m_rows[index].item, 1, editor);
        Watch(editor, m_rows[index].item);
    }
    const PropertyKind kind = KindOf(property);
    if (kind == PropertyKind::Set) {
        AddSetElements(tree, m_rows[index]);
    } else if (kind == PropertyKind::Persistent && depth < kMaxNesting) {
        // The row can be opened only when every target has a nested object. If one is missing,
        // values written below would not reach all the objects.
        QList<QObject*> nested;
        for (const Target& t : targets)
            if (QObject* n = t.owner ? NestedObject(t.owner, t.property) : nullptr)
                nested.append(n);
        if (!nested.isEmpty() && nested.size() == qsizetype(targets.size()))
            AddProperties(tree, m_rows[index].item, nested, path + QLatin1Char('.'), depth + 1);
    }
}

void TObjectInspector::AddSetElements(QTreeWidget* tree, const Row& setRow)
{
    const QMetaEnum e = setRow.targets.front().property.enumerator();
    // setRow lies in m_rows, which grows in the loop below, so whatever is needed later is copied
    // out first.
    QTreeWidgetItem* parentItem = setRow.item;
    const Targets targets = setRow.targets;
    const QString setPath = setRow.path;
    for (int k = 0; k < e.keyCount(); ++k) {
        const int flag = e.value(k);
        // A key of value 0 stands for no bit and could be neither checked nor cleared.
        if (flag == 0)
            continue;
        Row row;
        row.targets = targets;
        row.path = setPath + QLatin1Char('.') + QLatin1String(e.key(k));
        row.flag = flag;
        row.item = NewItem(tree, parentItem, QLatin1String(e.key(k)));
        auto* box = new QCheckBox;
        row.load = [box, targets, flag] {
            if (AnyAlive(targets))
                ShowCheck(box, Common<bool>(targets, [flag](const Target& t) {
                              return (t.property.read(t.owner).toInt() & flag) != 0;
                          }));
        };
        // Write gets the path of the whole set, so PropertyChanged names the property and not the
        // element. Checking flag 2 turns a stored 5 into 7 and a stored 1 into 3; clearing flag 4
        // turns 5 into 1.
        OnChecked(box, this, [this, targets, setPath, flag](bool on) {
            // Each object keeps its other elements.
            Write(targets, setPath, [on, flag](const Target& t) {
                const int current = t.property.read(t.owner).toInt();
                return QVariant(on ? (current | flag) : (current & ~flag));
            });
        });
        m_rows.push_back(row);
        tree->setItemWidget(row.item, 1, box);
        Watch(box, row.item);
    }
}

// Makes the editor that suits the property's kind and sets row.load to match. Null means that the
// value appears as the item's own text. The handlers capture copies of the targets and the path,
// never the row itself, because rows can move and are cleared by the next Build.
QWidget* TObjectInspector::CreateEditor(Row& row)
{
    const Targets targets = row.targets;
    const QMetaProperty p = targets.front().property;
    const QString path = row.path;
    QTreeWidgetItem* item = row.item;
    auto showText = [item, targets] {
        if (AnyAlive(targets))
            item->setText(1, CommonText(targets).value_or(QString()));
    };
    // A nested object is let through although the property cannot be assigned, since its own
    // properties may be writable.
    if (!p.isWritable() && KindOf(p) != PropertyKind::Persistent) {
        row.load = showText;
        return nullptr;
    }
    switch (KindOf(p)) {
    case PropertyKind::Integer: {
        if (IsColorProperty(p)) {
            auto* editor = new TColorEditor;
            row.load = [editor, targets] {
                if (!AnyAlive(targets))
                    return;
                if (const auto color = CommonInt(targets)) {
                    editor->SetValue(*color);
                } else {
                    // Index -1 leaves the box blank while the colours differ; the blocker keeps
                    // that from passing for a choice.
                    const QSignalBlocker b(editor->Combo());
                    editor->Combo()->setCurrentIndex(-1);
                }
            };
            connect(editor, &TColorEditor::ColorChosen, this,
                    [this, targets, path](TColor c) { Write(targets, path, c); });
            return editor;
        }
        auto* editor = new QSpinBox;
        // The default range of 0 to 99 would clip stored values: -5 would show as 0.
        editor->setRange(INT_MIN, INT_MAX);
        editor->setFrame(false);
        editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // An empty box (the objects differ) stays unwritten until typed into.
        row.load = [editor, targets] {
            if (!AnyAlive(targets))
                return;
            const auto value = CommonInt(targets);
            // Otherwise setValue would raise valueChanged, which clears the mixed mark. The text
            // is cleared last because setValue fills it in again.
            const QSignalBlocker b(editor);
            editor->setValue(value.value_or(0));
            editor->setProperty(kMixed, !value);
            if (!value)
                editor->findChild<QLineEdit*>()->clear();
        };
        // Both signals are needed. Stepping with the arrow keys raises valueChanged without
        // textEdited, while typing 0 into an emptied box raises only textEdited, the value being 0
        // already.
        auto typed = [editor] { editor->setProperty(kMixed, false); };
        connect(editor, &QSpinBox::valueChanged, this, typed);
        connect(editor->findChild<QLineEdit*>(), &QLineEdit::textEdited, this, typed);
        // The signal also comes when the focus merely leaves the box, hence the comparison. If the
        // objects differ, CommonInt is nullopt and unequal to every number, so a number typed then
        // is written to all of them.
        connect(editor, &QSpinBox::editingFinished, this, [this, editor, targets, path] {
            if (AnyAlive(targets) && !editor->property(kMixed).toBool()
                && CommonInt(targets) != editor->value())
                Write(targets, path, editor->value());
        });
        return editor;
    }
    case PropertyKind::Float: {
        auto* editor = new QLineEdit;
        editor->setFrame(false);
        // Lengths show in the unit chosen, other numbers as they are.
        const bool length = IsLengthProperty(targets.front().owner, p);
        auto shown = [this, targets, length] {
            const auto value = Common<double>(targets, [](const Target& t) {
                return t.property.read(t.owner).toDouble();
            });
            if (!value)
                return QString();
            return length ? FormatLength(*value, m_unit) : FormatFloat(*value);
        };
        row.load = [editor, targets, shown] {
            if (AnyAlive(targets))
                editor->setText(shown());
        };
        // Comparing the texts protects the stored precision. A stored 10 shows as 2.65 mm, and
        // parsing that again would give about 10.016, so leaving the field untouched must not
        // write.
        connect(editor, &QLineEdit::editingFinished, this, [this, editor, targets, path, shown, length] {
            if (!AnyAlive(targets) || editor->text() == shown())
                return;
            // Plain numbers are parsed as pixels so that the chosen unit does not scale them; a
            // decimal comma is accepted for them as well.
            const std::optional<double> value =
                ParseLength(editor->text(), length ? m_unit : TLengthUnit::Pixels);
            if (!value) {
                ShowErrorMessage(this, tr("\"%1\" не является числом").arg(editor->text()));
                RefreshValues();
                return;
            }
            Write(targets, path, *value);
        });
        return editor;
    }
    case PropertyKind::Boolean: {
        auto* editor = new QCheckBox;
        row.load = [editor, targets] {
            if (AnyAlive(targets))
                ShowCheck(editor, Common<bool>(targets, [](const Target& t) {
                              return t.property.read(t.owner).toBool();
                          }));
        };
        OnChecked(editor, this, [this, targets, path](bool on) { Write(targets, path, on); });
        return editor;
    }
    case PropertyKind::String: {
        auto* line = new QLineEdit;
        line->setFrame(false);
        row.load = [line, targets] {
            if (AnyAlive(targets))
                line->setText(CommonText(targets).value_or(QString()));
        };
        // Differing texts count as empty on both sides of the comparison, so passing through the
        // blank line leaves each object its own text.
        connect(line, &QLineEdit::editingFinished, this, [this, line, targets, path] {
            if (AnyAlive(targets) && line->text() != CommonText(targets).value_or(QString()))
                Write(targets, path, line->text());
        });
        // Long texts get a dialog; names and events are one word.
        const QByteArray name(p.name());
        if (IsEventProperty(p.name(), p.metaType().id()) || name == "Name" || name.startsWith("DataSet")
            || name == "DataField")
            return line;
        QToolButton* more = nullptr;
        QWidget* box = WithButton(line, &more);
        more->setToolTip(tr("Изменить текст"));
        // A memo's text may hold expressions: its editor offers the fields
        // and variables to put in brackets.
        const bool memoText = name == "Text" && qobject_cast<TfrxMemoView*>(targets.front().owner.data());
        connect(more, &QToolButton::clicked, this, [this, targets, p, path, memoText] {
            if (!AnyAlive(targets))
                return;
            const QString current = CommonText(targets).value_or(QString());
            if (memoText) {
                TExpressionEditor editor(current, m_report, this);
                // When the memos' texts differ the editor opens empty, and accepting it unchanged
                // leaves them as they are.
                if (editor.exec() == QDialog::Accepted && editor.Text() != current)
                    Write(targets, path, editor.Text());
                return;
            }
            bool ok = false;
            const QString text =
                QInputDialog::getMultiLineText(this, QLatin1String(p.name()), tr("Текст:"), current, &ok);
            if (ok)
                Write(targets, path, text);
        });
        return box;
    }
    case PropertyKind::Enumeration: {
        auto* editor = new QComboBox;
        const QMetaEnum e = p.enumerator();
        // Each entry carries its enum value as data, because values need not match positions. A
        // stored value without a key is not found and leaves the box blank.
        for (int k = 0; k < e.keyCount(); ++k)
            editor->addItem(QLatin1String(e.key(k)), e.value(k));
        row.load = [editor, targets] {
            if (!AnyAlive(targets))
                return;
            const auto value = CommonInt(targets);
            const QSignalBlocker b(editor);
            editor->setCurrentIndex(value ? editor->findData(*value) : -1);
        };
        connect(editor, &QComboBox::activated, this, [this, editor, targets, path](int index) {
            Write(targets, path, editor->itemData(index).toInt());
        });
        return editor;
    }
    case PropertyKind::Set:
        // The set's own row is a summary; editing happens in the check boxes that AddSetElements
        // puts below it.
        row.load = [item, targets, p] {
            if (!AnyAlive(targets))
                return;
            const auto value = CommonInt(targets);
            item->setText(1, value ? SetText(p, *value) : QString());
        };
        return nullptr;
    case PropertyKind::Persistent: {
        QObject* nested = targets.front().owner ? NestedObject(targets.front().owner, p) : nullptr;
        // Fonts get a button for the font dialog; other nested objects show their class name in
        // parentheses, or nothing when the classes differ.
        if (qobject_cast<TFont*>(nested))
            return CreateFontEditor(row);
        row.load = [item, targets] {
            const auto cls = Common<QString>(targets, [](const Target& t) {
                const QObject* n = NestedObject(t.owner, t.property);
                return n ? QStringLiteral("(%1)").arg(QLatin1String(n->metaObject()->className())) : QString();
            });
            if (AnyAlive(targets))
                item->setText(1, cls.value_or(QString()));
        };
        return nullptr;
    }
    case PropertyKind::ComponentRef:
        return CreateReferenceEditor(row);
    default:
        row.load = showText;
        return nullptr;
    }
}

QWidget* TObjectInspector::CreateReferenceEditor(Row& row)
{
    const Targets targets = row.targets;
    const QMetaProperty p = targets.front().property;
    const QString path = row.path;
    const QMetaObject* target = p.metaType().metaObject();
    auto* editor = new QComboBox;
    // Runs parallel to the combo box: entry k of one belongs to entry k of the other, and entry 0
    // means no reference. Held weakly, since a candidate can be destroyed while the editor is
    // shown.
    QList<QPointer<QObject>> candidates{nullptr};
    editor->addItem(QString());
    auto isShown = [&](const TfrxComponent* c) {
        return std::any_of(targets.begin(), targets.end(), [c](const Target& t) { return t.owner == c; });
    };
    // Leaves out the objects being edited, so none can refer to itself, and those of an unsuitable
    // class. The check for duplicates matters for data sets, which may turn up in more than one of
    // the lists gone through below.
    auto offer = [&](TfrxComponent* c) {
        if (!c || isShown(c) || !c->metaObject()->inherits(target) || candidates.contains(c))
            return;
        candidates.append(c);
        const auto* ds = qobject_cast<TfrxDataSet*>(c);
        editor->addItem(ds && !ds->UserName().isEmpty() ? ds->UserName() : c->Name());
    };
    if (m_report) {
        for (auto* c : m_report->AllObjects())
            offer(c);
        if (target->inherits(&TfrxDataSet::staticMetaObject)) {
            for (auto* ds : m_report->DataSets())
                offer(ds);
            for (auto* ds : TfrxDataSet::AllDataSets())
                offer(ds);
        }
    }
    row.load = [editor, targets, candidates] {
        if (!AnyAlive(targets))
            return;
        const auto current = Common<QObject*>(targets, [](const Target& t) {
            return t.property.read(t.owner).value<QObject*>();
        });
        const QSignalBlocker b(editor);
        // Three cases: objects that disagree give -1, a blank box; a common null finds entry 0; a
        // common object that is not among the candidates gives -1 from indexOf and is raised to
        // entry 0.
        editor->setCurrentIndex(current ? std::max<qsizetype>(0, candidates.indexOf(*current)) : -1);
    };
    connect(editor, &QComboBox::activated, this, [this, targets, p, path, candidates](int index) {
        QObject* chosen = index >= 0 && index < candidates.size() ? candidates[index].data() : nullptr;
        // The variant has to carry the property's own pointer type, so it is built from the meta
        // type and the address of the pointer. This relies on offer having let in only objects of
        // that class. A candidate destroyed meanwhile is written as null.
        Write(targets, path, QVariant(p.metaType(), &chosen));
    });
    return editor;
}

QWidget* TObjectInspector::CreateFontEditor(Row& row)
{
    const Targets targets = row.targets;
    const QString path = row.path;
    auto* label = new QLabel;
    QToolButton* more = nullptr;
    QWidget* box = WithButton(label, &more);
    more->setToolTip(tr("Выбрать шрифт"));
    auto fontOf = [](const Target& t) {
        return t.owner ? qobject_cast<TFont*>(NestedObject(t.owner, t.property)) : nullptr;
    };
    row.load = [label, targets] {
        if (AnyAlive(targets))
            label->setText(Common<QString>(targets, [](const Target& t) {
                               return FontSummary(NestedObject(t.owner, t.property));
                           }).value_or(QString()));
    };
    connect(more, &QToolButton::clicked, this, [this, targets, path, fontOf] {
        TFont* first = fontOf(targets.front());
        if (!first)
            return;
        // The dialog opens on the first object's font, and the others are compared with that same
        // offer. Changing only the size therefore leaves each object its own family and style.
        const QFont offered = DialogFontOf(*first);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, offered, this, tr("Шрифт"));
        if (!ok)
            return;
        bool written = false;
        GuardedCall(this, [&] {
            // ApplyChosenFont stands before the "or", so it runs for every font; the other way
            // round the loop would stop applying after the first change.
            for (const Target& t : targets)
                if (TFont* font = fontOf(t))
                    written = ApplyChosenFont(*font, offered, chosen) || written;
        });
        RefreshValues();
        if (written)
            Q_EMIT PropertyChanged(path);
    });
    return box;
}

bool TObjectInspector::Write(const Targets& targets, const QString& path,
                             const std::function<QVariant(const Target&)>& valueOf)
{
    // Objects written before a refused one stay written, so the change is
    // still reported (and recorded for undo).
    bool written = false;
    const bool ok = GuardedCall(this, [&] {
        for (const Target& t : targets) {
            if (!t.owner)
                continue;
            // Asked for each target separately, because a set element is combined with what that
            // object already holds.
            const QVariant value = valueOf(t);
            auto* component = qobject_cast<TfrxComponent*>(t.owner.data());
            // Only a component's own Name is checked here; a nested object's Name is written
            // without these rules.
            if (component && qstrcmp(t.property.name(), "Name") == 0) {
                const QString name = value.toString();
                // A letter or underscore, then letters, digits or underscores: Memo1 passes, while
                // 1Memo and an empty name are refused.
                static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
                if (!identifier.match(name).hasMatch())
                    throw Exception(tr("\"%1\" не является допустимым именем").arg(name));
                TfrxComponent* root = component->Report() ? static_cast<TfrxComponent*>(component->Report())
                                                          : nullptr;
                // Finding the component itself is no clash, so a name may be written again
                // unchanged. The report's own name is compared separately and without regard to
                // case: in a report called Main, no object can become main.
                TfrxComponent* other = root ? root->FindObject(name) : nullptr;
                if ((other && other != component) || (root && root != component
                                                      && root->Name().compare(name, Qt::CaseInsensitive) == 0))
                    throw Exception(tr("Имя \"%1\" уже используется").arg(name));
            }
            // A refused value ends the loop by an exception, so the targets after it are not
            // touched.
            if (!t.property.write(t.owner, value))
                throw Exception(tr("Недопустимое значение свойства %1").arg(path));
            written = true;
        }
    });
    // Done after a failure too, so that a refused entry gives way to the stored value, and before
    // the signal, so that receivers find the editors up to date.
    RefreshValues();
    if (written)
        Q_EMIT PropertyChanged(path);
    return ok && written;
}

bool TObjectInspector::Write(const Targets& targets, const QString& path, const QVariant& value)
{
    return Write(targets, path, [&value](const Target&) { return value; });
}

// Lets code write a property by its path, with the names of nested ones joined by dots. Set
// elements and size lists have paths as well but are passed over: a set is written as a whole, and
// size lists have their own function. False when no such row is shown.
bool TObjectInspector::WriteProperty(const QString& path, const QVariant& value)
{
    for (const Row& row : m_rows)
        if (row.path == path && row.flag == 0 && row.sizeList.isEmpty())
            return Write(row.targets, row.path, value);
    return false;
}

// Loading raises no writes: the load functions block signals where setting a value would raise one
// that leads to a write. Text typed but not yet confirmed is replaced by the stored value.
void TObjectInspector::RefreshValues()
{
    for (const Row& row : m_rows)
        if (row.load)
            row.load();
}

// An event filter sees only the events of the object it is installed on, and in a spin box or a
// boxed line the focus goes to an inner widget. The children are therefore marked and watched as
// well.
void TObjectInspector::Watch(QWidget* editor, QTreeWidgetItem* item)
{
    editor->setProperty("inspectorRow", item->data(0, kRowRole));
    editor->installEventFilter(this);
    for (QWidget* child : editor->findChildren<QWidget*>()) {
        child->setProperty("inspectorRow", item->data(0, kRowRole));
        child->installEventFilter(this);
    }
}

bool TObjectInspector::eventFilter(QObject* watched, QEvent* event)
{
    const QVariant rowIndex = watched->property("inspectorRow");
    // Passes over widgets without a mark, and those whose index no longer has a row, as while
    // Build is emptying the list.
    if (rowIndex.isValid() && rowIndex.toInt() < int(m_rows.size())) {
        const Row& row = m_rows[size_t(rowIndex.toInt())];
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape cancels the edit: the row shows the stored value again,
            // and leaving the editor then writes nothing.
            if (row.load)
                row.load();
            // Swallowed, so that Escape does not travel on to a surrounding window.
            return true;
        }
        if (event->type() == QEvent::FocusIn) {
            // Clicking or tabbing into an editor does not select its item by itself; making it
            // current here also brings up its hint.
            row.item->treeWidget()->setCurrentItem(row.item);
        } else if (event->type() == QEvent::MouseButtonDblClick
                   && row.item->treeWidget() == m_events) {
            ActivateEventRow(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TObjectInspector::ActivateEventRow(const Row& row)
{
    // A handler is made for one object and named after it.
    if (row.targets.size() == 1)
        Q_EMIT EventActivated(row.targets.front().owner, QLatin1String(row.targets.front().property.name()));
}

// The pointer leads into m_rows, so it must not be kept beyond the next Build.
const TObjectInspector::Row* TObjectInspector::RowOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const int index = item->data(0, kRowRole).toInt();
    return index >= 0 && index < int(m_rows.size()) ? &m_rows[size_t(index)] : nullptr;
}

void TObjectInspector::UpdateHint(QTreeWidgetItem* item)
{
    const Row* row = RowOf(item);
    // Every row has at least one target, so front is valid here. With several objects the hint is
    // taken from the first one's class.
    const Target* first = row ? &row->targets.front() : nullptr;
    m_hint->setText(first && first->owner && first->property.isValid()
                        ? PropertyHint(first->owner, QLatin1String(first->property.name()))
                        : QString());
}

QString TObjectInspector::HintText() const
{
    return m_hint->text();
}

// Finds set elements and size lists too, unlike WriteProperty.
QTreeWidgetItem* TObjectInspector::FindItem(const QString& path) const
{
    for (const Row& row : m_rows)
        if (row.path == path)
            return row.item;
    return nullptr;
}

// Null for an unknown path, and also for a row that shows its value as plain text.
QWidget* TObjectInspector::EditorFor(const QString& path) const
{
    QTreeWidgetItem* item = FindItem(path);
    return item ? item->treeWidget()->itemWidget(item, 1) : nullptr;
}

void TObjectInspector::SelectProperty(const QString& path)
{
    if (QTreeWidgetItem* item = FindItem(path)) {
        m_tabs->setCurrentWidget(item->treeWidget());
        item->treeWidget()->setCurrentItem(item);
        // Called directly because setCurrentItem raises no signal when the item is current
        // already.
        UpdateHint(item);
    }
}
