/*
 * Turns a component tree into XML and back. Writing makes one element per component, named after
 * its class, with the values that differ from the defaults as attributes and custom data as hex in
 * PropData. Reading keeps a fixed order: build the tree and set plain values, resolve references
 * by name, then end the loading state and call Loaded. A Loader carries the pending references and
 * the objects read between these steps. A report is read into a temporary one first, while a
 * fragment is attached to its owner before its references are looked up.
 */
#include "host/core/ReportFile.h"
#include "host/base/Errors.h"
#include "host/base/OutputFile.h"
#include "host/core/Filer.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/core/ValueLimits.h"
#include <QFile>
#include <QMetaEnum>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace {

// TextToValue reads these spellings back, so a change to one needs the same change in the other.
QString ValueToText(const QMetaProperty& p, const QVariant& v)
{
    switch (KindOf(p)) {
    case PropertyKind::Integer: return QString::number(v.toLongLong());
    // The shortest text that reads back as the same double, so 0.1 is written as 0.1 and saving
    // again changes nothing.
    case PropertyKind::Float: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case PropertyKind::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case PropertyKind::String: return v.toString();
    case PropertyKind::Binary: return QString::fromLatin1(v.toByteArray().toHex().toUpper());
    // Stored by key name, so keys may change their numbers, but renaming one makes existing files
    // unreadable.
    case PropertyKind::Enumeration: return QString::fromLatin1(p.enumerator().valueToKey(v.toInt()));
    case PropertyKind::Set: return QString::fromLatin1(p.enumerator().valueToKeys(v.toInt()));
    default: return v.toString();
    }
}

// Thrown with the bare reason; the reader adds the place.
struct BadValue {
    QString reason;
};

// Checks every character itself because QByteArray::fromHex silently skips what is not hex. "0A1F"
// gives two bytes, "0A1" fails for its odd length, and an empty text gives an empty array. Out is
// left alone on failure.
bool ParseHex(const QString& text, QByteArray& out)
{
    if (text.size() % 2 != 0)
        return false;
    for (QChar c : text)
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return false;
    out = QByteArray::fromHex(text.toLatin1());
    return true;
}

// Name is the property as the file spells it (Font.Size), for the messages.
QVariant TextToValue(const QMetaProperty& p, const QString& name, const QString& text)
{
    // Two ways to fail: ok turns false when the text cannot be read at all, and why is filled when
    // it reads well but the value is not allowed.
    bool ok = true;
    QString why;
    QVariant result;
    switch (KindOf(p)) {
    case PropertyKind::Integer: {
        const qint64 value = text.toLongLong(&ok);
        // Read as 64 bits first, then checked: 70000 for a short parses well but exceeds 32767,
        // and is refused here rather than cut down when written.
        if (ok && !FitsIntegerType(value, p.metaType()))
            why = QStringLiteral("out of the range of %1").arg(QLatin1String(p.typeName()));
        result = value;
        break;
    }
    case PropertyKind::Float: {
        const double value = text.toDouble(&ok);
        if (ok)
            why = LengthProblem(value);
        result = value;
        break;
    }
    case PropertyKind::Boolean:
        // The writer produces only "True" and "False"; the other four spellings are accepted on
        // reading, and anything else, "TRUE" included, is an error.
        if (text == QLatin1String("True") || text == QLatin1String("true") || text == QLatin1String("1"))
            result = true;
        else if (text == QLatin1String("False") || text == QLatin1String("false") || text == QLatin1String("0"))
            result = false;
        else
            ok = false;
        break;
    case PropertyKind::String: result = text; break;
    case PropertyKind::Binary: {
        QByteArray bytes;
        ok = ParseHex(text, bytes);
        result = bytes;
        break;
    }
    case PropertyKind::Enumeration: {
        const int value = p.enumerator().keyToValue(text.toLatin1().constData(), &ok);
        result = value;
        break;
    }
    case PropertyKind::Set: {
        // An empty set may have no key of its own and is then written as empty text, so that is
        // taken as zero without a lookup.
        const int value = text.isEmpty() ? 0 : p.enumerator().keysToValue(text.toLatin1().constData(), &ok);
        result = value;
        break;
    }
    default: ok = false; break;
    }
    if (!ok || !why.isEmpty()) {
        // Quotes 40 characters at most, since a value may be as long as a whole script or picture.
        QString reason = QStringLiteral("bad value \"%1\" for property %2").arg(text.left(40), name);
        if (!why.isEmpty())
            reason += QStringLiteral(": ") + why;
        throw BadValue{reason};
    }
    return result;
}

// Attributes of the published properties of Object that differ from Default.
void WriteProperties(QXmlStreamWriter& xml, const QObject& object, const QObject* defaults,
                     const QString& prefix)
{
    const QMetaObject* meta = object.metaObject();
    const QStringList always = AlwaysStoredProperties(meta);
    const auto* component = qobject_cast<const TfrxComponent*>(&object);
    for (const QMetaProperty& p : PublishedProperties(meta)) {
        if (!IsStoredProperty(p))
            continue;
        const QString name = prefix + QLatin1String(p.name());
        const PropertyKind kind = KindOf(p);
        // A nested object gets no element of its own. Its properties become attributes with a
        // dotted prefix, so Size inside Font is written as Font.Size, and each is compared with
        // the same nested object of the prototype.
        if (kind == PropertyKind::Persistent) {
            QObject* nested = NestedObject(&object, p);
            // Without a prototype no value counts as a default, so all stored ones are written.
            QObject* nestedDefault = defaults ? NestedObject(defaults, p) : nullptr;
            if (nested)
                WriteProperties(xml, *nested, nestedDefault, name + QLatin1Char('.'));
            continue;
        }
        const QVariant value = p.read(&object);
        if (kind == PropertyKind::ComponentRef) {
            // References are written as the target's name and never compared with the default; a
            // null reference is left out.
            if (auto* ref = qobject_cast<TfrxComponent*>(value.value<QObject*>()))
                xml.writeAttribute(name, ref->Name());
            continue;
        }
        // Left out only when the prototype has the same value, the class does not list the
        // property as always stored, and the component does not ask to keep it. For nested objects
        // that are not components only the first two count.
        if (defaults && !always.contains(QLatin1String(p.name())) && value == p.read(defaults) &&
            !(component && component->StoresDefaultValue(p)))
            continue;
        xml.writeAttribute(name, ValueToText(p, value));
    }
}

void WriteComponent(QXmlStreamWriter& xml, const TfrxComponent& component, bool root)
{
    xml.writeStartElement(QString::fromLatin1(component.metaObject()->className()));
    if (root)
        xml.writeAttribute(QStringLiteral("Version"), QString::number(kReportFileVersion));
    WriteProperties(xml, component, TfrxClassRegistry::DefaultInstance(component.metaObject()), {});
    // Written before the children because the XML writer takes attributes only directly after the
    // start tag.
    const QByteArray defined = WriteDefinedProperties(const_cast<TfrxComponent&>(component));
    if (!defined.isEmpty())
        xml.writeAttribute(QStringLiteral("PropData"), QString::fromLatin1(defined.toHex().toUpper()));
    for (auto* child : component.Objects())
        WriteComponent(xml, *child, false);
    xml.writeEndElement();
}

QByteArray WriteDocument(const TfrxComponent& component, bool root)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    WriteComponent(xml, component, root);
    xml.writeEndDocument();
    return out;
}

// A component reference held back until the whole tree exists, since a file may name an object
// that comes further down.
struct Fixup {
    TfrxComponent* object;
    // The object that has the property: the component itself, or one nested in it.
    QObject* target;
    QMetaProperty property;
    QString name;
    // Described while its tag was current, because the reader has moved on by the time references
    // are resolved.
    QString where;
};

// Serves one document, as its lists are never emptied. Call SetRoot, ReadElement, ResolveFixups
// and Finish in that order; objects stay in the loading state until Finish.
class Loader {
public:
    Loader(QXmlStreamReader& xml, QString source) : m_xml(xml), m_source(std::move(source)) {}

    [[noreturn]] void Fail(const QString& where, const QString& reason) const
    {
        throw EReadError(QStringLiteral("%1: %2 (line %3): %4")
                             .arg(m_source, where)
                             .arg(m_xml.lineNumber())
                             .arg(reason));
    }

    static QString Describe(const QXmlStreamReader& xml)
    {
        const QString name = xml.attributes().value(QLatin1String("Name")).toString();
        return name.isEmpty() ? QStringLiteral("<%1>").arg(xml.name().toString())
                              : QStringLiteral("<%1 Name=\"%2\">").arg(xml.name().toString(), name);
    }

    // Reads the attributes and children of the current element into Component,
    // which lies Depth levels below the document's first element.
    void ReadElement(TfrxComponent& component, int depth = 0)
    {
        // Taken now because the reader moves on to the children, while an error found later must
        // still name this element.
        const QString where = Describe(m_xml);
        m_loaded.push_back(&component);
        // Set before the first attribute, so the property setters already run in the loading
        // state.
        component.SetComponentState(csLoading, true);
        QString propData;
        bool hasPropData = false;
        for (const QXmlStreamAttribute& attr : m_xml.attributes()) {
            const QString name = attr.name().toString();
            // Skipped on the root only; on other elements it is treated like any property name.
            if (name == QLatin1String("Version") && &component == m_root)
                continue;
            if (name == QLatin1String("PropData")) {
                propData = attr.value().toString();
                hasPropData = true;
                continue;
            }
            SetAttribute(component, name, attr.value().toString(), where);
        }
        // Read after the loop, so the custom data finds the plain properties set wherever PropData
        // stood among the attributes.
        if (hasPropData) {
            QByteArray bytes;
            if (!ParseHex(propData, bytes))
                Fail(where, QStringLiteral("PropData is not hexadecimal"));
            try {
                ReadDefinedProperties(component, bytes);
            } catch (const Exception& e) {
                Fail(where, e.Message());
            }
        }
        while (m_xml.readNextStartElement()) {
            // Reading, copying and freeing a tree all recurse once per level.
            if (depth + 1 >= kMaxReportNesting)
                Fail(Describe(m_xml), QStringLiteral("the elements are nested deeper than %1 levels")
                                          .arg(kMaxReportNesting));
            const QString className = m_xml.name().toString();
            // Owned by its parent from the start, so when a later error throws, freeing the root
            // frees everything read so far.
            TfrxComponent* child = TfrxClassRegistry::Create(className, &component);
            if (!child)
                Fail(Describe(m_xml), QStringLiteral("unknown class %1").arg(className));
            ReadElement(*child, depth + 1);
        }
        // The loop ends both at the closing tag and on an error, so the two are told apart here.
        if (m_xml.hasError())
            Fail(where, m_xml.errorString());
    }

    void SetAttribute(TfrxComponent& component, const QString& name, const QString& text,
                      const QString& where)
    {
        QObject* target = &component;
        const QStringList path = name.split(QLatin1Char('.'));
        // Walks all but the last part of the name. For "Font.Size" it runs once and moves target
        // to the font, and Size is then set there; for "Left" it does not run.
        for (qsizetype i = 0; i + 1 < path.size(); ++i) {
            const int index = target->metaObject()->indexOfProperty(path[i].toLatin1().constData());
            QObject* nested = index >= 0 ? NestedObject(target, target->metaObject()->property(index)) : nullptr;
            if (!nested)
                Fail(where, QStringLiteral("unknown property %1").arg(name));
            target = nested;
        }
        const QByteArray last = path.last().toLatin1();
        const int index = target->metaObject()->indexOfProperty(last.constData());
        // A property that exists but is not published is refused like an unknown one, so the
        // published list alone decides what a file may set.
        if (index < 0 || !IsPublished(target->metaObject(), last.constData()))
            Fail(where, QStringLiteral("unknown property %1").arg(name));
        const QMetaProperty p = target->metaObject()->property(index);
        if (KindOf(p) == PropertyKind::ComponentRef) {
            m_fixups.push_back({&component, target, p, text, where});
            return;
        }
        bool written = false;
        try {
            // The stored test comes first, so for a read-only property the text is not even
            // converted and the message says it cannot be set. An exception from a setter gets the
            // place added below.
            written = IsStoredProperty(p) && p.write(target, TextToValue(p, name, text));
        } catch (const BadValue& bad) {
            Fail(where, bad.reason);
        } catch (const Exception& e) {
            Fail(where, QStringLiteral("%1: %2").arg(name, e.Message()));
        }
        if (!written)
            Fail(where, QStringLiteral("property %1 cannot be set").arg(name));
    }

    void ResolveFixups(const TfrxComponent& scope)
    {
        for (const Fixup& f : m_fixups) {
            TfrxComponent* ref = nullptr;
            if (!f.name.isEmpty()) {
                ref = scope.Name() == f.name ? const_cast<TfrxComponent*>(&scope) : scope.FindObject(f.name);
                // A found object of the wrong class counts as missing too. This test also makes
                // the write below valid, which treats the pointer as the property's own pointer
                // type.
                if (!ref || !ref->metaObject()->inherits(f.property.metaType().metaObject()))
                    Fail(f.where, QStringLiteral("%1 refers to a missing object \"%2\"")
                                      .arg(QLatin1String(f.property.name()), f.name));
            }
            // Stays null for an empty name, and null is then written to the property.
            QObject* asObject = ref;
            try {
                f.property.write(f.target, QVariant(f.property.metaType(), &asObject));
            } catch (const Exception& e) {
                Fail(f.where, QStringLiteral("%1: %2").arg(QLatin1String(f.property.name()), e.Message()));
            }
        }
    }

    void Finish()
    {
        // Two passes, so that no object is still marked as loading when the first Loaded runs and
        // looks at others.
        for (auto* c : m_loaded)
            c->SetComponentState(csLoading, false);
        for (auto* c : m_loaded)
            c->Loaded();
    }

    void SetRoot(TfrxComponent* root) { m_root = root; }

private:
    QXmlStreamReader& m_xml;
    QString m_source;
    TfrxComponent* m_root = nullptr;
    std::vector<Fixup> m_fixups;
    std::vector<TfrxComponent*> m_loaded;
};

} // namespace

QByteArray SaveReportToXml(const TfrxReport& report)
{
    return WriteDocument(report, true);
}

void SaveReportToFile(const TfrxReport& report, const QString& path)
{
    // The whole document is built in memory before the file is touched, so an error while building
    // it leaves an existing file as it was.
    WriteWholeFile(path, SaveReportToXml(report));
}

void LoadReportFromXml(TfrxReport& report, const QByteArray& data, const QString& sourceName)
{
    QXmlStreamReader xml(data);
    Loader loader(xml, sourceName);
    if (!xml.readNextStartElement())
        loader.Fail(QStringLiteral("document"), xml.hasError() ? xml.errorString()
                                                               : QStringLiteral("no report element"));
    if (xml.name() != QLatin1String("TfrxReport"))
        loader.Fail(Loader::Describe(xml), QStringLiteral("the root element must be TfrxReport"));
    const QString version = xml.attributes().value(QLatin1String("Version")).toString();
    bool ok = false;
    const int v = version.toInt(&ok);
    // A file without a version is accepted. Text that is no number, values below 1 and versions
    // newer than this program writes are refused before any object is made.
    if (!version.isEmpty() && (!ok || v < 1 || v > kReportFileVersion))
        loader.Fail(Loader::Describe(xml), QStringLiteral("unsupported format version %1").arg(version));

    // Everything is read into a fresh report and moved over only when the whole
    // document was read, so a failure leaves the open report untouched.
    TfrxReport fresh;
    loader.SetRoot(&fresh);
    loader.ReadElement(fresh);
    // Reads on past the root element to catch malformed content after it. A premature end is let
    // pass, since the root element itself was already complete.
    xml.readNext();
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        loader.Fail(QStringLiteral("document"), xml.errorString());
    loader.ResolveFixups(fresh);
    loader.Finish();

    report.Clear();
    // The report's own settings are carried over one by one, so a new published property of the
    // report needs a line here or loading drops it. Loaded has already run by now, while the
    // objects still belonged to the temporary report.
    report.SetName(fresh.Name());
    report.SetScriptLanguage(fresh.ScriptLanguage());
    report.SetScriptText(fresh.ScriptText());
    report.SetReportTitle(fresh.ReportTitle());
    const bool designing = report.IsDesigning();
    for (auto* child : fresh.Objects()) {
        // Takes the child out of the temporary report, whose destructor would otherwise delete it.
        child->SetParent(&report);
        child->SetDesigning(designing);
    }
}

void LoadReportFromFile(TfrxReport& report, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    LoadReportFromXml(report, file.readAll(), path);
}

QByteArray SaveComponentToXml(const TfrxComponent& component)
{
    return WriteDocument(component, false);
}

TfrxComponent* LoadComponentFromXml(const QByteArray& data, TfrxComponent* owner)
{
    QXmlStreamReader xml(data);
    Loader loader(xml, QStringLiteral("fragment"));
    if (!xml.readNextStartElement())
        loader.Fail(QStringLiteral("document"), QStringLiteral("no element"));
    const QString className = xml.name().toString();
    // Held here until the end, so any failure below frees the half-read fragment, even after it
    // was attached to the owner.
    std::unique_ptr<TfrxComponent> component(TfrxClassRegistry::Create(className, nullptr));
    if (!component)
        loader.Fail(Loader::Describe(xml), QStringLiteral("unknown class %1").arg(className));
    loader.SetRoot(component.get());
    // Done before reading, so the setters already see the owner's design state.
    if (owner)
        component->SetDesigning(owner->IsDesigning(), false);
    loader.ReadElement(*component);
    // References may point into the report the fragment is pasted into.
    component->SetParent(owner);
    // With the fragment already attached, a search of the whole report also covers its own
    // objects; without a report, names are looked up in the fragment alone.
    const TfrxComponent* scope = owner && owner->Report() ? owner->Report() : component.get();
    loader.ResolveFixups(*scope);
    loader.Finish();
    // From here the owner holds the component as its parent; without an owner the caller must
    // delete it.
    return component.release();
}
