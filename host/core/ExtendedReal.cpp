#include "host/core/ExtendedReal.h"

#include <bit>

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr std::uint64_t kDoubleFractionMask = (std::uint64_t(1) << 52) - 1;
constexpr std::uint64_t kIntegerBit = std::uint64_t(1) << 63;
constexpr std::uint64_t kDoubleInfinity = std::uint64_t(0x7FF) << 52;

TExtendedBytes Pack(bool negative, unsigned exponent, std::uint64_t mantissa)
{
    TExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = std::uint8_t(mantissa >> (8 * i));
    const unsigned signAndExponent = (negative ? 0x8000u : 0u) | (exponent & 0x7FFFu);
    bytes[8] = std::uint8_t(signAndExponent);
    bytes[9] = std::uint8_t(signAndExponent >> 8);
    return bytes;
}

// Mantissa / 2^shift rounded to the nearest integer, halves to even.
std::uint64_t ShiftRightRounded(std::uint64_t mantissa, int shift)
{
    if (shift <= 0)
        return mantissa;
    if (shift > 64)
        return 0;
    const std::uint64_t quotient = shift == 64 ? 0 : mantissa >> shift;
    const std::uint64_t remainder = shift == 64 ? mantissa : mantissa & ((std::uint64_t(1) << shift) - 1);
    const std::uint64_t half = std::uint64_t(1) << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1)))
        return quotient + 1;
    return quotient;
}

} // namespace

TExtendedBytes DoubleToExtended(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = bits >> 63;
    const unsigned exponent = unsigned(bits >> 52) & 0x7FF;
    const std::uint64_t fraction = bits & kDoubleFractionMask;

    if (exponent == 0x7FF) // infinity, or NaN with its payload kept
        return Pack(negative, 0x7FFF, kIntegerBit | (fraction << 11));
    if (exponent == 0) {
        if (fraction == 0)
            return Pack(negative, 0, 0);
        // Denormal: fraction * 2^-1074, normalised so the integer bit is set.
        const int shift = std::countl_zero(fraction);
        return Pack(negative, unsigned(kExtendedBias - 1074 + 63 - shift), fraction << shift);
    }
    return Pack(negative, exponent - kDoubleBias + kExtendedBias, kIntegerBit | (fraction << 11));
}

double ExtendedToDouble(const TExtendedBytes& bytes)
{
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[i];
    const unsigned signAndExponent = unsigned(bytes[8]) | (unsigned(bytes[9]) << 8);
    const std::uint64_t sign = std::uint64_t(signAndExponent >> 15) << 63;
    const int exponent = int(signAndExponent & 0x7FFF);

    if (exponent == 0x7FFF) {
        const std::uint64_t fraction = (mantissa << 1) >> 12; // below the integer bit
        if ((mantissa << 1) == 0)
            return std::bit_cast<double>(sign | kDoubleInfinity);
        // A NaN keeps the payload bits that fit; one whose payload lies wholly
        // in the dropped low bits stays a (quiet) NaN.
        const std::uint64_t payload = fraction != 0 ? fraction : (std::uint64_t(1) << 51);
        return std::bit_cast<double>(sign | kDoubleInfinity | payload);
    }
    if (mantissa == 0)
        return std::bit_cast<double>(sign);

    // value = mantissa * 2^scale; extended denormals use the exponent of 1.
    int scale = (exponent == 0 ? 1 : exponent) - kExtendedBias - 63;
    const int leadingZeros = std::countl_zero(mantissa);
    mantissa <<= leadingZeros;
    scale -= leadingZeros;
    const int unbiased = scale + 63; // value = 1.xxx * 2^unbiased

    std::uint64_t result;
    if (unbiased + kDoubleBias >= 1) {
        // Normal: 53 significant bits.  Adding the rounded significand to the
        // exponent field one below lets a rounding carry step the exponent.
        if (unbiased + kDoubleBias >= 0x7FF)
            return std::bit_cast<double>(sign | kDoubleInfinity);
        const std::uint64_t significand = ShiftRightRounded(mantissa, 11);
        result = (std::uint64_t(unbiased + kDoubleBias - 1) << 52) + significand;
        if (result >= kDoubleInfinity)
            result = kDoubleInfinity;
    } else {
        // Denormal: value / 2^-1074, rounded; a carry to 2^52 is the smallest
        // normal, which the same bit pattern already encodes.
        result = ShiftRightRounded(mantissa, -scale - 1074);
    }
    return std::bit_cast<double>(sign | result);
}

TExtended TExtended::FromBytes(const TExtendedBytes& bytes)
{
    TExtended result(ExtendedToDouble(bytes));
    result.m_bytes = bytes;
    result.m_kept = true;
    return result;
}

TExtended& TExtended::operator=(double value)
{
    // Bits, not ==: -0 and 0 are stored differently.
    if (std::bit_cast<std::uint64_t>(value) != std::bit_cast<std::uint64_t>(m_value))
        m_kept = false;
    m_value = value;
    return *this;
}

TExtendedBytes TExtended::Bytes() const
{
    return m_kept ? m_bytes : DoubleToExtended(m_value);
}
