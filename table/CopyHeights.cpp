/*
 * Stores each copy's row heights flat, plus their sum.
 */
#include "table/CopyHeights.h"

void TCopyHeights::Add(const std::vector<double>& rows)
{
    double sum = 0;
    for (int row = 0; row < m_rowCount; ++row) {
        // Short input is padded with zeros because Row() relies on a fixed stride.
        const double height = row < int(rows.size()) ? rows[std::size_t(row)] : 0.0;
        m_rows.push_back(height);
        sum += height;
    }
    m_heights.push_back(sum);
}
