/*
 * Restores the print order of a page's bands and fits a band's height to its objects. ArrangeBands
 * sorts by PrintRank and then by Top, and restacks only if that order does not already match the
 * places; GrowBandToFit works on one band alone and moves no others.
 */
#include "host/ui/BandLayout.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/View.h"
#include <algorithm>

namespace {
// Smaller differences count as rounding, not as growth, overlap or movement.
constexpr double kTolerance = 1e-6;
}

int PrintRank(const TfrxBand& band)
{
    if (qobject_cast<const TfrxReportTitle*>(&band))
        return 0;
    if (qobject_cast<const TfrxPageHeader*>(&band))
        return 1;
    if (qobject_cast<const TfrxReportSummary*>(&band))
        return 3;
    if (qobject_cast<const TfrxPageFooter*>(&band))
        return 4;
    return 2;
}

bool GrowBandToFit(TfrxBand& band)
{
    // A view's Top counts from the band's top: a view at 40, 30 high, grows a band of 50 to 70.
    double bottom = band.Height();
    for (const TfrxView* view : band.Views())
        bottom = std::max(bottom, view->Top() + view->Height());
    if (bottom <= band.Height() + kTolerance)
        return false;
    band.SetHeight(bottom);
    return true;
}

bool ArrangeBands(TfrxReportPage& page)
{
    QList<TfrxBand*> bands = page.Bands();
    if (bands.isEmpty())
        return false;
    // Within one rank the bands keep the order of their places.
    std::stable_sort(bands.begin(), bands.end(), [](const TfrxBand* a, const TfrxBand* b) {
        const int ra = PrintRank(*a), rb = PrintRank(*b);
        return ra != rb ? ra < rb : a->Top() < b->Top();
    });
    bool inOrder = true;
    // Bands may touch; the gap is not demanded here.
    for (qsizetype i = 1; i < bands.size() && inOrder; ++i)
        inOrder = bands[i]->Top() >= bands[i - 1]->Top() + bands[i - 1]->Height() - kTolerance;
    if (inOrder)
        return false;
    // Stacking starts at the highest place any band had, but not above 0.
    double top = bands.first()->Top();
    for (const TfrxBand* band : bands)
        top = std::min(top, band->Top());
    top = std::max(0.0, top);
    bool moved = false;
    for (TfrxBand* band : bands) {
        if (std::abs(band->Top() - top) > kTolerance) {
            band->SetTop(top);
            moved = true;
        }
        top += band->Height() + kDesignBandGap;
    }
    return moved;
}
