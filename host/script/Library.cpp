#include "host/script/Library.h"
#include "host/base/Rounding.h"
#include "host/script/ScriptMessages.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace pscript {

namespace {

const QDate kDateOrigin(1899, 12, 30);
constexpr int kMaxFormatWidth = 10000;

// The digits of |Value| rounded half away from zero to Decimals places, from
// its 15-significant-digit decimal form (so 1.005 rounds up, as a reader
// expects): integer digits (at least "0") and exactly Decimals fraction digits.
void DecimalDigits(double value, int decimals, QString& integerPart, QString& fraction)
{
    value = std::fabs(value);
    QString digits;
    int intCount = 1; // digits before the decimal point in Digits
    if (value != 0) {
        const QString e = QString::number(value, 'e', 14); // d.ddddddddddddddde+XX
        digits = e.left(1) + e.mid(2, 14);
        intCount = e.mid(e.indexOf(u'e') + 1).toInt() + 1;
    } else {
        digits = QStringLiteral("0");
    }
    // Place the digits on a fixed grid: IntCount integer digits, then the fraction.
    if (intCount <= 0) {
        digits = QString(-intCount + 1, u'0') + digits;
        intCount = 1;
    }
    const int keep = intCount + decimals;
    if (digits.size() < keep + 1)
        digits += QString(keep + 1 - digits.size(), u'0');
    const bool roundUp = digits[keep] >= u'5';
    digits.truncate(keep);
    if (roundUp) {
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

QString GroupThousands(const QString& digits)
{
    QString result;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += u',';
        result += digits[i];
    }
    return result;
}

bool IsPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

QStringList SplitSections(const QString& format)
{
    QStringList sections;
    QString current;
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

QString FormatSection(const QString& section, double value, bool withSign)
{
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
            if (inPattern) {
                inPattern = false;
                afterPattern = true;
            }
            continue;
        }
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
    const auto point = pattern.indexOf(u'.');
    const QString intPattern = point < 0 ? pattern : pattern.left(point);
    const QString fracPattern = point < 0 ? QString() : pattern.mid(point + 1).remove(u',');
    const int minInt = int(intPattern.count(u'0'));
    const bool thousands = intPattern.contains(u',');
    const int maxFrac = int(fracPattern.size());
    const int minFrac = int(fracPattern.lastIndexOf(u'0')) + 1;
    QString integerPart, fraction;
    DecimalDigits(value, maxFrac, integerPart, fraction);
    while (fraction.size() > minFrac && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (integerPart == QLatin1String("0") && minInt == 0)
        integerPart.clear();
    if (integerPart.size() < minInt)
        integerPart = QString(minInt - integerPart.size(), u'0') + integerPart;
    if (thousands)
        integerPart = GroupThousands(integerPart);
    const bool zero = !integerPart.contains(QRegularExpression(QStringLiteral("[1-9]"))) &&
                      !fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString number = integerPart;
    if (!fraction.isEmpty())
        number += u'.' + fraction;
    if (number.isEmpty())
        number = QStringLiteral("0");
    const QString sign = withSign && value < 0 && !zero ? QStringLiteral("-") : QString();
    return prefix + sign + number + suffix;
}

// ---- argument helpers -----------------------------------------------------------

QDate ArgDate(const Value& v) { return DaysToDateTime(ToFloat(v)).date(); }

qint64 CheckedInteger(double value)
{
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18)
        throw ERuntimeFault(QStringLiteral("число %1 вне диапазона целых").arg(FloatToText(value)));
    return qint64(value);
}

// ---- the routines ---------------------------------------------------------------

Value fnIntToStr(Machine&, Value* a, int) { return Value::String(QString::number(ToInteger(a[0]))); }

Value fnStrToInt(Machine&, Value* a, int) { return Value::Integer(ToInteger(Value::String(ToString(a[0])))); }

Value fnStrToIntDef(Machine&, Value* a, int)
{
    bool ok = false;
    const qint64 v = ToString(a[0]).trimmed().toLongLong(&ok);
    return ok ? Value::Integer(v) : Value::Integer(ToInteger(a[1]));
}

Value fnFloatToStr(Machine&, Value* a, int) { return Value::String(FloatToText(ToFloat(a[0]))); }

Value fnStrToFloat(Machine&, Value* a, int) { return Value::Float(ToFloat(Value::String(ToString(a[0])))); }

Value fnFormatFloat(Machine&, Value* a, int) { return Value::String(FormatFloat(ToString(a[0]), ToFloat(a[1]))); }

Value fnFormat(Machine&, Value* a, int)
{
    std::vector<Value> args;
    if (a[1].type == ValueType::Array)
        args = a[1].arr->Items();
    else if (a[1].type != ValueType::Empty)
        args.push_back(a[1]);
    return Value::String(FormatText(ToString(a[0]), args));
}

Value fnCopy(Machine&, Value* a, int n)
{
    const QString s = ToString(a[0]);
    qint64 index = ToInteger(a[1]);
    qint64 count = n > 2 ? ToInteger(a[2]) : s.size();
    if (index < 1)
        index = 1;
    if (index > s.size() || count <= 0)
        return Value::String(QString());
    count = std::min<qint64>(count, s.size() - index + 1);
    return Value::String(s.mid(qsizetype(index - 1), qsizetype(count)));
}

Value fnLength(Machine&, Value* a, int)
{
    if (a[0].type == ValueType::Array)
        return Value::Integer(qint64(a[0].arr->Size()));
    return Value::Integer(ToString(a[0]).size());
}

Value fnHigh(Machine&, Value* a, int)
{
    if (a[0].type == ValueType::Array)
        return Value::Integer(a[0].arr->low + qint64(a[0].arr->Size()) - 1);
    return Value::Integer(ToString(a[0]).size());
}

Value fnLow(Machine&, Value* a, int)
{
    if (a[0].type == ValueType::Array)
        return Value::Integer(a[0].arr->low);
    return Value::Integer(1);
}

Value fnPos(Machine&, Value* a, int)
{
    const QString sub = ToString(a[0]);
    return Value::Integer(sub.isEmpty() ? 0 : ToString(a[1]).indexOf(sub) + 1);
}
Value fnUpperCase(Machine&, Value* a, int) { return Value::String(ToString(a[0]).toUpper()); }
Value fnLowerCase(Machine&, Value* a, int) { return Value::String(ToString(a[0]).toLower()); }
Value fnTrim(Machine&, Value* a, int) { return Value::String(ToString(a[0]).trimmed()); }

Value fnTrimLeft(Machine&, Value* a, int)
{
    QString s = ToString(a[0]);
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    return Value::String(s.mid(i));
}

Value fnTrimRight(Machine&, Value* a, int)
{
    QString s = ToString(a[0]);
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return Value::String(s);
}

Value fnQuotedStr(Machine&, Value* a, int)
{
    QString s = ToString(a[0]);
    s.replace(u'\'', QLatin1String("''"));
    return Value::String(u'\'' + s + u'\'');
}

Value fnStringOfChar(Machine&, Value* a, int)
{
    const QString c = ToString(a[0]);
    const qint64 count = ToInteger(a[1]);
    if (c.size() != 1 || count < 0 || count > 10'000'000)
        throw ERuntimeFault(QStringLiteral("StringOfChar: неверные аргументы"));
    return Value::String(QString(qsizetype(count), c[0]));
}

Value fnRound(Machine&, Value* a, int)
{
    if (a[0].type == ValueType::Integer)
        return a[0];
    return Value::Integer(CheckedInteger(std::nearbyint(ToFloat(a[0])))); // halves to the even neighbour
}

Value fnTrunc(Machine&, Value* a, int)
{
    if (a[0].type == ValueType::Integer)
        return a[0];
    return Value::Integer(CheckedInteger(std::trunc(ToFloat(a[0]))));
}

Value fnInt(Machine&, Value* a, int) { return Value::Float(std::trunc(ToFloat(a[0]))); }
Value fnFrac(Machine&, Value* a, int)
{
    const double v = ToFloat(a[0]);
    return Value::Float(v - std::trunc(v));
}

Value fnAbs(Machine&, Value* a, int)
{
    if (a[0].type == ValueType::Integer)
        return Value::Integer(a[0].i < 0 ? qint64(0 - quint64(a[0].i)) : a[0].i);
    return Value::Float(std::fabs(ToFloat(a[0])));
}

Value fnSqrt(Machine&, Value* a, int)
{
    const double v = ToFloat(a[0]);
    if (v < 0)
        throw ERuntimeFault(QStringLiteral("корень из отрицательного числа"));
    return Value::Float(std::sqrt(v));
}

Value fnOdd(Machine&, Value* a, int) { return Value::Boolean((ToInteger(a[0]) & 1) != 0); }

Value MinMax(Value* a, bool wantMax)
{
    if (a[0].type == ValueType::Integer && a[1].type == ValueType::Integer)
        return Value::Integer(wantMax ? std::max(a[0].i, a[1].i) : std::min(a[0].i, a[1].i));
    const double x = ToFloat(a[0]), y = ToFloat(a[1]);
    return Value::Float(wantMax ? std::max(x, y) : std::min(x, y));
}
Value fnMin(Machine&, Value* a, int) { return MinMax(a, false); }
Value fnMax(Machine&, Value* a, int) { return MinMax(a, true); }

Value fnOrd(Machine&, Value* a, int)
{
    if (a[0].type == ValueType::String && a[0].s.size() == 1)
        return Value::Integer(a[0].s[0].unicode());
    if (a[0].type == ValueType::Boolean)
        return Value::Integer(a[0].b ? 1 : 0);
    return Value::Integer(ToInteger(a[0]));
}

Value fnChr(Machine&, Value* a, int)
{
    const qint64 code = ToInteger(a[0]);
    if (code < 0 || code > 0xFFFF)
        throw ERuntimeFault(QStringLiteral("код символа %1 вне диапазона").arg(code));
    return Value::String(QString(QChar(char16_t(code))));
}

Value fnIntToHex(Machine&, Value* a, int n)
{
    const int digits = n > 1 ? int(std::clamp<qint64>(ToInteger(a[1]), 0, 16)) : 0;
    return Value::String(QString::number(quint64(ToInteger(a[0])), 16).toUpper().rightJustified(digits, u'0'));
}

Value fnDate(Machine&, Value*, int) { return Value::DateTime(double(kDateOrigin.daysTo(QDate::currentDate()))); }
Value fnNow(Machine&, Value*, int) { return Value::DateTime(DateTimeToDays(QDateTime::currentDateTime())); }
Value fnTime(Machine&, Value*, int) { return Value::DateTime(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0); }
Value fnYearOf(Machine&, Value* a, int) { return Value::Integer(ArgDate(a[0]).year()); }
Value fnMonthOf(Machine&, Value* a, int) { return Value::Integer(ArgDate(a[0]).month()); }
Value fnDayOf(Machine&, Value* a, int) { return Value::Integer(ArgDate(a[0]).day()); }
Value fnDayOfWeek(Machine&, Value* a, int) { return Value::Integer(ArgDate(a[0]).dayOfWeek() % 7 + 1); }

// DaysInMonth(Year, Month), or DaysInMonth(Date).
Value fnDaysInMonth(Machine&, Value* a, int n)
{
    if (n == 1)
        return Value::Integer(ArgDate(a[0]).daysInMonth());
    const qint64 year = ToInteger(a[0]), month = ToInteger(a[1]);
    if (month < 1 || month > 12 || year < 1 || year > 9999)
        throw ERuntimeFault(QStringLiteral("неверный месяц %1.%2").arg(month).arg(year));
    return Value::Integer(QDate(int(year), int(month), 1).daysInMonth());
}

Value fnIsLeapYear(Machine&, Value* a, int) { return Value::Boolean(QDate::isLeapYear(int(ToInteger(a[0])))); }

Value fnEncodeDate(Machine&, Value* a, int)
{
    const QDate date(int(ToInteger(a[0])), int(ToInteger(a[1])), int(ToInteger(a[2])));
    if (!date.isValid())
        throw ERuntimeFault(QStringLiteral("неверная дата"));
    return Value::DateTime(double(kDateOrigin.daysTo(date)));
}

Value fnDateToStr(Machine&, Value* a, int)
{
    return Value::String(ArgDate(a[0]).toString(QStringLiteral("dd.MM.yyyy")));
}

Value fnTimeToStr(Machine&, Value* a, int)
{
    return Value::String(DaysToDateTime(ToFloat(a[0])).time().toString(QStringLiteral("hh:mm:ss")));
}

Value fnDateTimeToStr(Machine&, Value* a, int)
{
    return Value::String(DaysToDateTime(ToFloat(a[0])).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}

Value fnVarToStr(Machine&, Value* a, int) { return Value::String(ToString(a[0])); }

// The message of the error an except block is handling.
Value fnExceptionMessage(Machine& m, Value*, int) { return Value::String(m.handledMessage); }

const Builtin kBuiltins[] = {
    {"IntToStr", 1, 1, fnIntToStr}, {"StrToInt", 1, 1, fnStrToInt}, {"StrToIntDef", 2, 2, fnStrToIntDef},
    {"FloatToStr", 1, 1, fnFloatToStr}, {"StrToFloat", 1, 1, fnStrToFloat},
    {"FormatFloat", 2, 2, fnFormatFloat}, {"Format", 2, 2, fnFormat},
    {"Copy", 2, 3, fnCopy}, {"Length", 1, 1, fnLength}, {"High", 1, 1, fnHigh}, {"Low", 1, 1, fnLow},
    {"Pos", 2, 2, fnPos}, {"UpperCase", 1, 1, fnUpperCase}, {"LowerCase", 1, 1, fnLowerCase},
    {"Trim", 1, 1, fnTrim}, {"TrimLeft", 1, 1, fnTrimLeft}, {"TrimRight", 1, 1, fnTrimRight},
    {"QuotedStr", 1, 1, fnQuotedStr}, {"StringOfChar", 2, 2, fnStringOfChar},
    {"Round", 1, 1, fnRound}, {"Trunc", 1, 1, fnTrunc}, {"Int", 1, 1, fnInt}, {"Frac", 1, 1, fnFrac},
    {"Abs", 1, 1, fnAbs}, {"Sqrt", 1, 1, fnSqrt}, {"Odd", 1, 1, fnOdd},
    {"Min", 2, 2, fnMin}, {"Max", 2, 2, fnMax}, {"Ord", 1, 1, fnOrd}, {"Chr", 1, 1, fnChr},
    {"IntToHex", 1, 2, fnIntToHex},
    {"Date", 0, 0, fnDate}, {"Now", 0, 0, fnNow}, {"Time", 0, 0, fnTime},
    {"YearOf", 1, 1, fnYearOf}, {"MonthOf", 1, 1, fnMonthOf}, {"DayOf", 1, 1, fnDayOf},
    {"DayOfWeek", 1, 1, fnDayOfWeek}, {"DaysInMonth", 1, 2, fnDaysInMonth},
    {"IsLeapYear", 1, 1, fnIsLeapYear}, {"EncodeDate", 3, 3, fnEncodeDate},
    {"DateToStr", 1, 1, fnDateToStr}, {"TimeToStr", 1, 1, fnTimeToStr},
    {"DateTimeToStr", 1, 1, fnDateTimeToStr}, {"VarToStr", 1, 1, fnVarToStr},
    {"ExceptionMessage", 0, 0, fnExceptionMessage},
};

} // namespace

const Builtin* FindBuiltin(const QString& upperName)
{
    static const QHash<QString, const Builtin*> table = [] {
        QHash<QString, const Builtin*> result;
        for (const Builtin& b : kBuiltins)
            result.insert(QString::fromLatin1(b.name).toUpper(), &b);
        return result;
    }();
    return table.value(upperName);
}

QString FormatFloat(const QString& format, double value)
{
    if (format.isEmpty())
        return FloatToText(value);
    const QStringList sections = SplitSections(format);
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return FormatSection(sections[1], value, false);
    if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return FormatSection(sections[2], value, false);
    return FormatSection(sections[0], value, true);
}

QString FormatText(const QString& format, const std::vector<Value>& args)
{
    QString out;
    size_t next = 0;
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
        bool left = false;
        if (i < format.size() && format[i] == u'-') {
            left = true;
            ++i;
        }
        int width = 0, precision = -1;
        while (i < format.size() && format[i].isDigit())
            width = std::min(width * 10 + format[i++].digitValue(), kMaxFormatWidth + 1);
        if (i < format.size() && format[i] == u'.') {
            ++i;
            precision = 0;
            while (i < format.size() && format[i].isDigit())
                precision = std::min(precision * 10 + format[i++].digitValue(), kMaxFormatWidth + 1);
        }
        if (i >= format.size())
            throw ERuntimeFault(QStringLiteral("Format: неверный формат %1").arg(Quoted(format.mid(start))));
        if (width > kMaxFormatWidth || precision > kMaxFormatWidth)
            throw ERuntimeFault(QStringLiteral("Format: ширина и точность не больше %1").arg(kMaxFormatWidth));
        const QChar kind = format[i].toLower();
        if (next >= args.size())
            throw ERuntimeFault(QStringLiteral("Format: недостаточно аргументов для '%1'").arg(format.mid(start, i - start + 1)));
        const Value& arg = args[next++];
        QString text;
        try {
            switch (kind.unicode()) {
            case 'd':
            case 'u': {
                const qint64 v = ToInteger(arg);
                text = QString::number(v < 0 ? qint64(0 - quint64(v)) : v);
                if (precision > 0)
                    text = text.rightJustified(precision, u'0');
                if (v < 0)
                    text.prepend(u'-');
                break;
            }
            case 'x': text = QString::number(quint64(ToInteger(arg)), 16).toUpper().rightJustified(std::max(precision, 0), u'0'); break;
            case 's': text = ToString(arg); if (precision >= 0) text.truncate(precision); break;
            case 'f':
            case 'n': {
                const double v = ToFloat(arg);
                QString integerPart, fraction;
                DecimalDigits(v, precision < 0 ? 2 : precision, integerPart, fraction);
                if (kind == u'n')
                    integerPart = GroupThousands(integerPart);
                text = integerPart + (fraction.isEmpty() ? QString() : u'.' + fraction);
                if (v < 0 && (integerPart.contains(QRegularExpression(QStringLiteral("[1-9]"))) ||
                              fraction.contains(QRegularExpression(QStringLiteral("[1-9]")))))
                    text.prepend(u'-');
                break;
            }
            case 'e': text = QString::number(ToFloat(arg), 'E', precision < 0 ? 14 : std::max(precision - 1, 0)); break;
            case 'g': text = FloatToText(ToFloat(arg)); break;
            default:
                throw ERuntimeFault(QStringLiteral("Format: неизвестный формат '%%1'").arg(format[i]));
            }
        } catch (const ERuntimeFault& fault) {
            throw ERuntimeFault(QStringLiteral("Format '%1': %2").arg(format.mid(start, i - start + 1), fault.Message()));
        }
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

} // namespace pscript
