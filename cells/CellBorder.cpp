#include "cells/CellBorder.h"
#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include "host/core/Filer.h"

// ---------------------------------------------------------------- segment

TCellBorder::TCellBorder(TCollection* collection) : TCollectionItem(collection) {}

void TCellBorder::Assign(const TPersistent* source)
{
    const auto* border = qobject_cast<const TCellBorder*>(source);
    if (!border) {
        TCollectionItem::Assign(source);
        return;
    }
    Column = border->Column;
    Row = border->Row;
    Vertical = border->Vertical;
    Hidden = border->Hidden;
    Thickness = border->Thickness;
}

void TCellBorder::DefineProperties(TFiler& filer)
{
    TCollectionItem::DefineProperties(filer);
    filer.DefineProperty(
        QStringLiteral("Column"), [this](TReader& r) { Column = r.ReadInteger(); },
        [this](TWriter& w) { w.WriteInteger(Column); }, true);
    filer.DefineProperty(
        QStringLiteral("Row"), [this](TReader& r) { Row = r.ReadInteger(); },
        [this](TWriter& w) { w.WriteInteger(Row); }, true);
    filer.DefineProperty(
        QStringLiteral("Vertical"), [this](TReader& r) { Vertical = r.ReadBoolean(); },
        [this](TWriter& w) { w.WriteBoolean(Vertical); }, true);
    filer.DefineProperty(
        QStringLiteral("Hidden"), [this](TReader& r) { Hidden = r.ReadBoolean(); },
        [this](TWriter& w) { w.WriteBoolean(Hidden); }, Hidden);
}

QString BorderKey(int column, int row, bool vertical)
{
    return QStringLiteral("%1 %2, %3").arg(column).arg(row).arg(vertical ? 1 : 0);
}

// ---------------------------------------------------------------- segment list

TCellBorderList::TCellBorderList(ItemFactory factory, QObject* parent)
    : TCollection(std::move(factory), parent)
{
}

TCellBorder* TCellBorderList::Items(int index) const
{
    return static_cast<TCellBorder*>(TCollection::Items(index));
}

TCellBorder* TCellBorderList::AddBorder(int column, int row, bool vertical)
{
    auto* border = static_cast<TCellBorder*>(Add());
    border->Column = column;
    border->Row = row;
    border->Vertical = vertical;
    m_index.emplace(Key{column, row, vertical}, Count() - 1); // keeps an existing entry
    return border;
}

bool TCellBorderList::FindBorder(int column, int row, bool vertical, TCellBorder*& border) const
{
    const auto found = m_index.find(Key{column, row, vertical});
    border = found != m_index.end() ? Items(found->second) : nullptr;
    return border != nullptr;
}

TCellBorder* TCellBorderList::FindOrAddBorder(int column, int row, bool vertical)
{
    TCellBorder* border = nullptr;
    if (FindBorder(column, row, vertical, border))
        return border;
    return AddBorder(column, row, vertical);
}

void TCellBorderList::DeleteBorder(TCellBorder* border)
{
    const int index = border->Index();
    if (index < 0 || border->Collection() != this)
        return;
    for (auto it = m_index.begin(); it != m_index.end(); ++it)
        if (it->second == index) {
            m_index.erase(it);
            break;
        }
    for (auto& entry : m_index)
        if (entry.second > index)
            --entry.second;
    delete border;
}

void TCellBorderList::DeleteBorders(TCellBorders& borders)
{
    for (TCellBorder* border : borders.List())
        DeleteBorder(border);
    borders.Clear();
}

void TCellBorderList::RebuildIndex()
{
    m_index.clear();
    for (int i = 0; i < Count(); ++i) {
        const TCellBorder* border = Items(i);
        m_index.emplace(Key{border->Column, border->Row, border->Vertical}, i);
    }
}

void TCellBorderList::Assign(const TPersistent* source)
{
    TCollection::Assign(source);
    if (const auto* list = qobject_cast<const TCellBorderList*>(source))
        m_index = list->m_index;
    else
        RebuildIndex();
}

void TCellBorderList::WriteBorders(TWriter& writer) const
{
    WriteCollection(writer, *this);
}

void TCellBorderList::ReadBorders(TReader& reader)
{
    ReadCollection(reader, *this);
    RebuildIndex();
}

// ---------------------------------------------------------------- side lists

TCellBorder* TCellBorders::Items(int index) const
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return m_items[index];
}

int TCellBorders::MinThickness() const
{
    if (m_items.isEmpty())
        return 0;
    int result = m_items.first()->Thickness;
    for (const TCellBorder* border : m_items)
        result = std::min(result, border->Thickness);
    return result;
}

void TCellBorders::AssignBorders(const TCellBorders& source, const TCellBorderList& target)
{
    QList<TCellBorder*> items;
    for (const TCellBorder* border : source.m_items)
        items.append(target.Items(border->Index()));
    m_items = std::move(items);
}

void TCellBorders::CopyBorders(const TCellBorders& source, TCellBorderList& borders)
{
    const QList<TCellBorder*> from = source.m_items; // Source may be this list
    m_items.clear();
    for (const TCellBorder* border : from) {
        TCellBorder* copy = borders.AddBorder(border->Column, border->Row, border->Vertical);
        copy->Assign(border);
        m_items.append(copy);
    }
}

bool FindBorderInList(const QList<TCellBorder*>& list, int column, int row, bool vertical,
                      TCellBorder*& border)
{
    for (TCellBorder* candidate : list)
        if (candidate->Column == column && candidate->Row == row && candidate->Vertical == vertical) {
            border = candidate;
            return true;
        }
    border = nullptr;
    return false;
}

bool FindBorderInList(const TCellBorders& list, int column, int row, bool vertical,
                      TCellBorder*& border)
{
    return FindBorderInList(list.List(), column, row, vertical, border);
}
