#pragma once
// A data field dragged from the designer's data tree onto an object: an
// object that can show a field takes it through this interface (a memo
// shows the field; a table puts it into the cell under the drop).  The
// designer finds the interface with dynamic_cast and knows nothing more of
// the object's class; dropped onto a band, the field becomes a new memo.

#include <QPointF>
#include <QString>

class IFieldDropTarget {
public:
    virtual ~IFieldDropTarget() = default;
    // The field Field of the data set DataSet (its user name) dropped at
    // Point (report units in the page's AbsLeft / AbsTop space).  True when
    // the object took it and changed; false leaves it as it was.
    virtual bool DropField(const QPointF& point, const QString& dataSet, const QString& field) = 0;
};

// The expression of a data field as scripts, memos and cells write it:
// <BioLife."Common_Name">.
QString FieldExpression(const QString& dataSet, const QString& field);
