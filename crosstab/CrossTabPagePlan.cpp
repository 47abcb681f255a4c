/*
 * Fills pages greedily: the body columns and the body rows are each cut into bands, and every pair
 * of a row band and a column band becomes one piece. The two cuts are independent, so pieces in
 * the same row band share the same rows.
 */
#include "crosstab/CrossTabPagePlan.h"

#include <numeric>
#include <utility>

std::vector<std::pair<int, int>> CrossTabBands(const std::vector<double>& sizes, int first, double room)
{
    std::vector<std::pair<int, int>> bands;
    int start = first;
    double used = 0;
    for (int i = first; i < int(sizes.size()); ++i) {
        // The i > start test lets an oversized item open a band, so none is ever empty. Sizes 40,
        // 40, 40 in a room of 100 give bands of two and one.
        if (i > start && used + sizes[i] > room) {
            bands.emplace_back(start, i - 1);
            start = i;
            used = 0;
        }
        used += sizes[i];
    }
    if (start < int(sizes.size()))
        bands.emplace_back(start, int(sizes.size()) - 1);
    return bands;
}

std::vector<TCrossPagePiece> PlanCrossTabPages(const std::vector<double>& widths, const std::vector<double>& heights,
                                               int headerColumns, int headerRows, double pageWidth,
                                               double pageHeight, TCrossPageOrder order)
{
    // The header counts must not exceed the sizes of their vectors, or these sums read past the
    // end.
    const double headerWidth = std::accumulate(widths.begin(), widths.begin() + headerColumns, 0.0);
    const double headerHeight = std::accumulate(heights.begin(), heights.begin() + headerRows, 0.0);
    const auto columnBands = CrossTabBands(widths, headerColumns, pageWidth - headerWidth);
    const auto rowBands = CrossTabBands(heights, headerRows, pageHeight - headerHeight);
    // Without body rows or body columns one band list is empty, and no piece comes out, not even
    // for the headers.
    std::vector<TCrossPagePiece> pieces;
    const auto add = [&](const std::pair<int, int>& rows, const std::pair<int, int>& columns) {
        pieces.push_back(TCrossPagePiece{rows.first, rows.second, columns.first, columns.second});
    };
    if (order == poDownThenAcross) {
        for (const auto& columns : columnBands)
            for (const auto& rows : rowBands)
                add(rows, columns);
    } else {
        for (const auto& rows : rowBands)
            for (const auto& columns : columnBands)
                add(rows, columns);
    }
    return pieces;
}
