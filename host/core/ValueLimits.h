#pragma once
// Bounds on the numbers a report file or a component stream may give, checked
// where the numbers enter (the file loader, the stream reader, the page's
// paper setters), so that drawing never meets a value it cannot turn into
// pixels.
//
// Drawing turns report units into int pixels: a position is the sum of a few
// lengths (page margin, band, object, offsets within the object) times the
// scale.  The largest scale in use is 12.5 (1200 dpi printing and PNG export;
// the designer and the preview zoom to at most 4).  With every length, and
// every list of sizes in total, within kMaxReportLength (10^7 units, about
// 104 m), five lengths at 12.5 make 6.25e8 pixels, inside the +-2^30 that pixel
// rounding keeps to (host/base/Rounding.h), with room for the additions the
// drawing does in pixels.

#include <QString>

// Report units (96 per inch).
constexpr double kMaxReportLength = 1e7;

// Paper of a page, in millimetres.
constexpr double kMinPaperMm = 1;
constexpr double kMaxPaperMm = 100000;

// Empty when Value is a length a report may hold; otherwise why not ("is not
// a finite number", "is beyond +-10000000"), to follow the value in a message.
QString LengthProblem(double value);
