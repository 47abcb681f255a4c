/*
 * Reduces the values of one cell field to a count, a sum, or a smallest and largest value. Add
 * takes a single value, Merge folds in another accumulator, and Text prints the outcome. Add fills
 * only the state its aggregate needs, so one accumulator must be given the same aggregate in all
 * three calls.
 */
#include "crosstab/CrossAccumulator.h"

#include "host/base/Errors.h"

namespace {

// The general format's averages: enough decimals for lengths and money.
constexpr int kGeneralAverageDecimals = 6;

bool NeedsNumbers(TCrossAggregate aggregate) { return aggregate == caSum || aggregate == caAverage; }

} // namespace

bool CrossAccumulator::Extreme::Before(const Extreme& other) const
{
    if (Number && other.Number)
        return Number->Compare(*other.Number) < 0;
    // A number against a text: the number comes first, so of "10" and "abc" the minimum is 10 and
    // the maximum "abc".
    if (Number != std::nullopt || other.Number != std::nullopt)
        return Number.has_value();
    return Text < other.Text;
}

void CrossAccumulator::Offer(const Extreme& candidate)
{
    if (!m_min || candidate.Before(*m_min))
        m_min = candidate;
    if (!m_max || m_max->Before(candidate))
        m_max = candidate;
}

void CrossAccumulator::Add(TCrossAggregate aggregate, const QString& value, const QString& fieldName)
{
    ++m_count;
    if (aggregate == caCount)
        return;
    const std::optional<CrossDecimal> number = CrossDecimal::Parse(value);
    if (NeedsNumbers(aggregate)) {
        if (!number)
            throw Exception(QStringLiteral("Значение \u00ab%1\u00bb поля %2 не является числом").arg(value, fieldName));
        m_sum = m_sum + *number;
        return;
    }
    // A numeric value is kept without its text, so Text prints it through the display format;
    // other texts come out as they arrived.
    Offer(Extreme{number, number ? QString() : value});
}

void CrossAccumulator::Merge(TCrossAggregate aggregate, const CrossAccumulator& other)
{
    m_count += other.m_count;
    if (NeedsNumbers(aggregate))
        m_sum = m_sum + other.m_sum;
    if (other.m_min)
        Offer(*other.m_min);
    if (other.m_max)
        Offer(*other.m_max);
}

QString CrossAccumulator::Text(TCrossAggregate aggregate, const CrossValueFormat& format) const
{
    switch (aggregate) {
    case caCount:
        return format.Format(CrossDecimal::FromInteger(m_count));
    case caSum:
        return m_count == 0 ? QString() : format.Format(m_sum);
    case caAverage:
        if (m_count == 0)
            return {};
        // 10 over 4 values gives 2.500000 at six decimals, trimmed to "2.5"; a pattern's own
        // decimals are kept in the branch below.
        if (format.IsGeneral())
            return m_sum.DividedBy(m_count, kGeneralAverageDecimals).TrimmedText();
        return format.Format(m_sum.DividedBy(m_count, format.Decimals()));
    case caMin:
    case caMax: {
        const std::optional<Extreme>& extreme = aggregate == caMin ? m_min : m_max;
        if (!extreme)
            return {};
        return extreme->Number ? format.Format(*extreme->Number) : extreme->Text;
    }
    }
    return {};
}
