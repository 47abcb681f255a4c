#pragma once
// How the designer lays out the bands of a page: in the order they print
// (report title, page headers, the data bands with their headers and
// footers in their own order, report summaries, page footers), one below the
// other, and each tall enough for the objects on it, as they are printed:
// an object reaching below its band would overlap the next record.

class TfrxBand;
class TfrxReportPage;

// Space the designer leaves between two bands, in report units.
inline constexpr double kDesignBandGap = 20;

// Where a band prints among the others: 0 report titles, 1 page headers,
// 2 data bands with their headers and footers (and any other band), 3 report
// summaries, 4 page footers.
int PrintRank(const TfrxBand& band);

// Grows Band to the bottom of its lowest object; never shrinks it.  True
// when it grew.
bool GrowBandToFit(TfrxBand& band);

// Restacks the page's bands in print order, each below the one before with
// the gap, when their order or an overlap says so; bands that already stand
// in print order without overlapping keep their places.  True when a band
// moved.
bool ArrangeBands(TfrxReportPage& page);
