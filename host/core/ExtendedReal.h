#pragma once
// The 10-byte extended real of the component streams: a 64-bit mantissa with
// an explicit integer bit, then 15 bits of exponent (bias 16383) and the sign,
// all little-endian.  The conversions use integer arithmetic only, so they
// give the same bytes on every compiler and processor.

#include <array>
#include <cstdint>

using TExtendedBytes = std::array<std::uint8_t, 10>;

// Exact: every double, including denormals, infinities and NaN payloads, has
// an extended value of the same magnitude.
TExtendedBytes DoubleToExtended(double value);

// Rounds to the nearest double, halves to even; values beyond the double
// range become infinities, values below half the smallest denormal become
// zero of the same sign.  Exact for every value DoubleToExtended produced.
double ExtendedToDouble(const TExtendedBytes& bytes);

// A value streamed as an extended real and held as a double, which keeps the
// ten bytes it was read from while the value stays what they were read as.
// An extended real has eleven more mantissa bits than a double, so a value
// written by another program is generally not a double; writing it back from
// the double alone would change its low bits.  With the kept bytes, reading a
// stream and writing it again gives the same bytes for every value that was
// not changed in between.
//
// Use it for every length an object streams itself (size lists, heights):
// read with TReader::ReadExtended, write with TWriter::WriteExtended.  It
// converts to and from double implicitly, so it stands in for a double field;
// arithmetic is done in double.  Assigning a different value forgets the
// bytes; assigning the same value (x *= 1.0) keeps them.
class TExtended {
public:
    TExtended() = default;
    TExtended(double value) : m_value(value) {}
    // The value of Bytes, rounded to the nearest double, with Bytes kept.
    static TExtended FromBytes(const TExtendedBytes& bytes);

    operator double() const { return m_value; }
    double Value() const { return m_value; }
    TExtended& operator=(double value);
    TExtended& operator+=(double delta) { return *this = m_value + delta; }
    TExtended& operator-=(double delta) { return *this = m_value - delta; }
    TExtended& operator*=(double factor) { return *this = m_value * factor; }

    // What a stream stores for the value: the kept bytes, else the exact
    // extended form of the double.
    TExtendedBytes Bytes() const;
    bool KeepsBytes() const { return m_kept; }

private:
    double m_value = 0;
    TExtendedBytes m_bytes{};
    bool m_kept = false;
};
