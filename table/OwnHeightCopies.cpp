// Repeated copies that each take their own height: one page column of
// copies, one below the other, each as high as its rows measure with its
// own values.  The height asked for is the sum of all copies; a split part
// holds the copies that fit whole into its height and the next part goes on
// with the copy after them, so that every copy is drawn once, by the part
// that holds it, whatever order the parts are drawn in.
//
// A copy taller than a whole page never fits.  It is given a part of its
// own on an empty page (the page the engine moves to once nothing fitted)
// and drawn cut at that part's bottom; the listing goes on with the next
// copy on the page after.

#include "host/base/Rounding.h"
#include "host/core/Report.h"
#include "table/CurrentReport.h"
#include "table/CustomTableView.h"

#include <QPainter>
#include <algorithm>
#include <optional>

namespace {
// Heights are sums of report units; a copy that fits to within this fits.
constexpr double kFitTolerance = 1e-4;

// Keeps drawing inside a rectangle of the canvas for the life of the scope.
class ClipScope {
public:
    ClipScope(TCanvas* canvas, const QRect& rect) : m_painter(canvas ? canvas->Painter() : nullptr)
    {
        if (!m_painter)
            return;
        m_painter->save();
        m_painter->setClipRect(rect, Qt::IntersectClip);
    }
    ~ClipScope()
    {
        if (m_painter)
            m_painter->restore();
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    QPainter* m_painter;
};
} // namespace

void TfrxCustomTableView::MeasureCopyRows(std::vector<double>& rows)
{
    rows.resize(std::size_t(RowCount()));
    for (int row = 0; row < RowCount(); ++row)
        rows[std::size_t(row)] = GetRowHeight(row);
}

const TCopyHeights& TfrxCustomTableView::MeasureCopyHeights()
{
    if (m_copyHeights && m_copyHeights->Count() == m_cellValues.Count() && m_copyHeights->RowCount() == RowCount())
        return *m_copyHeights;
    auto heights = std::make_shared<TCopyHeights>(RowCount());
    std::vector<double> rows;
    for (int copy = 0; copy < m_cellValues.Count(); ++copy) {
        MeasureRowsOf(copy, rows);
        heights->Add(rows);
    }
    m_copyHeights = std::move(heights);
    return *m_copyHeights;
}

void TfrxCustomTableView::CopyRows(int copy, std::vector<double>& rows)
{
    // A part read back from a file has no measured heights: its own copies
    // are measured when it is drawn.
    if (m_copyHeights && copy < m_copyHeights->Count() && m_copyHeights->RowCount() == RowCount()) {
        rows.resize(std::size_t(RowCount()));
        for (int row = 0; row < RowCount(); ++row)
            rows[std::size_t(row)] = m_copyHeights->Row(copy, row);
        return;
    }
    MeasureRowsOf(copy, rows);
}

void TfrxCustomTableView::MeasureRowsOf(int copy, std::vector<double>& rows)
{
    const int saved = m_tableIndex;
    m_tableIndex = copy;
    MeasureCopyRows(rows);
    m_tableIndex = saved;
}

double TfrxCustomTableView::OwnHeightsCalcHeight()
{
    const TCopyHeights& heights = MeasureCopyHeights();
    double sum = 0;
    for (int copy = 0; copy < heights.Count(); ++copy)
        sum += heights.Height(copy);
    return heights.Count() > 0 ? sum + (heights.Count() - 1) * m_repeatMode->VerticalOffset() : 0.0;
}

bool TfrxCustomTableView::RoomIsWholePage(double room) const
{
    const TfrxReport* report = CurrentReport();
    const double body = report && report->Engine() ? report->Engine()->PageBodyHeight() : 0.0;
    return body > 0 && room >= body - kFitTolerance;
}

double TfrxCustomTableView::OwnHeightsSplitPart()
{
    ++m_currentPart;
    // The split before this one (there is one from the second part on) held
    // no copy.
    const bool afterEmptySplit = m_currentPart > 0 && m_copyCount == 0;
    const TCopyHeights& heights = MeasureCopyHeights();
    m_firstCopy += m_copyCount;
    const double room = Height();
    const double gap = m_repeatMode->VerticalOffset();
    const int count = heights.Count();
    // Each copy held takes its height and, when another copy follows it,
    // the gap below it: the parts' heights then add up to the whole height.
    double used = 0;
    int next = m_firstCopy;
    const auto take = [&] {
        used += heights.Height(next) + (next + 1 < count ? gap : 0.0);
        ++next;
    };
    while (next < count && used + heights.Height(next) <= room + kFitTolerance)
        take();
    // Nothing fits on a page that has nothing else on it (or on the page
    // after one where nothing fitted): the copy is cut rather than moved on
    // for ever.
    if (next == m_firstCopy && next < count && (afterEmptySplit || RoomIsWholePage(room)))
        take();
    m_copyCount = next - m_firstCopy;
    // Below zero when a cut copy (or the gap after the last copy) reaches
    // past the part: the engine then carries on with exactly the rest.
    return room - used;
}

void TfrxCustomTableView::DrawOwnHeightPart()
{
    const bool split = m_currentPart >= 0;
    const int first = split ? m_firstCopy : 0;
    // Only captured copies have heights; a part draws no more cells than
    // the largest table has.
    const int count = std::min({split ? m_copyCount : m_cellValues.Count(), m_cellValues.Count() - first,
                                MaxCopiesPerPart()});
    // Each copy is drawn on its own row heights; the table's come back.
    const TCellSizeList designRows = Rows();
    const int left = PixelLeft();
    const int right = PixelRight();
    const QRect part(left, PixelTop(), right - left + 1, PixelBottom() - PixelTop() + 1);
    const double gap = m_repeatMode->VerticalOffset() * ScaleY();
    std::vector<double> rows;
    double top = PixelTop();
    m_currentTableColumn = 0;
    int drawn = 0;
    try {
        for (; drawn < count; ++drawn) {
            m_tableIndex = first + drawn;
            m_currentTableRow = drawn;
            CopyRows(m_tableIndex, rows);
            double height = 0;
            for (int row = 0; row < RowCount(); ++row) {
                Rows().SetSize(row, rows[std::size_t(row)]);
                height += rows[std::size_t(row)];
            }
            const double bottom = top + height * ScaleY();
            // Only a copy reaching past the part's bottom is cut there.
            std::optional<ClipScope> clip;
            if (Round(bottom) > PixelBottom() + 1)
                clip.emplace(Canvas(), part);
            DrawCopy(left, Round(top), right + 1, Round(bottom) + 1);
            top = bottom + gap;
        }
    } catch (...) {
        Rows() = designRows;
        throw;
    }
    Rows() = designRows;
    StoreCount(PartIndex(), drawn);
}
