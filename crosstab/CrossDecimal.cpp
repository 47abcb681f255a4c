/*
 * Does exact decimal arithmetic on a 128-bit mantissa and a count of decimals. Parse turns text
 * into that pair; addition and comparison first bring both numbers to the same decimals through
 * ScaledTo, and Rounded is a division by one. Overflow is detected when scaling or adding: Parse
 * then returns nothing, addition and division throw, and Compare falls back to floating point.
 */
#include "crosstab/CrossDecimal.h"

#include "host/base/Errors.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this a mantissa of 38 digits has no room left for the integer part.
constexpr int kMaxDecimals = 30;

// An exponent of zero or less leaves the value unchanged; nullopt means that the product left the
// 128-bit range.
std::optional<CrossInt128> TimesPowerOfTen(CrossInt128 value, int exponent)
{
    for (int i = 0; i < exponent; ++i)
        if (__builtin_mul_overflow(value, CrossInt128(10), &value))
            return std::nullopt;
    return value;
}

CrossInt128 Abs(CrossInt128 value) { return value < 0 ? -value : value; }

// Steps over an optional sign at At; true for a minus.
bool ReadSign(QStringView text, qsizetype& at)
{
    if (at >= text.size() || (text[at] != u'-' && text[at] != u'+'))
        return false;
    return text[at++] == u'-';
}

} // namespace

CrossDecimal CrossDecimal::FromInteger(long long value) { return CrossDecimal(value, 0); }

std::optional<CrossDecimal> CrossDecimal::Parse(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    const bool negative = ReadSign(text, i);
    CrossInt128 mantissa = 0;
    int decimals = 0;
    int digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        // A second point also ends the digits here, and the check for leftover text below then
        // refuses "1.2.3".
        if (c < u'0' || c > u'9')
            break;
        ++digits;
        if (__builtin_mul_overflow(mantissa, CrossInt128(10), &mantissa)
            || __builtin_add_overflow(mantissa, CrossInt128(c.unicode() - u'0'), &mantissa))
            return std::nullopt;
        if (point)
            ++decimals;
    }
    // Refuses "", "-" and "." but lets ".5" and "5." through, as one digit on either side of the
    // point is enough.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        const bool negativeExponent = ReadSign(text, i);
        int exponent = 0;
        int exponentDigits = 0;
        // The bound is tested after each digit, so the int cannot overflow however long the
        // exponent is.
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, ++exponentDigits)
            if ((exponent = exponent * 10 + (text[i].unicode() - u'0')) > 1000)
                return std::nullopt;
        if (exponentDigits == 0)
            return std::nullopt;
        // "1.5e-3" has mantissa 15 and 1 + 3 = 4 decimals, 0.0015. "1.5e3" gets 1 - 3 = -2
        // decimals, which the step below turns into mantissa 1500 with none.
        decimals += negativeExponent ? exponent : -exponent;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return std::nullopt;
    if (decimals < 0) {
        const auto scaled = TimesPowerOfTen(mantissa, -decimals);
        if (!scaled)
            return std::nullopt;
        mantissa = *scaled;
        decimals = 0;
    }
    if (decimals > kMaxDecimals)
        return std::nullopt;
    return CrossDecimal(negative ? -mantissa : mantissa, decimals);
}

// Callers pass at least m_decimals; a smaller count would return the mantissa unscaled.
std::optional<CrossInt128> CrossDecimal::ScaledTo(int decimals) const
{
    return TimesPowerOfTen(m_mantissa, decimals - m_decimals);
}

CrossDecimal CrossDecimal::operator+(const CrossDecimal& other) const
{
    // 1.5 + 0.25 is added at two decimals as 150 + 25 = 175, which reads 1.75.
    const int decimals = std::max(m_decimals, other.m_decimals);
    const auto a = ScaledTo(decimals);
    const auto b = other.ScaledTo(decimals);
    CrossInt128 sum = 0;
    if (!a || !b || __builtin_add_overflow(*a, *b, &sum))
        throw Exception(QStringLiteral("Сумма слишком велика для точного вычисления"));
    return CrossDecimal(sum, decimals);
}

// Divides with one spare decimal and rounds on it. 2.00 / 3 to two decimals scales 200 to 2000,
// the quotient is 666, and its last digit 6 lifts 66 to 67, giving 0.67.
CrossDecimal CrossDecimal::DividedBy(long long divisor, int decimals) const
{
    if (divisor == 0)
        throw Exception(QStringLiteral("Деление на ноль"));
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // One decimal more than asked for decides the rounding.
    auto scaled = TimesPowerOfTen(m_mantissa, std::max(0, decimals + 1 - m_decimals));
    if (!scaled)
        throw Exception(QStringLiteral("Сумма слишком велика для точного вычисления"));
    CrossInt128 value = *scaled;
    // A number that already has more decimals than the spare one is cut down to it: 1.23456 to two
    // decimals goes on as 1234.
    for (int extra = m_decimals - (decimals + 1); extra > 0; --extra)
        value /= 10;
    // The sign is set aside and the magnitudes are rounded, so halves move away from zero for
    // negative numbers too: -2.5 to no decimals gives -3.
    const bool negative = (value < 0) != (divisor < 0);
    // floor((q + 5) / 10) with q the truncated quotient equals the exact
    // quotient rounded half up, as the digits lost below q cannot reach 5.
    const CrossInt128 quotient = Abs(value) / Abs(CrossInt128(divisor));
    const CrossInt128 rounded = quotient / 10 + (quotient % 10 >= 5 ? 1 : 0);
    return CrossDecimal(negative ? -rounded : rounded, decimals);
}

CrossDecimal CrossDecimal::Rounded(int decimals) const { return DividedBy(1, decimals); }

int CrossDecimal::Compare(const CrossDecimal& other) const
{
    const int decimals = std::max(m_decimals, other.m_decimals);
    const auto a = ScaledTo(decimals);
    const auto b = other.ScaledTo(decimals);
    if (a && b)
        return *a < *b ? -1 : (*a > *b ? 1 : 0);
    // Only numbers of very different magnitude overflow here.
    const long double x = static_cast<long double>(m_mantissa) / powl(10.0L, m_decimals);
    const long double y = static_cast<long double>(other.m_mantissa) / powl(10.0L, other.m_decimals);
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString CrossDecimal::Text() const
{
    CrossInt128 value = Abs(m_mantissa);
    QString digits;
    // The body runs once even for zero, which therefore prints "0" and not an empty text.
    do {
        digits.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    if (m_decimals > 0) {
        // Pads so that a digit stands before the point: mantissa 5 with three decimals becomes
        // "0005" and then "0.005".
        if (digits.size() <= m_decimals)
            digits.prepend(QString(m_decimals + 1 - digits.size(), u'0'));
        digits.insert(digits.size() - m_decimals, u'.');
    }
    if (m_mantissa < 0)
        digits.prepend(u'-');
    return digits;
}

QString CrossDecimal::TrimmedText() const
{
    QString text = Text();
    // Without decimals the zeros belong to the integer part; trimming them would turn 100 into 1.
    if (m_decimals > 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}
