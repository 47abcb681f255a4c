// Malformed streams: each fault is an EReadError that names the offset, and
// the reader never reads past the end.

#include "host/core/ComponentStream.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// One faulty stream, the reader call that must fail on it, and the text expected in the error.
struct MalformedCase {
    const char* description;
    QByteArray bytes;
    std::function<void(TReader&)> read;
    const char* messagePart; // must occur in the message, with its offset
};

// Runs the read and expects an EReadError. An exception of another type is not caught here, so it
// leaves this function and fails the test.
void ExpectReadError(const MalformedCase& c)
{
    SCOPED_TRACE(c.description);
    // The reader is declared outside the try block so that its position can still be checked after
    // the throw.
    TReader reader(c.bytes);
    try {
        c.read(reader);
        // Reached only if the read returned normally. The failure is not fatal, so the position
        // check below still runs.
        ADD_FAILURE() << "no error for " << c.bytes.toHex(' ').constData();
    } catch (const EReadError& error) {
        EXPECT_TRUE(error.Message().contains(QLatin1String(c.messagePart)))
            << error.what() << "\n  expected: " << c.messagePart;
    }
    // Standing exactly at the end is allowed; one byte further would mean the reader consumed data
    // that does not exist.
    EXPECT_LE(reader.Position(), c.bytes.size());
}

// These readers discard the value, as only the error matters to the tables below.
const auto readInteger = [](TReader& r) { r.ReadInteger(); };
const auto readFloat = [](TReader& r) { r.ReadFloat(); };
const auto readString = [](TReader& r) { r.ReadString(); };
const auto skip = [](TReader& r) { r.SkipValue(); };

TEST(CoreStreamMalformed, UnknownTagsAndTruncatedValues)
{
    // A wrong tag is reported at the offset of the tag itself, but a short payload at the offset
    // where the payload starts. In {3, 1} the tag is at 0, so the 16-bit payload starts at offset
    // 1 and has one byte of two. Where a length is declared, the offset is that of the length
    // field: {7, 4, 'p', 's'} declares 4 at offset 1 and has 2 bytes after it. A property name has
    // no tag, so its length byte is at offset 0.
    const MalformedCase cases[] = {
        {"unknown tag", Bytes({42}), readInteger, "offset 0: unknown value tag 42"},
        {"unknown tag skipped", Bytes({1, 2, 5, 17}), skip, "offset 3: unknown value tag 17"},
        {"empty stream", QByteArray(), readInteger, "offset 0: the stream ends where a value was expected"},
        {"int8 without payload", Bytes({2}), readInteger, "offset 1: an 8-bit integer needs 1 bytes, only 0 remain"},
        {"int16 cut", Bytes({3, 1}), readInteger, "offset 1: a 16-bit integer needs 2 bytes, only 1 remain"},
        {"int32 cut", Bytes({4, 1, 2, 3}), readInteger, "offset 1: a 32-bit integer needs 4 bytes, only 3 remain"},
        {"extended cut", Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF}), readFloat,
         "offset 1: an extended real needs 10 bytes, only 9 remain"},
        {"string without length", Bytes({6}), readString, "offset 1: a string needs 1 bytes, only 0 remain"},
        {"long string length cut", Bytes({12, 1, 0}), readString, "offset 1: a string needs 4 bytes, only 2 remain"},
        {"ident cut", Bytes({7, 4, 'p', 's'}), [](TReader& r) { r.ReadIdent(); },
         "offset 1: the declared length 4 of an identifier exceeds the 2 bytes remaining"},
        {"set without its end", Bytes({11, 2, 'a', 'b'}), [](TReader& r) { r.ReadSet(); },
         "offset 4: the stream ends where a set element was expected"},
        {"set skipped without its end", Bytes({11, 1, 'a'}), skip,
         "offset 3: the stream ends where a set element was expected"},
        {"binary cut", Bytes({10, 5, 0, 0, 0, 1}), [](TReader& r) { r.ReadBinary(); },
         "offset 1: the declared length 5 of binary data exceeds the 1 bytes remaining"},
        {"property name cut", Bytes({5, 'C', 'o'}), [](TReader& r) { r.ReadPropName(); },
         "offset 0: the declared length 5 of a property name exceeds the 2 bytes remaining"},
        {"Boolean expected at the end", QByteArray(), [](TReader& r) { r.ReadBoolean(); }, "offset 0"},
    };
    for (const MalformedCase& c : cases)
        ExpectReadError(c);
}

TEST(CoreStreamMalformed, LengthsPastTheEndAllocateNothing)
{
    // The declared length is held against the bytes left after the length field, so a few bytes
    // cannot demand a huge buffer. Four FF bytes must count as 4294967295, not as -1, which would
    // pass a signed comparison with the bytes remaining. The skipping path has to make the same
    // check as the reading one.
    const MalformedCase cases[] = {
        {"short string past the end", Bytes({6, 255, 'a', 'b', 'c'}), readString,
         "offset 1: the declared length 255 of a string exceeds the 3 bytes remaining"},
        {"UTF-8 string past the end", Bytes({20, 9, 0, 0, 0, 0xD0, 0x98}), readString,
         "offset 1: the declared length 9 of a UTF-8 string exceeds the 2 bytes remaining"},
        {"huge long string", Bytes({12, 0xFF, 0xFF, 0xFF, 0x7F}), readString,
         "offset 1: the declared length 2147483647 of a string exceeds the 0 bytes remaining"},
        {"huge binary", Bytes({10, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}), [](TReader& r) { r.ReadBinary(); },
         "offset 1: the declared length 4294967295 of binary data exceeds the 2 bytes remaining"},
        {"huge value skipped", Bytes({1, 20, 0xFF, 0xFF, 0xFF, 0xFF}), skip,
         "offset 2: the declared length 4294967295 of a string exceeds the 0 bytes remaining"},
    };
    for (const MalformedCase& c : cases)
        ExpectReadError(c);
}

TEST(CoreStreamMalformed, UnclosedListsAndCollections)
{
    // Skipping a value names the offset of the innermost list still open. In {2, 1, 1, 1, 2, 5, 0}
    // the integer takes offsets 0 and 1, lists open at 2 and 3, and the single 0 closes the one at
    // 3, so the list at 2 is reported. The million list tags nest a million deep, which a skip
    // calling itself for each level would have to match with as many nested calls.
    const MalformedCase cases[] = {
        {"list read item by item", Bytes({1, 2, 5, 2, 6}),
         [](TReader& r) {
             r.ReadListBegin();
             // After the second integer the reader is at the end, and EndOfList must throw there:
             // returning false would lead to a read past the list, and returning true would hide
             // the missing end marker.
             while (!r.EndOfList())
                 r.ReadInteger();
         },
         "offset 5: the stream ends inside an unclosed list"},
        {"nested list skipped", Bytes({2, 1, 1, 1, 2, 5, 0}), [](TReader& r) { r.ReadInteger(); r.SkipValue(); },
         "offset 7: the stream ends inside the list opened at offset 2"},
        {"collection item without its end", Bytes({14, 1, 4, 'T', 'e', 'x', 't', 6, 0}), skip,
         "offset 9: the stream ends inside the collection item opened at offset 1"},
        {"collection without its end", Bytes({14, 1, 0}), skip,
         "offset 3: the stream ends inside the collection opened at offset 0"},
        {"collection item that is no list", Bytes({14, 6, 0, 0}), skip,
         "Invalid property value at offset 1: expected a list, found a string"},
        {"a million list tags", QByteArray(1000000, char(1)), skip,
         "offset 1000000: the stream ends inside the list opened at offset 999999"},
    };
    for (const MalformedCase& c : cases)
        ExpectReadError(c);
}

// An extended real: its mantissa, then sign and exponent.
QByteArray ExtendedBytes(quint64 mantissa, int signAndExponent)
{
    // The tag 5 comes first, so the whole value takes 11 bytes.
    QByteArray bytes = Bytes({5});
    for (int i = 0; i < 8; ++i)
        bytes.append(char(quint8(mantissa >> (8 * i))));
    return bytes + Bytes({signAndExponent & 0xFF, signAndExponent >> 8});
}

// Gives only the ten payload bytes, so the caller puts the tag 5 in front. The QByteArray copies
// them, which lets the local array go out of scope.
QByteArray FromDouble(double value)
{
    const TExtendedBytes bytes = DoubleToExtended(value);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

TEST(CoreStreamMalformed, FloatsMustBeFiniteLengths)
{
    const auto readExtended = [](TReader& r) { r.ReadExtended(); };
    // Both ReadFloat and ReadExtended apply the limits, and so does an integer read as a float.
    // The bound 10000000 is 0x989680, whose top bit is worth 2^23, hence exponent 0x3FFF + 23 =
    // 0x4016. Adding 0x800 to the mantissa gives the next double above it, so narrowing cannot
    // round the value back onto the bound. A finite extended value too large for a double is
    // reported as inf.
    const MalformedCase cases[] = {
        {"NaN", ExtendedBytes(0xC000000000000000, 0x7FFF), readFloat, "offset 0: the float nan is not a finite number"},
        {"infinity", ExtendedBytes(0x8000000000000000, 0xFFFF), readExtended, "offset 0: the float -inf is not a finite number"},
        {"beyond the doubles", ExtendedBytes(0x8000000000000000, 0x7000), readFloat, "offset 0: the float inf is not"},
        {"1e300", Bytes({5}) + FromDouble(1e300), readExtended, "offset 0: the float 1e+300 is beyond +-10000000"},
        {"just beyond the bound", ExtendedBytes(0x9896800000000800, 0x4016), readFloat, "is beyond +-10000000"},
        {"an integer beyond the bound", Bytes({4, 0x81, 0x96, 0x98, 0x00}), readFloat,
         "offset 0: the float 10000001 is beyond"},
    };
    for (const MalformedCase& c : cases)
        ExpectReadError(c);

    // The bound itself, tiny values and the integer forms are lengths.
    const QByteArray good = ExtendedBytes(0x9896800000000000, 0x4016) + ExtendedBytes(1, 0) +
                            Bytes({4, 0x80, 0x69, 0x67, 0xFF});
    // The reads below must follow the order of the values in the stream. The last one is
    // 0xFF676980, which is -10000000 as a signed 32-bit integer, so the bound holds on both sides
    // and is itself allowed.
    TReader reader(good);
    EXPECT_EQ(reader.ReadFloat(), 10000000.0);
    EXPECT_EQ(reader.ReadFloat(), 0.0);
    EXPECT_EQ(reader.ReadExtended().Value(), -10000000.0);
    EXPECT_TRUE(reader.AtEnd());
}

// Random mantissas mostly use the low 11 bits that a double drops, so equal bytes show that
// ReadExtended hands the original bytes on to WriteExtended rather than a value rounded to double.
TEST(CoreStreamMalformed, ExtendedRealsReadAndWrittenAgainKeepTheirBytes)
{
    // Random mantissas (integer bit set, so normal values) at exponents
    // around 2^-30 .. 2^23, which hold lengths within the bound.
    std::mt19937_64 random(77);
    QByteArray stream;
    int count = 0;
    while (count < 20000) {
        const quint64 mantissa = random() | (quint64(1) << 63);
        // The remainder is 0 to 52, so the top bit is worth 2^-30 to 2^22. Every value thus stays
        // below 2^23 = 8388608, within the bound of 10000000 that the reader enforces.
        const int exponent = 0x3FFF - 30 + int(random() % 53);
        const int sign = random() % 2 ? 0x8000 : 0;
        const QByteArray value = ExtendedBytes(mantissa, sign | exponent);
        if (exponent - 0x3FFF >= 23 && mantissa > 0x9896800000000000)
            continue;
        stream += value;
        ++count;
    }
    TReader reader(stream);
    QByteArray written;
    TWriter writer(written);
    // Values follow one another with no separator, so the loop relies on each read consuming
    // exactly its 11 bytes.
    while (!reader.AtEnd())
        writer.WriteExtended(reader.ReadExtended());
    EXPECT_EQ(written, stream);
}

TEST(CoreStreamMalformed, ValuesOfTheWrongKindNameWhatWasExpected)
{
    // Three integers (12 bytes), then a string where a fourth is expected.
    const QByteArray prefix = Bytes({4, 0xA0, 0x86, 0x01, 0x00, 4, 0xA0, 0x86, 0x01, 0x00, 2, 5});
    const QByteArray bytes = prefix + Bytes({6, 1, 'x'});
    TReader reader(bytes);
    // Moves past 5 + 5 + 2 = 12 bytes, so the offset expected below shows that it counts from the
    // start of the stream and not from the current value.
    for (int i = 0; i < 3; ++i)
        reader.ReadInteger();
    try {
        reader.ReadInteger();
        // FAIL is fatal and returns from the test, so the table below does not run in that case.
        FAIL() << "a string was read as an integer";
    } catch (const EReadError& error) {
        // The whole message is compared here, while the tables check only a part of it.
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Invalid property value at offset 12: expected an integer, found a string"));
    }

    // The tag alone decides the kind, so the offset is that of the tag even if a whole,
    // well-formed value follows. A string and an identifier stay distinct kinds although both hold
    // a length and characters. The 0 that ends a list is no value, so skipping it is an error too.
    const MalformedCase cases[] = {
        {"float expected", Bytes({9}), readFloat, "offset 0: expected a float, found a Boolean"},
        {"Boolean expected", Bytes({2, 1}), [](TReader& r) { r.ReadBoolean(); },
         "offset 0: expected a Boolean, found an integer"},
        {"string expected", Bytes({7, 1, 'a'}), readString, "offset 0: expected a string, found an identifier"},
        {"ident expected", Bytes({6, 1, 'a'}), [](TReader& r) { r.ReadIdent(); },
         "offset 0: expected an identifier, found a string"},
        {"set expected", Bytes({1, 0}), [](TReader& r) { r.ReadSet(); }, "offset 0: expected a set, found a list"},
        {"list expected", Bytes({14, 0}), [](TReader& r) { r.ReadListBegin(); },
         "offset 0: expected a list, found a collection"},
        {"end of list expected", Bytes({1, 2, 1}),
         [](TReader& r) {
             r.ReadListBegin();
             r.ReadListEnd();
         },
         "offset 1: expected the end of a list, found an integer"},
        {"end marker skipped as a value", Bytes({0}), skip, "offset 0: expected a value, found the end of a list"},
    };
    for (const MalformedCase& c : cases)
        ExpectReadError(c);
}

} // namespace
