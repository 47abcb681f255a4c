#pragma once
// A data set as reports see it: a user name, a cursor over records, field
// values by name.  host/data provides the database-backed ones; tests and the
// engine may use any subclass.

#include "host/core/Component.h"
#include <QStringList>
#include <QVariant>

class TfrxDataSet : public TfrxComponent {
    Q_OBJECT
    Q_PROPERTY(QString UserName READ UserName WRITE SetUserName)
    Q_CLASSINFO("Published", "Name,UserName")
public:
    explicit TfrxDataSet(TfrxComponent* owner = nullptr);
    ~TfrxDataSet() override;

    // The name reports use for the data set ("BioLife", "Biolife query").
    QString UserName() const { return m_userName; }
    void SetUserName(const QString& value) { m_userName = value; }

    virtual void Open() {}
    virtual void Close() {}
    // Called as a report that uses the data set starts preparing: a data set
    // that a report file stored as open opens now (reading a file runs no
    // query).
    virtual void OpenIfActive() {}
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual int RecordCount() const = 0;
    // Number of the current record, from 0.
    virtual int RecNo() const = 0;
    virtual QStringList FieldNames() const = 0;
    // The fields a designer offers: FieldNames, or for a closed data set the
    // fields it would have, found without opening it.  May throw Exception.
    virtual QStringList AvailableFieldNames() const { return FieldNames(); }
    virtual bool HasField(const QString& name) const;
    // The current record's value of the field; throws Exception naming the
    // data set and the field when the field does not exist.
    virtual QVariant Value(const QString& fieldName) const = 0;

    // Every data set of the process, in creation order; reports look data sets
    // up by user name here when they hold none of that name themselves.
    static const QList<TfrxDataSet*>& AllDataSets();
    static TfrxDataSet* FindGlobal(const QString& userName);

private:
    QString m_userName;
};

// A field's value as a report prints it: NULL as nothing, dates as
// dd.MM.yyyy, times as hh:mm:ss (with milliseconds when there are some),
// date-times as both in their own time (a time-zone-aware value has been
// turned into local time already), booleans as True and False, exact
// numbers as the decimal text they came as, the rest as Qt writes it.
QString DataValueText(const QVariant& value);

// The data set an object names: through its report when it belongs to one,
// else from the process-wide list; nullptr for an empty or unknown name.
TfrxDataSet* FindDataSetFor(const TfrxComponent& object, const QString& userName);
