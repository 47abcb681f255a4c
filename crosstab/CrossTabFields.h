#pragma once
// What a cross-tab is built from: the fields down the side and across the
// top (outermost first), and the fields aggregated in each crossing.

#include <QString>
#include <vector>

enum TCrossSortOrder { soAscending, soDescending, soAsData };
enum TCrossAggregate { caSum, caCount, caMin, caMax, caAverage };

struct TCrossHeaderField {
    QString FieldName;
    TCrossSortOrder Sort = soAscending;
    // Above 0: numbers are grouped into classes this wide, headed "50–100"
    // (from 50 up to, not including, 100).
    double ClassWidth = 0;
    bool operator==(const TCrossHeaderField&) const = default;
};

struct TCrossCellField {
    QString FieldName;
    TCrossAggregate Aggregate = caSum;
    // Empty: numbers as they come (averages to six decimals, trailing zeros
    // dropped); otherwise a pattern such as "0.00", "#,##0" or "0.0 cm".
    QString DisplayFormat;
    bool operator==(const TCrossCellField&) const = default;
};

struct TCrossTabFields {
    std::vector<TCrossHeaderField> RowFields;
    std::vector<TCrossHeaderField> ColumnFields;
    std::vector<TCrossCellField> CellFields;
    bool operator==(const TCrossTabFields&) const = default;
};
