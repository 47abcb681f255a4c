#pragma once
// What the parts of the run-time library share: argument helpers and the
// system's format settings.

#include "host/script/Library.h"
#include "host/script/Nodes.h"
#include "host/script/ScriptMessages.h"
#include <QDate>
#include <iterator>

namespace pscript {

const QDate kDateOrigin(1899, 12, 30);

// The system's number and date settings, used by every text a routine makes.
namespace settings {
constexpr char16_t kDecimalSeparator = u'.';
constexpr char16_t kThousandSeparator = u',';
constexpr char16_t kDateSeparator = u'.';
constexpr char16_t kTimeSeparator = u':';
inline const char* const kShortDateFormat = "dd/mm/yyyy"; // '/' is the date separator
inline const char* const kLongTimeFormat = "hh:nn:ss";
inline const char* const kShortTimeFormat = "hh:nn";
inline const char* const kCurrencyString = "р.";
} // namespace settings

// The date of a date-time argument; raises for values no calendar holds.
QDate ArgDate(const Value& v);
// A float as an integer; raises when it does not fit.
qint64 CheckedInteger(double value);
// Days since 30.12.1899 of a date.
inline double DateDays(const QDate& date) { return double(kDateOrigin.daysTo(date)); }

template <size_t N>
BuiltinTable TableOf(const Builtin (&table)[N])
{
    return BuiltinTable{std::begin(table), std::end(table)};
}

// The digits of |Value| rounded half away from zero to Decimals places, from
// its 15-significant-digit decimal form (so 1.005 rounds up, as a reader
// expects): integer digits (at least "0") and exactly Decimals fraction digits.
void DecimalDigits(double value, int decimals, QString& integerPart, QString& fraction);
QString GroupThousands(const QString& digits);

} // namespace pscript
