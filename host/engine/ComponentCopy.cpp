#include "host/engine/ComponentCopy.h"
#include "host/core/Memo.h"
#include "host/core/PreparedCopy.h"
#include "host/core/PropertyInfo.h"
#include "host/core/ReportFile.h"
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace {

// Source first, then its descendants depth first: the order in which the
// component writer emits their elements.
std::vector<const TfrxComponent*> PreOrder(const TfrxComponent& root)
{
    std::vector<const TfrxComponent*> result{&root};
    for (auto* c : root.AllObjects())
        result.push_back(c);
    return result;
}

bool IsInside(const QObject* object, const TfrxComponent& root)
{
    for (const QObject* p = object; p; p = p->parent())
        if (p == &root)
            return true;
    return false;
}

const QList<QMetaProperty>& ReferenceProperties(const QMetaObject* meta)
{
    static QHash<const QMetaObject*, QList<QMetaProperty>> cache;
    auto it = cache.find(meta);
    if (it == cache.end()) {
        QList<QMetaProperty> refs;
        for (const QMetaProperty& p : PublishedProperties(meta))
            if (KindOf(p) == PropertyKind::ComponentRef && p.isStored())
                refs.append(p);
        it = cache.insert(meta, refs);
    }
    return *it;
}

// For each element (in pre-order) the attributes naming objects outside Root.
std::vector<QSet<QString>> ExternalReferences(const std::vector<const TfrxComponent*>& objects,
                                              const TfrxComponent& root, bool& any)
{
    std::vector<QSet<QString>> result(objects.size());
    any = false;
    for (size_t i = 0; i < objects.size(); ++i) {
        for (const QMetaProperty& p : ReferenceProperties(objects[i]->metaObject())) {
            const QObject* target = p.read(objects[i]).value<QObject*>();
            if (target && !IsInside(target, root)) {
                result[i].insert(QString::fromLatin1(p.name()));
                any = true;
            }
        }
    }
    return result;
}

QByteArray DropAttributes(const QByteArray& xml, const std::vector<QSet<QString>>& drop)
{
    QXmlStreamReader reader(xml);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    size_t element = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QSet<QString>& names = element < drop.size() ? drop[element] : QSet<QString>();
            ++element;
            writer.writeStartElement(reader.name().toString());
            for (const QXmlStreamAttribute& a : reader.attributes())
                if (!names.contains(a.name().toString()))
                    writer.writeAttribute(a);
        } else if (!reader.isWhitespace()) {
            writer.writeCurrentToken(reader);
        }
    }
    return out;
}

} // namespace

TfrxComponent* CopyForPreparedPage(const TfrxComponent& source, TfrxComponent* owner)
{
    const std::vector<const TfrxComponent*> sources = PreOrder(source);
    bool hasExternal = false;
    const auto external = ExternalReferences(sources, source, hasExternal);
    TfrxComponent* copy = nullptr;
    {
        // Objects may leave state they share with the copy out of the stream.
        const TPreparedCopyScope scope;
        QByteArray xml = SaveComponentToXml(source);
        if (hasExternal)
            xml = DropAttributes(xml, external);
        copy = LoadComponentFromXml(xml, owner);
    }

    const std::vector<const TfrxComponent*> copies = PreOrder(*copy);
    for (size_t i = 0; i < copies.size() && i < sources.size(); ++i) {
        sources[i]->CopyPrintStateTo(*const_cast<TfrxComponent*>(copies[i]));
        const auto* from = qobject_cast<const TfrxMemoView*>(sources[i]);
        auto* to = qobject_cast<TfrxMemoView*>(const_cast<TfrxComponent*>(copies[i]));
        if (from && to) {
            to->SetText(from->DisplayText());
            to->SetAllowExpressions(false);
        }
    }
    return copy;
}
