#pragma once
// The component-stream value encoding: TWriter appends tagged values to a
// byte array, TReader reads them back from a byte view.  The reader checks
// every length against the bytes that remain before it reads or allocates,
// and reports every fault as an EReadError naming the byte offset.

#include "host/base/Errors.h"
#include "host/core/ExtendedReal.h"
#include "host/core/ValueType.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <initializer_list>

class TCollection;

// A value that the stream encoding cannot hold (an integer beyond 32 bits, a
// name longer than 255 characters, ...).
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

class TWriter {
public:
    // Appends to Target, which must outlive the writer.
    explicit TWriter(QByteArray& target);

    void WriteValueType(TValueType type);
    // The shortest of the 8-, 16- and 32-bit forms; beyond 32 bits is an error.
    void WriteInteger(qint64 value);
    void WriteFloat(double value);
    // The kept bytes of Value when it has them (ExtendedReal.h).
    void WriteExtended(const TExtended& value);
    void WriteBoolean(bool value);
    // Short form for plain ASCII up to 255 bytes, long form for longer plain
    // ASCII, UTF-8 form for any other text.
    void WriteString(const QString& value);
    // An enumeration value: 1 to 255 ASCII characters.
    void WriteIdent(const QString& name);
    void WriteSet(const QStringList& elements);
    void WriteBinary(QByteArrayView data);
    void WriteListBegin();
    void WriteListEnd();
    // The collection value (Collection.h).
    void WriteCollection(const TCollection& collection);
    // A property name as a short string: an identifier of up to 255 ASCII
    // characters (letters, digits, '_' and the '.' of nested names); the
    // empty name ends a property sequence.
    void WritePropName(const QString& name);

    qsizetype Position() const { return m_target.size(); }

private:
    void WriteShortString(const QString& text, const char* what);
    void WriteLength(qsizetype length);
    template <typename T> void WriteLittleEndian(T value);

    QByteArray& m_target;
};

class TReader {
public:
    // Reads Data, which must outlive the reader.
    explicit TReader(QByteArrayView data);
    // A temporary array would be gone before the first read.
    explicit TReader(QByteArray&&) = delete;

    // Consumes the tag of the next value; an unknown tag is an error.
    TValueType ReadValueType();
    // The tag of the next value without consuming it.
    TValueType NextValue() const;

    qint32 ReadInteger();
    // An extended real; an integer is accepted as its value.  Floats in
    // component streams are lengths in report units: a value that is not
    // finite, or beyond the kMaxReportLength of ValueLimits.h, is an error.
    double ReadFloat();
    // The same, keeping the bytes of an extended real for writing it back
    // unchanged (ExtendedReal.h).
    TExtended ReadExtended();
    bool ReadBoolean();
    // Any of the three string forms; the short and long forms are read as
    // Latin-1, so every byte survives.
    QString ReadString();
    QString ReadIdent();
    QStringList ReadSet();
    QByteArray ReadBinary();
    void ReadListBegin();
    // True when the next value is the end marker of a list; the end of the
    // stream here is an unclosed list.
    bool EndOfList() const;
    void ReadListEnd();
    // A short-string name; empty for the 0 byte that ends a property sequence.
    QString ReadPropName();
    // Skips one value, with all values nested in it.
    void SkipValue();
    // True at the end of the stream, at the 0 byte that ends a property
    // sequence and before a well-formed property name.  After a property's
    // values this detects a read procedure that consumed too little or too
    // much: that leaves the position inside a value, which starts with a tag
    // (below 32) and payload, not with an identifier.
    bool AtPropertyBoundary() const;

    qsizetype Position() const { return m_position; }
    bool AtEnd() const { return m_position >= m_data.size(); }
    qsizetype Remaining() const { return m_data.size() - m_position; }

    // The error for a value of another kind than Expected at Offset.
    [[noreturn]] void RaiseWrongKind(qsizetype offset, const char* expected) const;
    // An error about the stream at Offset.
    [[noreturn]] void RaiseAt(qsizetype offset, const QString& what) const;

private:
    TValueType ExpectValue(const char* expected, std::initializer_list<TValueType> accepted);
    void Require(qsizetype count, const char* what) const;
    qsizetype ReadLength(int lengthBytes, const char* what);
    template <typename T> T ReadLittleEndian(const char* what);
    QByteArrayView ReadBytes(qsizetype count, const char* what);
    QString ReadShortString(const char* what);
    void SkipPayload(TValueType type);

    QByteArrayView m_data;
    qsizetype m_position = 0;
};

// True for the three integer forms.
constexpr bool IsIntegerValue(TValueType type)
{
    return type == TValueType::vaInt8 || type == TValueType::vaInt16 || type == TValueType::vaInt32;
}

// The words error messages use for a value kind ("an integer", "a list").
const char* ValueKindName(TValueType type);
