#pragma once
// Enumerations of the table objects, as report files and scripts name them.

#include <QObject>

namespace TableViewEnums {
Q_NAMESPACE

enum TTableViewOption { toEqualColumns = 1, toEqualRows = 2 };
Q_DECLARE_FLAGS(TTableViewOptions, TTableViewOption)
Q_FLAG_NS(TTableViewOptions)

enum TTableRepeatDirection { rdVertical, rdHorizontal };
Q_ENUM_NS(TTableRepeatDirection)

} // namespace TableViewEnums

Q_DECLARE_OPERATORS_FOR_FLAGS(TableViewEnums::TTableViewOptions)

using namespace TableViewEnums;
