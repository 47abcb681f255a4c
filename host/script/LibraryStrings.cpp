// String routines.  Positions count from 1; a position or count outside the
// string is clamped as the platform's routines do, not an error.

#include "host/script/LibrarySupport.h"

namespace pscript {

namespace {

// Flags of StringReplace (TReplaceFlags), as set elements.
constexpr qint64 kReplaceAll = 0;
constexpr qint64 kIgnoreCase = 1;

// QString::compare promises only the sign of its result, so scripts are given exactly -1, 0 or 1.
int Sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

Value fnCopy(Machine&, Value* a, int n)
{
    const QString& s = a[0].s;
    qint64 index = a[1].i;
    // Without a count the whole length is asked for, and the cut further down reduces it to what
    // follows the index.
    qint64 count = n > 2 ? a[2].i : s.size();
    // Moving the index up does not shorten the count: Copy('abcdef', -2, 3) gives 'abc'.
    if (index < 1)
        index = 1;
    if (index > s.size() || count <= 0)
        return Value::String(QString());
    // Cuts the count to the characters left: with 6 characters and index 5, a count of 10 becomes
    // 2. This also brings a huge count into range before the cast.
    count = std::min<qint64>(count, s.size() - index + 1);
    return Value::String(s.mid(qsizetype(index - 1), qsizetype(count)));
}

Value fnLeftStr(Machine&, Value* a, int)
{
    // QString::left returns the whole string for a negative length, so a negative count must
    // become 0 first.
    return Value::String(a[0].s.left(qsizetype(std::clamp<qint64>(a[1].i, 0, a[0].s.size()))));
}

Value fnRightStr(Machine&, Value* a, int)
{
    return Value::String(a[0].s.right(qsizetype(std::clamp<qint64>(a[1].i, 0, a[0].s.size()))));
}

qint64 Find(const QString& sub, const QString& s, qint64 from)
{
    // An empty pattern counts as not found, although indexOf would report a match for it.
    if (sub.isEmpty() || from < 1 || from > s.size())
        return 0;
    // indexOf counts from 0 and returns -1 for a miss, so adding 1 gives both the script's
    // position and the 0 that means not found.
    return s.indexOf(sub, qsizetype(from - 1)) + 1;
}

Value fnPos(Machine&, Value* a, int) { return Value::Integer(Find(a[0].s, a[1].s, 1)); }
Value fnPosEx(Machine&, Value* a, int n) { return Value::Integer(Find(a[0].s, a[1].s, n > 2 ? a[2].i : 1)); }

// Insert(Sub, var S, Index)
Value fnInsert(Machine&, Value* a, int)
{
    QString s = a[1].s;
    // The upper bound is one past the end, so a large index appends: Insert('X', S, 9) with S =
    // 'abc' gives 'abcX'.
    const qint64 index = std::clamp<qint64>(a[2].i, 1, s.size() + 1);
    // The length is checked before the text grows, so a refused insertion leaves the argument as
    // it was.
    CheckStringLength(s.size() + a[0].s.size());
    s.insert(qsizetype(index - 1), a[0].s);
    // The new text goes into the argument buffer; BuiltinExpr::Eval then assigns it to the
    // script's variable.
    a[1] = Value::String(std::move(s));
    return {};
}

// Delete(var S, Index, Count)
Value fnDelete(Machine&, Value* a, int)
{
    QString s = a[0].s;
    const qint64 index = a[1].i, count = a[2].i;
    // Unlike Copy, an index below 1 is not moved to 1: the string then stays unchanged. A count
    // past the end removes just the rest.
    if (index >= 1 && index <= s.size() && count > 0)
        s.remove(qsizetype(index - 1), qsizetype(std::min<qint64>(count, s.size() - index + 1)));
    a[0] = Value::String(std::move(s));
    return {};
}

Value fnUpperCase(Machine&, Value* a, int) { return Value::String(a[0].s.toUpper()); }
Value fnLowerCase(Machine&, Value* a, int) { return Value::String(a[0].s.toLower()); }
Value fnTrim(Machine&, Value* a, int)
{
    const QString& s = a[0].s;
    qsizetype from = 0, to = s.size();
    // Control characters such as tabs and line breaks go together with spaces, since they all sort
    // at or below the space. A blank string ends with both bounds equal and gives an empty result.
    while (from < to && s[from] <= u' ')
        ++from;
    while (to > from && s[to - 1] <= u' ')
        --to;
    return Value::String(s.mid(from, to - from));
}

Value fnTrimLeft(Machine&, Value* a, int)
{
    const QString& s = a[0].s;
    qsizetype i = 0;
    while (i < s.size() && s[i] <= u' ')
        ++i;
    return Value::String(s.mid(i));
}

Value fnTrimRight(Machine&, Value* a, int)
{
    QString s = a[0].s;
    while (!s.isEmpty() && s.back() <= u' ')
        s.chop(1);
    return Value::String(s);
}

// Case is ignored for every letter, Cyrillic included, as UpperCase changes
// every letter; the Ansi forms are the same routines.
Value fnCompareText(Machine&, Value* a, int)
{
    return Value::Integer(Sign(a[0].s.compare(a[1].s, Qt::CaseInsensitive)));
}
// Compares by UTF-16 code, so 'Z' comes before 'a'.
Value fnCompareStr(Machine&, Value* a, int) { return Value::Integer(Sign(a[0].s.compare(a[1].s))); }
Value fnSameText(Machine&, Value* a, int)
{
    return Value::Boolean(a[0].s.compare(a[1].s, Qt::CaseInsensitive) == 0);
}
Value fnContainsText(Machine&, Value* a, int) { return Value::Boolean(a[0].s.contains(a[1].s, Qt::CaseInsensitive)); }
// Here and in EndsText the part sought comes first and the text second, the reverse of
// ContainsText.
Value fnStartsText(Machine&, Value* a, int) { return Value::Boolean(a[1].s.startsWith(a[0].s, Qt::CaseInsensitive)); }
Value fnEndsText(Machine&, Value* a, int) { return Value::Boolean(a[1].s.endsWith(a[0].s, Qt::CaseInsensitive)); }

// StringReplace(S, Old, New, Flags): the first occurrence, or every one with
// rfReplaceAll; rfIgnoreCase compares without case.
Value fnStringReplace(Machine&, Value* a, int)
{
    const QString& s = a[0].s;
    const QString& from = a[1].s;
    const QString& to = a[2].s;
    const SetBits flags = ToSet(a[3]);
    // An empty pattern would match without moving forward, and replacing every occurrence would
    // never end.
    if (from.isEmpty())
        return Value::String(s);
    const Qt::CaseSensitivity cs = flags.Has(kIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result;
    qsizetype at = 0;
    for (;;) {
        const qsizetype found = s.indexOf(from, at, cs);
        if (found < 0)
            break;
        // Adds up the finished text, the gap before the match, the new part and the untouched
        // rest. Replacing '-' by '+++' in 'a-b-c' gives 0 + 1 + 3 + 3 = 7 in the first round. The
        // check comes before the append, so the text does not grow past the limit first.
        CheckStringLength(result.size() + (found - at) + to.size() + (s.size() - found - from.size()));
        result.append(QStringView(s).mid(at, found - at)).append(to);
        // The search goes on behind the match in the source, so inserted text is not searched
        // again and replacing 'a' by 'aa' ends.
        at = found + from.size();
        if (!flags.Has(kReplaceAll))
            break;
    }
    // Copies what follows the last match, which is the whole string when nothing matched.
    result.append(QStringView(s).mid(at));
    return Value::String(result);
}

Value fnQuotedStr(Machine&, Value* a, int)
{
    QString s = a[0].s;
    // Assumes the worst case, where each character is a quote to be doubled, plus the two outer
    // quotes.
    CheckStringLength(qint64(s.size()) * 2 + 2);
    s.replace(u'\'', QLatin1String("''"));
    return Value::String(u'\'' + s + u'\'');
}

Value fnStringOfChar(Machine&, Value* a, int)
{
    const qint64 count = a[1].i;
    if (count < 0)
        return Value::String(QString());
    CheckStringLength(count);
    return Value::String(QString(qsizetype(count), a[0].s[0]));
}

Value fnDupeString(Machine&, Value* a, int)
{
    const qint64 count = a[1].i;
    // Leaving early for empty text avoids repeating nothing, whatever the count.
    if (count <= 0 || a[0].s.isEmpty())
        return Value::String(QString());
    CheckStringLength(count * a[0].s.size());
    return Value::String(a[0].s.repeated(qsizetype(count)));
}

// The & marks an argument the routine changes, as in Insert and Delete; the trailing lower-case i
// of Copy and PosEx may be left out, which those routines see from n.
const Builtin kStringBuiltins[] = {
    {"Copy", "SIi", TypeKind::String, fnCopy},
    {"LeftStr", "SI", TypeKind::String, fnLeftStr},
    {"RightStr", "SI", TypeKind::String, fnRightStr},
    {"Pos", "SS", TypeKind::Integer, fnPos},
    {"PosEx", "SSi", TypeKind::Integer, fnPosEx},
    {"Insert", "S&SI", TypeKind::Variant, fnInsert},
    {"Delete", "&SII", TypeKind::Variant, fnDelete},
    {"UpperCase", "S", TypeKind::String, fnUpperCase},
    {"LowerCase", "S", TypeKind::String, fnLowerCase},
    {"AnsiUpperCase", "S", TypeKind::String, fnUpperCase},
    {"AnsiLowerCase", "S", TypeKind::String, fnLowerCase},
    {"Trim", "S", TypeKind::String, fnTrim},
    {"TrimLeft", "S", TypeKind::String, fnTrimLeft},
    {"TrimRight", "S", TypeKind::String, fnTrimRight},
    {"CompareText", "SS", TypeKind::Integer, fnCompareText},
    {"CompareStr", "SS", TypeKind::Integer, fnCompareStr},
    {"SameText", "SS", TypeKind::Boolean, fnSameText},
    {"AnsiCompareText", "SS", TypeKind::Integer, fnCompareText},
    {"AnsiSameText", "SS", TypeKind::Boolean, fnSameText},
    {"ContainsText", "SS", TypeKind::Boolean, fnContainsText},
    {"StartsText", "SS", TypeKind::Boolean, fnStartsText},
    {"EndsText", "SS", TypeKind::Boolean, fnEndsText},
    {"StringReplace", "SSST", TypeKind::String, fnStringReplace},
    {"QuotedStr", "S", TypeKind::String, fnQuotedStr},
    {"StringOfChar", "CI", TypeKind::String, fnStringOfChar},
    {"DupeString", "SI", TypeKind::String, fnDupeString},
};

} // namespace

BuiltinTable StringBuiltins() { return TableOf(kStringBuiltins); }

} // namespace pscript
