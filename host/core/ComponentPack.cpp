/*
 * Packs component trees into compact bytes and makes objects from them again. Classes, short texts
 * and whole settings are kept once in the packer's tables, and the bytes hold indices into them,
 * so they can be read only with the same packer and before its Clear. No property names are
 * stored: Reader must visit the properties in the order Writer did. References travel as pre-order
 * object indices, filled in after the tree is written and resolved after the objects are made.
 * Shared print-time state travels beside the bytes, and recycled objects may stand in for new
 * ones.
 */
#include "host/core/ComponentPack.h"
#include "host/core/PrintEvents.h"
#include "host/base/Errors.h"
#include "host/core/Component.h"
#include "host/core/Filer.h"
#include "host/core/PropertyInfo.h"
#include "host/core/NewObjectValues.h"
#include "host/core/PlainValue.h"
#include "host/core/Registry.h"
#include "host/core/WholeSettings.h"
#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Texts up to this length are kept once in the packer's table, up to this
// many of them (record texts beyond the first pages are written inline).
constexpr qsizetype kMaxTableText = 64;
// An index below 4096, shifted left once by Text, stays below 8192 and so takes at most two bytes;
// the first 64 texts take one.
constexpr int kMaxTableTexts = 4096;
// Distinct fonts and frames kept once, the others written property by property.
constexpr int kMaxSharedSettings = 1024;

// Raised when a stored size or index does not fit the bytes or the tables. Being noreturn, it may
// end a function that has to return a value.
[[noreturn]] void Corrupt()
{
    throw Exception(QStringLiteral("A packed object is damaged"));
}

} // namespace

// Appends values: unsigned numbers as base-128 varints, signed ones
// zig-zagged, doubles as their eight bytes, texts as a table index or their
// UTF-16 code units.
class TComponentPacker::Writer {
public:
    // Pre-order indices start at First (the objects already in Bytes).
    Writer(TComponentPacker& packer, QByteArray& bytes,
           std::vector<std::pair<int, std::shared_ptr<TSharedPrintState>>>& shared, int first = 0)
        : m_packer(packer), m_bytes(bytes), m_shared(shared), m_count(first)
    {
    }

    // Not owned, so they must outlive the writing. They are asked about descendants and about
    // nested settings written property by property too, not just the root.
    void SetSubstitutes(const TPackSubstitutes* substitutes) { m_substitutes = substitutes; }

    // Object's tree; the trees of Children follow its own children.
    void Tree(const TfrxComponent& object, const TPackedChildren* children = nullptr)
    {
        // The index is taken before the children are visited, which gives pre-order. Reader
        // appends its objects in the same order, so an index is a position in its list.
        m_order.emplace_back(&object, m_count++);
        if (std::shared_ptr<TSharedPrintState> state = object.SharePrintState())
            m_shared.emplace_back(m_count - 1, std::move(state));
        Unsigned(quint64(m_packer.ClassIndex(object.metaObject())));
        Properties(object, NewObjectValues(object));
        const QByteArray defined = WriteDefinedProperties(const_cast<TfrxComponent&>(object));
        // The size comes first so that Reader knows where the defined properties end; 0 means
        // there are none.
        Unsigned(quint64(defined.size()));
        m_bytes.append(defined);
        const QList<TfrxComponent*> own = object.Objects();
        // One count covers own and appended children, so Reader sees a single run of child trees.
        Unsigned(quint64(own.size()) + quint64(children ? children->count : 0));
        for (const TfrxComponent* child : own)
            Tree(*child);
        if (children)
            Append(*children);
    }

    // References are written as pre-order indices, known once the whole
    // tree is written; each leaves a four-byte slot filled in here.  The
    // slots' offsets are returned.
    std::vector<qsizetype> FillReferences()
    {
        std::vector<qsizetype> slots;
        if (m_references.empty())
            return slots;
        slots.reserve(m_references.size());
        QHash<const TfrxComponent*, int> order;
        for (const auto& [object, index] : m_order)
            order.insert(object, index);
        for (const auto& [offset, target] : m_references) {
            // A null target, or one this Writer did not write itself, gets -1. PackChild uses a
            // Writer per child, so a reference to a sibling packed by another call is among these.
            const qint32 index = order.value(target, -1);
            // The slot has a fixed width, so filling it moves no bytes after it. It may lie at any
            // offset, hence memcpy.
            std::memcpy(m_bytes.data() + offset, &index, sizeof index);
            slots.push_back(offset);
        }
        return slots;
    }

    int Count() const { return m_count; }

private:
    // Trees packed before, their indices moved past the objects before them.
    void Append(const TPackedChildren& children)
    {
        const qsizetype base = m_bytes.size();
        const int first = m_count;
        m_bytes.append(children.bytes);
        // Slots are offsets within children.bytes, so base is added. With three objects written
        // before (first = 3), a stored index 2 becomes 5, while -1 stays -1.
        for (const qsizetype slot : children.references) {
            qint32 index = 0;
            std::memcpy(&index, m_bytes.constData() + base + slot, sizeof index);
            if (index >= 0) {
                index += first;
                std::memcpy(m_bytes.data() + base + slot, &index, sizeof index);
            }
        }
        for (const auto& [index, state] : children.shared)
            m_shared.emplace_back(index + first, state);
        m_count += children.objects;
    }

    // Defaults, for a printed view, are what a new object holds: a plain
    // property among the first 64 equal to its default is left out, and
    // eight bytes before the values mark which are.
    void Properties(const QObject& object, const std::vector<TPlainValue>* defaults = nullptr)
    {
        // Kept as an offset, not a pointer, because later appends may move the buffer. The mask is
        // written only when there are defaults, so Reader must have defaults for the same objects
        // or it would misread what follows.
        const qsizetype maskOffset = m_bytes.size();
        quint64 leftOut = 0;
        if (defaults)
            m_bytes.append(sizeof leftOut, '\0');
        // The print events: one byte, then the two texts when there are any.
        const auto events = [this](const TfrxPrintEventHandlers& handlers) {
            const bool any = handlers.NamesPrintEventHandlers();
            Unsigned(any ? 1 : 0);
            if (any) {
                Text(handlers.OnBeforePrint());
                Text(handlers.OnAfterPrint());
            }
        };
        VisitStoredProperties(object, events, [&](qsizetype i, const TPublishedProperty& fact) {
            if (IsPlainKind(fact.kind)) {
                TPlainValue value;
                if (!(m_substitutes && m_substitutes->Covers(fact.index)
                      && m_substitutes->Substitute(object, fact, value)))
                    value.Read(fact, object);
                // A property with i = 3 that equals its default sets bit 3 (adds 8) and writes no
                // bytes. A substituted value is compared in the same way.
                if (defaults && i < 64 && SameAsNewObject(value, (*defaults)[i]))
                    leftOut |= quint64(1) << i;
                else
                    Plain(fact, value);
                return;
            }
            switch (fact.kind) {
            case PropertyKind::Persistent:
                // 0: none; 1: its properties follow; 2 + k: a copy of the
                // packer's shared settings k.
                if (QObject* nested = ReadObjectProperty(fact, object)) {
                    // The two lowest heads are taken, so entry 5 of the shared settings is written
                    // as 7.
                    const int shared = m_packer.SettingsIndex(*nested);
                    if (shared >= 0) {
                        Unsigned(quint64(shared) + 2);
                    } else {
                        Unsigned(1);
                        // Without defaults no mask is written, and the nested properties follow
                        // directly.
                        Properties(*nested);
                    }
                } else {
                    Unsigned(0);
                }
                break;
            case PropertyKind::ComponentRef:
                // The slot's place is noted before its bytes are appended. The target's index may
                // not be known yet, as it can come later in the tree.
                m_references.emplace_back(m_bytes.size(), qobject_cast<TfrxComponent*>(ReadObjectProperty(fact, object)));
                m_bytes.append(4, '\0');
                break;
            default:
                break;
            }
        });
        if (defaults)
            std::memcpy(m_bytes.data() + maskOffset, &leftOut, sizeof leftOut);
    }

    // No kind is stored with the value; Reader picks the matching read from its own property's
    // kind.
    void Plain(const TPublishedProperty& fact, const TPlainValue& value)
    {
        switch (fact.kind) {
        case PropertyKind::Integer:
        case PropertyKind::Enumeration:
        case PropertyKind::Set:
            Signed(value.Integer());
            break;
        case PropertyKind::Float:
            Double(value.Real());
            break;
        case PropertyKind::Boolean:
            Unsigned(value.Boolean() ? 1 : 0);
            break;
        case PropertyKind::String:
            Text(value.Text());
            break;
        case PropertyKind::Binary:
            Unsigned(quint64(value.Binary().size()));
            m_bytes.append(value.Binary());
            break;
        default:
            break;
        }
    }

    void Unsigned(quint64 value)
    {
        // Each byte carries seven bits, lowest first, and its high bit says that more follow. 300
        // is written as 0xAC 0x02.
        while (value >= 0x80) {
            m_bytes.append(char(value | 0x80));
            value >>= 7;
        }
        m_bytes.append(char(value));
    }
    // Moves the sign to the lowest bit so that small negative numbers stay short: 3 becomes 6 and
    // -3 becomes 5. A plain cast would make -3 ten bytes long.
    void Signed(qint64 value) { Unsigned((quint64(value) << 1) ^ quint64(value >> 63)); }
    void Double(double value) { m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void Text(const QString& text)
    {
        // Even: a table index; odd: a length, the code units follow.
        const int index = m_packer.TextIndex(text);
        if (index >= 0) {
            Unsigned(quint64(index) << 1);
            return;
        }
        // A text of 100 units is too long for the table and starts with 201, that is 100 * 2 + 1.
        // The units are stored in the machine's own byte order.
        Unsigned((quint64(text.size()) << 1) | 1);
        m_bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    }

    TComponentPacker& m_packer;
    QByteArray& m_bytes;
    std::vector<std::pair<int, std::shared_ptr<TSharedPrintState>>>& m_shared;
    const TPackSubstitutes* m_substitutes = nullptr;
    // Every object written, with its pre-order index.
    std::vector<std::pair<const TfrxComponent*, int>> m_order;
    int m_count = 0;
    std::vector<std::pair<qsizetype, const TfrxComponent*>> m_references;
};

// Mirrors Writer: each read must take exactly the bytes that were written for it, since nothing
// marks where a value starts. One Reader may read several trees in a row; its object list then
// runs across them, as the packed indices do.
class TComponentPacker::Reader {
public:
    // The bytes are only viewed and must stay in place until the reading is over.
    Reader(const TComponentPacker& packer, QByteArrayView bytes) : m_packer(packer), m_bytes(bytes) {}

    TfrxComponent* Tree(TfrxComponent* owner)
    {
        const quint64 classIndex = Unsigned();
        if (classIndex >= quint64(m_packer.m_classes.size()))
            Corrupt();
        const QMetaObject* meta = m_packer.m_classes[qsizetype(classIndex)];
        TfrxComponent* object = m_packer.TakeRecycled(meta, owner);
        const bool recycled = object != nullptr;
        if (!object)
            object = TfrxClassRegistry::Create(QString::fromLatin1(meta->className()), owner);
        if (!object)
            throw Exception(QStringLiteral("Cannot unpack an object: class %1 is not registered")
                                .arg(QString::fromLatin1(meta->className())));
        // Listed before anything is read into it, so the callers' cleanup finds a root whose
        // filling failed, and so the position equals the pre-order index.
        m_objects.push_back(object);
        object->SetComponentState(csLoading, true);
        Properties(*object, NewObjectValues(*object), recycled);
        const quint64 definedSize = Unsigned();
        // Compared with what is left rather than added to m_pos, where a huge size could overflow.
        if (definedSize > quint64(m_bytes.size() - m_pos))
            Corrupt();
        if (definedSize > 0)
            ReadDefinedProperties(*object, m_bytes.sliced(m_pos, qsizetype(definedSize)));
        m_pos += qsizetype(definedSize);
        const quint64 children = Unsigned();
        // The count needs no check of its own: each child takes at least one byte, so a count that
        // is too large runs into the end of the bytes and is reported there.
        for (quint64 i = 0; i < children; ++i)
            Tree(object);
        return object;
    }

    void ResolveReferences()
    {
        for (const auto& [target, property, index] : m_references) {
            // Nothing to set: a new object keeps its initial value, and a recycled one was emptied
            // in Properties.
            if (index < 0)
                continue;
            if (size_t(index) >= m_objects.size())
                Corrupt();
            QObject* asObject = m_objects[size_t(index)];
            property.write(target, QVariant(property.metaType(), &asObject));
        }
    }

    // Ends the loading state as reading a file does and hands the shared
    // print-time state to its objects.
    void Finish(const std::vector<std::pair<int, std::shared_ptr<TSharedPrintState>>>& shared)
    {
        // Loading ends for all objects before the first Loaded, as a Loaded may look at others.
        // The shared state is handed over last, and an entry whose index matches no object is
        // passed over.
        for (TfrxComponent* object : m_objects)
            object->SetComponentState(csLoading, false);
        for (TfrxComponent* object : m_objects)
            object->Loaded();
        for (const auto& [index, state] : shared)
            if (index >= 0 && size_t(index) < m_objects.size())
                m_objects[size_t(index)]->AdoptPrintState(state);
    }

    bool AtEnd() const { return m_pos == m_bytes.size(); }
    const std::vector<TfrxComponent*>& Objects() const { return m_objects; }

private:
    // Recycled: Object was made before (Recycle) and takes a new object's
    // values where none are packed.
    void Properties(QObject& object, const std::vector<TPlainValue>* defaults = nullptr, bool recycled = false)
    {
        // As the writer packed them.
        quint64 leftOut = 0;
        if (defaults)
            Take(&leftOut, sizeof leftOut);
        const auto events = [this, recycled](TfrxPrintEventHandlers& handlers) {
            if (Unsigned() != 0) {
                handlers.SetOnBeforePrint(Text());
                handlers.SetOnAfterPrint(Text());
            } else if (recycled) {
                // A recycled object may still name the handlers of its last use, so they are
                // reset.
                handlers = TfrxPrintEventHandlers();
            }
        };
        VisitStoredProperties(object, events, [&](qsizetype i, const TPublishedProperty& fact) {
            // A new object holds the value already.
            if (defaults && i < 64 && IsPlainKind(fact.kind) && (leftOut >> i & 1)) {
                // A recycled object holds the value of its last use, so the default that was left
                // out has to be written.
                if (recycled)
                    TPlainValue((*defaults)[size_t(i)]).Write(fact, object);
                return;
            }
            TPlainValue value;
            switch (fact.kind) {
            case PropertyKind::Persistent: {
                const quint64 head = Unsigned();
                if (head == 0)
                    return;
                QObject* nested = ReadObjectProperty(fact, object);
                // The packed object had settings here; without an object to receive them the bytes
                // cannot be placed.
                if (!nested)
                    Corrupt();
                if (head == 1) {
                    Properties(*nested);
                    return;
                }
                // Heads 0 and 1 are dealt with above, so the subtraction cannot wrap. The bound is
                // tested before the entry is used.
                if (head - 2 >= quint64(m_packer.m_settings.size())
                    || !AssignWholeSettings(*m_packer.m_settings[size_t(head - 2)], *nested))
                    Corrupt();
                return;
            }
            case PropertyKind::ComponentRef: {
                qint32 index = 0;
                Take(&index, sizeof index);
                // ResolveReferences skips negative indices, so a recycled object's old reference
                // has to be emptied here.
                if (index < 0 && recycled) {
                    QObject* none = nullptr;
                    fact.property.write(&object, QVariant(fact.property.metaType(), &none));
                }
                // Only noted for now: the object meant may come later in the bytes.
                m_references.push_back({&object, fact.property, index});
                return;
            }
            case PropertyKind::Integer:
            case PropertyKind::Enumeration:
            case PropertyKind::Set:
                value.SetInteger(fact, Signed());
                break;
            case PropertyKind::Float: {
                double real = 0;
                Take(&real, sizeof real);
                value.SetReal(fact, real);
                break;
            }
            case PropertyKind::Boolean:
                value.SetBoolean(fact, Unsigned() != 0);
                break;
            case PropertyKind::String:
                value.SetText(fact, Text());
                break;
            case PropertyKind::Binary: {
                const quint64 size = Unsigned();
                if (size > quint64(m_bytes.size() - m_pos))
                    Corrupt();
                // Copied out of the view, because the value may outlive the packed bytes.
                value.SetBinary(fact, m_bytes.sliced(m_pos, qsizetype(size)).toByteArray());
                m_pos += qsizetype(size);
                break;
            }
            // Writer stores nothing for this kind, so nothing may be taken here.
            case PropertyKind::Other:
                return;
            }
            value.Write(fact, object);
        });
    }

    void Take(void* target, size_t size)
    {
        if (qsizetype(size) > m_bytes.size() - m_pos)
            Corrupt();
        // Values stand at any offset in the bytes, so they are copied out rather than read in
        // place.
        std::memcpy(target, m_bytes.data() + m_pos, size);
        m_pos += qsizetype(size);
    }
    quint64 Unsigned()
    {
        quint64 value = 0;
        // Ten bytes at most, with shifts 0 to 63; a number that still continues after them is
        // damaged. 0xAC 0x02 gives 44 + (2 << 7) = 300.
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_pos >= m_bytes.size())
                Corrupt();
            const auto byte = quint8(m_bytes[m_pos++]);
            value |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
        Corrupt();
    }
    qint64 Signed()
    {
        const quint64 value = Unsigned();
        // Undoes the writer's zig-zag: 5 gives 2 ^ -1 = -3, and 6 gives 3 ^ 0 = 3.
        return qint64(value >> 1) ^ -qint64(value & 1);
    }
    QString Text()
    {
        const quint64 head = Unsigned();
        if (!(head & 1)) {
            if ((head >> 1) >= quint64(m_packer.m_texts.size()))
                Corrupt();
            return m_packer.m_texts[qsizetype(head >> 1)];
        }
        const quint64 length = head >> 1;
        // The bytes left are divided instead of the length multiplied, which could overflow. The
        // test also comes before memory for the text is asked for.
        if (length > quint64(m_bytes.size() - m_pos) / sizeof(char16_t))
            Corrupt();
        QString text(qsizetype(length), Qt::Uninitialized);
        Take(text.data(), size_t(length) * sizeof(char16_t));
        return text;
    }

    // Target is the object being filled or settings nested in it; index is a position in
    // m_objects.
    struct Reference {
        QObject* target;
        QMetaProperty property;
        qint32 index;
    };

    const TComponentPacker& m_packer;
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    std::vector<TfrxComponent*> m_objects;
    std::vector<Reference> m_references;
};

TPackSubstitutes::TPackSubstitutes(std::initializer_list<int> indices)
{
    for (const int index : indices) {
        // The indices are kept as bits of one 64-bit number, so index 5 sets the bit worth 32 and
        // 64 would have no bit.
        if (index < 0 || index >= 64)
            throw Exception(QStringLiteral("A substituted property must be among the first 64"));
        m_indices |= quint64(1) << index;
    }
}

TComponentPacker::TComponentPacker() = default;
TComponentPacker::~TComponentPacker() = default;

// An index is the class's position in m_classes. Entries are only appended until Clear, which
// keeps the indices in bytes packed earlier valid.
int TComponentPacker::ClassIndex(const QMetaObject* meta)
{
    const auto found = m_classIndex.constFind(meta);
    if (found != m_classIndex.constEnd())
        return *found;
    m_classes.append(meta);
    m_classIndex.insert(meta, int(m_classes.size() - 1));
    return int(m_classes.size() - 1);
}

// Returns -1 for a text to be written inline. Once the table is full no text is added, but those
// in it are still found.
int TComponentPacker::TextIndex(const QString& text)
{
    if (text.size() > kMaxTableText)
        return -1;
    const auto found = m_textIndex.constFind(text);
    if (found != m_textIndex.constEnd())
        return *found;
    if (m_texts.size() >= kMaxTableTexts)
        return -1;
    m_texts.append(text);
    m_textIndex.insert(text, int(m_texts.size() - 1));
    return int(m_texts.size() - 1);
}

// Looks first in a small table of recent settings, picked by address, and builds the key only when
// that fails. On -1 the caller writes the settings property by property.
int TComponentPacker::SettingsIndex(const QObject& settings)
{
    // Checked against the entry's own copy: an object may have changed, or
    // another one taken its address, since.
    RecentSettings& recent = m_recentSettings[(quintptr(&settings) >> 4) % std::size(m_recentSettings)];
    // The address alone proves nothing, so the values are compared as well. A later object that
    // falls on the same entry simply replaces it.
    if (recent.object == &settings && SameWholeSettings(settings, *m_settings[size_t(recent.index)]))
        return recent.index;
    const int index = KeyedSettingsIndex(settings);
    // A -1 is not remembered, so such settings go through the key lookup again next time.
    if (index >= 0)
        recent = {&settings, index};
    return index;
}

int TComponentPacker::KeyedSettingsIndex(const QObject& settings)
{
    const QByteArray key = WholeSettingsKey(settings);
    // An empty key means that these settings cannot be shared.
    if (key.isEmpty())
        return -1;
    const auto found = m_settingsIndex.constFind(key);
    if (found != m_settingsIndex.constEnd())
        return *found;
    if (m_settings.size() >= size_t(kMaxSharedSettings))
        return -1;
    // A copy of its own: the packed object may change or go.
    std::unique_ptr<QObject> copy = CopyWholeSettings(settings);
    if (!copy)
        return -1;
    // The copy goes in before its key, so that the key's index is the position of the last entry.
    m_settings.push_back(std::move(copy));
    m_settingsIndex.insert(key, int(m_settings.size() - 1));
    return int(m_settings.size() - 1);
}

TPackedTree TComponentPacker::Pack(const TfrxComponent& root, const TPackedChildren* children)
{
    // While the scope is open, objects leave shared print-time state out of their streams; Writer
    // puts it in packed.shared instead.
    const TPreparedCopyScope scope;
    TPackedTree packed;
    Writer writer(*this, packed.bytes, packed.shared);
    writer.Tree(root, children);
    // Has to follow Tree, as the indices are complete only then. The returned offsets matter only
    // for trees that will be appended elsewhere.
    writer.FillReferences();
    return packed;
}

// Adds one more tree to a run of children. If the run holds trees of 3 and 1 objects, the new root
// gets index 4, so indices are unique across the run and Append can shift them all by one amount.
void TComponentPacker::PackChild(const TfrxComponent& child, TPackedChildren& into, const TPackSubstitutes* substitutes)
{
    const TPreparedCopyScope scope;
    const qsizetype size = into.bytes.size();
    const size_t shared = into.shared.size();
    try {
        Writer writer(*this, into.bytes, into.shared, into.objects);
        writer.SetSubstitutes(substitutes);
        writer.Tree(child);
        // The offsets count from the start of into.bytes, not of this child, so they are stored
        // unchanged.
        for (const qsizetype slot : writer.FillReferences())
            into.references.push_back(slot);
        into.objects = writer.Count();
        ++into.count;
    } catch (...) {
        // The trees packed before stay as they were.
        into.bytes.truncate(size);
        into.shared.resize(shared);
        throw;
    }
}

// Makes the objects under Owner, then resolves the references, and ends the loading state only
// after both. The packer's tables must still be those the bytes were packed with.
TfrxComponent* TComponentPacker::Unpack(const TPackedTree& packed, TfrxComponent* owner) const
{
    Reader reader(*this, packed.bytes);
    TfrxComponent* root = nullptr;
    try {
        const TPreparedCopyScope scope;
        root = reader.Tree(owner);
        reader.ResolveReferences();
    } catch (...) {
        // The first object made is the root, whatever failed below it.
        delete (reader.Objects().empty() ? root : reader.Objects().front());
        throw;
    }
    reader.Finish(packed.shared);
    return root;
}

// One Reader serves all the trees, because their indices run on from one tree to the next. On an
// error the trees made here are deleted, and the children Parent had before stay.
void TComponentPacker::UnpackChildren(const TPackedChildren& children, TfrxComponent& parent) const
{
    Reader reader(*this, children.bytes);
    std::vector<TfrxComponent*> made;
    try {
        const TPreparedCopyScope scope;
        for (int i = 0; i < children.count; ++i) {
            // The tree's root is the first object made for it.
            const size_t first = reader.Objects().size();
            try {
                made.push_back(reader.Tree(&parent));
            } catch (...) {
                // When a tree fails part way, Tree returns nothing, so its root is taken from the
                // reader's list; otherwise it would stay under Parent.
                if (reader.Objects().size() > first)
                    made.push_back(reader.Objects()[first]);
                throw;
            }
        }
        // Bytes left over mean that the count and the content do not belong together.
        if (!reader.AtEnd())
            Corrupt();
        reader.ResolveReferences();
    } catch (...) {
        for (TfrxComponent* tree : made)
            delete tree;
        throw;
    }
    reader.Finish(children.shared);
}

namespace {
// Objects kept for making again, at most.
constexpr int kMaxRecycled = 4096;
} // namespace

// Takes suitable children away from Root and keeps them for TakeRecycled. When the store is full,
// the remaining children stay with Root.
void TComponentPacker::Recycle(TfrxComponent& root) const
{
    for (TfrxComponent* child : root.Objects()) {
        if (m_recycledCount >= kMaxRecycled)
            return;
        // A reused object is reset through its published properties and the values of a new one,
        // so both must describe it fully. Objects with children are left alone, as the old
        // children would mix with the unpacked ones.
        if (!CopiedByPublishedProperties(child->metaObject()) || !NewObjectValues(*child)
            || !child->Objects().isEmpty())
            continue;
        // Detached first, since Root would otherwise still delete an object that the store now
        // owns.
        child->setParent(nullptr);
        m_recycled[child->metaObject()].emplace_back(child);
        ++m_recycledCount;
    }
}

// Hands out the object of this exact class that was stored last. It still holds its old values;
// Reader::Properties overwrites or resets them.
TfrxComponent* TComponentPacker::TakeRecycled(const QMetaObject* meta, TfrxComponent* owner) const
{
    const auto found = m_recycled.find(meta);
    if (found == m_recycled.end() || found->second.empty())
        return nullptr;
    TfrxComponent* object = found->second.back().release();
    found->second.pop_back();
    --m_recycledCount;
    // The store gave up ownership with release; from here Owner holds the object as its child.
    object->setParent(owner);
    return object;
}

// Bytes packed before this call can no longer be unpacked, since their indices refer to the
// emptied tables.
void TComponentPacker::Clear()
{
    m_recycled.clear();
    m_recycledCount = 0;
    m_classes.clear();
    m_classIndex.clear();
    m_texts.clear();
    m_textIndex.clear();
    m_settings.clear();
    m_settingsIndex.clear();
    // These entries hold positions in m_settings. If one were kept, SettingsIndex could match its
    // address and read past the end of the emptied list.
    std::fill(std::begin(m_recentSettings), std::end(m_recentSettings), RecentSettings{});
}
