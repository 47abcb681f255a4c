/*
 * Checks the path from database texts to a finished cross table: decimals are parsed, added and
 * divided, formatted by pattern, then gathered into a grid. The aggregation tests mostly share one
 * small record set; Aggregate feeds it to an aggregator record by record and asks for the result
 * once, and Dump turns that result into text, so an expected grid can be written out as a literal.
 * The remaining tests drive the aggregator directly to check key order, refusals and how many
 * crossings it keeps. PrintTo stays outside the unnamed namespace, in the namespace of QString,
 * where gtest looks it up.
 */
#include "crosstab/CrossDecimal.h"
#include "crosstab/CrossTabAggregator.h"
#include "crosstab/CrossValueFormat.h"
#include "host/base/Errors.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// ---------------------------------------------------------------- decimals

TEST(CrossDecimalTest, ParsesDatabaseTextsAndRejectsTheRest)
{
    struct Case {
        const char* text;
        const char* parsed; // nullptr: not a number
    };
    // Written decimals are kept, so "12.50" does not become 12.5, while an exponent is worked out:
    // 2.5E-2 gives 0.025. Outer spaces and a leading plus are dropped, but an inner space, a
    // decimal comma or an exponent without digits refuses the whole text. The last entry is all
    // digits and is refused for its length.
    const Case cases[] = {
        {"12.50", "12.50"}, {"-0.05", "-0.05"}, {"+7", "7"},       {" 3 ", "3"},
        {"1e3", "1000"},    {"2.5E-2", "0.025"}, {".5", "0.5"},    {"5.", "5"},
        {"", nullptr},      {"abc", nullptr},   {"1.2.3", nullptr}, {"e5", nullptr},
        {"12,5", nullptr},  {"1e", nullptr},    {"--1", nullptr},   {"1 2", nullptr},
        {"123456789012345678901234567890123456789012", nullptr},
    };
    for (const Case& c : cases) {
        const auto value = CrossDecimal::Parse(QString::fromUtf8(c.text));
        if (!c.parsed)
            EXPECT_FALSE(value.has_value()) << c.text;
        else
            EXPECT_EQ(value ? value->Text() : QStringLiteral("<none>"), QString::fromUtf8(c.parsed)) << c.text;
    }
}

TEST(CrossDecimalTest, SumsAreExactWhereDoublesDrift)
{
    // A default value acts as zero without decimals, so the sum takes its one decimal from the 0.1
    // terms and ends as 100.0.
    CrossDecimal sum;
    for (int i = 0; i < 1000; ++i)
        sum = sum + *CrossDecimal::Parse(u"0.1");
    EXPECT_EQ(sum.Text(), QStringLiteral("100.0"));

    // 19.99 + 0.01 is 20.00, and taking away 20 leaves 0.00: the larger number of decimals is
    // kept, and the zero carries no minus sign.
    const CrossDecimal money = *CrossDecimal::Parse(u"19.99") + *CrossDecimal::Parse(u"0.01")
                               + *CrossDecimal::Parse(u"-20");
    EXPECT_EQ(money.Text(), QStringLiteral("0.00"));

    // The number still parses on its own, but its double is out of range and must throw rather
    // than wrap round.
    const CrossDecimal huge = *CrossDecimal::Parse(u"99999999999999999999999999999999999999");
    EXPECT_THROW((void)(huge + huge), Exception);
}

TEST(CrossDecimalTest, DivisionRoundsHalvesAwayFromZero)
{
    struct Case {
        const char* value;
        long long divisor;
        int decimals;
        const char* quotient;
    };
    // 10 / 4 is 2.5, which gives 3 at no decimals, and -10 / 4 gives -3. Rounding happens once,
    // from the exact quotient: 0.0049 becomes 0.00, whereas going through 0.005 would give 0.01. A
    // negative value that rounds to zero loses its sign, as -0.004 shows.
    const Case cases[] = {
        {"10", 4, 1, "2.5"},     {"10", 4, 0, "3"},      {"-10", 4, 0, "-3"},   {"1", 3, 4, "0.3333"},
        {"2", 3, 2, "0.67"},     {"116.75", 4, 2, "29.19"}, {"0.0049", 1, 2, "0.00"}, {"-0.004", 1, 2, "0.00"},
        {"1.23456789", 1, 3, "1.235"}, {"7", -2, 1, "-3.5"},
    };
    // The parsed value is dereferenced unchecked, so each value in the table must be a text that
    // Parse accepts.
    for (const Case& c : cases)
        EXPECT_EQ(CrossDecimal::Parse(QString::fromUtf8(c.value))->DividedBy(c.divisor, c.decimals).Text(),
                  QString::fromUtf8(c.quotient))
            << c.value << " / " << c.divisor;
    // Division by zero is reported by an exception; there is no special result to test for.
    EXPECT_THROW((void)CrossDecimal::FromInteger(1).DividedBy(0, 2), Exception);
}

TEST(CrossValueFormatTest, PatternsRoundGroupAndDecorate)
{
    struct Case {
        const char* pattern;
        const char* value;
        const char* text;
    };
    // An empty pattern returns the number with its own decimals. A 0 after the point is a digit
    // always shown and a # one shown only if needed, so "0.0#" gives 2.5 but 2.57 for 2.567. The
    // comma in a pattern asks for groups of three, which are printed with a space between them.
    // Text around the digits is copied, and halves round up in size: 45.25 becomes 45.3.
    const Case cases[] = {
        {"", "3.7500", "3.7500"},
        {"", "-12", "-12"},
        {"0", "2.5", "3"},
        {"0.00", "2.5", "2.50"},
        {"0.0#", "2.5", "2.5"},
        {"0.0#", "2.567", "2.57"},
        {"#,##0.00", "1234567.891", "1 234 567.89"},
        {"#,##0", "-1234", "-1 234"},
        {"#,##0", "999", "999"},
        {"0.0 см", "45.25", "45.3 см"},
        {"$0.00", "5", "$5.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrossValueFormat(QString::fromUtf8(c.pattern)).Format(*CrossDecimal::Parse(QString::fromUtf8(c.value))),
                  QString::fromUtf8(c.text))
            << c.pattern << " " << c.value;
}

// ------------------------------------------------------------- aggregation

struct Record {
    const char* category;
    const char* size;
    const char* year;
    const char* value; // nullptr: NULL
};

// Fish has a 2021 record whose value is NULL; Eel and Shark have no 2020
// record; "9" beats "10.50" as text but not as a number.
const Record kRecords[] = {
    {"Fish", "Small", "2020", "10.50"}, {"Fish", "Large", "2020", "5.25"}, {"Shark", "Large", "2021", "100"},
    {"Fish", "Small", "2021", nullptr}, {"Eel", "Small", "2021", "9"},
};

// Any name other than Category and Size yields the year, so a misspelt field in a test case shows
// up as years in the grid, not as an error.
QString FieldOf(const Record& record, const QString& name)
{
    if (name == u"Category")
        return QString::fromUtf8(record.category);
    if (name == u"Size")
        return QString::fromUtf8(record.size);
    return QString::fromUtf8(record.year);
}

// Builds the three lists in the order of the field definitions, because AddRecord receives bare
// values without names and can match them only by position.
CrossTabResult Aggregate(const TCrossTabFields& fields, const TCrossTotals& totals)
{
    CrossTabAggregator aggregator(fields);
    for (const Record& record : kRecords) {
        std::vector<QString> rows;
        std::vector<QString> columns;
        std::vector<std::optional<QString>> values;
        for (const TCrossHeaderField& field : fields.RowFields)
            rows.push_back(FieldOf(record, field.FieldName));
        for (const TCrossHeaderField& field : fields.ColumnFields)
            columns.push_back(FieldOf(record, field.FieldName));
        // Each cell field receives the same record value, whatever its name, which lets one case
        // compare two aggregates side by side. NULL is passed as an empty optional, which is
        // distinct from an empty string.
        for (size_t i = 0; i < fields.CellFields.size(); ++i)
            values.push_back(record.value ? std::optional<QString>(QString::fromUtf8(record.value)) : std::nullopt);
        aggregator.AddRecord(rows, columns, values);
    }
    return aggregator.Result(totals);
}

// The grid as text: a line of column paths, then one line per row, paths
// joined with "/", totals as "T", cells separated by "|".
QString Dump(const CrossTabResult& result)
{
    QStringList lines;
    // The "-" fills the corner above the row labels, so header and rows have equally many parts.
    // Without column fields the single column has an empty path and the header reads "-|".
    QStringList header{QStringLiteral("-")};
    for (int column = 0; column < result.ColumnCount(); ++column)
        header << (result.IsTotalColumn(column) ? QStringLiteral("T") : result.ColumnPath(column).join(u'/'));
    lines << header.join(u'|');
    for (int row = 0; row < result.RowCount(); ++row) {
        QStringList line{result.IsTotalRow(row) ? QStringLiteral("T") : result.RowPath(row).join(u'/')};
        for (int column = 0; column < result.ColumnCount(); ++column) {
            // Several cell fields share one cell, joined by commas: a minimum of 9 and a maximum
            // of 10.50 print as "9,10.50".
            QStringList values;
            for (int field = 0; field < result.CellFieldCount(); ++field)
                values << result.Text(row, column, field);
            line << values.join(u',');
        }
        lines << line.join(u'|');
    }
    return lines.join(u'\n');
}

TEST(CrossTabAggregatorTest, GridsOfCrossingsAndTotals)
{
    const TCrossHeaderField category{QStringLiteral("Category"), soAscending};
    const TCrossHeaderField year{QStringLiteral("Year"), soAscending};
    const TCrossHeaderField size{QStringLiteral("Size"), soAsData};
    // Without a format the pattern is empty, which selects the general format.
    const auto cell = [](TCrossAggregate aggregate, const char* format = "") {
        return TCrossCellField{QStringLiteral("Value"), aggregate, QString::fromUtf8(format)};
    };
    struct Case {
        const char* name;
        TCrossTabFields fields;
        TCrossTotals totals;
        const char* grid;
    };
    // The three totals switches are, in order, the total row, the total column and the grand total
    // where they cross; {} leaves them all on. An average divides by the values present, not by
    // the records: Fish/Small stays 10.50 despite its NULL, and the overall figure is 124.75 / 4 =
    // 31.1875, shown as 31.19 by "0.00". A sum over only NULLs prints empty while a count prints
    // 0, as Fish in 2021 shows. For Size, soAsData keeps Small before Large under Fish, the order
    // of the records.
    const Case cases[] = {
        {"sums: empty crossings and all-NULL crossings print empty, decimals kept",
         {{category}, {year}, {cell(caSum)}},
         {},
         "-|2020|2021|T\n"
         "Eel||9|9\n"
         "Fish|15.75||15.75\n"
         "Shark||100|100\n"
         "T|15.75|109|124.75"},
        {"counts: a NULL counts as nothing, a crossing of only NULLs counts 0",
         {{category}, {year}, {cell(caCount)}},
         {},
         "-|2020|2021|T\n"
         "Eel||1|1\n"
         "Fish|2|0|2\n"
         "Shark||1|1\n"
         "T|2|2|4"},
        {"nested rows descending then as the data comes, no columns, averages formatted",
         {{{QStringLiteral("Category"), soDescending}, size}, {}, {cell(caAverage, "0.00")}},
         {true, false, true},
         "-|\n"
         "Shark/Large|100.00\n"
         "Fish/Small|10.50\n"
         "Fish/Large|5.25\n"
         "Eel/Small|9.00\n"
         "T|31.19"},
        {"minimum and maximum compare numbers by value; two cell fields side by side",
         {{{QStringLiteral("Size"), soAscending}}, {}, {cell(caMin), cell(caMax)}},
         {true, false, true},
         "-|\n"
         "Large|5.25,100\n"
         "Small|9,10.50\n"
         "T|5.25,100"},
        {"nested columns; no total row; the grand total needs both total lines",
         {{category}, {year, {QStringLiteral("Size"), soDescending}}, {cell(caSum)}},
         {false, true, true},
         "-|2020/Small|2020/Large|2021/Small|2021/Large|T\n"
         "Eel|||9||9\n"
         "Fish|10.50|5.25|||15.75\n"
         "Shark||||100|100"},
        {"averages in the general format: six decimals at most, trailing zeros dropped",
         {{{QStringLiteral("Size"), soAscending}}, {}, {cell(caAverage)}},
         {true, false, true},
         "-|\n"
         "Large|52.625\n"
         "Small|9.75\n"
         "T|31.1875"},
        {"a side without fields gets no total line: its one line is the total",
         {{}, {year}, {cell(caCount)}},
         {},
         "-|2020|2021|T\n"
         "|2|2|4"},
        {"both total lines without the grand total leave their crossing empty",
         {{category}, {year}, {cell(caCount)}},
         {true, true, false},
         "-|2020|2021|T\n"
         "Eel||1|1\n"
         "Fish|2|0|2\n"
         "Shark||1|1\n"
         "T|2|2|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dump(Aggregate(c.fields, c.totals)), QString::fromUtf8(c.grid)) << c.name;
}

TEST(CrossTabAggregatorTest, HeaderValuesSortAsNumbersDatesOrText)
{
    struct Case {
        const char* a;
        const char* b;
        int order; // sign of the comparison
    };
    // Numbers compare by value, so 2.50 equals 2.5, and dates read as day.month.year: 02.01.2021
    // comes before 01.02.2021. A number sorts before a text and an empty text before "A". Numbers
    // inside a text count by value too, which puts "9 kg" before "10 kg"; when they are equal the
    // rest decides, as with "10 a" and "10 b".
    const Case cases[] = {
        {"9", "10", -1},           {"100", "10.5", 1},         {"-1", "0", -1},
        {"2.50", "2.5", 0},        {"31.12.2020", "01.01.2021", -1}, {"02.01.2021", "01.02.2021", -1},
        {"5", "Eel", -1},          {"Eel", "Fish", -1},        {"", "A", -1},
        {"9 kg", "10 kg", -1},     {"50–100", "100–150", -1},  {"10 a", "10 b", -1},
        {"1-2", "1", 1},
    };
    // Only the sign of a comparison matters, so any positive or negative result is reduced to 1 or
    // -1.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(CrossTabAggregator::CompareKeys(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), c.order)
            << c.a << " vs " << c.b;
        // The swapped pair must give the opposite sign; a sort needs that to produce a consistent
        // order.
        EXPECT_EQ(sign(CrossTabAggregator::CompareKeys(QString::fromUtf8(c.b), QString::fromUtf8(c.a))), -c.order)
            << c.b << " vs " << c.a;
    }
}

TEST(CrossTabAggregatorTest, RefusesWhatItCannotAggregate)
{
    const TCrossTabFields fields{{{QStringLiteral("Category")}}, {}, {{QStringLiteral("Length"), caSum, {}}}};
    CrossTabAggregator aggregator(fields);
    const QString key = QStringLiteral("Fish");
    const std::optional<QString> text = QStringLiteral("long");
    try {
        // Each argument is a pointer and a count over a single local value, so key and text have
        // to stay alive during the call. The column list is empty because no column field is
        // defined.
        aggregator.AddRecord({&key, 1}, {}, {&text, 1});
        ADD_FAILURE() << "a text summed";
    } catch (const Exception& error) {
        // The message must name both the field and the offending text, so that a user can find the
        // bad value in the data.
        EXPECT_TRUE(error.Message().contains(u"Length")) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(u"long")) << error.Message().toStdString();
    }
    EXPECT_THROW(aggregator.AddRecord({}, {}, {&text, 1}), Exception);
}

TEST(CrossTabAggregatorTest, KeepsOneBlockPerCrossingNotPerRecord)
{
    const TCrossTabFields fields{{{QStringLiteral("R")}}, {{QStringLiteral("C")}}, {{QStringLiteral("V"), caSum, {}}}};
    CrossTabAggregator aggregator(fields);
    const std::optional<QString> one = QStringLiteral("1");
    // 7 and 3 share no factor, so the pairs of remainders run through all 7 * 3 = 21 combinations
    // and then repeat; 10000 records must still leave 21 crossings.
    for (int i = 0; i < 10000; ++i) {
        const QString row = QString::number(i % 7);
        const QString column = QString::number(i % 3);
        aggregator.AddRecord({&row, 1}, {&column, 1}, {&one, 1});
    }
    EXPECT_EQ(aggregator.CrossingCount(), 21);
    const CrossTabResult result = aggregator.Result({});
    // Total lines come last, so the last row and column meet in the grand total: 10000 records of
    // 1 each.
    EXPECT_EQ(result.Text(result.RowCount() - 1, result.ColumnCount() - 1, 0), QStringLiteral("10000"));
    // Rows count from 0, so RowCount() is the first index past the end and must throw.
    EXPECT_THROW((void)result.Text(result.RowCount(), 0, 0), Exception);
}

} // namespace
