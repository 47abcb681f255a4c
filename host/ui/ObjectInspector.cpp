#include "host/ui/ObjectInspector.h"
#include "host/canvas/Font.h"
#include "host/core/Component.h"
#include "host/core/DataSet.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Report.h"
#include "host/ui/ColorEditor.h"
#include "host/ui/EventHandlers.h"
#include "host/ui/PropertyHints.h"
#include "host/ui/UiErrors.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

namespace {

constexpr int kRowRole = Qt::UserRole + 1;
constexpr int kMaxNesting = 3;

bool IsColorProperty(const QMetaProperty& p)
{
    return KindOf(p) == PropertyKind::Integer && QByteArray(p.name()).endsWith("Color");
}

QString FormatFloat(double value)
{
    return QString::number(value, 'g', 10);
}

QString FontSummary(const QObject* font)
{
    if (const auto* f = qobject_cast<const TFont*>(font))
        return QStringLiteral("%1, %2").arg(f->Name()).arg(f->Size());
    return {};
}

// An editor row: the editor stretched, optionally a "..." button after it.
QWidget* WithButton(QWidget* editor, QToolButton** button)
{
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
    connect(m_events, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (const Row* row = RowOf(item))
            Q_EMIT EventActivated(row->owner, QLatin1String(row->property.name()));
    });
    m_tabs->addTab(m_properties, tr("Свойства"));
    m_tabs->addTab(m_events, tr("События"));
    m_hint->setWordWrap(true);
    m_hint->setFrameShape(QFrame::StyledPanel);
    m_hint->setMinimumHeight(48);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_hint);
}

TObjectInspector::~TObjectInspector() = default;

void TObjectInspector::SetObject(QObject* object, TfrxReport* report)
{
    m_object = object;
    m_report = report;
    Build();
}

void TObjectInspector::Build()
{
    // The old editors are deleted with their items; their signals must not
    // reach rows that no longer exist.
    for (QTreeWidget* tree : {m_properties, m_events})
        for (QWidget* w : tree->viewport()->findChildren<QWidget*>())
            w->blockSignals(true);
    m_rows.clear();
    m_properties->clear();
    m_events->clear();
    m_hint->clear();
    if (!m_object)
        return;
    AddProperties(nullptr, nullptr, m_object, QString(), 0);
    RefreshValues();
}

void TObjectInspector::AddProperties(QTreeWidget* tree, QTreeWidgetItem* parent, QObject* owner,
                                     const QString& prefix, int depth)
{
    for (const QMetaProperty& p : PublishedProperties(owner->metaObject())) {
        QTreeWidget* target = tree;
        if (!target)
            target = IsEventProperty(p.name(), p.metaType().id()) ? m_events : m_properties;
        AddRow(target, parent, owner, p, prefix + QLatin1String(p.name()), depth);
    }
}

QTreeWidgetItem* TObjectInspector::NewItem(QTreeWidget* tree, QTreeWidgetItem* parent,
                                           const QString& name)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, name);
    item->setData(0, kRowRole, int(m_rows.size()));
    return item;
}

void TObjectInspector::AddRow(QTreeWidget* tree, QTreeWidgetItem* parent, QObject* owner,
                              const QMetaProperty& property, const QString& path, int depth)
{
    Row row;
    row.owner = owner;
    row.property = property;
    row.path = path;
    row.item = NewItem(tree, parent, QLatin1String(property.name()));
    m_rows.push_back(row);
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
        if (QObject* nested = NestedObject(owner, property))
            AddProperties(tree, m_rows[index].item, nested, path + QLatin1Char('.'), depth + 1);
    }
}

void TObjectInspector::AddSetElements(QTreeWidget* tree, const Row& setRow)
{
    const QMetaEnum e = setRow.property.enumerator();
    QTreeWidgetItem* parentItem = setRow.item;
    const QPointer<QObject> owner = setRow.owner;
    const QMetaProperty property = setRow.property;
    const QString setPath = setRow.path;
    for (int k = 0; k < e.keyCount(); ++k) {
        const int flag = e.value(k);
        if (flag == 0)
            continue;
        Row row;
        row.owner = owner;
        row.property = property;
        row.path = setPath + QLatin1Char('.') + QLatin1String(e.key(k));
        row.flag = flag;
        row.item = NewItem(tree, parentItem, QLatin1String(e.key(k)));
        auto* box = new QCheckBox;
        row.load = [box, owner, property, flag] {
            if (owner)
                box->setChecked(property.read(owner).toInt() & flag);
        };
        connect(box, &QCheckBox::toggled, this, [this, box, owner, property, setPath, flag](bool on) {
            if (!owner)
                return;
            const int current = property.read(owner).toInt();
            const int next = on ? (current | flag) : (current & ~flag);
            if (next != current)
                Write(owner, property, setPath, next);
            Q_UNUSED(box);
        });
        m_rows.push_back(row);
        tree->setItemWidget(row.item, 1, box);
        Watch(box, row.item);
    }
}

QWidget* TObjectInspector::CreateEditor(Row& row)
{
    const QPointer<QObject> owner = row.owner;
    const QMetaProperty p = row.property;
    const QString path = row.path;
    QTreeWidgetItem* item = row.item;
    if (!p.isWritable() && KindOf(p) != PropertyKind::Persistent) {
        row.load = [item, owner, p] {
            if (owner)
                item->setText(1, p.read(owner).toString());
        };
        return nullptr;
    }
    switch (KindOf(p)) {
    case PropertyKind::Integer: {
        if (IsColorProperty(p)) {
            auto* editor = new TColorEditor;
            row.load = [editor, owner, p] {
                if (owner)
                    editor->SetValue(p.read(owner).toInt());
            };
            connect(editor, &TColorEditor::ColorChosen, this,
                    [this, owner, p, path](TColor c) { Write(owner, p, path, c); });
            return editor;
        }
        auto* editor = new QSpinBox;
        editor->setRange(INT_MIN, INT_MAX);
        editor->setFrame(false);
        editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
        row.load = [editor, owner, p] {
            if (owner) {
                const QSignalBlocker b(editor);
                editor->setValue(p.read(owner).toInt());
            }
        };
        connect(editor, &QSpinBox::editingFinished, this, [this, editor, owner, p, path] {
            if (owner && editor->value() != p.read(owner).toInt())
                Write(owner, p, path, editor->value());
        });
        return editor;
    }
    case PropertyKind::Float: {
        auto* editor = new QLineEdit;
        editor->setFrame(false);
        row.load = [editor, owner, p] {
            if (owner)
                editor->setText(FormatFloat(p.read(owner).toDouble()));
        };
        connect(editor, &QLineEdit::editingFinished, this, [this, editor, owner, p, path] {
            if (!owner || editor->text() == FormatFloat(p.read(owner).toDouble()))
                return;
            bool ok = false;
            const double value = QString(editor->text()).replace(QLatin1Char(','), QLatin1Char('.'))
                                     .trimmed().toDouble(&ok);
            if (!ok) {
                ShowErrorMessage(this, tr("\"%1\" не является числом").arg(editor->text()));
                RefreshValues();
                return;
            }
            Write(owner, p, path, value);
        });
        return editor;
    }
    case PropertyKind::Boolean: {
        auto* editor = new QCheckBox;
        row.load = [editor, owner, p] {
            if (owner) {
                const QSignalBlocker b(editor);
                editor->setChecked(p.read(owner).toBool());
            }
        };
        connect(editor, &QCheckBox::toggled, this,
                [this, owner, p, path](bool on) { Write(owner, p, path, on); });
        return editor;
    }
    case PropertyKind::String: {
        auto* line = new QLineEdit;
        line->setFrame(false);
        row.load = [line, owner, p] {
            if (owner)
                line->setText(p.read(owner).toString());
        };
        connect(line, &QLineEdit::editingFinished, this, [this, line, owner, p, path] {
            if (owner && line->text() != p.read(owner).toString())
                Write(owner, p, path, line->text());
        });
        // Long texts get a dialog; names and events are one word.
        const QByteArray name(p.name());
        if (IsEventProperty(p.name(), p.metaType().id()) || name == "Name" || name.startsWith("DataSet")
            || name == "DataField")
            return line;
        QToolButton* more = nullptr;
        QWidget* box = WithButton(line, &more);
        more->setToolTip(tr("Изменить текст"));
        connect(more, &QToolButton::clicked, this, [this, owner, p, path] {
            if (!owner)
                return;
            bool ok = false;
            const QString text = QInputDialog::getMultiLineText(
                this, QLatin1String(p.name()), tr("Текст:"), p.read(owner).toString(), &ok);
            if (ok)
                Write(owner, p, path, text);
        });
        return box;
    }
    case PropertyKind::Enumeration: {
        auto* editor = new QComboBox;
        const QMetaEnum e = p.enumerator();
        for (int k = 0; k < e.keyCount(); ++k)
            editor->addItem(QLatin1String(e.key(k)), e.value(k));
        row.load = [editor, owner, p] {
            if (owner) {
                const QSignalBlocker b(editor);
                editor->setCurrentIndex(editor->findData(p.read(owner).toInt()));
            }
        };
        connect(editor, &QComboBox::activated, this, [this, editor, owner, p, path](int index) {
            Write(owner, p, path, editor->itemData(index).toInt());
        });
        return editor;
    }
    case PropertyKind::Set:
        row.load = [item, owner, p] {
            if (owner)
                item->setText(1, QLatin1Char('[')
                                     + QString::fromLatin1(p.enumerator().valueToKeys(p.read(owner).toInt()))
                                           .replace(QLatin1Char('|'), QLatin1Char(','))
                                     + QLatin1Char(']'));
        };
        return nullptr;
    case PropertyKind::Persistent: {
        QObject* nested = owner ? NestedObject(owner, p) : nullptr;
        if (qobject_cast<TFont*>(nested))
            return CreateFontEditor(row, nested);
        row.load = [item, owner, p] {
            if (QObject* n = owner ? NestedObject(owner, p) : nullptr)
                item->setText(1, QStringLiteral("(%1)").arg(QLatin1String(n->metaObject()->className())));
        };
        return nullptr;
    }
    case PropertyKind::ComponentRef:
        return CreateReferenceEditor(row);
    default:
        row.load = [item, owner, p] {
            if (owner)
                item->setText(1, p.read(owner).toString());
        };
        return nullptr;
    }
}

QWidget* TObjectInspector::CreateReferenceEditor(Row& row)
{
    const QPointer<QObject> owner = row.owner;
    const QMetaProperty p = row.property;
    const QString path = row.path;
    const QMetaObject* target = p.metaType().metaObject();
    auto* editor = new QComboBox;
    QList<QPointer<QObject>> candidates{nullptr};
    editor->addItem(QString());
    auto offer = [&](TfrxComponent* c) {
        if (!c || c == owner || !c->metaObject()->inherits(target) || candidates.contains(c))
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
    row.load = [editor, owner, p, candidates] {
        if (!owner)
            return;
        QObject* current = p.read(owner).value<QObject*>();
        const QSignalBlocker b(editor);
        editor->setCurrentIndex(std::max<qsizetype>(0, candidates.indexOf(current)));
    };
    connect(editor, &QComboBox::activated, this, [this, owner, p, path, candidates](int index) {
        QObject* chosen = index >= 0 && index < candidates.size() ? candidates[index].data() : nullptr;
        Write(owner, p, path, QVariant(p.metaType(), &chosen));
    });
    return editor;
}

QWidget* TObjectInspector::CreateFontEditor(Row& row, QObject* fontObject)
{
    const QPointer<QObject> owner = row.owner;
    const QMetaProperty p = row.property;
    const QString path = row.path;
    auto* label = new QLabel;
    QToolButton* more = nullptr;
    QWidget* box = WithButton(label, &more);
    more->setToolTip(tr("Выбрать шрифт"));
    row.load = [label, owner, p] {
        if (owner)
            label->setText(FontSummary(NestedObject(owner, p)));
    };
    Q_UNUSED(fontObject);
    connect(more, &QToolButton::clicked, this, [this, owner, p, path] {
        auto* font = owner ? qobject_cast<TFont*>(NestedObject(owner, p)) : nullptr;
        if (!font)
            return;
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font->ToQFont(), this, tr("Шрифт"));
        if (!ok)
            return;
        const bool written = GuardedCall(this, [&] {
            font->SetName(chosen.family());
            font->SetSize(chosen.pointSize() > 0 ? chosen.pointSize() : font->Size());
            TFontStyles style;
            style.setFlag(fsBold, chosen.bold());
            style.setFlag(fsItalic, chosen.italic());
            style.setFlag(fsUnderline, chosen.underline());
            style.setFlag(fsStrikeOut, chosen.strikeOut());
            font->SetStyle(style);
        });
        RefreshValues();
        if (written)
            Q_EMIT PropertyChanged(path);
    });
    return box;
}

bool TObjectInspector::Write(QObject* owner, const QMetaProperty& property, const QString& path,
                             const QVariant& value)
{
    if (!owner)
        return false;
    const bool written = GuardedCall(this, [&] {
        auto* component = qobject_cast<TfrxComponent*>(owner);
        if (component && qstrcmp(property.name(), "Name") == 0) {
            const QString name = value.toString();
            static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            if (!identifier.match(name).hasMatch())
                throw Exception(tr("\"%1\" не является допустимым именем").arg(name));
            TfrxComponent* root = component->Report() ? static_cast<TfrxComponent*>(component->Report())
                                                      : nullptr;
            TfrxComponent* other = root ? root->FindObject(name) : nullptr;
            if ((other && other != component) || (root && root != component
                                                  && root->Name().compare(name, Qt::CaseInsensitive) == 0))
                throw Exception(tr("Имя \"%1\" уже используется").arg(name));
        }
        if (!property.write(owner, value))
            throw Exception(tr("Недопустимое значение свойства %1").arg(path));
    });
    RefreshValues();
    if (written)
        Q_EMIT PropertyChanged(path);
    return written;
}

bool TObjectInspector::WriteProperty(const QString& path, const QVariant& value)
{
    for (const Row& row : m_rows)
        if (row.path == path && row.flag == 0)
            return Write(row.owner, row.property, row.path, value);
    return false;
}

void TObjectInspector::RefreshValues()
{
    for (const Row& row : m_rows)
        if (row.load)
            row.load();
}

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
    if (rowIndex.isValid() && rowIndex.toInt() < int(m_rows.size())) {
        const Row& row = m_rows[size_t(rowIndex.toInt())];
        if (event->type() == QEvent::FocusIn) {
            row.item->treeWidget()->setCurrentItem(row.item);
        } else if (event->type() == QEvent::MouseButtonDblClick
                   && row.item->treeWidget() == m_events) {
            Q_EMIT EventActivated(row.owner, QLatin1String(row.property.name()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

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
    m_hint->setText(row && row->owner ? PropertyHint(row->owner, QLatin1String(row->property.name()))
                                      : QString());
}

QString TObjectInspector::HintText() const
{
    return m_hint->text();
}

QTreeWidgetItem* TObjectInspector::FindItem(const QString& path) const
{
    for (const Row& row : m_rows)
        if (row.path == path)
            return row.item;
    return nullptr;
}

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
        UpdateHint(item);
    }
}
