#pragma once
// A plain-text dump of a prepared report that users can compare between
// runs: for every page its size, then every object in drawing order with its
// class, name and bounds (report units, two decimals) and the lines of text
// it drew, quoted.
//
//   Page 1 793.70 x 1122.52
//     TfrxMemoView Memo1 0.00 0.00 200.00 18.90
//       "Acanthurus"

#include <QString>

class TfrxPreparedReport;

QString PreparedReportToText(const TfrxPreparedReport& prepared);
// Writes the dump as UTF-8; throws EFileWriteError naming the file on failure
// and leaves the old file as it was.
void ExportToText(const TfrxPreparedReport& prepared, const QString& path);
