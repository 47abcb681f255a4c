#pragma once
// The row heights of every copy of a repeated table whose copies each take
// the height their own texts need, measured once when the table's height is
// asked for and shared by the parts it is split into.

#include <vector>

class TCopyHeights {
public:
    explicit TCopyHeights(int rowCount) : m_rowCount(rowCount) {}

    // Appends the next copy's row heights (RowCount of them).
    void Add(const std::vector<double>& rows);
    int Count() const { return int(m_heights.size()); }
    int RowCount() const { return m_rowCount; }
    // The copy's height: its rows summed in order.
    double Height(int copy) const { return m_heights[std::size_t(copy)]; }
    double Row(int copy, int row) const { return m_rows[std::size_t(copy) * std::size_t(m_rowCount) + std::size_t(row)]; }

private:
    int m_rowCount;
    std::vector<double> m_rows; // copy by copy, row by row
    std::vector<double> m_heights;
};
