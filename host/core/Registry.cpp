/*
 * Keeps four process-wide tables: classes by name with their factories, palette items, component
 * editors by meta-object, and named texts. Each is a static inside an accessor function, made on
 * first use, so code elsewhere can register during static initialisation whatever the link order.
 * Registering an object for the palette also registers its class, while taking it off the palette
 * leaves the class creatable. The functions take no lock around the tables.
 */
#include "host/core/Registry.h"
#include "host/base/Errors.h"
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Picture.h"
#include "host/core/Report.h"
#include "host/core/ReportVariable.h"
#include <QXmlStreamReader>
#include <map>

namespace {

// prototype stays null until DefaultInstance asks for it. The entry owns it, so replacing or
// erasing the entry destroys it.
struct ClassEntry {
    const QMetaObject* meta;
    ComponentFactory factory;
    std::unique_ptr<TfrxComponent> prototype;
};

// Fills the map while it is being built. TfrxClassRegistry::Register cannot serve here: it calls
// Classes() and would re-enter the initialisation of that function's static.
template <class T> void Add(std::map<QString, ClassEntry>& map)
{
    map[QString::fromLatin1(T::staticMetaObject.className())] = {
        &T::staticMetaObject, [](TfrxComponent* owner) { return new T(owner); }, nullptr};
}

std::map<QString, ClassEntry>& Classes()
{
    static std::map<QString, ClassEntry> map = [] {
        std::map<QString, ClassEntry> m;
        Add<TfrxReport>(m);
        Add<TfrxReportPage>(m);
        Add<TfrxReportTitle>(m);
        Add<TfrxReportSummary>(m);
        Add<TfrxPageHeader>(m);
        Add<TfrxPageFooter>(m);
        Add<TfrxHeader>(m);
        Add<TfrxFooter>(m);
        Add<TfrxMasterData>(m);
        Add<TfrxMemoView>(m);
        Add<TfrxPictureView>(m);
        Add<TfrxReportVariable>(m);
        return m;
    }();
    return map;
}

QList<TfrxObjectItem>& PaletteItems()
{
    static QList<TfrxObjectItem> items;
    return items;
}

std::map<const QMetaObject*, ComponentEditorFactory>& Editors()
{
    static std::map<const QMetaObject*, ComponentEditorFactory> map;
    return map;
}

QHash<QString, QString>& Texts()
{
    static QHash<QString, QString> texts;
    return texts;
}

} // namespace

void TfrxClassRegistry::Register(const QMetaObject* meta, ComponentFactory factory)
{
    // An entry of the same class name is replaced, and a pointer DefaultInstance gave out for it
    // is then no longer valid.
    Classes()[QString::fromLatin1(meta->className())] = {meta, std::move(factory), nullptr};
}

void TfrxClassRegistry::Unregister(const QMetaObject* meta)
{
    Classes().erase(QString::fromLatin1(meta->className()));
}

bool TfrxClassRegistry::IsRegistered(const QString& className)
{
    return Classes().count(className) > 0;
}

TfrxComponent* TfrxClassRegistry::Create(const QString& className, TfrxComponent* owner)
{
    auto it = Classes().find(className);
    if (it == Classes().end())
        return nullptr;
    return it->second.factory(owner);
}

const TfrxComponent* TfrxClassRegistry::DefaultInstance(const QMetaObject* meta)
{
    auto it = Classes().find(QString::fromLatin1(meta->className()));
    if (it == Classes().end())
        return nullptr;
    // Created with no owner, which leaves the unique_ptr to delete it. Later calls return the same
    // object until the class is registered again or removed.
    if (!it->second.prototype)
        it->second.prototype.reset(it->second.factory(nullptr));
    return it->second.prototype.get();
}

void TfrxObjectRegistry::RegisterObject(const QMetaObject* meta, ComponentFactory factory,
                                        const QImage& bitmap, const QString& category)
{
    TfrxClassRegistry::Register(meta, factory);
    // Drops an earlier item of the class so that the palette lists it once; the new item goes to
    // the end.
    UnregisterObject(meta);
    PaletteItems().append({meta, bitmap, category});
}

void TfrxObjectRegistry::UnregisterObject(const QMetaObject* meta)
{
    auto& items = PaletteItems();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [meta](const TfrxObjectItem& i) { return i.meta == meta; }),
                items.end());
}

QList<TfrxObjectItem> TfrxObjectRegistry::Objects()
{
    return PaletteItems();
}

void TfrxComponentEditorRegistry::Register(const QMetaObject* meta, ComponentEditorFactory factory)
{
    Editors()[meta] = std::move(factory);
}

std::unique_ptr<TfrxComponentEditor> TfrxComponentEditorRegistry::CreateEditor(TfrxComponent* component)
{
    if (!component)
        return nullptr;
    // Starts at the object's own class, so an editor registered for a subclass wins over one for
    // its base.
    for (const QMetaObject* meta = component->metaObject(); meta; meta = meta->superClass()) {
        auto it = Editors().find(meta);
        if (it != Editors().end())
            return it->second(component);
    }
    return nullptr;
}

void TfrxResources::Add(const QString& name, const QString& text)
{
    Texts().insert(name, text);
}

QString TfrxResources::Get(const QString& name)
{
    // An unknown name and a stored empty text both give an empty string; Contains tells them
    // apart.
    return Texts().value(name);
}

bool TfrxResources::Contains(const QString& name)
{
    return Texts().contains(name);
}

void TfrxResources::LoadFromXml(const QByteArray& utf8Document)
{
    // Hint documents declare XML 1.1 but use nothing beyond 1.0, which is
    // what the parser reads.
    QByteArray document = utf8Document;
    // The end of the declaration bounds the replacement, so the same text further down the
    // document is left alone. Old and new version strings are both 13 bytes long, so nothing after
    // them shifts.
    const qsizetype declEnd = document.indexOf("?>");
    if (document.startsWith("<?xml") && declEnd > 0) {
        const qsizetype version = document.indexOf("version=\"1.1\"");
        if (version > 0 && version < declEnd)
            document.replace(version, 13, "version=\"1.0\"");
    }
    QXmlStreamReader xml(document);
    // Entries are gathered apart and stored only once the whole document has parsed, so a
    // malformed one leaves the store as it was. When a name occurs twice, the later entry wins,
    // and it also replaces a text already stored under that name.
    QHash<QString, QString> entries;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("StrRes")) {
            const auto attrs = xml.attributes();
            entries.insert(attrs.value(QLatin1String("Name")).toString(),
                           attrs.value(QLatin1String("Text")).toString());
        }
    }
    if (xml.hasError())
        throw EReadError(QStringLiteral("Resource document, line %1: %2")
                             .arg(xml.lineNumber())
                             .arg(xml.errorString()));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        Texts().insert(it.key(), it.value());
}
