// Conversion between doubles and the 10-byte extended reals of the streams.

#include "host/core/ExtendedReal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Lays the value out as the streams hold it: eight mantissa bytes with the lowest first, then the
// word with the sign in bit 15 and the exponent in the 15 bits below. 1.0, for example, is
// mantissa 0x8000000000000000 with 0x3FFF, giving seven 00 bytes, then 80 FF 3F. Unlike in a
// double, the leading one of the mantissa is stored.
TExtendedBytes Extended(std::uint64_t mantissa, unsigned signAndExponent)
{
    TExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = std::uint8_t(mantissa >> (8 * i));
    bytes[8] = std::uint8_t(signAndExponent);
    bytes[9] = std::uint8_t(signAndExponent >> 8);
    return bytes;
}

// Comparing bit patterns tells 0.0 from -0.0 and lets a NaN equal itself, neither of which == on
// doubles does.
std::uint64_t Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

struct PatternCase {
    double value;
    std::uint64_t mantissa;
    unsigned signAndExponent;
};

TEST(CoreStreamExtendedReal, KnownValuesHaveTheirBytePatterns)
{
    // The exponent bias is 16383, against 1023 in a double, and a double's 53 significant bits sit
    // at the top of the mantissa with 11 zero bits below. 34.0 is 1.0625 * 2^5, hence 0x88... and
    // 0x3FFF + 5 = 0x4004. The smallest denormal, 2^-1074, becomes a normal extended value with
    // exponent 16383 - 1074 = 0x3BCD.
    const PatternCase cases[] = {
        {1.0, 0x8000000000000000, 0x3FFF},
        {-2.0, 0x8000000000000000, 0xC000},
        {0.0, 0, 0x0000},
        {-0.0, 0, 0x8000},
        {0.1, 0xCCCCCCCCCCCCD000, 0x3FFB},
        {34.0, 0x8800000000000000, 0x4004},
        {std::numeric_limits<double>::infinity(), 0x8000000000000000, 0x7FFF},
        {-std::numeric_limits<double>::infinity(), 0x8000000000000000, 0xFFFF},
        {std::numeric_limits<double>::max(), 0xFFFFFFFFFFFFF800, 0x43FE},
        {std::numeric_limits<double>::min(), 0x8000000000000000, 0x3C01},
        {std::numeric_limits<double>::denorm_min(), 0x8000000000000000, 0x3BCD},
        {3 * std::numeric_limits<double>::denorm_min(), 0xC000000000000000, 0x3BCE},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DoubleToExtended(c.value), Extended(c.mantissa, c.signAndExponent));
        EXPECT_EQ(Bits(ExtendedToDouble(Extended(c.mantissa, c.signAndExponent))), Bits(c.value));
    }
}

// Widening loses nothing, as 53 bits fit in 64 and the exponent range is larger, so narrowing the
// result must give back the very same bits.
TEST(CoreStreamExtendedReal, EveryDoubleRoundTripsExactly)
{
    const double values[] = {0.0, -0.0, 1.0, 0.1, 133.54, 245.0, 1e300, -1e-300, 5e-324, -2.5e-320,
                             2.2250738585072009e-308, // largest denormal
                             std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double value : values)
        EXPECT_EQ(Bits(ExtendedToDouble(DoubleToExtended(value))), Bits(value)) << value;

    // NaNs keep their sign and payload.
    for (std::uint64_t nan : {0x7FF8000000000000ull, 0xFFF8000000000001ull, 0x7FF0000000000001ull})
        EXPECT_EQ(Bits(ExtendedToDouble(DoubleToExtended(std::bit_cast<double>(nan)))), nan);

    // The fixed seed makes a failure repeatable. Random bit patterns, unlike random values, spread
    // over all exponents and both signs.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        if (std::isnan(std::bit_cast<double>(bits)))
            continue;
        // ASSERT ends the test at the first mismatch rather than reporting up to 100000 of them.
        ASSERT_EQ(Bits(ExtendedToDouble(DoubleToExtended(std::bit_cast<double>(bits)))), bits);
    }
}

struct RoundingCase {
    const char* description;
    TExtendedBytes extended;
    double expected;
};

// Narrowing drops the low 11 mantissa bits, so one step of a double is 0x800 and exactly half a
// step is 0x400. The tie 0x...0C00 lies between steps 1 and 2 and goes to the even 2, which is 1 +
// 2^-51. Below 2^-1022 the step is fixed at 2^-1074, so more bits drop out and the ties move up:
// 1.5 * 2^-1074 becomes 2 * 2^-1074.
TEST(CoreStreamExtendedReal, NarrowingRoundsToNearestEven)
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    const RoundingCase cases[] = {
        {"0.1 in full extended precision", Extended(0xCCCCCCCCCCCCCCCD, 0x3FFB), 0.1},
        {"1 + 2^-53, a tie, stays even", Extended(0x8000000000000400, 0x3FFF), 1.0},
        {"1 + 3 * 2^-53, a tie, goes to even", Extended(0x8000000000000C00, 0x3FFF), 1.0 + 4 * DBL_EPSILON / 2},
        {"just above a half rounds up", Extended(0x8000000000000401, 0x3FFF), 1.0 + DBL_EPSILON},
        {"rounding carries into the exponent", Extended(0xFFFFFFFFFFFFFC00, 0x3FFF), 2.0},
        {"rounding past the largest double", Extended(0xFFFFFFFFFFFFFC00, 0x43FE),
         std::numeric_limits<double>::infinity()},
        {"largest extended", Extended(0xFFFFFFFFFFFFFFFF, 0x7FFE), std::numeric_limits<double>::infinity()},
        {"negative overflow", Extended(0x8000000000000000, 0xC400), -std::numeric_limits<double>::infinity()},
        {"2^-1075, a tie, rounds to zero", Extended(0x8000000000000000, 0x3BCC), 0.0},
        {"1.5 * 2^-1075 rounds to the smallest denormal", Extended(0xC000000000000000, 0x3BCC), tiny},
        {"1.5 * 2^-1074 rounds to 2 * 2^-1074", Extended(0xC000000000000000, 0x3BCD), 2 * tiny},
        {"below the smallest normal rounds up to it", Extended(0xFFFFFFFFFFFFFFFF, 0x3C00),
         std::numeric_limits<double>::min()},
        {"extended denormal", Extended(0x0000000000000001, 0x0000), 0.0},
        {"zero mantissa with an exponent", Extended(0, 0x3FFF), 0.0},
        {"unnormal one", Extended(0x4000000000000000, 0x4000), 1.0},
    };
    for (const RoundingCase& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(Bits(ExtendedToDouble(c.extended)), Bits(c.expected));
    }
    // A negative value too small for a double must become -0.0, which only the sign bit shows.
    EXPECT_TRUE(std::signbit(ExtendedToDouble(Extended(1, 0x8000))));
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Extended(0xC000000000000000, 0x7FFF))));
    // A NaN whose payload lies only in the bits a double drops stays a NaN.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(Extended(0x8000000000000001, 0x7FFF))));
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// Where the compiler's long double is this very format, the hardware
// conversions are an independent oracle.
TEST(CoreStreamExtendedReal, AgreesWithTheProcessorsConversions)
{
    std::mt19937_64 random(2024);
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (std::isnan(value))
            continue;
        // Widening to long double is exact, so the rounding mode plays no part here.
        const long double wide = value;
        TExtendedBytes expected{};
        // Only the ten value bytes are copied, since a long double takes 12 or 16 bytes in memory
        // and the rest is padding.
        std::memcpy(expected.data(), &wide, expected.size());
        ASSERT_EQ(DoubleToExtended(value), expected) << value;
    }
    for (int i = 0; i < 200000; ++i) {
        // Normal extended values around and beyond the double range, and
        // extended denormals.
        const std::uint64_t mantissa = random();
        // The remainder is at most 0x7FFE, which keeps out 0x7FFF, the exponent of infinities and
        // NaNs.
        const unsigned anyExponent = unsigned(random() % 0x7FFF);
        // A third of the values get exponents 0x3C00 to 0x43FF, one beyond each end of the normal
        // doubles (0x3C01 to 0x43FE). Another third takes any exponent, so most of those overflow
        // or vanish, and the last third is zero for the extended denormals.
        const unsigned exponent = i % 3 == 0 ? 0x3C00 + anyExponent % 0x800 : i % 3 == 1 ? anyExponent : 0;
        const unsigned sign = unsigned(random() & 1) << 15;
        // The integer bit must match the exponent: clear for exponent zero, set otherwise. An
        // unnormal value, with the bit clear under another exponent, is an invalid operand to the
        // processor and could not serve as an oracle.
        const TExtendedBytes bytes = Extended(exponent == 0 ? mantissa >> 1 : mantissa | (1ull << 63), sign | exponent);
        long double wide = 0;
        std::memcpy(&wide, bytes.data(), bytes.size());
        ASSERT_EQ(Bits(ExtendedToDouble(bytes)), Bits(double(wide)));
    }
}
#endif

} // namespace

namespace {

TEST(CoreStreamExtendedReal, KeptBytesLastWhileTheValueStaysTheSame)
{
    // 245 + 2^-56: more precision than a double holds.
    const TExtendedBytes precise = Extended(0xF500000000000001, 0x4006);
    TExtended value = TExtended::FromBytes(precise);
    // Near 245 the doubles are 2^-45 apart, so the extra 2^-56 rounds away and only the bytes
    // still hold it.
    EXPECT_EQ(value.Value(), 245.0);
    EXPECT_EQ(value.Bytes(), precise);

    // The copy must carry the kept bytes along, and each operation below yields 245.0 again, so
    // none of them may drop the bytes.
    TExtended copy = value;
    copy *= 1.0;
    copy += 0.0;
    copy = 245.0;
    EXPECT_EQ(copy.Bytes(), precise) << "an unchanged value keeps its bytes";

    struct Change {
        const char* what;
        double value;
    };
    for (const Change& c : {Change{"another value", 245.5}, Change{"a value of other sign", -245.0}}) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy that still keeps its bytes.
        TExtended changed = value;
        changed = c.value;
        EXPECT_FALSE(changed.KeepsBytes());
        EXPECT_EQ(changed.Bytes(), DoubleToExtended(c.value));
        changed = 245.0;
        EXPECT_EQ(changed.Bytes(), DoubleToExtended(245.0)) << "forgotten bytes do not come back";
    }

    // Zero and minus zero are different bytes.
    TExtended zero = TExtended::FromBytes(Extended(0, 0));
    // The two zeros compare equal with ==, so a test for an unchanged value by == alone would
    // wrongly keep the bytes of plus zero here.
    zero = -0.0;
    EXPECT_EQ(zero.Bytes(), DoubleToExtended(-0.0));
    EXPECT_EQ(TExtended(0.1).Bytes(), DoubleToExtended(0.1));
}

} // namespace
