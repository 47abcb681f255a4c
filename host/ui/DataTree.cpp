/*
 * Builds a tree of data sets, named connections and report variables, and handles dragging fields,
 * editing variables and testing connections. Refresh rebuilds it all, with data sets first,
 * because a data set's row number is its index in m_dataSets. Branches whose contents are not read
 * at once are marked pending and filled on first expansion, through FetchFields and, for
 * connections and their tables, FetchConnection. Changes to variables end in VariableChanged,
 * which marks the report modified and refreshes, so no item pointer may be used after one.
 */
#include "host/ui/DataTree.h"
#include "host/core/DataSet.h"
#include "host/core/FieldDrop.h"
#include "host/core/Report.h"
#include "host/core/ReportVariable.h"
#include "host/data/DBDataset.h"
#include "host/data/NamedConnections.h"
#include "host/data/ServerCatalog.h"
#include "host/ui/UiErrors.h"
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QDataStream>
#include <QIODevice>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <functional>

namespace {
// Set on a data set's item until its fields have been asked for.
constexpr int kFieldsPendingRole = Qt::UserRole + 1;
// What an item stands for, and for connections and tables their names.
constexpr int kKindRole = Qt::UserRole + 2;
constexpr int kConnectionRole = Qt::UserRole + 3;
constexpr int kTableRole = Qt::UserRole + 4;
constexpr int kVariableRole = Qt::UserRole + 5;
// The data set kind must stay 0: data set rows, field rows and error messages never set the kind
// role, and a missing role reads as 0. Code that wants a data set therefore also checks that the
// item has no parent.
enum ItemKind { kDataSetItem = 0, kConnectionItem, kTableItem, kVariablesItem, kVariableItem };

// How error texts name a connection; also handed to the catalog calls.
QString Owner(const QString& connection)
{
    return QStringLiteral("Connection \"%1\"").arg(connection);
}

// Children asked for when the item is first expanded.
void MarkPending(QTreeWidgetItem* item)
{
    item->setData(0, kFieldsPendingRole, true);
    // Without this an item with no children has no expander, and the user could not trigger the
    // fetch.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

// True once for each marked item. The mark is cleared before the fetch starts, so a failed fetch
// is not repeated on the next expansion, but only after Refresh has built a new item.
bool TakePending(QTreeWidgetItem* item)
{
    if (!item || !item->data(0, kFieldsPendingRole).toBool())
        return false;
    item->setData(0, kFieldsPendingRole, false);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return true;
}

// The message of what Body threw, or an empty string.
QString ErrorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const Exception& e) {
        // This message is already a QString and is taken as it is; the text of other standard
        // exceptions has to be decoded from the local 8-bit encoding.
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

// A data set's fields can be dragged onto the workspace; a connection's
// table's fields only be seen.
void AddFields(QTreeWidgetItem* item, const QStringList& fields, bool draggable = false)
{
    for (const QString& field : fields) {
        auto* fieldItem = new QTreeWidgetItem(item);
        fieldItem->setText(0, field);
        // The drag flag is also what FieldAt recognises a data set's field by.
        fieldItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled
                            | (draggable ? Qt::ItemIsDragEnabled : Qt::NoItemFlags));
        if (draggable)
            fieldItem->setToolTip(0, QObject::tr("Перетащите поле на бэнд, чтобы напечатать его"));
    }
}
} // namespace

TDataTree::TDataTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderLabel(tr("Данные"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Refresh expands items from code, which emits this signal too; those items are not pending,
    // so nothing is fetched twice.
    connect(this, &QTreeWidget::itemExpanded, this, &TDataTree::FetchFields);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (VariableAt(item))
            EditVariableValue(item);
    });
}

QMimeData* TDataTree::FieldMimeData(const QString& dataSet, const QString& field)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // ReadFieldMimeData reads the two strings back in this same order. The plain text beside them
    // is the field's expression, for targets that take only text.
    out << dataSet << field;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kFieldMime), data);
    mime->setText(FieldExpression(dataSet, field));
    return mime;
}

bool TDataTree::ReadFieldMimeData(const QMimeData* mime, QString& dataSet, QString& field)
{
    if (!mime || !mime->hasFormat(QLatin1String(kFieldMime)))
        return false;
    QDataStream in(mime->data(QLatin1String(kFieldMime)));
    in >> dataSet >> field;
    // Truncated data shows in the stream status. By then the output strings may have been
    // overwritten, so a caller must not use them when the result is false.
    return in.status() == QDataStream::Ok && !dataSet.isEmpty() && !field.isEmpty();
}

TfrxDataSet* TDataTree::DataSetAt(const QTreeWidgetItem* item) const
{
    if (!item || item->parent() || item->data(0, kKindRole).toInt() != kDataSetItem)
        return nullptr;
    // Relies on Refresh appending one entry for each data set row, before any other top-level row.
    // value() gives an empty pointer for an index out of range. The const_cast is there because
    // indexOfTopLevelItem takes a non-const item.
    return m_dataSets.value(indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item))).data();
}

bool TDataTree::FieldAt(const QTreeWidgetItem* item, QString& dataSet, QString& field) const
{
    // Only a field (the messages under a data set that could not be read
    // are no fields).
    if (!item || !item->parent() || !(item->flags() & Qt::ItemIsDragEnabled))
        return false;
    // Refuses fields whose parent is not a data set row. The name returned is the one the row
    // shows: the user name, or the component name when that is empty.
    const TfrxDataSet* ds = DataSetAt(item->parent());
    if (!ds)
        return false;
    dataSet = ds->UserName().isEmpty() ? ds->Name() : ds->UserName();
    field = item->text(0);
    return true;
}

QStringList TDataTree::mimeTypes() const
{
    return {QLatin1String(kFieldMime)};
}

QMimeData* TDataTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    QString dataSet, field;
    // One field at a time; with a null result Qt starts no drag.
    if (items.size() != 1 || !FieldAt(items.first(), dataSet, field))
        return nullptr;
    return FieldMimeData(dataSet, field);
}

void TDataTree::SetReport(TfrxReport* report)
{
    m_report = report;
    Refresh();
}

// Collects the report's own list first, then data sets among its objects, then all registered
// ones. A data set met more than once keeps its first place. Without a report only the registered
// ones are returned.
QList<TfrxDataSet*> TDataTree::ReportDataSets(const TfrxReport* report)
{
    QList<TfrxDataSet*> result;
    auto add = [&](TfrxDataSet* ds) {
        // A data set without a name (a class's prototype) cannot be used by a report.
        if (ds && !result.contains(ds) && !(ds->UserName().isEmpty() && ds->Name().isEmpty()))
            result.append(ds);
    };
    if (report) {
        for (auto* ds : report->DataSets())
            add(ds);
        for (auto* c : report->AllObjects())
            add(qobject_cast<TfrxDataSet*>(c));
    }
    for (auto* ds : TfrxDataSet::AllDataSets())
        add(ds);
    return result;
}

void TDataTree::Refresh()
{
    // The items and the list they index are emptied together, or row numbers would point at the
    // wrong data sets.
    clear();
    m_dataSets.clear();
    for (TfrxDataSet* ds : ReportDataSets(m_report)) {
        auto* item = new QTreeWidgetItem(this);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_dataSets.append(ds);
        item->setText(0, ds->UserName().isEmpty() ? ds->Name() : ds->UserName());
        QStringList fields;
        try {
            fields = ds->FieldNames();
        } catch (const std::exception& e) {
            // A failure here does not stop the rebuild: the item gets the error as its tooltip
            // and, having no fields, is marked pending, so expanding it tries again through
            // AvailableFieldNames.
            item->setToolTip(0, QString::fromLocal8Bit(e.what()));
        }
        if (fields.isEmpty()) {
            MarkPending(item);
        } else {
            AddFields(item, fields, true);
            item->setExpanded(true);
        }
    }
    AddConnections();
    AddVariables();
}

void TDataTree::ShowVariables(bool shown)
{
    m_showVariables = shown;
    Refresh();
}

void TDataTree::AddVariables()
{
    if (!m_report || !m_showVariables)
        return;
    auto* list = new QTreeWidgetItem(this);
    list->setText(0, tr("Переменные"));
    list->setData(0, kKindRole, kVariablesItem);
    list->setToolTip(0, tr("Переменные отчёта: <Имя> в сценарии и выражениях, параметр запроса :Имя"));
    for (const TfrxReportVariable* variable : m_report->Variables()) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, variable->Description());
        item->setData(0, kKindRole, kVariableItem);
        // The row shows the description, so the name is kept apart as the key. VariableAt looks
        // the variable up by it each time, and a variable that is gone gives null instead of a
        // stale pointer.
        item->setData(0, kVariableRole, variable->Name());
    }
    list->setExpanded(true);
}

// Null when there is no report or the variables are not shown.
QTreeWidgetItem* TDataTree::VariablesItem() const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(0, kKindRole).toInt() == kVariablesItem)
            return topLevelItem(i);
    return nullptr;
}

TfrxReportVariable* TDataTree::FindVariable(const QString& name) const
{
    return m_report ? m_report->FindVariable(name) : nullptr;
}

TfrxReportVariable* TDataTree::VariableAt(const QTreeWidgetItem* item) const
{
    if (!item || item->data(0, kKindRole).toInt() != kVariableItem)
        return nullptr;
    return FindVariable(item->data(0, kVariableRole).toString());
}

namespace {
// Throws when the name is malformed or belongs to another object of the report. Passing the
// variable being renamed lets it keep its own name without clashing with itself.
void RequirePlainName(const TfrxReport& report, const QString& name, const TfrxComponent* renamed = nullptr)
{
    if (!IsValidTableName(name))
        throw Exception(QObject::tr("«%1» не годится в имена переменных: нужны буквы, цифры и _").arg(name));
    const TfrxComponent* other = report.FindObject(name);
    if (other && other != renamed)
        throw Exception(QObject::tr("Имя «%1» уже занято объектом отчёта").arg(name));
}
} // namespace

TfrxReportVariable* TDataTree::AddVariable(const QString& name, const QString& value)
{
    if (!m_report)
        return nullptr;
    // Checked before SetVariable, so a refused name throws with the report unchanged.
    RequirePlainName(*m_report, name);
    TfrxReportVariable* variable = m_report->SetVariable(name, value);
    VariableChanged();
    return variable;
}

void TDataTree::SetVariableValue(const QString& name, const QString& value)
{
    // An unknown name changes nothing and does not mark the report modified.
    if (TfrxReportVariable* variable = FindVariable(name)) {
        variable->SetValue(value);
        VariableChanged();
    }
}

void TDataTree::RenameVariable(const QString& name, const QString& newName)
{
    TfrxReportVariable* variable = FindVariable(name);
    if (!variable)
        return;
    RequirePlainName(*m_report, newName, variable);
    variable->SetName(newName);
    VariableChanged();
}

void TDataTree::RemoveVariable(const QString& name)
{
    if (TfrxReportVariable* variable = FindVariable(name)) {
        // Deleted before VariableChanged, so that the rebuild runs with the variable already gone.
        delete variable;
        VariableChanged();
    }
}

void TDataTree::VariableChanged()
{
    // The designer records the edit (undo) and marks the report modified.
    if (m_report && m_report->Designer())
        m_report->Designer()->SetModified(true);
    Refresh();
}

void TDataTree::EditVariableValue(QTreeWidgetItem* item)
{
    TfrxReportVariable* variable = VariableAt(item);
    if (!variable)
        return;
    bool ok = false;
    // Copied before the modal dialog opens: SetVariableValue finds the variable again by this
    // name, so the pointer is not needed afterwards. The ok flag tells a cancelled dialog from an
    // empty value, which is allowed.
    const QString name = variable->Name();
    const QString value = QInputDialog::getText(this, tr("Значение переменной"), tr("%1 =").arg(name),
                                                QLineEdit::Normal, variable->Value(), &ok);
    if (ok)
        GuardedCall(this, [&] { SetVariableValue(name, value); });
}

void TDataTree::VariableMenu(QTreeWidgetItem* item, const QPoint& at)
{
    TfrxReportVariable* variable = VariableAt(item);
    QMenu menu(this);
    QAction* add = menu.addAction(tr("Добавить переменную…"));
    // On the heading row there is no variable, so these three actions stay null. They cannot match
    // the choice below, because a dismissed menu, which returns null, has already left the method.
    QAction* edit = variable ? menu.addAction(tr("Изменить значение…")) : nullptr;
    QAction* rename = variable ? menu.addAction(tr("Переименовать…")) : nullptr;
    QAction* remove = variable ? menu.addAction(tr("Удалить переменную")) : nullptr;
    QAction* chosen = menu.exec(at);
    if (!chosen)
        return;
    const QString name = variable ? variable->Name() : QString();
    bool ok = false;
    if (chosen == add) {
        const QString newName = QInputDialog::getText(this, tr("Новая переменная"), tr("Имя:"), QLineEdit::Normal,
                                                      QString(), &ok);
        if (ok)
            GuardedCall(this, [&] { AddVariable(newName.trimmed(), QString()); });
    } else if (chosen == edit) {
        EditVariableValue(item);
    } else if (chosen == rename) {
        const QString newName = QInputDialog::getText(this, tr("Переименовать переменную"), tr("Имя:"),
                                                      QLineEdit::Normal, name, &ok);
        // The new name is trimmed before RequirePlainName sees it, and GuardedCall wraps the call
        // because that check throws.
        if (ok)
            GuardedCall(this, [&] { RenameVariable(name, newName.trimmed()); });
    } else if (chosen == remove) {
        GuardedCall(this, [&] { RemoveVariable(name); });
    }
}

void TDataTree::FetchFields(QTreeWidgetItem* item)
{
    // Expanding a connection, a table or the variables heading goes the other way; the heading is
    // never pending, so nothing happens there.
    if (item && item->data(0, kKindRole).toInt() != kDataSetItem) {
        FetchConnection(item);
        return;
    }
    if (!TakePending(item))
        return;
    TfrxDataSet* ds = m_dataSets.value(indexOfTopLevelItem(item));
    if (!ds)
        return;
    // The names are read in full before AddFields runs, so if reading them fails the message is
    // the item's only child.
    const QString error = ErrorOf([&] { AddFields(item, ds->AvailableFieldNames(), true); });
    if (!error.isEmpty())
        ShowError(item, error);
}

void TDataTree::ShowError(QTreeWidgetItem* item, const QString& error)
{
    // Shown in the tree: the designer goes on, the author sees why.
    auto* message = new QTreeWidgetItem(item);
    message->setText(0, error);
    message->setToolTip(0, error);
    message->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
    // Neither selectable nor draggable, so FieldAt does not take the message for a field.
    message->setFlags(Qt::ItemIsEnabled);
    item->setToolTip(0, error);
}

// Lists the names without contacting a server; tables are asked for when a connection is expanded.
void TDataTree::AddConnections()
{
    for (const QString& name : TfrxNamedConnections::Names()) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, tr("Соединение «%1»").arg(name));
        item->setData(0, kKindRole, kConnectionItem);
        item->setData(0, kConnectionRole, name);
        MarkPending(item);
    }
}

// Serves two levels: a connection gets its tables, each pending in turn, and a table gets its
// fields.
void TDataTree::FetchConnection(QTreeWidgetItem* item)
{
    if (!TakePending(item))
        return;
    const QString name = item->data(0, kConnectionRole).toString();
    const bool isTable = item->data(0, kKindRole).toInt() == kTableItem;
    const QString error = ErrorOf([&] {
        // Looked up at the moment of expansion, so a connection removed since the last Refresh
        // shows as an error under its item.
        const auto settings = TfrxNamedConnections::Find(name);
        if (!settings)
            throw Exception(QStringLiteral("%1 is not defined").arg(Owner(name)));
        if (isTable) {
            // Not draggable, since these fields belong to no data set of the report.
            AddFields(item, ConnectionFieldNames(name, *settings, Owner(name), item->data(0, kTableRole).toString()));
            return;
        }
        for (const QString& table : ConnectionTableNames(name, *settings, Owner(name))) {
            auto* child = new QTreeWidgetItem(item);
            child->setText(0, table);
            child->setData(0, kKindRole, kTableItem);
            // Repeated on the table's item because its own fetch reads the connection name from
            // there.
            child->setData(0, kConnectionRole, name);
            child->setData(0, kTableRole, table);
            MarkPending(child);
        }
    });
    if (!error.isEmpty())
        ShowError(item, error);
}

// Returns the text to show: the failure, or success with the place the test reported. It is empty
// for items that cannot be tested, such as tables, fields and data sets that are not a
// TfrxDBDataset.
QString TDataTree::TestConnectionOf(QTreeWidgetItem* item)
{
    if (!item)
        return {};
    QString where;
    const int kind = item->data(0, kKindRole).toInt();
    const QString error = ErrorOf([&] {
        if (kind == kConnectionItem) {
            const QString name = item->data(0, kConnectionRole).toString();
            const auto settings = TfrxNamedConnections::Find(name);
            if (!settings)
                throw Exception(QStringLiteral("%1 is not defined").arg(Owner(name)));
            where = TestConnection(name, *settings, Owner(name));
        } else if (kind == kDataSetItem && !item->parent()) {
            if (auto* ds = qobject_cast<TfrxDBDataset*>(m_dataSets.value(indexOfTopLevelItem(item)).data()))
                where = ds->TestConnection();
        }
    });
    if (!error.isEmpty())
        return tr("Соединение не установлено: %1").arg(error);
    return where.isEmpty() ? QString() : tr("Соединение установлено: %1").arg(where);
}

void TDataTree::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    // Empty space gets -1, because 0 would mean a data set.
    const int kind = item ? item->data(0, kKindRole).toInt() : -1;
    if (kind == kVariablesItem || kind == kVariableItem) {
        VariableMenu(item, event->globalPos());
        return;
    }
    // Connections are accepted before m_dataSets is consulted; the remaining top-level rows are
    // data sets, so their index is valid there. Tables and fields have a parent and get no menu.
    const bool testable = item && !item->parent()
                       && (kind == kConnectionItem
                           || qobject_cast<TfrxDBDataset*>(m_dataSets.value(indexOfTopLevelItem(item)).data()));
    if (!testable)
        return;
    QMenu menu(this);
    QAction* test = menu.addAction(tr("Проверить соединение"));
    if (menu.exec(event->globalPos()) != test)
        return;
    const QString result = TestConnectionOf(item);
    QMessageBox::information(this, tr("Проверка соединения"), result);
}
