#pragma once
// An exact decimal number: an integer mantissa and a count of decimals, so
// that sums of money read as decimal text add up without binary rounding.

#include <QString>
#include <QStringView>
#include <optional>

// g++ keeps 128-bit integers as an extension; -Wpedantic accepts them so.
__extension__ using CrossInt128 = __int128;

class CrossDecimal {
public:
    CrossDecimal() = default;
    static CrossDecimal FromInteger(long long value);

    // Decimal text as a database gives it: an optional sign, digits with an
    // optional point, an optional exponent ("-12.50", "1e-3", "+7").
    // Nothing for anything else, or for more digits than fit exactly.
    static std::optional<CrossDecimal> Parse(QStringView text);

    // Throw Exception when the exact result does not fit.
    CrossDecimal operator+(const CrossDecimal& other) const;
    // The quotient rounded to the given decimals, halves away from zero.
    CrossDecimal DividedBy(long long divisor, int decimals) const;
    CrossDecimal Rounded(int decimals) const;

    int Compare(const CrossDecimal& other) const;
    bool IsNegative() const { return m_mantissa < 0; }
    int Decimals() const { return m_decimals; }

    // Plain text with a point and the number's own decimals ("3.750").
    QString Text() const;
    // The same without trailing zero decimals ("3.75", "4").
    QString TrimmedText() const;

private:
    CrossDecimal(CrossInt128 mantissa, int decimals) : m_mantissa(mantissa), m_decimals(decimals) {}
    // This number with more decimals; nothing when the mantissa overflows.
    std::optional<CrossInt128> ScaledTo(int decimals) const;

    CrossInt128 m_mantissa = 0;
    int m_decimals = 0;
};
