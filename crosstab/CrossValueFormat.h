#pragma once
// A display format of aggregated numbers: text before and after a number
// pattern of digits ("0"), optional digits ("#"), a point and a group comma.
// "#,##0.00 руб." prints 1234.5 as "1 234.50 руб."; the empty pattern prints
// the number with the decimals it has.

#include "crosstab/CrossDecimal.h"

#include <QString>

class CrossValueFormat {
public:
    explicit CrossValueFormat(const QString& pattern = {});

    bool IsGeneral() const { return m_general; }
    // Decimals the pattern asks for; -1 for the general format.
    int Decimals() const { return m_general ? -1 : m_decimals; }
    QString Format(const CrossDecimal& value) const;

private:
    bool m_general = true;
    QString m_prefix;
    QString m_suffix;
    int m_decimals = 0;
    int m_minimumDecimals = 0;
    bool m_grouping = false;
};
