/*
 * Writes and reads a stream of tagged binary values. A value starts with a one-byte tag, and its
 * payload has a size fixed by the tag, a length in front or an end mark behind. TWriter appends to
 * the caller's array and chooses the shortest form for integers; TReader moves a single position
 * through the data and raises EReadError with an offset when the bytes do not fit. Property names
 * are the exception: they carry no tag, so the caller must know from the context whether a name or
 * a value comes next.
 */
#include "host/core/ComponentStream.h"
#include "host/core/Collection.h"
#include "host/core/ValueLimits.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Takes every number from 0 up to vaCollection as a tag, plus vaUTF8String, which is tested apart.
// A tag added beyond these has to be added here too, or NextValue refuses it.
bool IsKnownTag(quint8 tag)
{
    return tag <= quint8(TValueType::vaCollection) || tag == quint8(TValueType::vaUTF8String);
}

// True for an empty text, which WriteString therefore stores as vaString with length 0.
bool IsPlainAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Digits and dots count only after the first character: "Font.Size" passes, "2nd" does not.
bool IsNameCharacter(char c, bool first)
{
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return first ? letter : letter || (c >= '0' && c <= '9') || c == '.';
}

} // namespace

const char* ValueKindName(TValueType type)
{
    switch (type) {
    case TValueType::vaNull: return "the end of a list";
    case TValueType::vaList: return "a list";
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32: return "an integer";
    case TValueType::vaExtended: return "a float";
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaUTF8String: return "a string";
    case TValueType::vaIdent: return "an identifier";
    case TValueType::vaFalse:
    case TValueType::vaTrue: return "a Boolean";
    case TValueType::vaBinary: return "binary data";
    case TValueType::vaSet: return "a set";
    case TValueType::vaNil: return "nil";
    case TValueType::vaCollection: return "a collection";
    }
    // Reached when the argument was cast from a byte that matches no enumerator, as RaiseWrongKind
    // may do.
    return "an unknown value";
}

// ---------------------------------------------------------------- TWriter

TWriter::TWriter(QByteArray& target) : m_target(target) {}

// Shifts the value out byte by byte, so the result does not depend on the processor's byte order:
// 258 as a qint16 gives 02 01.
template <typename T> void TWriter::WriteLittleEndian(T value)
{
    using Unsigned = std::make_unsigned_t<T>;
    const auto bits = Unsigned(value);
    for (size_t i = 0; i < sizeof(T); ++i)
        m_target.append(char(quint8(bits >> (8 * i))));
}

void TWriter::WriteValueType(TValueType type)
{
    m_target.append(char(type));
}

// Takes the narrowest form that holds the value: with its tag, 127 needs two bytes, 128 three and
// 40000 five. ReadInteger accepts all three widths, so the choice is invisible to the reader.
void TWriter::WriteInteger(qint64 value)
{
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max()) {
        WriteValueType(TValueType::vaInt8);
        WriteLittleEndian(qint8(value));
    } else if (value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max()) {
        WriteValueType(TValueType::vaInt16);
        WriteLittleEndian(qint16(value));
    } else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        WriteValueType(TValueType::vaInt32);
        WriteLittleEndian(qint32(value));
    } else {
        throw EWriteError(QStringLiteral("The integer %1 does not fit the 32 bits of a stream integer")
                              .arg(value));
    }
}

// Goes through the extended form, so the stream has a single float layout and ReadFloat can use
// ReadExtended.
void TWriter::WriteFloat(double value)
{
    WriteExtended(TExtended(value));
}

void TWriter::WriteExtended(const TExtended& value)
{
    WriteValueType(TValueType::vaExtended);
    const TExtendedBytes bytes = value.Bytes();
    m_target.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The tag is the whole value; no payload follows.
void TWriter::WriteBoolean(bool value)
{
    WriteValueType(value ? TValueType::vaTrue : TValueType::vaFalse);
}

// The length is stored as a signed 32-bit number, so 2147483647 is the highest accepted.
void TWriter::WriteLength(qsizetype length)
{
    if (length > std::numeric_limits<qint32>::max())
        throw EWriteError(QStringLiteral("A value of %1 bytes is too long for the stream").arg(length));
    WriteLittleEndian(qint32(length));
}

// Lengths count encoded bytes, not characters. Up to 255 ASCII characters use a one-byte length,
// the most it can express; 300 of them use vaLString with the length 2C 01 00 00. One character
// outside ASCII switches the whole text to UTF-8.
void TWriter::WriteString(const QString& value)
{
    if (IsPlainAscii(value)) {
        const QByteArray bytes = value.toLatin1();
        if (bytes.size() <= 255) {
            WriteValueType(TValueType::vaString);
            m_target.append(char(quint8(bytes.size())));
        } else {
            WriteValueType(TValueType::vaLString);
            WriteLength(bytes.size());
        }
        m_target.append(bytes);
        return;
    }
    const QByteArray bytes = value.toUtf8();
    WriteValueType(TValueType::vaUTF8String);
    WriteLength(bytes.size());
    m_target.append(bytes);
}

// Writes a length byte and the characters without a tag. Both checks come before the first append,
// so a refused text adds nothing here. As the text is ASCII, its character count is also its byte
// count.
void TWriter::WriteShortString(const QString& text, const char* what)
{
    if (text.size() > 255)
        throw EWriteError(QStringLiteral("%1 \"%2\" is longer than 255 characters")
                              .arg(QLatin1String(what), text.left(40) + QStringLiteral("...")));
    if (!IsPlainAscii(text))
        throw EWriteError(QStringLiteral("%1 \"%2\" has characters outside ASCII").arg(QLatin1String(what), text));
    m_target.append(char(quint8(text.size())));
    m_target.append(text.toLatin1());
}

void TWriter::WriteIdent(const QString& name)
{
    if (name.isEmpty())
        throw EWriteError(QStringLiteral("An identifier must not be empty"));
    // The tag goes out before WriteShortString checks the name, so the old size is needed to take
    // it back.
    const qsizetype start = m_target.size();
    try {
        WriteValueType(TValueType::vaIdent);
        WriteShortString(name, "The identifier");
    } catch (...) {
        m_target.truncate(start); // a refused value leaves no partial bytes
        throw;
    }
}

void TWriter::WriteSet(const QStringList& elements)
{
    const qsizetype start = m_target.size();
    try {
        WriteValueType(TValueType::vaSet);
        for (const QString& element : elements) {
            // An empty string is the end mark of a set. Written as an element, it would end the
            // set early and leave the rest to be read as something else.
            if (element.isEmpty())
                throw EWriteError(QStringLiteral("A set element must not be empty"));
            WriteShortString(element, "The set element");
        }
        m_target.append('\0');
    } catch (...) {
        m_target.truncate(start);
        throw;
    }
}

// The bytes are stored as they are behind a four-byte length, so zeros and tag values inside them
// do no harm.
void TWriter::WriteBinary(QByteArrayView data)
{
    WriteValueType(TValueType::vaBinary);
    WriteLength(data.size());
    m_target.append(data.data(), data.size());
}

// A list stores no count, so each call needs a matching WriteListEnd after the last element.
void TWriter::WriteListBegin()
{
    WriteValueType(TValueType::vaList);
}

// The same tag ends lists, collections and collection items, as SkipValue shows.
void TWriter::WriteListEnd()
{
    WriteValueType(TValueType::vaNull);
}

void TWriter::WriteCollection(const TCollection& collection)
{
    ::WriteCollection(*this, collection);
}

void TWriter::WritePropName(const QString& name)
{
    // Readers tell a property name from stray value bytes by its identifier
    // syntax (TReader::AtPropertyBoundary), so only identifiers are written.
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name[i].unicode() >= 0x80 || !IsNameCharacter(char(name[i].unicode()), i == 0))
            throw EWriteError(QStringLiteral("The property name \"%1\" is not an identifier").arg(name));
    WriteShortString(name, "The property name");
}

// ---------------------------------------------------------------- TReader

TReader::TReader(QByteArrayView data) : m_data(data) {}

void TReader::RaiseAt(qsizetype offset, const QString& what) const
{
    throw EReadError(QStringLiteral("Invalid stream at offset %1: %2").arg(offset).arg(what));
}

// Takes the tag from the given offset, not from the current position, because ExpectValue has
// already stepped past it. An offset at the end of the data is reported as tag 0.
void TReader::RaiseWrongKind(qsizetype offset, const char* expected) const
{
    const quint8 tag = offset < m_data.size() ? quint8(m_data[offset]) : 0;
    throw EReadError(QStringLiteral("Invalid property value at offset %1: expected %2, found %3")
                         .arg(offset)
                         .arg(QLatin1String(expected), QLatin1String(ValueKindName(TValueType(tag)))));
}

// Only checks; the position stays where it is.
void TReader::Require(qsizetype count, const char* what) const
{
    if (Remaining() < count)
        RaiseAt(m_position, QStringLiteral("%1 needs %2 bytes, only %3 remain")
                                .arg(QLatin1String(what))
                                .arg(count)
                                .arg(Remaining()));
}

// The position moves only after the check has passed. The result is a view, so callers that keep
// the bytes make a string or an array from it.
QByteArrayView TReader::ReadBytes(qsizetype count, const char* what)
{
    Require(count, what);
    const QByteArrayView bytes = m_data.sliced(m_position, count);
    m_position += count;
    return bytes;
}

template <typename T> T TReader::ReadLittleEndian(const char* what)
{
    using Unsigned = std::make_unsigned_t<T>;
    const QByteArrayView bytes = ReadBytes(qsizetype(sizeof(T)), what);
    Unsigned bits = 0;
    // Starts from the last byte, the most significant: 02 01 gives 1, then 1 * 256 + 2 = 258. The
    // final cast restores the sign, so FF FF read as a qint16 is -1.
    for (size_t i = sizeof(T); i-- > 0;)
        bits = Unsigned((bits << 8) | quint8(bytes[qsizetype(i)]));
    return T(bits);
}

// Reads one length byte or, for any other lengthBytes, four. The length is compared with the
// remaining bytes before a caller uses it, and an error points at the prefix, where the wrong
// number stands.
qsizetype TReader::ReadLength(int lengthBytes, const char* what)
{
    const qsizetype start = m_position;
    const qsizetype length = lengthBytes == 1 ? qsizetype(ReadLittleEndian<quint8>(what))
                                              : qsizetype(ReadLittleEndian<quint32>(what));
    if (length > Remaining())
        RaiseAt(start, QStringLiteral("the declared length %1 of %2 exceeds the %3 bytes remaining")
                           .arg(length)
                           .arg(QLatin1String(what))
                           .arg(Remaining()));
    return length;
}

// Reads the untagged form of WriteShortString. An empty result is valid and serves as the end mark
// in sets.
QString TReader::ReadShortString(const char* what)
{
    if (AtEnd())
        RaiseAt(m_position, QStringLiteral("the stream ends where %1 was expected").arg(QLatin1String(what)));
    const qsizetype length = ReadLength(1, what);
    return QString::fromLatin1(ReadBytes(length, what));
}

// Looks at the tag without consuming it, so callers can choose a reader first; end of data and
// unknown tags raise an error.
TValueType TReader::NextValue() const
{
    if (AtEnd())
        RaiseAt(m_position, QStringLiteral("the stream ends where a value was expected"));
    const quint8 tag = quint8(m_data[m_position]);
    if (!IsKnownTag(tag))
        RaiseAt(m_position, QStringLiteral("unknown value tag %1").arg(tag));
    return TValueType(tag);
}

TValueType TReader::ReadValueType()
{
    const TValueType type = NextValue();
    ++m_position;
    return type;
}

// Consumes the tag even when it is refused, so the start is kept for the message.
TValueType TReader::ExpectValue(const char* expected, std::initializer_list<TValueType> accepted)
{
    const qsizetype start = m_position;
    const TValueType type = ReadValueType();
    if (std::find(accepted.begin(), accepted.end(), type) == accepted.end())
        RaiseWrongKind(start, expected);
    return type;
}

// The narrower forms are read as signed and then widened, so the byte 80 comes back as -128.
qint32 TReader::ReadInteger()
{
    switch (ExpectValue("an integer", {TValueType::vaInt8, TValueType::vaInt16, TValueType::vaInt32})) {
    case TValueType::vaInt8: return ReadLittleEndian<qint8>("an 8-bit integer");
    case TValueType::vaInt16: return ReadLittleEndian<qint16>("a 16-bit integer");
    default: return ReadLittleEndian<qint32>("a 32-bit integer");
    }
}

double TReader::ReadFloat()
{
    return ReadExtended().Value();
}

TExtended TReader::ReadExtended()
{
    const qsizetype start = m_position;
    const TValueType type = NextValue();
    TExtended value;
    // A whole number may stand where a float is expected. ReadInteger consumes the tag itself,
    // while the other branch has only peeked and must step over it.
    if (IsIntegerValue(type)) {
        value = ReadInteger();
    } else {
        if (type != TValueType::vaExtended)
            RaiseWrongKind(start, "a float");
        ++m_position;
        const QByteArrayView bytes = ReadBytes(10, "an extended real");
        TExtendedBytes extended;
        std::copy(bytes.begin(), bytes.end(), extended.begin());
        value = TExtended::FromBytes(extended);
    }
    // The limit applies to integers and extended values alike; an empty text means that there is
    // no objection.
    if (const QString problem = LengthProblem(value); !problem.isEmpty())
        RaiseAt(start, QStringLiteral("the float %1 %2")
                           .arg(QString::number(value.Value(), 'g', QLocale::FloatingPointShortest), problem));
    return value;
}

bool TReader::ReadBoolean()
{
    return ExpectValue("a Boolean", {TValueType::vaFalse, TValueType::vaTrue}) == TValueType::vaTrue;
}

QString TReader::ReadString()
{
    switch (ExpectValue("a string",
                        {TValueType::vaString, TValueType::vaLString, TValueType::vaUTF8String})) {
    // The length is an argument of ReadBytes, so the prefix is consumed before the characters are
    // taken.
    case TValueType::vaString: return QString::fromLatin1(ReadBytes(ReadLength(1, "a string"), "a string"));
    case TValueType::vaLString: return QString::fromLatin1(ReadBytes(ReadLength(4, "a string"), "a string"));
    default: return QString::fromUtf8(ReadBytes(ReadLength(4, "a UTF-8 string"), "a UTF-8 string"));
    }
}

QString TReader::ReadIdent()
{
    ExpectValue("an identifier", {TValueType::vaIdent});
    return ReadShortString("an identifier");
}

QStringList TReader::ReadSet()
{
    ExpectValue("a set", {TValueType::vaSet});
    QStringList elements;
    // The empty string that stops the loop is consumed too, leaving the position just behind the
    // set.
    for (QString element = ReadShortString("a set element"); !element.isEmpty();
         element = ReadShortString("a set element"))
        elements.append(element);
    return elements;
}

QByteArray TReader::ReadBinary()
{
    ExpectValue("binary data", {TValueType::vaBinary});
    // The array is a copy of its own and stays valid without the stream data.
    return ReadBytes(ReadLength(4, "binary data"), "binary data").toByteArray();
}

void TReader::ReadListBegin()
{
    ExpectValue("a list", {TValueType::vaList});
}

// Peeks only, so a loop runs until this is true and then calls ReadListEnd to consume the tag. End
// of data raises an error instead of returning false, which keeps such a loop from running past
// it.
bool TReader::EndOfList() const
{
    if (AtEnd())
        RaiseAt(m_position, QStringLiteral("the stream ends inside an unclosed list"));
    return m_data[m_position] == char(TValueType::vaNull);
}

void TReader::ReadListEnd()
{
    ExpectValue("the end of a list", {TValueType::vaNull});
}

// Takes the text as it is; the identifier syntax is tested in AtPropertyBoundary, not here.
QString TReader::ReadPropName()
{
    return ReadShortString("a property name");
}

// Expects the tag to be consumed already. Lists and collections have no case here, because
// SkipValue follows their nesting itself.
void TReader::SkipPayload(TValueType type)
{
    switch (type) {
    case TValueType::vaInt8: ReadBytes(1, "an 8-bit integer"); break;
    case TValueType::vaInt16: ReadBytes(2, "a 16-bit integer"); break;
    case TValueType::vaInt32: ReadBytes(4, "a 32-bit integer"); break;
    case TValueType::vaExtended: ReadBytes(10, "an extended real"); break;
    case TValueType::vaString:
    // ReadLength steps over the prefix and ReadBytes over the content, so truncated data is
    // refused as in a real read.
    case TValueType::vaIdent: ReadBytes(ReadLength(1, ValueKindName(type)), ValueKindName(type)); break;
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
    case TValueType::vaBinary: ReadBytes(ReadLength(4, ValueKindName(type)), ValueKindName(type)); break;
    case TValueType::vaSet:
        while (!ReadShortString("a set element").isEmpty()) {
        }
        break;
    default: break; // Booleans and nil carry no payload
    }
}

void TReader::SkipValue()
{
    // Nesting is tracked on a heap stack rather than by recursion, so a
    // stream of a million list tags cannot exhaust the call stack.
    enum class Frame { List, Collection, Item };
    struct Open {
        Frame frame;
        qsizetype start;
    };
    // Holds the containers entered and not yet closed, with the offset of each for the error text.
    // Skipping a plain value leaves it empty, and the loop ends after one pass.
    std::vector<Open> open;
    const auto requireMore = [&] {
        if (!AtEnd())
            return;
        const Frame frame = open.back().frame;
        const char* what = frame == Frame::List ? "list" : frame == Frame::Collection ? "collection" : "collection item";
        RaiseAt(m_position, QStringLiteral("the stream ends inside the %1 opened at offset %2")
                                .arg(QLatin1String(what))
                                .arg(open.back().start));
    };
    do {
        if (!open.empty()) {
            requireMore();
            // Tested before anything else in an open container, as the end tag closes all three
            // frames. In an item it is also the empty name that follows the last property.
            if (m_data[m_position] == char(TValueType::vaNull)) {
                ++m_position;
                open.pop_back();
                // In a do loop, continue goes to the condition, so closing the outermost container
                // ends the skip. A list with one small integer takes three passes: open, skip the
                // integer, close.
                continue;
            }
            if (open.back().frame == Frame::Collection) {
                // An item may have an integer in front of its list; it is dropped, since only the
                // position matters here.
                if (IsIntegerValue(NextValue()))
                    ReadInteger();
                const qsizetype start = m_position;
                ReadListBegin();
                open.push_back({Frame::Item, start});
                continue;
            }
            // In an item each value has a name before it; the name is skipped here and its value
            // in the same pass.
            if (open.back().frame == Frame::Item)
                ReadPropName();
        }
        const qsizetype start = m_position;
        // An end tag can turn up at this point only at the outermost level or after a property
        // name, where a value has to stand, so it is refused.
        const TValueType type = ReadValueType();
        if (type == TValueType::vaList)
            open.push_back({Frame::List, start});
        else if (type == TValueType::vaCollection)
            open.push_back({Frame::Collection, start});
        else if (type == TValueType::vaNull)
            RaiseWrongKind(start, "a value");
        else
            SkipPayload(type);
    } while (!open.empty());
}

// Tells by form alone whether a property name could start here, without moving the position. 04
// followed by "Left" qualifies, as does a zero byte, which is an empty name or the end of a list;
// the end of the data also counts.
bool TReader::AtPropertyBoundary() const
{
    if (AtEnd())
        return true;
    const qsizetype length = quint8(m_data[m_position]);
    // The length byte itself is among the remaining bytes, hence the minus one: with 5 bytes left,
    // a length of 4 just fits.
    if (length > Remaining() - 1)
        return false;
    for (qsizetype i = 0; i < length; ++i)
        if (!IsNameCharacter(m_data[m_position + 1 + i], i == 0))
            return false;
    return true;
}
