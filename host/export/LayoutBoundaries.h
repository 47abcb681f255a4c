#pragma once
// The column (or row) boundaries of a layout grid over several objects:
// every table line, and every edge of another object, sorted, with edges
// closer than a unit taken as one.

#include <algorithm>
#include <utility>
#include <vector>

// Sorted boundaries, near ones taken as one.  Table lines are kept as they
// are; the edge of a text box that falls inside a table moves to the
// table's nearest line, so a table's cells stay whole sheet cells.
class TLayoutBoundaries {
public:
    void AddLine(double value) { m_values.push_back(value); }
    void AddTable(double from, double to) { m_tables.emplace_back(from, to); }
    void AddEdge(double value) { m_edges.push_back(value); }
    void Finish()
    {
        std::sort(m_values.begin(), m_values.end());
        std::sort(m_tables.begin(), m_tables.end());
        std::vector<std::pair<double, double>> spans;  // the tables' union
        for (const auto& table : m_tables) {
            if (!spans.empty() && table.first <= spans.back().second)
                spans.back().second = std::max(spans.back().second, table.second);
            else
                spans.push_back(table);
        }
        for (double edge : m_edges) {
            const auto span = std::upper_bound(spans.begin(), spans.end(), std::pair(edge, 1e300));
            if (span != spans.begin() && edge > std::prev(span)->first && edge < std::prev(span)->second)
                continue;  // inside a table: on the table's nearest line
            m_values.push_back(edge);
        }
        std::sort(m_values.begin(), m_values.end());
        std::vector<double> kept;
        for (double v : m_values)
            if (kept.empty() || v - kept.back() > 1.0)
                kept.push_back(v);
        m_values = std::move(kept);
        m_tables.clear();
        m_edges.clear();
    }
    // The boundary nearest Value.
    int IndexOf(double value) const
    {
        const auto it = std::lower_bound(m_values.begin(), m_values.end(), value);
        int index = int(it - m_values.begin());
        if (index == int(m_values.size()) || (index > 0 && value - m_values[size_t(index - 1)] < *it - value))
            --index;
        return std::max(0, index);
    }
    int Count() const { return int(m_values.size()); }
    double operator[](int i) const { return m_values[size_t(i)]; }

private:
    std::vector<double> m_values;
    std::vector<std::pair<double, double>> m_tables;
    std::vector<double> m_edges;
};

