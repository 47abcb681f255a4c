// Numbers to text and back: IntToStr, FloatToStr, FormatFloat, Format and
// their kin, with the system's settings ('.' for decimals, ',' between
// thousands).

#include "host/script/LibrarySupport.h"
#include <QStringList>
#include <cmath>

namespace pscript {

namespace {

// The largest width or precision FormatText accepts. Larger numbers are held at this value plus
// one while reading, which is enough to tell that they are too large.
constexpr int kMaxFormatWidth = 10000;

// Tells whether a rounded number still shows anything but zeros, so that -0.001 with two places
// prints as 0.00 without a minus. Separators among the digits do not matter.
bool HasNonZero(const QString& digits)
{
    for (QChar c : digits)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

bool IsPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

// Cuts the format at semicolons outside quotes. The quotes stay in the sections, because
// FindExponent and FormatSection have to recognise quoted text again. There is at least one
// section, even for an empty format.
QStringList SplitSections(const QString& format)
{
    QStringList sections;
    QString current;
    // A null QChar means that no quote is open; otherwise it holds the character that will close
    // it.
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// The exponent part of a FormatFloat section ("E+00", "e-0"): its sign
// rule and its least digit count; Length is 0 when the section has none.
struct ExponentFormat {
    // Where the exponent's letter stands in the section, or -1 without an exponent.
    qsizetype at = -1;
    qsizetype length = 0;
    // Kept as written, so "e+00" prints a small e.
    QChar letter;
    bool alwaysSign = false;
    int digits = 0;
};

// Finds the first exponent outside quotes. The part before it therefore holds no further exponent,
// which lets FormatScientific pass that part back to FormatSection without recursing again.
ExponentFormat FindExponent(const QString& section)
{
    ExponentFormat e;
    QChar quote;
    for (qsizetype i = 0; i + 1 < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if ((c == u'E' || c == u'e') && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            qsizetype j = i + 2;
            while (j < section.size() && section[j] == u'0')
                ++j;
            // A sign without at least one zero after it is no exponent; the letters then remain
            // ordinary text.
            if (j == i + 2)
                continue;
            e.at = i;
            e.length = j - i;
            e.letter = c;
            e.alwaysSign = section[i + 1] == u'+';
            e.digits = int(j - i - 2);
            return e;
        }
    }
    return e;
}

// Declared ahead because FormatScientific formats its mantissa through FormatSection, which in
// turn hands sections with an exponent to it.
QString FormatSection(const QString& section, double value, bool withSign);

// A section with an exponent ("0.00E+00"): the mantissa formatted by the
// part before it, with as many integer digits as that part has places.
QString FormatScientific(const QString& section, const ExponentFormat& e, double value, bool withSign)
{
    const QString mantissaPattern = section.left(e.at);
    const QString tail = section.mid(e.at + e.length);
    const auto point = mantissaPattern.indexOf(u'.');
    const QString intPattern = point < 0 ? mantissaPattern : mantissaPattern.left(point);
    // At least one place, so that a pattern such as ".00" still yields a usable exponent.
    const int places = std::max<int>(1, int(intPattern.count(u'0') + intPattern.count(u'#')));
    // Chosen so that the mantissa has as many integer digits as there are places. 12345 has a
    // logarithm of about 4.09: one place gives exponent 4 and mantissa 1.2345, two places give 3
    // and 12.345. Zero has no logarithm and takes exponent 0.
    int exponent = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value)))) - (places - 1);
    QString mantissa;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // For 9.999 and "0.00E+00" the first attempt gives 10.00, two digits where one is due. The
        // exponent becomes 1 and the second attempt formats 0.9999 as 1.00, so the result is
        // 1.00E+01.
        mantissa = FormatSection(mantissaPattern, value / std::pow(10.0, exponent), withSign);
        // Rounding may carry the mantissa to one digit more: shift once.
        int digitsBeforePoint = 0;
        for (QChar c : mantissa.section(QChar(settings::kDecimalSeparator), 0, 0))
            digitsBeforePoint += c.isDigit() ? 1 : 0;
        if (value == 0 || digitsBeforePoint <= places)
            break;
        ++exponent;
    }
    // The zeros of the format are a minimum; a longer exponent is shown in full.
    const QString digits = QString::number(std::abs(exponent)).rightJustified(e.digits, u'0');
    // A negative exponent has its minus with either form; the plus appears only for "E+", and "E-"
    // leaves it out.
    const QString sign = exponent < 0 ? QStringLiteral("-") : e.alwaysSign ? QStringLiteral("+") : QString();
    QString literal; // what follows the exponent is text; quotes only group it
    QChar quote;
    for (QChar c : tail) {
        // Inside quotes only the same character closes them, so the other kind of quote is kept as
        // text.
        if (!quote.isNull() ? c == quote : (c == u'\'' || c == u'"'))
            quote = quote.isNull() ? c : QChar();
        else
            literal += c;
    }
    return mantissa + e.letter + sign + digits + literal;
}

// Separates the section into a text before the digits, the digit pattern and a text after it, then
// fits the rounded digits of the value to the pattern. WithSign is false for sections that show
// negative or zero values in their own way.
QString FormatSection(const QString& section, double value, bool withSign)
{
    const ExponentFormat exponentFormat = FindExponent(section);
    if (exponentFormat.length > 0)
        return FormatScientific(section, exponentFormat, value, withSign);
    QString prefix, suffix, pattern;
    QChar quote;
    bool inPattern = false, afterPattern = false;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inPattern || afterPattern ? suffix : prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            // A quote ends the digit pattern just as any other text does.
            if (inPattern) {
                inPattern = false;
                afterPattern = true;
            }
            continue;
        }
        // Only the first unbroken run of placeholders forms the pattern; later ones are shown as
        // text.
        if (IsPlaceholder(c) && !afterPattern) {
            inPattern = true;
            pattern += c;
        } else {
            if (inPattern) {
                inPattern = false;
                afterPattern = true;
            }
            (afterPattern ? suffix : prefix) += c;
        }
    }
    if (pattern.isEmpty()) // a section of text only shows its text
        return prefix + suffix;
    // "#,##0.00" gives at least one integer digit, grouping, and exactly two decimals. Commas
    // after the point are dropped so that they do not count as places.
    const auto point = pattern.indexOf(u'.');
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1).remove(u',');
    const int minInt = int(intPattern.count(u'0'));
    const bool thousands = intPattern.contains(u',');
    const int maxFrac = int(fracPattern.size());
    // Places up to the last 0 are always shown, those after it only if needed: "0.0#" gives 1
    // here. Without any 0 lastIndexOf returns -1, and the minimum is 0.
    const int minFrac = int(fracPattern.lastIndexOf(u'0')) + 1;
    QString integerPart, fraction;
    DecimalDigits(value, maxFrac, integerPart, fraction);
    // The digits come rounded to the longest allowed fraction; zeros beyond the required places
    // are taken off again, so 1.5 with "0.0#" shows as 1.5 and not 1.50.
    while (fraction.size() > minFrac && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Without a 0 before the point the integer part may vanish: 0.5 with "#.##" shows as .5.
    if (integerPart == QLatin1String("0") && minInt == 0)
        integerPart.clear();
    if (integerPart.size() < minInt)
        integerPart = QString(minInt - integerPart.size(), u'0') + integerPart;
    // Grouping comes after the padding, so the added zeros are grouped as well: 7 with "0,000"
    // shows as 0,007.
    if (thousands)
        integerPart = GroupThousands(integerPart);
    // Decided by the digits that are shown, not by the value, so a small negative number that
    // rounds to zero gets no minus.
    const bool zero = !HasNonZero(integerPart) && !HasNonZero(fraction);
    QString number = integerPart;
    if (!fraction.isEmpty())
        number += QChar(settings::kDecimalSeparator) + fraction;
    // "#" with zero leaves no digits at all; a single 0 is shown instead.
    if (number.isEmpty())
        number = QStringLiteral("0");
    const QString sign = withSign && value < 0 && !zero ? QStringLiteral("-") : QString();
    // The minus stands directly before the digits, after any leading text.
    return prefix + sign + number + suffix;
}

// Fixed notation with Decimals places, optionally grouped.
QString FixedText(double value, int decimals, bool grouped)
{
    QString integerPart, fraction;
    DecimalDigits(value, decimals, integerPart, fraction);
    if (grouped)
        integerPart = GroupThousands(integerPart);
    QString text = integerPart + (fraction.isEmpty() ? QString() : QChar(settings::kDecimalSeparator) + fraction);
    // The digits come without a sign, so the minus is added here, and only if rounding has left
    // something other than zero.
    if (value < 0 && (HasNonZero(integerPart) || HasNonZero(fraction)))
        text.prepend(u'-');
    return text;
}

// Scientific notation of Format's %e: Digits significant digits, the exponent
// signed and of at least three digits.
QString ScientificText(double value, int digits)
{
    // The text of an infinity or NaN has no exponent to cut at, so these go to FloatToText.
    if (!std::isfinite(value))
        return FloatToText(value);
    // Qt counts the digits after the point, while Digits counts all significant ones, hence one
    // less.
    QString text = QString::number(value, 'E', std::clamp(digits, 1, 18) - 1);
    const auto e = text.indexOf(u'E');
    // Skips the E and its sign: for 1500 with two digits "1.5E+03" becomes "1.5E+003".
    QString exponent = text.mid(e + 2);
    return text.left(e + 2) + exponent.rightJustified(3, u'0');
}

// Digits is a minimum, filled up with zeros; a longer number is not cut. -1 gives FFFFFFFF, while
// -2147483649, just below the 32-bit range, gives FFFFFFFF7FFFFFFF.
QString HexText(qint64 v, int digits)
{
    // A negative Integer reads as its 32 bits, a larger negative value as 64.
    const quint64 bits = v < 0 && v >= std::numeric_limits<qint32>::min() ? quint64(quint32(v)) : quint64(v);
    return QString::number(bits, 16).toUpper().rightJustified(std::max(digits, 0), u'0');
}

// ---- the routines ---------------------------------------------------------------

Value fnIntToStr(Machine&, Value* a, int) { return Value::String(QString::number(a[0].i)); }
Value fnStrToInt(Machine&, Value* a, int) { return Value::Integer(ToInteger(a[0])); }

// A leading $ marks a hexadecimal number, so "$1F" is 31. Text that is no number, or one too large
// for 64 bits, gives the second argument unchanged.
Value fnStrToIntDef(Machine&, Value* a, int)
{
    bool ok = false;
    const QString text = a[0].s.trimmed();
    const qint64 v = text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok);
    return ok ? Value::Integer(v) : a[1];
}

Value fnFloatToStr(Machine&, Value* a, int) { return Value::String(FloatToText(ToFloat(a[0]))); }
Value fnStrToFloat(Machine&, Value* a, int) { return Value::Float(ToFloat(a[0])); }

Value fnStrToFloatDef(Machine&, Value* a, int)
{
    bool ok = false;
    const double v = a[0].s.trimmed().toDouble(&ok);
    // Qt also reads "inf" and "nan" as numbers; they count as failures here and give the default.
    return ok && std::isfinite(v) ? Value::Float(v) : Value::Float(ToFloat(a[1]));
}

Value fnFormatFloat(Machine&, Value* a, int) { return Value::String(FormatFloat(a[0].s, ToFloat(a[1]))); }

Value fnFormat(Machine&, Value* a, int)
{
    // An array supplies its items as the arguments, an empty value none, and any other value is
    // taken as the single argument.
    std::vector<Value> args;
    if (a[1].type == ValueType::Array)
        args = a[1].Arr().Items();
    else if (a[1].type != ValueType::Empty)
        args.push_back(a[1]);
    return Value::String(FormatText(a[0].s, args));
}

Value fnIntToHex(Machine&, Value* a, int n)
{
    // Left out, the digit count is 0, which means no padding.
    const qint64 digits = n > 1 ? a[1].i : 0;
    if (digits < 0 || digits > 32)
        throw ERuntimeFault(QStringLiteral("число цифр %1 вне диапазона 0..32").arg(digits), exc::ERangeError);
    return Value::String(HexText(a[0].i, int(digits)));
}

// The words are given only if the second argument is present and true; otherwise true is -1 and
// false is 0.
Value fnBoolToStr(Machine&, Value* a, int n)
{
    if (n > 1 && a[1].b)
        return Value::String(a[0].b ? QStringLiteral("True") : QStringLiteral("False"));
    return Value::String(a[0].b ? QStringLiteral("-1") : QStringLiteral("0"));
}

// Accepts the words in any case, and otherwise a number, where anything but zero is true. Both
// forms that BoolToStr writes can thus be read back.
Value fnStrToBool(Machine&, Value* a, int)
{
    const QString text = a[0].s.trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return Value::Boolean(true);
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return Value::Boolean(false);
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        throw ERuntimeFault(QStringLiteral("%1 не является логическим значением").arg(Quoted(a[0].s)), exc::EConvertError);
    return Value::Boolean(number != 0);
}

// A small letter stands for a parameter that may be left out; IntToHex and BoolToStr test n before
// they read it.
const Builtin kConversionBuiltins[] = {
    {"IntToStr", "I", TypeKind::String, fnIntToStr},
    {"StrToInt", "S", TypeKind::Integer, fnStrToInt},
    {"StrToIntDef", "SI", TypeKind::Integer, fnStrToIntDef},
    {"FloatToStr", "N", TypeKind::String, fnFloatToStr},
    {"StrToFloat", "S", TypeKind::Float, fnStrToFloat},
    {"StrToFloatDef", "SN", TypeKind::Float, fnStrToFloatDef},
    {"FormatFloat", "SN", TypeKind::String, fnFormatFloat},
    {"Format", "SV", TypeKind::String, fnFormat},
    {"IntToHex", "Ii", TypeKind::String, fnIntToHex},
    {"BoolToStr", "Bb", TypeKind::String, fnBoolToStr},
    {"StrToBool", "S", TypeKind::Boolean, fnStrToBool},
};

} // namespace

BuiltinTable ConversionBuiltins() { return TableOf(kConversionBuiltins); }

// ---- shared with the other parts ---------------------------------------------------

void DecimalDigits(double value, int decimals, QString& integerPart, QString& fraction)
{
    // The sign is dropped, and callers put it back themselves. Decimals must not be negative.
    value = std::fabs(value);
    if (!std::isfinite(value))
        throw ERuntimeFault(QStringLiteral("число %1 нельзя показать цифрами").arg(FloatToText(value)), exc::EInvalidOp);
    QString digits;
    int intCount = 1; // digits before the decimal point in Digits
    if (value != 0) {
        // Fifteen significant digits are taken first and the rounding is done on these, so binary
        // noise does not decide it: 1.005, stored slightly below that, reads as 1.00500000000000
        // and rounds to 1.01 at two places.
        const QString e = QString::number(value, 'e', 14); // d.ddddddddddddddde+XX
        digits = e.left(1) + e.mid(2, 14);
        // The exponent plus one is the number of integer digits: 1500 is 1.5e+03 and has four.
        // Below 1 it is zero or negative.
        intCount = e.mid(e.indexOf(u'e') + 1).toInt() + 1;
    } else {
        digits = QStringLiteral("0");
    }
    // Place the digits on a fixed grid: IntCount integer digits, then the fraction.
    if (intCount <= 0) {
        // Zeros are put in front until one integer digit stands before the point. 0.05 has an
        // IntCount of -1 and gets two zeros, so its digits start 005 and read 0.05.
        digits = QString(-intCount + 1, u'0') + digits;
        intCount = 1;
    }
    const int keep = intCount + decimals;
    // One digit more than is kept has to exist, since the next step looks at it to round.
    if (digits.size() < keep + 1)
        digits += QString(keep + 1 - digits.size(), u'0');
    // A half rounds away from zero, as the sign is already gone.
    const bool roundUp = digits[keep] >= u'5';
    digits.truncate(keep);
    if (roundUp) {
        // Carries the one to the left through nines. 9.99 at one place keeps 99, which turns to
        // 00; the carry then adds a 1 in front, and 100 with two integer digits reads 10.0.
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(u'1');
            ++intCount;
        }
    }
    integerPart = digits.left(intCount);
    while (integerPart.size() > 1 && integerPart[0] == u'0')
        integerPart.remove(0, 1);
    fraction = digits.mid(intCount, decimals);
}

// Expects digits alone, without sign or fraction. A separator goes before each digit that has a
// multiple of three digits from itself to the end, except the first: 1234567 becomes 1,234,567.
QString GroupThousands(const QString& digits)
{
    QString result;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += QChar(settings::kThousandSeparator);
        result += digits[i];
    }
    return result;
}

QString FormatFloat(const QString& format, double value)
{
    if (format.isEmpty())
        return FloatToText(value);
    // Infinities and NaN have no digits to place; DecimalDigits would raise a fault for them.
    if (!std::isfinite(value))
        return FloatToText(value);
    const QStringList sections = SplitSections(format);
    // The second section shows a negative value without a minus, so that it can mark it in its own
    // way: -5 with "0.00;(0.00)" gives (5.00). If it is missing or empty, the first section is
    // used with the minus.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return FormatSection(sections[1], value, false);
    // Tests the value itself, so 0.001 still takes the first section even if it is shown as 0.00.
    if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return FormatSection(sections[2], value, false);
    return FormatSection(sections[0], value, true);
}

// Copies the text and replaces each specifier by its argument. Next is the position of the
// argument to be used next; the specifiers move it on, and an index sets it anew.
QString FormatText(const QString& format, const std::vector<Value>& args)
{
    QString out;
    size_t next = 0;
    // Reads all digits at i but holds the number at one above the limit, so a long row of digits
    // cannot overflow int. Without any digit the number is 0.
    auto number = [&](qsizetype& i, int& into) {
        into = 0;
        while (i < format.size() && format[i].isDigit())
            into = std::min(into * 10 + format[i++].digitValue(), kMaxFormatWidth + 1);
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            out += format[i];
            continue;
        }
        const qsizetype start = i++;
        if (i < format.size() && format[i] == u'%') {
            out += u'%';
            continue;
        }
        // %[index:][-][width][.precision]type, where width and precision may be '*'
        auto takeArgument = [&](const QString& spec) -> const Value& {
            if (next >= args.size())
                throw ERuntimeFault(QStringLiteral("недостаточно аргументов для '%1'").arg(spec), exc::EConvertError);
            return args[next++];
        };
        // Digits are an index only if a colon follows, so this looks ahead without moving i:
        // "%1:s" picks the second argument, whereas "%10s" has a width of ten.
        qsizetype digitsEnd = i;
        while (digitsEnd < format.size() && format[digitsEnd].isDigit())
            ++digitsEnd;
        if (digitsEnd > i && digitsEnd < format.size() && format[digitsEnd] == u':') {
            int index = 0;
            number(i, index);
            // Later specifiers go on from here: in "%1:s %s" the second one takes args[2]. An
            // index beyond the arguments is caught by takeArgument.
            next = size_t(index);
            ++i;
        }
        bool left = false;
        if (i < format.size() && format[i] == u'-') {
            left = true;
            ++i;
        }
        // A precision of -1 means none was given, which lets each type choose its own default;
        // "%.f" gives 0 instead.
        int width = 0, precision = -1;
        if (i < format.size() && format[i] == u'*') {
            // A * takes its number from the arguments, so the order there is width, precision,
            // then the value. Negative numbers become 0.
            width = int(std::clamp<qint64>(ToInteger(takeArgument(format.mid(start, i - start + 1))), 0, kMaxFormatWidth + 1));
            ++i;
        } else {
            number(i, width);
        }
        if (i < format.size() && format[i] == u'.') {
            ++i;
            if (i < format.size() && format[i] == u'*') {
                precision = int(std::clamp<qint64>(ToInteger(takeArgument(format.mid(start, i - start + 1))), 0,
                                                   kMaxFormatWidth + 1));
                ++i;
            } else {
                number(i, precision);
            }
        }
        if (i >= format.size())
            throw ERuntimeFault(QStringLiteral("неверный формат %1").arg(Quoted(format.mid(start))), exc::EConvertError);
        if (width > kMaxFormatWidth || precision > kMaxFormatWidth)
            throw ERuntimeFault(QStringLiteral("ширина и точность не больше %1").arg(kMaxFormatWidth), exc::EConvertError);
        const QChar kind = format[i].toLower();
        const QString spec = format.mid(start, i - start + 1);
        // Remembered before takeArgument moves on, so that a fault can name the argument. The
        // argument is also taken outside the try, so the message about missing arguments is not
        // wrapped in another.
        const size_t argumentIndex = next;
        const Value& arg = takeArgument(spec);
        QString text;
        try {
            switch (kind.unicode()) {
            case 'd': {
                const qint64 v = ToInteger(arg);
                // Negated as an unsigned number, because the smallest 64-bit integer has no
                // positive counterpart. The minus is added after the padding: -42 with "%.5d"
                // gives -00042.
                text = QString::number(v < 0 ? quint64(0) - quint64(v) : quint64(v));
                if (precision > 0)
                    text = text.rightJustified(precision, u'0');
                if (v < 0)
                    text.prepend(u'-');
                break;
            }
            case 'u': {
                const qint64 v = ToInteger(arg);
                // A negative value in the 32-bit range is read as 32 bits, as in HexText: -1 gives
                // 4294967295.
                text = QString::number(v < 0 && v >= std::numeric_limits<qint32>::min() ? quint64(quint32(v)) : quint64(v));
                if (precision > 0)
                    text = text.rightJustified(precision, u'0');
                break;
            }
            case 'x': text = HexText(ToInteger(arg), std::max(precision, 0)); break;
            case 'p': text = HexText(arg.type == ValueType::Object ? qint64(quintptr(arg.obj.data())) : ToInteger(arg), 16); break;
            case 's':
                text = ToString(arg);
                // For text the precision is the greatest length, not a padding.
                if (precision >= 0)
                    text.truncate(precision);
                break;
            case 'f': text = FixedText(ToFloat(arg), precision < 0 ? 2 : precision, false); break;
            case 'n': text = FixedText(ToFloat(arg), precision < 0 ? 2 : precision, true); break;
            case 'm':
                text = FixedText(ToFloat(arg), precision < 0 ? 2 : precision, true) + u' ' +
                       QString::fromUtf8(settings::kCurrencyString);
                break;
            // Here and for "g" the precision counts significant digits, fifteen by default and at
            // least one.
            case 'e': text = ScientificText(ToFloat(arg), precision < 0 ? 15 : std::max(precision, 1)); break;
            case 'g': text = FloatToText(ToFloat(arg), precision < 0 ? 15 : std::max(precision, 1)); break;
            default:
                // The handler below recognises this fault by its opening words, so the two texts
                // have to be changed together.
                throw ERuntimeFault(QStringLiteral("неизвестный формат '%%1'").arg(format[i]), exc::EConvertError);
            }
        } catch (const EBudgetFault&) {
            // Handlers are tried in order, so this one has to stand before the general one; the
            // fault passes on without being reworded.
            throw;
        } catch (const ERuntimeFault& fault) {
            if (fault.Message().startsWith(QStringLiteral("неизвестный формат")))
                throw;
            // Adds the argument's number, counted from 1, and the specifier to the message, but
            // keeps the class of the original fault.
            throw ERuntimeFault(QStringLiteral("аргумент %1 ('%2'): %3").arg(argumentIndex + 1).arg(spec, fault.Message()),
                                fault.Class());
        }
        // The width is a minimum: shorter text is filled with spaces, on the left unless "-" was
        // given, and longer text is not cut.
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        // Checked before appending, so that a result that is too long is refused before it is
        // built.
        CheckStringLength(qint64(out.size()) + text.size());
        out += text;
    }
    return out;
}

} // namespace pscript
