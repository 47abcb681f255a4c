#pragma once
// The running aggregate of one cell field in one crossing.  Accumulators
// merge, so totals are built from the crossings and never from the records.

#include "crosstab/CrossDecimal.h"
#include "crosstab/CrossTabFields.h"
#include "crosstab/CrossValueFormat.h"

#include <QString>
#include <optional>

class CrossAccumulator {
public:
    // A value of the field (never a NULL: those count as nothing).  Sums and
    // averages need numbers and throw Exception naming the field otherwise;
    // minimum and maximum compare numbers by value and other texts as text,
    // numbers before texts.
    void Add(TCrossAggregate aggregate, const QString& value, const QString& fieldName);
    void Merge(TCrossAggregate aggregate, const CrossAccumulator& other);

    long long Count() const { return m_count; }
    // The aggregate as printed; empty when no value arrived (a count of
    // only NULLs prints 0).
    QString Text(TCrossAggregate aggregate, const CrossValueFormat& format) const;

private:
    struct Extreme {
        std::optional<CrossDecimal> Number;
        QString Text;
        bool Before(const Extreme& other) const;
    };
    void Offer(const Extreme& candidate);

    long long m_count = 0;
    CrossDecimal m_sum;
    std::optional<Extreme> m_min;
    std::optional<Extreme> m_max;
};
