#pragma once
// The one table by which the exports map the canvas's lines to the line
// styles of their formats (docs/architecture.md shows it whole).
//
//   line                      HTML (CSS border)     RTF                        XLSX
//   solid, width W            W px solid            \brdrs, W x 15 twips       W 1 thin, 2 medium, 3+ thick
//   dash                      W px dashed           \brdrdash                  W 1 dashed, 2+ mediumDashed
//   dot, alternate            W px dotted           \brdrdot                   W 1 dotted, 2+ mediumDashed
//   dash-dot                  W px dashed           \brdrdashd                 W 1 dashDot, 2+ mediumDashDot
//   dash-dot-dot              W px dashed           \brdrdashdd                W 1 dashDotDot, 2+ mediumDashDotDot
//   double (total width W)    W px double           \brdrdb, W x 5 twips       double
//                                                   (each stroke and the gap a third)
//   pen mode other than copy  as solid              as solid                   as solid
//   user style, inside frame  as solid              as solid                   as solid
//
// RTF widths stop at 75 twips for one line; wider lines take \brdrth (a
// line of twice the given width), up to 150 twips (10 pixels).

#include "host/core/ExportGrid.h"
#include <QByteArray>
#include <QString>

// The style a line exports with: the line's own, solid for pen modes other
// than copy and for styles without a counterpart.
TPenStyle ExportedStyle(const TGridLine& line);

// "1px solid #000000".
QString CssBorder(const TGridLine& line);
// "#RRGGBB" of a colour (system colours resolved).
QString CssColor(TColor color);

// The border control words after \clbrdrX or \brdrX, "\brdrs\brdrw15\brdrcf1"
// without the colour (the caller adds \brdrcfN).
QByteArray RtfBorder(const TGridLine& line);

// The XLSX border style (libxlsxwriter's lxw_format_borders value).
int XlsxBorder(const TGridLine& line);
