// Numbers: rounding, powers, logarithms, trigonometry and a reproducible
// random generator.  Results outside what a number can hold are errors, not
// infinities.

#include "host/script/LibrarySupport.h"
#include <QDateTime>
#include <cmath>

namespace pscript {

namespace {

// Passes a finite value through and turns an infinity or NaN into an EOverflow fault with the
// given text. Sqr, Power, IntPower and Exp check their result this way; Sin, Cos and Tan check the
// argument, because the sine of an infinity would be NaN.
double Finite(double value, const char* what)
{
    if (!std::isfinite(value))
        throw ERuntimeFault(QString::fromUtf8(what), exc::EOverflow);
    return value;
}

[[noreturn]] void InvalidArgument(const QString& what) { throw ERuntimeFault(what, exc::EInvalidArgument); }

Value fnRound(Machine&, Value* a, int)
{
    // An integer is already rounded, and the trip through a double would lose digits above 2^53.
    if (a[0].type == ValueType::Integer)
        return a[0];
    // nearbyint follows the current rounding mode, by default to nearest: 2.5 gives 2 and 3.5
    // gives 4. CheckedInteger then raises if the result does not fit an integer.
    return Value::Integer(CheckedInteger(std::nearbyint(ToFloat(a[0])))); // halves to the even neighbour
}

Value fnTrunc(Machine&, Value* a, int)
{
    if (a[0].type == ValueType::Integer)
        return a[0];
    // The fraction is dropped toward zero, so -2.7 gives -2 where Floor would give -3.
    return Value::Integer(CheckedInteger(std::trunc(ToFloat(a[0]))));
}

Value fnCeil(Machine&, Value* a, int) { return Value::Integer(CheckedInteger(std::ceil(ToFloat(a[0])))); }
Value fnFloor(Machine&, Value* a, int) { return Value::Integer(CheckedInteger(std::floor(ToFloat(a[0])))); }
// The result stays a float, so no integer range check applies and 1e300 passes.
Value fnInt(Machine&, Value* a, int) { return Value::Float(std::trunc(ToFloat(a[0]))); }

Value fnFrac(Machine&, Value* a, int)
{
    const double v = ToFloat(a[0]);
    // The fraction keeps the sign of the argument: -2.75 gives -0.75.
    return Value::Float(v - std::trunc(v));
}

Value fnAbs(Machine&, Value* a, int)
{
    // Negating through the unsigned type keeps the lowest integer from being a signed overflow;
    // that one value wraps back to itself.
    if (a[0].type == ValueType::Integer)
        return Value::Integer(a[0].i < 0 ? qint64(0 - quint64(a[0].i)) : a[0].i);
    return Value::Float(std::fabs(ToFloat(a[0])));
}

Value fnSqr(Machine&, Value* a, int)
{
    // Integer squares wrap modulo 2^64, while the float branch below raises when the square is too
    // large.
    if (a[0].type == ValueType::Integer)
        return Value::Integer(qint64(quint64(a[0].i) * quint64(a[0].i)));
    const double v = ToFloat(a[0]);
    return Value::Float(Finite(v * v, "переполнение"));
}

Value fnSqrt(Machine&, Value* a, int)
{
    const double v = ToFloat(a[0]);
    if (v < 0)
        InvalidArgument(QStringLiteral("корень из отрицательного числа"));
    return Value::Float(std::sqrt(v));
}

// The lowest bit also answers for negative numbers: -3 & 1 is 1, where -3 % 2 would be -1.
Value fnOdd(Machine&, Value* a, int) { return Value::Boolean((a[0].i & 1) != 0); }

Value MinMax(Value* a, bool wantMax)
{
    // Two integers are compared as integers and stay exact. Any other pair is compared and
    // returned as floats, so Max(3, 2.5) gives the float 3.
    if (a[0].type == ValueType::Integer && a[1].type == ValueType::Integer)
        return Value::Integer(wantMax ? std::max(a[0].i, a[1].i) : std::min(a[0].i, a[1].i));
    const double x = ToFloat(a[0]), y = ToFloat(a[1]);
    return Value::Float(wantMax ? std::max(x, y) : std::min(x, y));
}
Value fnMin(Machine&, Value* a, int) { return MinMax(a, false); }
Value fnMax(Machine&, Value* a, int) { return MinMax(a, true); }

Value fnPower(Machine&, Value* a, int)
{
    const double base = ToFloat(a[0]), exponent = ToFloat(a[1]);
    // Tested before pow, which would return an infinity that Finite would then report as an
    // overflow instead of a division by zero.
    if (base == 0 && exponent < 0)
        throw ERuntimeFault(QStringLiteral("ноль в отрицательной степени"), exc::EZeroDivide);
    // A negative base needs a whole exponent: (-2)^3 passes, while (-8)^0.5 has no real result and
    // pow would give NaN.
    if (base < 0 && exponent != std::trunc(exponent))
        InvalidArgument(QStringLiteral("отрицательное число в дробной степени"));
    return Value::Float(Finite(std::pow(base, exponent), "переполнение"));
}

// IntPower(Base, N) as the platform computes it: repeated multiplication, a
// negative N giving the reciprocal.
double IntegerPower(double base, qint64 exponent)
{
    double result = 1;
    double factor = base;
    // Walks the exponent's bits from the lowest, squaring the factor each time. For 3^5 (binary
    // 101) the result becomes 3, the factor goes to 9 and 81, and 3 * 81 gives 243. The unsigned
    // magnitude lets the lowest integer be negated without overflow.
    for (quint64 n = exponent < 0 ? quint64(0) - quint64(exponent) : quint64(exponent); n; n >>= 1) {
        if (n & 1)
            result *= factor;
        factor *= factor;
    }
    // The reciprocal is taken once at the end: 10^-2 is computed as 1 / 100.
    return exponent < 0 ? 1 / result : result;
}

Value fnIntPower(Machine&, Value* a, int)
{
    const double base = ToFloat(a[0]);
    if (base == 0 && a[1].i < 0)
        throw ERuntimeFault(QStringLiteral("ноль в отрицательной степени"), exc::EZeroDivide);
    return Value::Float(Finite(IntegerPower(base, a[1].i), "переполнение"));
}

// Ln and Log10 share this domain check and pass in the function to apply; zero is rejected too, as
// its logarithm is minus infinity.
Value Logarithm(Value* a, double (*log)(double))
{
    const double v = ToFloat(a[0]);
    if (v <= 0)
        InvalidArgument(QStringLiteral("логарифм определён только для положительных чисел, передано %1").arg(FloatToText(v)));
    return Value::Float(log(v));
}
Value fnLn(Machine&, Value* a, int) { return Logarithm(a, std::log); }
Value fnLog10(Machine&, Value* a, int) { return Logarithm(a, std::log10); }
Value fnExp(Machine&, Value* a, int) { return Value::Float(Finite(std::exp(ToFloat(a[0])), "переполнение")); }
Value fnSin(Machine&, Value* a, int) { return Value::Float(std::sin(Finite(ToFloat(a[0]), "нечисловой аргумент"))); }
Value fnCos(Machine&, Value* a, int) { return Value::Float(std::cos(Finite(ToFloat(a[0]), "нечисловой аргумент"))); }
Value fnTan(Machine&, Value* a, int) { return Value::Float(std::tan(Finite(ToFloat(a[0]), "нечисловой аргумент"))); }
// No Finite check is needed for an infinite argument: the arctangent of an infinity is plus or
// minus half of pi.
Value fnArcTan(Machine&, Value* a, int) { return Value::Float(std::atan(ToFloat(a[0]))); }
Value fnPi(Machine&, Value*, int) { return Value::Float(M_PI); }

// RoundTo(Value, Digit) as the platform: Round(Value / 10^Digit) * 10^Digit
// with Round taking halves to the even neighbour (RoundTo(2.5, 0) = 2,
// RoundTo(1250, 2) = 1200) and 10^Digit made by IntPower.
Value fnRoundTo(Machine&, Value* a, int)
{
    const qint64 digit = a[1].i;
    if (digit < -37 || digit > 37)
        throw ERuntimeFault(QStringLiteral("число разрядов %1 вне диапазона -37..37").arg(digit), exc::ERangeError);
    const double factor = IntegerPower(10, digit);
    // For RoundTo(3.14159, -2) the factor is 0.01, the quotient 314.159 rounds to 314, and the
    // product is 3.14. CheckedInteger raises when the quotient is too large for an integer.
    const double rounded = double(CheckedInteger(std::nearbyint(ToFloat(a[0]) / factor)));
    return Value::Float(rounded * factor);
}

// The generator: RandSeed := RandSeed * $08088405 + 1 (32 bits); Random(N)
// is the upper 32 bits of RandSeed * N, Random the seed over 2^32.
quint32 NextSeed(Machine& m)
{
    // The seed advances before it is used, so each draw changes the state of the machine. From
    // seed 0 the first draw works with 1.
    m.randSeed = m.randSeed * 0x08088405u + 1u;
    return m.randSeed;
}

Value fnRandom(Machine& m, Value* a, int n)
{
    if (n == 0)
        return Value::Float(double(NextSeed(m)) / 4294967296.0);
    const qint64 range = a[0].i;
    if (range < 0 || range > 0xFFFFFFFFLL)
        InvalidArgument(QStringLiteral("диапазон %1 вне 0..4294967295").arg(range));
    // Both factors are below 2^32, so the product fits 64 bits. A seed of 0x80000000 with a range
    // of 10 gives 5; the result stays below the range, except that a range of 0 gives 0.
    return Value::Integer(qint64((quint64(NextSeed(m)) * quint64(range)) >> 32));
}

Value fnRandomize(Machine& m, Value*, int)
{
    // Keeps the low 32 bits of the clock. A script that does not call this repeats its sequence
    // from the same starting seed.
    m.randSeed = quint32(QDateTime::currentMSecsSinceEpoch());
    return {};
}

// Each row ties a script name to its argument kinds, result type and function. Abs, Sqr, Min, Max
// and Random are Variant because they return an integer or a float depending on their arguments.
const Builtin kMathBuiltins[] = {
    {"Round", "N", TypeKind::Integer, fnRound},
    {"Trunc", "N", TypeKind::Integer, fnTrunc},
    {"Ceil", "N", TypeKind::Integer, fnCeil},
    {"Floor", "N", TypeKind::Integer, fnFloor},
    {"Int", "N", TypeKind::Float, fnInt},
    {"Frac", "N", TypeKind::Float, fnFrac},
    {"Abs", "N", TypeKind::Variant, fnAbs},
    {"Sqr", "N", TypeKind::Variant, fnSqr},
    {"Sqrt", "N", TypeKind::Float, fnSqrt},
    {"Odd", "I", TypeKind::Boolean, fnOdd},
    {"Min", "NN", TypeKind::Variant, fnMin},
    {"Max", "NN", TypeKind::Variant, fnMax},
    {"Power", "NN", TypeKind::Float, fnPower},
    {"IntPower", "NI", TypeKind::Float, fnIntPower},
    {"Ln", "N", TypeKind::Float, fnLn},
    {"Log10", "N", TypeKind::Float, fnLog10},
    {"Exp", "N", TypeKind::Float, fnExp},
    {"Sin", "N", TypeKind::Float, fnSin},
    {"Cos", "N", TypeKind::Float, fnCos},
    {"Tan", "N", TypeKind::Float, fnTan},
    {"ArcTan", "N", TypeKind::Float, fnArcTan},
    {"Pi", "", TypeKind::Float, fnPi},
    {"RoundTo", "NI", TypeKind::Float, fnRoundTo},
    {"Random", "i", TypeKind::Variant, fnRandom},
    {"Randomize", "", TypeKind::Variant, fnRandomize},
};

} // namespace

BuiltinTable MathBuiltins() { return TableOf(kMathBuiltins); }

} // namespace pscript
