// Dates and times: a date-time is a number of days since 30.12.1899, its
// fraction the time of day.  Texts follow the system's Russian settings:
// dd.mm.yyyy, hh:nn:ss, Russian month and day names.

#include "host/script/LibrarySupport.h"
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace pscript {

namespace {

// Indexed by month number less one, as are the two month tables below.
const char* const kShortMonths[] = {"янв", "фев", "мар", "апр", "май", "июн",
                                    "июл", "авг", "сен", "окт", "ноя", "дек"};
const char* const kLongMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                   "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
// The month of a long date ("8 марта 2024 г.").
const char* const kMonthsOfDate[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                     "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
// Both day tables start with Sunday, because they are indexed by dayOfWeek() % 7: Qt numbers
// Monday 1 to Sunday 7, and 7 % 7 is 0.
const char* const kShortDays[] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
const char* const kLongDays[] = {"воскресенье", "понедельник", "вторник", "среда", "четверг", "пятница", "суббота"};

// 24 * 60 * 60 * 1000. It is a double so that dividing a whole number of milliseconds by it yields
// a fraction of a day, not an integer 0.
constexpr double kMsPerDay = 86400000.0;

// A date-time taken apart once, so that the formatter and the time routines all work from the same
// rounded milliseconds.
struct Parts {
    QDate date;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Takes the date from ArgDate and the time from the fraction above the floor, rounded to the
// nearest millisecond. 1.5 leaves 0.5, which is 43200000 ms or 12:00. The floor keeps the fraction
// non-negative below zero too: -1.25 has the floor -2 and the fraction 0.75, so 18:00.
Parts Split(double days)
{
    Parts p;
    p.date = ArgDate(Value::Float(days));
    const double whole = std::floor(days);
    qint64 ms = qint64(std::llround((days - whole) * kMsPerDay));
    // Without this step a fraction such as 0.9999999999 would give 86400000 ms and an hour of 24.
    if (ms >= qint64(kMsPerDay)) { // rounding up to midnight belongs to the next day
        ms -= qint64(kMsPerDay);
        p.date = p.date.addDays(1);
    }
    // ms is now below one day, so the hour lies in 0..23 and the remainders below give the smaller
    // units.
    p.hour = int(ms / 3600000);
    p.minute = int(ms / 60000 % 60);
    p.second = int(ms / 1000 % 60);
    p.msec = int(ms % 1000);
    return p;
}

QString Two(int v) { return QString::number(v).rightJustified(2, u'0'); }

// Counts how often C repeats at I (case-insensitively).
int Run(const QString& format, qsizetype i, QChar c)
{
    // C has to be passed in lower case, since only the format's character is folded before
    // comparing.
    int n = 0;
    while (i + n < format.size() && format[i + n].toLower() == c)
        ++n;
    return n;
}

// Declared ahead because AppendNamed and AppendFormatted call each other.
void AppendFormatted(QString& out, const QString& format, const Parts& p, double days, int depth);

// Expands one of the settings' formats in place; the raised depth is what stops a format that
// would name itself from recursing without end.
void AppendNamed(QString& out, const char* format, const Parts& p, double days, int depth)
{
    AppendFormatted(out, QString::fromUtf8(format), p, days, depth + 1);
}

// Walks the format from left to right and appends to Out what each piece stands for. The loop
// header does not advance i, so each branch has to move it past what it consumed. Days is passed
// beside its parts because "c" looks at the raw fraction.
void AppendFormatted(QString& out, const QString& format, const Parts& p, double days, int depth)
{
    if (depth > 2)
        return; // the named formats nest once
    // Whether "m" after h or before s means minutes.
    bool afterHour = false;
    // Settled before the walk, because the hour normally stands before the marker that switches it
    // to twelve hours. A nested named format decides this for itself from its own text.
    const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        // Quoted text is copied without its quotes and nothing in it is interpreted; the other
        // kind of quote may stand inside. A quote that is not closed runs to the end of the
        // format.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (c == u'/') {
            out += QChar(settings::kDateSeparator);
            ++i;
            continue;
        }
        if (c == u':') {
            out += QChar(settings::kTimeSeparator);
            ++i;
            continue;
        }
        // The three markers are tested before the switch on letters, otherwise their "m" would be
        // taken for a month or minutes. Before noon the format's own letters are copied, so their
        // case is kept; after noon the first letter decides between "PM" and "pm".
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += p.hour < 12 ? format.mid(i, 2) : (format[i].isUpper() ? QStringLiteral("PM") : QStringLiteral("pm"));
            i += 5;
            continue;
        }
        if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += p.hour < 12 ? format.mid(i, 1) : (format[i].isUpper() ? QStringLiteral("P") : QStringLiteral("p"));
            i += 3;
            continue;
        }
        // Unlike the two markers above, this one gives capitals whatever its own case.
        if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 4;
            continue;
        }
        // The length of the run selects the form. Each case limits how much of it is consumed, and
        // letters left over start a new piece.
        const int n = Run(format, i, lower);
        switch (lower.unicode()) {
        case 'd':
            // For 8 March 2024, a Friday: "d" gives 8, "dd" 08, "ddd" Пт and "dddd" пятница. Five
            // letters stand for the short date format, six for the long date with the month's name
            // in the genitive.
            switch (std::min(n, 6)) {
            case 1: out += QString::number(p.date.day()); break;
            case 2: out += Two(p.date.day()); break;
            case 3: out += QString::fromUtf8(kShortDays[p.date.dayOfWeek() % 7]); break;
            case 4: out += QString::fromUtf8(kLongDays[p.date.dayOfWeek() % 7]); break;
            case 5: AppendNamed(out, settings::kShortDateFormat, p, days, depth); break;
            default:
                out += QStringLiteral("%1 %2 %3 г.")
                           .arg(p.date.day())
                           .arg(QString::fromUtf8(kMonthsOfDate[p.date.month() - 1]))
                           .arg(p.date.year());
            }
            i += std::min(n, 6);
            // A date part ends the influence of an earlier hour, so in "hh:nn dd.mm" the "mm" is
            // the month again.
            afterHour = false;
            continue;
        case 'm': {
            // Minutes after an hour or before seconds; the month otherwise.
            qsizetype ahead = i + n;
            // Skips separators to the next letter: in "mm:ss" that is an "s", which makes "mm"
            // minutes, while in "mm.yyyy" it is a "y" and "mm" stays the month.
            while (ahead < format.size() && !format[ahead].isLetter())
                ++ahead;
            const bool minutes = afterHour || (ahead < format.size() && format[ahead].toLower() == u's');
            if (minutes && n <= 2) {
                out += n == 1 ? QString::number(p.minute) : Two(p.minute);
            } else {
                switch (std::min(n, 4)) {
                case 1: out += QString::number(p.date.month()); break;
                case 2: out += Two(p.date.month()); break;
                case 3: out += QString::fromUtf8(kShortMonths[p.date.month() - 1]); break;
                default: out += QString::fromUtf8(kLongMonths[p.date.month() - 1]);
                }
            }
            i += minutes ? std::min(n, 2) : std::min(n, 4);
            // The hour claims one run of "m"; the next one is judged anew.
            afterHour = false;
            continue;
        }
        case 'y':
            // One or two letters give the last two digits, more give at least four: 2024 is 24 for
            // "yy" and 2024 for "yyy". The whole run is consumed at once.
            out += n <= 2 ? Two(p.date.year() % 100) : QString::number(p.date.year()).rightJustified(4, u'0');
            i += n;
            continue;
        case 'h': {
            // On the twelve-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
            const int hour = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
            out += n == 1 ? QString::number(hour) : Two(hour);
            i += std::min(n, 2);
            afterHour = true;
            continue;
        }
        case 'n':
            out += n == 1 ? QString::number(p.minute) : Two(p.minute);
            i += std::min(n, 2);
            continue;
        case 's':
            out += n == 1 ? QString::number(p.second) : Two(p.second);
            i += std::min(n, 2);
            continue;
        case 'z':
            // Seven milliseconds show as 7 for "z" and as 007 for "zzz".
            out += n >= 3 ? QString::number(p.msec).rightJustified(3, u'0') : QString::number(p.msec);
            i += n >= 3 ? 3 : 1;
            continue;
        case 't':
            AppendNamed(out, n >= 2 ? settings::kLongTimeFormat : settings::kShortTimeFormat, p, days, depth);
            i += std::min(n, 2);
            continue;
        case 'c':
            AppendNamed(out, settings::kShortDateFormat, p, days, depth);
            // A value without a fraction shows its date alone, so midnight is left out. The test
            // uses the raw value, not the rounded parts.
            if (days != std::floor(days)) {
                out += u' ';
                AppendNamed(out, settings::kLongTimeFormat, p, days, depth);
            }
            ++i;
            continue;
        default:
            // Whatever has no meaning here, such as a dot, a space or a dash, is copied as it
            // stands.
            out += c;
            ++i;
        }
    }
}

// Dates are read as d.m.y (two-digit years within 50 years of now) and an
// optional time h:n[:s[.z]]; '.', '/' and '-' separate the date's parts.
bool ParseDateTime(const QString& text, bool wantDate, bool wantTime, double& days)
{
    // Static, so that each pattern is built once. Both are anchored at the two ends, so a part
    // with anything extra does not match.
    static const QRegularExpression date(QStringLiteral(R"(^(\d{1,2})[./-](\d{1,2})[./-](\d{2}|\d{4})$)"));
    // Hours and minutes are required; milliseconds can follow only when seconds are given.
    static const QRegularExpression time(QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?$)"));
    // Runs of white space collapse first, so the text comes down to one or two parts: a date, a
    // time, or a date and then a time.
    const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    // Days is written before the text is fully checked, so a caller may use it only when the
    // result is true.
    days = 0;
    qsizetype next = 0;
    if (wantDate) {
        const QRegularExpressionMatch m = date.match(parts[0]);
        if (!m.hasMatch())
            return false;
        int year = m.captured(3).toInt();
        // The year is put into the current century and then shifted by one century if it is too
        // far away. If now is 2024, "74" stays 2074, while "75" becomes 2075, which is past 2074,
        // and so 1975.
        if (m.captured(3).size() == 2) {
            const int now = QDate::currentDate().year();
            year += now / 100 * 100;
            if (year > now + 50)
                year -= 100;
            else if (year <= now - 50)
                year += 100;
        }
        // QDate rejects days the month does not have, such as 31.02, which the pattern lets
        // through.
        const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
        if (!d.isValid())
            return false;
        days = DateDays(d);
        next = 1;
    }
    if (next < parts.size()) {
        if (!wantTime)
            return false;
        const QRegularExpressionMatch m = time.match(parts[next]);
        if (!m.hasMatch())
            return false;
        const int h = m.captured(1).toInt(), n = m.captured(2).toInt(), s = m.captured(3).toInt();
        // The digits are a decimal fraction of a second, so they are filled up on the right: ".5"
        // is 500 ms and ".05" is 50 ms. Seconds that were not given read as 0 from the empty
        // capture.
        const int z = m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, u'0').toInt();
        // The pattern admits any two digits, so the ranges are checked here; 24:00 is refused.
        if (h > 23 || n > 59 || s > 59)
            return false;
        days += (((h * 60 + n) * 60 + s) * 1000 + z) / kMsPerDay;
        ++next;
    }
    // Each part has to be used up: "12:30 1" read as a time leaves one over and fails. Where a
    // date is wanted the time may be missing, and the value is then midnight.
    return next == parts.size() && (wantDate || next == 1);
}

// Turns a refusal by ParseDateTime into a conversion fault for the StrTo routines. What completes
// the Russian sentence after "не является", so it has to be in the instrumental case.
Value ParsedOrFault(const QString& text, bool wantDate, bool wantTime, const char* what)
{
    double days = 0;
    if (!ParseDateTime(text, wantDate, wantTime, days))
        throw ERuntimeFault(QStringLiteral("%1 не является %2").arg(Quoted(text), QString::fromUtf8(what)),
                            exc::EConvertError);
    return Value::DateTime(days);
}

// Both limits are allowed values. The check is made on 64 bits, so callers can narrow the result
// to int without a huge number wrapping into the range.
qint64 CheckedPart(qint64 v, qint64 low, qint64 high, const char* what)
{
    if (v < low || v > high)
        throw ERuntimeFault(QStringLiteral("%1 %2 вне диапазона %3..%4").arg(QString::fromUtf8(what)).arg(v).arg(low).arg(high),
                            exc::EConvertError);
    return v;
}

// Counts up from the floor as Split does, so it is never negative: -1.25 gives 0.75.
double TimeOfDay(double days) { return days - std::floor(days); }

Value fnDate(Machine&, Value*, int) { return Value::DateTime(DateDays(QDate::currentDate())); }
Value fnNow(Machine&, Value*, int) { return Value::DateTime(DateTimeToDays(QDateTime::currentDateTime())); }
Value fnTime(Machine&, Value*, int) { return Value::DateTime(QTime::currentTime().msecsSinceStartOfDay() / kMsPerDay); }
Value fnYearOf(Machine&, Value* a, int) { return Value::Integer(ArgDate(a[0]).year()); }
Value fnMonthOf(Machine&, Value* a, int) { return Value::Integer(ArgDate(a[0]).month()); }
Value fnDayOf(Machine&, Value* a, int) { return Value::Integer(ArgDate(a[0]).day()); }
// The hour, minute and second go through Split and so share its rounding with DecodeTime and
// FormatDateTime.
Value fnHourOf(Machine&, Value* a, int) { return Value::Integer(Split(ToFloat(a[0])).hour); }
Value fnMinuteOf(Machine&, Value* a, int) { return Value::Integer(Split(ToFloat(a[0])).minute); }
Value fnSecondOf(Machine&, Value* a, int) { return Value::Integer(Split(ToFloat(a[0])).second); }
// Sunday is 1, Saturday 7.
Value fnDayOfWeek(Machine&, Value* a, int) { return Value::Integer(ArgDate(a[0]).dayOfWeek() % 7 + 1); }

// DaysInMonth(Year, Month), or DaysInMonth(Date).
Value fnDaysInMonth(Machine&, Value* a, int n)
{
    // The number of arguments tells the two forms apart: a single one is a date, with two the
    // first is a year.
    if (n == 1)
        return Value::Integer(ArgDate(a[0]).daysInMonth());
    const qint64 year = CheckedPart(ToInteger(a[0]), 1, 9999, "год");
    const qint64 month = CheckedPart(a[1].i, 1, 12, "месяц");
    return Value::Integer(QDate(int(year), int(month), 1).daysInMonth());
}

Value fnIsLeapYear(Machine&, Value* a, int) { return Value::Boolean(QDate::isLeapYear(int(CheckedPart(a[0].i, 1, 9999, "год")))); }

Value fnEncodeDate(Machine&, Value* a, int)
{
    const qint64 year = CheckedPart(a[0].i, 1, 9999, "год");
    const qint64 month = CheckedPart(a[1].i, 1, 12, "месяц");
    // The first of the month is built before the day is checked, because the day's upper limit
    // depends on month and year: 29 is refused for February 2023 and accepted for 2024.
    const QDate first(int(year), int(month), 1);
    const qint64 day = CheckedPart(a[2].i, 1, first.daysInMonth(), "день");
    return Value::DateTime(DateDays(first.addDays(day - 1)));
}

// Checks each part and then adds them up in milliseconds: 6:00 is 21600000 ms, a quarter of a day,
// so 0.25.
Value fnEncodeTime(Machine&, Value* a, int)
{
    const qint64 h = CheckedPart(a[0].i, 0, 23, "час"), n = CheckedPart(a[1].i, 0, 59, "минута");
    const qint64 s = CheckedPart(a[2].i, 0, 59, "секунда"), z = CheckedPart(a[3].i, 0, 999, "миллисекунда");
    return Value::DateTime((((h * 60 + n) * 60 + s) * 1000 + z) / kMsPerDay);
}

// DecodeDate(D, var Year, Month, Day)
Value fnDecodeDate(Machine&, Value* a, int)
{
    // The results leave through a[1] to a[3]; the returned Value is just a default one.
    const QDate d = ArgDate(a[0]);
    a[1] = Value::Integer(d.year());
    a[2] = Value::Integer(d.month());
    a[3] = Value::Integer(d.day());
    return {};
}

// DecodeTime(T, var Hour, Min, Sec, MSec)
Value fnDecodeTime(Machine&, Value* a, int)
{
    const Parts p = Split(ToFloat(a[0]));
    a[1] = Value::Integer(p.hour);
    a[2] = Value::Integer(p.minute);
    a[3] = Value::Integer(p.second);
    a[4] = Value::Integer(p.msec);
    return {};
}

// IncMonth keeps the day where the month has it and takes the last day otherwise.
Value fnIncMonth(Machine&, Value* a, int n)
{
    const double days = ToFloat(a[0]);
    const qint64 months = n > 1 ? a[1].i : 1;
    // 120000 months are 10000 years, enough to cross the whole range of years. The limit also
    // keeps the cast to int below from losing digits.
    if (months < -120000 || months > 120000)
        throw ERuntimeFault(QStringLiteral("число месяцев %1 вне диапазона").arg(months), exc::ERangeError);
    const QDate moved = ArgDate(a[0]).addMonths(int(months));
    if (!moved.isValid() || moved.year() < 1 || moved.year() > 9999)
        throw ERuntimeFault(QStringLiteral("дата вне диапазона 1..9999 года"), exc::ERangeError);
    // addMonths moves only the date, so the time of day is taken from the original value and added
    // back.
    return Value::DateTime(DateDays(moved) + TimeOfDay(days));
}

// Goes through IncMonth with twelve months a year, and so shares its range checks and its choice
// of day: 29.02.2024 plus one year is 28.02.2025.
Value fnIncYear(Machine& m, Value* a, int n)
{
    Value args[2] = {a[0], Value::Integer(qint64(n > 1 ? a[1].i : 1) * 12)};
    return fnIncMonth(m, args, 2);
}

// Moves by one day unless a count is given; a negative count moves back.
Value fnIncDay(Machine&, Value* a, int n)
{
    const double moved = ToFloat(a[0]) + double(n > 1 ? a[1].i : 1);
    ArgDate(Value::Float(moved)); // still a date
    return Value::DateTime(moved);
}

// Whole days between two moments, however they are ordered.
Value fnDaysBetween(Machine&, Value* a, int)
{
    // Half a millisecond is added before rounding down, so that a span of 2.9999999999, short of
    // three days only through floating-point error, counts as 3.
    const double span = std::fabs(ToFloat(a[0]) - ToFloat(a[1]));
    return Value::Integer(CheckedInteger(std::floor(span + 0.5 / kMsPerDay)));
}

Value fnDateToStr(Machine&, Value* a, int)
{
    return Value::String(FormatDateTime(QString::fromUtf8(settings::kShortDateFormat), ToFloat(a[0])));
}

Value fnTimeToStr(Machine&, Value* a, int)
{
    return Value::String(FormatDateTime(QString::fromUtf8(settings::kLongTimeFormat), ToFloat(a[0])));
}

// Joins both formats instead of using "c", so the time is printed at midnight too.
Value fnDateTimeToStr(Machine&, Value* a, int)
{
    return Value::String(FormatDateTime(QStringLiteral("%1 %2").arg(QString::fromUtf8(settings::kShortDateFormat),
                                                                    QString::fromUtf8(settings::kLongTimeFormat)),
                                        ToFloat(a[0])));
}

Value fnFormatDateTime(Machine&, Value* a, int) { return Value::String(FormatDateTime(a[0].s, ToFloat(a[1]))); }
// The two flags say whether a date and a time may appear: StrToDate refuses a text with a time,
// StrToDateTime accepts a date alone, and StrToTime refuses a date.
Value fnStrToDate(Machine&, Value* a, int) { return ParsedOrFault(a[0].s, true, false, "датой"); }
Value fnStrToDateTime(Machine&, Value* a, int) { return ParsedOrFault(a[0].s, true, true, "датой и временем"); }
Value fnStrToTime(Machine&, Value* a, int) { return ParsedOrFault(a[0].s, false, true, "временем"); }

// Ties each script name to its parameters, result type and routine. A small letter stands for a
// parameter that may be left out, which the routine finds out from n; & stands before those that
// DecodeDate and DecodeTime write to. A change in a routine's use of a[] has to be matched here.
const Builtin kDateBuiltins[] = {
    {"Date", "", TypeKind::DateTime, fnDate},
    {"Now", "", TypeKind::DateTime, fnNow},
    {"Time", "", TypeKind::DateTime, fnTime},
    {"YearOf", "D", TypeKind::Integer, fnYearOf},
    {"MonthOf", "D", TypeKind::Integer, fnMonthOf},
    {"DayOf", "D", TypeKind::Integer, fnDayOf},
    {"HourOf", "D", TypeKind::Integer, fnHourOf},
    {"MinuteOf", "D", TypeKind::Integer, fnMinuteOf},
    {"SecondOf", "D", TypeKind::Integer, fnSecondOf},
    {"DayOfWeek", "D", TypeKind::Integer, fnDayOfWeek},
    {"DaysInMonth", "Ni", TypeKind::Integer, fnDaysInMonth},
    {"IsLeapYear", "I", TypeKind::Boolean, fnIsLeapYear},
    {"EncodeDate", "III", TypeKind::DateTime, fnEncodeDate},
    {"EncodeTime", "IIII", TypeKind::DateTime, fnEncodeTime},
    {"DecodeDate", "D&I&I&I", TypeKind::Variant, fnDecodeDate},
    {"DecodeTime", "D&I&I&I&I", TypeKind::Variant, fnDecodeTime},
    {"IncMonth", "Di", TypeKind::DateTime, fnIncMonth},
    {"IncYear", "Di", TypeKind::DateTime, fnIncYear},
    {"IncDay", "Di", TypeKind::DateTime, fnIncDay},
    {"DaysBetween", "DD", TypeKind::Integer, fnDaysBetween},
    {"DateToStr", "D", TypeKind::String, fnDateToStr},
    {"TimeToStr", "D", TypeKind::String, fnTimeToStr},
    {"DateTimeToStr", "D", TypeKind::String, fnDateTimeToStr},
    {"FormatDateTime", "SD", TypeKind::String, fnFormatDateTime},
    {"StrToDate", "S", TypeKind::DateTime, fnStrToDate},
    {"StrToDateTime", "S", TypeKind::DateTime, fnStrToDateTime},
    {"StrToTime", "S", TypeKind::DateTime, fnStrToTime},
};

} // namespace

// The routines above are local to this file; this table is how they are reached from outside.
BuiltinTable DateBuiltins() { return TableOf(kDateBuiltins); }

QString FormatDateTime(const QString& format, double days)
{
    // Split once here, so that every piece of the output, nested formats included, comes from the
    // same rounded moment.
    const Parts p = Split(days);
    QString out;
    if (format.isEmpty())
        AppendFormatted(out, QStringLiteral("c"), p, days, 0);
    else
        AppendFormatted(out, format, p, days, 0);
    return out;
}

} // namespace pscript
