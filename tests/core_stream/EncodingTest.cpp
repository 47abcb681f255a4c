// The byte encoding of every value kind, written and read back.

#include "host/core/ComponentStream.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// Runs the given calls on a writer over an empty array and returns the bytes, so the first value
// starts at offset 0.
QByteArray Written(const std::function<void(TWriter&)>& write)
{
    QByteArray bytes;
    TWriter writer(bytes);
    write(writer);
    return bytes;
}

struct IntegerCase {
    qint64 value;
    QByteArray bytes;
};

// Tags 2, 3 and 4 stand for 8, 16 and 32 bits, signed and with the low byte first. The cases sit
// on both sides of each limit: 127 and -128 fit in one byte, while 128 and -129 need two, -129
// being FF7F and stored as 7F, FF.
TEST(CoreStreamEncoding, IntegersUseTheShortestFormAtEveryEdge)
{
    const IntegerCase cases[] = {
        {0, Bytes({2, 0x00})},
        {-1, Bytes({2, 0xFF})},
        {127, Bytes({2, 0x7F})},
        {-128, Bytes({2, 0x80})},
        {128, Bytes({3, 0x80, 0x00})},
        {-129, Bytes({3, 0x7F, 0xFF})},
        {32767, Bytes({3, 0xFF, 0x7F})},
        {-32768, Bytes({3, 0x00, 0x80})},
        {32768, Bytes({4, 0x00, 0x80, 0x00, 0x00})},
        {-32769, Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
        {INT32_MAX, Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F})},
        {INT32_MIN, Bytes({4, 0x00, 0x00, 0x00, 0x80})},
        {0x12345678, Bytes({4, 0x78, 0x56, 0x34, 0x12})},
    };
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray bytes = Written([&](TWriter& w) { w.WriteInteger(c.value); });
        EXPECT_EQ(bytes.toHex(' '), c.bytes.toHex(' '));
        TReader reader(bytes);
        EXPECT_EQ(reader.ReadInteger(), c.value);
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(CoreStreamEncoding, IntegersBeyond32BitsAreRefused)
{
    // The first two values miss the 32-bit range by one at either end.
    for (qint64 value : {qint64(INT32_MAX) + 1, qint64(INT32_MIN) - 1, LLONG_MAX}) {
        QByteArray bytes;
        TWriter writer(bytes);
        EXPECT_THROW(writer.WriteInteger(value), EWriteError) << value;
        // The range must be checked before the tag goes out, otherwise a refused value would leave
        // a stray byte in the stream.
        EXPECT_TRUE(bytes.isEmpty());
    }
}

struct StringCase {
    const char* description;
    QString text;
    QByteArray header; // tag and length
};

TEST(CoreStreamEncoding, StringsPickTheirFormByLengthAndCharacters)
{
    const QString cyrillic = QStringLiteral("Итого: строк");
    // The stored length counts UTF-8 bytes, not characters: this text has 12 characters, 10 of
    // them two bytes long, which makes 22.
    const int cyrillicBytes = int(cyrillic.toUtf8().size());
    // Tag 6 has a one-byte length and so ends at 255 bytes; 256 moves to tag 12 with a four-byte
    // length, 00 01 00 00. Any character outside ASCII selects tag 20 with UTF-8, even one that
    // Latin-1 has: the accented letter makes four characters into five bytes.
    const StringCase cases[] = {
        {"empty", QString(), Bytes({6, 0})},
        {"short ASCII", QStringLiteral("Cell 1"), Bytes({6, 6})},
        {"255 ASCII bytes", QString(255, QLatin1Char('a')), Bytes({6, 255})},
        {"256 ASCII bytes", QString(256, QLatin1Char('b')), Bytes({12, 0x00, 0x01, 0x00, 0x00})},
        {"Cyrillic", cyrillic, Bytes({20, cyrillicBytes, 0, 0, 0})},
        {"one Latin-1 letter", QStringLiteral("caf\u00e9"), Bytes({20, 5, 0, 0, 0})},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.description);
        const QByteArray bytes = Written([&](TWriter& w) { w.WriteString(c.text); });
        // The payload is not listed in the cases but derived from the expected tag.
        const QByteArray payload = c.header[0] == 20 ? c.text.toUtf8() : c.text.toLatin1();
        EXPECT_EQ(bytes.toHex(' '), (c.header + payload).toHex(' '));
        TReader reader(bytes);
        EXPECT_EQ(reader.ReadString(), c.text);
        EXPECT_TRUE(reader.AtEnd());
    }
}

// Expected bytes for one write, and a read that holds its own checks because the result type
// differs from kind to kind.
struct ValueCase {
    const char* description;
    std::function<void(TWriter&)> write;
    QByteArray bytes;
    std::function<void(TReader&)> readAndCheck;
};

TEST(CoreStreamEncoding, ScalarKindsHaveTheirTagsAndPayloads)
{
    // A float is tag 5 and a ten-byte extended value, low byte first: eight bytes of mantissa,
    // then two of sign and exponent. For -245.5 the mantissa starts F5 80, as 245 is F5 and the
    // half is 80. The exponent is 3FFF + 7 = 4006, and the sign bit turns it into C006. Booleans
    // are a tag alone, and a set ends with an empty name.
    const ValueCase cases[] = {
        {"float 1.0", [](TWriter& w) { w.WriteFloat(1.0); },
         Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}),
         [](TReader& r) { EXPECT_EQ(r.ReadFloat(), 1.0); }},
        {"float -245.5", [](TWriter& w) { w.WriteFloat(-245.5); },
         Bytes({5, 0, 0, 0, 0, 0, 0, 0x80, 0xF5, 0x06, 0xC0}),
         [](TReader& r) { EXPECT_EQ(r.ReadFloat(), -245.5); }},
        {"integer read as float", [](TWriter& w) { w.WriteInteger(34); }, Bytes({2, 34}),
         [](TReader& r) { EXPECT_EQ(r.ReadFloat(), 34.0); }},
        {"true", [](TWriter& w) { w.WriteBoolean(true); }, Bytes({9}),
         [](TReader& r) { EXPECT_TRUE(r.ReadBoolean()); }},
        {"false", [](TWriter& w) { w.WriteBoolean(false); }, Bytes({8}),
         [](TReader& r) { EXPECT_FALSE(r.ReadBoolean()); }},
        {"ident", [](TWriter& w) { w.WriteIdent(QStringLiteral("psDash")); },
         Bytes({7, 6, 'p', 's', 'D', 'a', 's', 'h'}),
         [](TReader& r) { EXPECT_EQ(r.ReadIdent(), QStringLiteral("psDash")); }},
        {"set", [](TWriter& w) { w.WriteSet({QStringLiteral("fsBold"), QStringLiteral("fsItalic")}); },
         Bytes({11, 6, 'f', 's', 'B', 'o', 'l', 'd', 8, 'f', 's', 'I', 't', 'a', 'l', 'i', 'c', 0}),
         [](TReader& r) {
             EXPECT_EQ(r.ReadSet(), (QStringList{QStringLiteral("fsBold"), QStringLiteral("fsItalic")}));
         }},
        {"empty set", [](TWriter& w) { w.WriteSet({}); }, Bytes({11, 0}),
         [](TReader& r) { EXPECT_TRUE(r.ReadSet().isEmpty()); }},
        {"binary", [](TWriter& w) { w.WriteBinary(Bytes({0, 0xFF, 7})); },
         Bytes({10, 3, 0, 0, 0, 0, 0xFF, 7}),
         [](TReader& r) { EXPECT_EQ(r.ReadBinary(), Bytes({0, 0xFF, 7})); }},
        {"property name", [](TWriter& w) { w.WritePropName(QStringLiteral("Rows")); },
         Bytes({4, 'R', 'o', 'w', 's'}), [](TReader& r) { EXPECT_EQ(r.ReadPropName(), QStringLiteral("Rows")); }},
        {"end of properties", [](TWriter& w) { w.WritePropName(QString()); }, Bytes({0}),
         [](TReader& r) { EXPECT_TRUE(r.ReadPropName().isEmpty()); }},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.description);
        const QByteArray bytes = Written(c.write);
        EXPECT_EQ(bytes.toHex(' '), c.bytes.toHex(' '));
        TReader reader(bytes);
        c.readAndCheck(reader);
        // Reaching the end shows that the read took the whole value, which matters for kinds that
        // end with a marker.
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST(CoreStreamEncoding, NamesAndIdentsOutsideTheShortStringAreRefused)
{
    // A name must fit a one-byte length, be ASCII, contain no space and not start with a digit.
    // Emptiness is tested on identifiers alone, because an empty property name is the valid end
    // marker. Inside a set an empty element would read as the end of the set.
    const std::function<void(TWriter&)> refused[] = {
        [](TWriter& w) { w.WritePropName(QString(256, QLatin1Char('N'))); },
        [](TWriter& w) { w.WritePropName(QStringLiteral("Ширина")); },
        [](TWriter& w) { w.WritePropName(QStringLiteral("Font Size")); },
        [](TWriter& w) { w.WritePropName(QStringLiteral("2Rows")); },
        [](TWriter& w) { w.WriteIdent(QString()); },
        [](TWriter& w) { w.WriteIdent(QStringLiteral("ps\u00e9")); },
        [](TWriter& w) { w.WriteSet({QStringLiteral("fsBold"), QString()}); },
    };
    for (const auto& write : refused) {
        QByteArray bytes;
        TWriter writer(bytes);
        EXPECT_THROW(write(writer), EWriteError);
        // This holds for the set too: its tag and valid first element must not remain when the
        // second element is refused.
        EXPECT_TRUE(bytes.isEmpty()) << bytes.toHex(' ').constData();
    }
}

TEST(CoreStreamEncoding, NestedListsReadBackAndSkipAsOneValue)
{
    // ( 1 ( 2.5 "x" ) ( ) True ) 7
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteListBegin();
        w.WriteInteger(1);
        w.WriteListBegin();
        w.WriteFloat(2.5);
        w.WriteString(QStringLiteral("x"));
        w.WriteListEnd();
        w.WriteListBegin();
        w.WriteListEnd();
        w.WriteBoolean(true);
        w.WriteListEnd();
        w.WriteInteger(7);
    });
    // The inner list closes with the 0 after 'x', the empty list is 1, 0, and the 0 after the
    // Boolean 9 closes the outer list.
    EXPECT_EQ(bytes.toHex(' '),
              Bytes({1, 2, 1, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0x40, 6, 1, 'x', 0, 1, 0, 9, 0, 2, 7})
                  .toHex(' '));

    TReader reader(bytes);
    reader.ReadListBegin();
    EXPECT_EQ(reader.ReadInteger(), 1);
    reader.ReadListBegin();
    EXPECT_EQ(reader.ReadFloat(), 2.5);
    EXPECT_EQ(reader.ReadString(), QStringLiteral("x"));
    // EndOfList merely looks at the next byte. The marker stays in the stream, so ReadListEnd is
    // still needed before the next value.
    EXPECT_TRUE(reader.EndOfList());
    reader.ReadListEnd();
    reader.ReadListBegin();
    EXPECT_TRUE(reader.EndOfList());
    reader.ReadListEnd();
    EXPECT_TRUE(reader.ReadBoolean());
    reader.ReadListEnd();
    EXPECT_EQ(reader.ReadInteger(), 7);
    EXPECT_TRUE(reader.AtEnd());

    TReader skipper(bytes);
    skipper.SkipValue();
    // Skipping must track nesting and stop after the outer list's own end. That is at offset 23 of
    // 25, leaving the two bytes of the integer 7.
    EXPECT_EQ(skipper.Position(), bytes.size() - 2);
    EXPECT_EQ(skipper.ReadInteger(), 7);
}

TEST(CoreStreamEncoding, SkipValuePassesEveryKind)
{
    // Each value is followed by the marker integer 99, which must be next.
    const std::function<void(TWriter&)> values[] = {
        [](TWriter& w) { w.WriteInteger(-5); },
        [](TWriter& w) { w.WriteInteger(70000); },
        [](TWriter& w) { w.WriteFloat(133.54); },
        [](TWriter& w) { w.WriteString(QString(300, QLatin1Char('z'))); },
        [](TWriter& w) { w.WriteString(QStringLiteral("Строка")); },
        [](TWriter& w) { w.WriteIdent(QStringLiteral("haCenter")); },
        [](TWriter& w) { w.WriteSet({QStringLiteral("ftLeft"), QStringLiteral("ftTop")}); },
        [](TWriter& w) { w.WriteBinary(QByteArray(20, '\0')); },
        [](TWriter& w) { w.WriteValueType(TValueType::vaNil); },
        [](TWriter& w) {
            // A collection: an item with an index prefix, an empty item.
            w.WriteValueType(TValueType::vaCollection);
            // The index prefix stands before the item's opening marker, where a skipper has to
            // allow for it.
            w.WriteInteger(3);
            w.WriteListBegin();
            // Names inside an item carry no tag, so an item cannot be skipped like a plain list of
            // values. The length byte 5 of "Sides" would pass for a float tag and swallow ten
            // bytes.
            w.WritePropName(QStringLiteral("Sides"));
            // The end of this inner list must not be taken for the end of the item, which still
            // has "Text" to come.
            w.WriteListBegin();
            w.WriteInteger(1);
            w.WriteListEnd();
            w.WritePropName(QStringLiteral("Text"));
            w.WriteString(QStringLiteral("t"));
            w.WriteListEnd();
            // Three end markers follow one another closely here: one for the filled item, one for
            // this empty item and one for the collection.
            w.WriteListBegin();
            w.WriteListEnd();
            w.WriteListEnd();
        },
    };
    for (const auto& write : values) {
        const QByteArray bytes = Written([&](TWriter& w) {
            write(w);
            // If a skip stops early or late, this read meets the wrong bytes, or the end check
            // below fails.
            w.WriteInteger(99);
        });
        TReader reader(bytes);
        reader.SkipValue();
        EXPECT_EQ(reader.ReadInteger(), 99) << bytes.toHex(' ').constData();
        EXPECT_TRUE(reader.AtEnd());
    }
}

} // namespace
