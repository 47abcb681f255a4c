/*
 * Copies, compares and serializes fonts and frames as whole values. Each function first narrows
 * its QObject through AsFont or AsFrame, which accept the exact class only, so a subclass gets
 * false, an empty key or nullptr. The key and the comparison read the same frame fields and must
 * change together.
 */
#include "host/core/WholeSettings.h"
#include "host/canvas/Font.h"
#include "host/core/Frame.h"
#include <cstring>

namespace {

const TFont* AsFont(const QObject& object)
{
    // Comparing meta-object addresses, unlike qobject_cast, turns subclasses away.
    return object.metaObject() == &TFont::staticMetaObject ? static_cast<const TFont*>(&object) : nullptr;
}

const TfrxFrame* AsFrame(const QObject& object)
{
    return object.metaObject() == &TfrxFrame::staticMetaObject ? static_cast<const TfrxFrame*>(&object) : nullptr;
}

template <typename T>
void Append(QByteArray& out, const T& value)
{
    // Raw bytes in the machine's own order; T must be free of padding, or equal values could give
    // different bytes.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

bool AssignWholeSettings(const QObject& from, QObject& to)
{
    // With the classes known equal, testing From alone also settles what To is.
    if (from.metaObject() != to.metaObject() || !(AsFont(from) || AsFrame(from)))
        return false;
    static_cast<TPersistent&>(to).Assign(static_cast<const TPersistent*>(&from));
    return true;
}

QByteArray WholeSettingsKey(const QObject& object)
{
    QByteArray key;
    if (const TFont* font = AsFont(object)) {
        const QString name = font->Name();
        // One allocation for the whole key.
        key.reserve(1 + 4 * qsizetype(sizeof(int)) + name.size() * qsizetype(sizeof(char16_t)));
        // The tag keeps font keys apart from frame keys, which start with 'L'.
        key.append('F');
        Append(key, font->Charset());
        Append(key, int(font->Color()));
        Append(key, font->Height());
        Append(key, int(font->Style().toInt()));
        // The name goes last: being the one part of varying length, it needs no length or
        // terminator. With 4-byte ints, "Arial" takes 10 bytes after the 17 before it.
        key.append(reinterpret_cast<const char*>(name.utf16()), name.size() * qsizetype(sizeof(char16_t)));
    } else if (const TfrxFrame* frame = AsFrame(object)) {
        key.reserve(1 + 3 * qsizetype(sizeof(int)) + qsizetype(sizeof(double)));
        key.append('L');
        Append(key, int(frame->Color()));
        Append(key, int(frame->Style()));
        Append(key, int(frame->Typ().toInt()));
        Append(key, frame->Width());
    }
    return key;
}

bool SameWholeSettings(const QObject& a, const QObject& b)
{
    if (a.metaObject() != b.metaObject())
        return false;
    // The meta-objects match, so B is a TFont too and the cast holds.
    if (const TFont* font = AsFont(a))
        return *font == *static_cast<const TFont*>(&b);
    const TfrxFrame* x = AsFrame(a);
    const TfrxFrame* y = AsFrame(b);
    if (!x || !y)
        return false;
    // The width as its bytes, as in the key: -0.0 is not 0.0.
    const double wx = x->Width();
    const double wy = y->Width();
    // Comparing bytes also makes a NaN width equal to itself when the bits match, which == would
    // deny.
    return x->Color() == y->Color() && x->Style() == y->Style() && x->Typ() == y->Typ()
        && std::memcmp(&wx, &wy, sizeof wx) == 0;
}

std::unique_ptr<QObject> CopyWholeSettings(const QObject& object)
{
    std::unique_ptr<TPersistent> copy;
    if (AsFont(object))
        copy = std::make_unique<TFont>();
    else if (AsFrame(object))
        copy = std::make_unique<TfrxFrame>();
    if (copy)
        copy->Assign(static_cast<const TPersistent*>(&object));
    return copy;
}
