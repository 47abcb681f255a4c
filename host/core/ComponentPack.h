#pragma once
// A compact stored form of component trees, for objects kept out of memory
// until they are needed again (the pages of a prepared report).  A packed
// tree holds what CloneComponent copies — published properties in published
// order, nested settings, references inside the tree, defined properties
// through the component stream, children — and unpacks into a tree equal to
// a CloneComponent copy of the packed one (loading state, Loaded at the end).
//
// One packer serves many trees and keeps what they have in common once:
// class names, short texts (names, font names, event procedures) and
// fonts and frames sit in its tables; an unpacked text is a shared copy of
// the table's, an unpacked font or frame assigned from the table's.  A
// printed view's plain values equal to a new object's are left out (the
// new object made on unpacking holds them already).  Values are
// bytes without names: a packed tree reads back only through the packer that
// wrote it, in the same program.
//
// Packing runs inside a TPreparedCopyScope: print-time state an object hands
// over shared (SharePrintState) stays out of the bytes and is kept beside
// them, and unpacking hands it to the new objects (AdoptPrintState).
//
// The children of a tree may be packed one at a time before their parent
// (TPackedChildren: the objects of a page while it is being made), and a
// child may be packed with some of its values replaced (TPackSubstitutes:
// a prepared copy packed straight from the object it copies).

#include "host/core/PreparedCopy.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

class TfrxComponent;
class TPlainValue;
struct TPublishedProperty;

struct TPackedTree {
    QByteArray bytes;
    // Shared print-time state by the pre-order index of its object.
    std::vector<std::pair<int, std::shared_ptr<TSharedPrintState>>> shared;
};

// Trees packed one after the other to become the last children of a tree
// packed later (TComponentPacker::Pack), or unpacked under a parent of their
// own (UnpackChildren).
struct TPackedChildren {
    QByteArray bytes;
    int count = 0;    // trees packed
    int objects = 0;  // objects in them
    // The reference slots in Bytes; each holds the pre-order index of its
    // target among these objects, or -1.
    std::vector<qsizetype> references;
    // Shared print-time state by the pre-order index among these objects.
    std::vector<std::pair<int, std::shared_ptr<TSharedPrintState>>> shared;

    bool IsEmpty() const { return count == 0; }
};

// Values packed instead of an object's own.
class TPackSubstitutes {
public:
    // Indices (QMetaProperty::propertyIndex, below 64) of the only
    // properties Substitute is asked about.
    explicit TPackSubstitutes(std::initializer_list<int> indices);
    virtual ~TPackSubstitutes() = default;
    bool Covers(int index) const { return index >= 0 && index < 64 && (m_indices >> index & 1); }
    // True, with Value set (TPlainValue::Set...), when the plain property
    // Fact of Object is packed as Value instead of what Object holds.
    virtual bool Substitute(const QObject& object, const TPublishedProperty& fact, TPlainValue& value) const = 0;

private:
    quint64 m_indices = 0;
};

class TComponentPacker {
public:
    TComponentPacker();
    ~TComponentPacker();
    TComponentPacker(const TComponentPacker&) = delete;
    TComponentPacker& operator=(const TComponentPacker&) = delete;

    // Root's tree; the trees of Children, when given, follow Root's own
    // children as its last ones.
    TPackedTree Pack(const TfrxComponent& root, const TPackedChildren* children = nullptr);
    // Appends the tree of Child to Into, with Substitutes' values where
    // they give one.  References to objects outside Child's tree are left
    // empty.
    void PackChild(const TfrxComponent& child, TPackedChildren& into, const TPackSubstitutes* substitutes = nullptr);
    // The tree of Packed, owned by Owner; throws Exception for bytes this
    // packer did not write.
    TfrxComponent* Unpack(const TPackedTree& packed, TfrxComponent* owner) const;
    // The trees of Children made as the last children of Parent; on an
    // error none of them is kept.
    void UnpackChildren(const TPackedChildren& children, TfrxComponent& parent) const;
    // Takes the children of Root that a later Unpack may make again instead
    // of new objects: objects copied by their published properties alone
    // (CopiedByPublishedProperties) without children of their own; the
    // others stay.  An object made again gets a new object's published
    // values where the packed tree leaves them out.
    void Recycle(TfrxComponent& root) const;
    // Forgets every table (the trees packed so far cannot be unpacked then).
    void Clear();

private:
    class Writer;
    class Reader;

    int ClassIndex(const QMetaObject* meta);
    // -1 when Text is not kept in the table (too long, or the table is full).
    int TextIndex(const QString& text);
    // -1 when Settings are not shared whole (WholeSettings.h) or the table is full.
    int SettingsIndex(const QObject& settings);
    int KeyedSettingsIndex(const QObject& settings);
    // A recycled object of the class, now owned by Owner, or nullptr.
    TfrxComponent* TakeRecycled(const QMetaObject* meta, TfrxComponent* owner) const;

    QList<const QMetaObject*> m_classes;
    QHash<const QMetaObject*, int> m_classIndex;
    QList<QString> m_texts;
    QHash<QString, int> m_textIndex;
    std::vector<std::unique_ptr<QObject>> m_settings;
    QHash<QByteArray, int> m_settingsIndex;
    // The entries settings objects took last, by the object's address: the
    // same object mostly holds the same settings from one copy to the next.
    struct RecentSettings {
        const QObject* object = nullptr;
        int index = -1;
    };
    RecentSettings m_recentSettings[64];
    // Objects given back by Recycle, by class, to be made again.
    mutable std::unordered_map<const QMetaObject*, std::vector<std::unique_ptr<TfrxComponent>>> m_recycled;
    mutable int m_recycledCount = 0;
};
