#pragma once
// Objects that store sizes as lists (a table's column widths and row
// heights) offer them to the designer through this interface, so that the
// object inspector can show them and let them be typed, knowing nothing of
// the object's class.  The designer finds it with dynamic_cast.

#include <QList>
#include <QString>
#include <QStringList>

class IEditableSizeLists {
public:
    virtual ~IEditableSizeLists() = default;
    // The lists the object offers, by name, in the order they are shown
    // ("Columns", "Rows").
    virtual QStringList SizeListNames() const = 0;
    // What the inspector calls the list ("Ширины столбцов").
    virtual QString SizeListCaption(const QString& name) const = 0;
    // The sizes in report units.
    virtual QList<double> SizeList(const QString& name) const = 0;
    // Replaces the list, its count included; the object keeps its own
    // consistency (its Width is the sum of its column widths, say).  Throws
    // Exception with a message for sizes it does not take (none, a size
    // that is not positive, too many), leaving the object as it was.
    virtual void SetSizeList(const QString& name, const QList<double>& sizes) = 0;
};
