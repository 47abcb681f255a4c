/*
 * Each data set puts itself on one process-wide list when constructed and takes itself off when
 * destroyed. Lookups by user name walk that list or ask the report an object belongs to, and they
 * ignore case. Separately, field values are turned into printable text according to the type their
 * QVariant holds.
 */
#include "host/core/DataSet.h"
#include "host/core/Report.h"
#include <QDateTime>

namespace {
QList<TfrxDataSet*>& Registry()
{
    // Never destroyed: data sets that outlive main (the class registry's
    // prototypes) still take themselves off it at exit.
    static auto* list = new QList<TfrxDataSet*>;
    return *list;
}
} // namespace

TfrxDataSet::TfrxDataSet(TfrxComponent* owner) : TfrxComponent(owner)
{
    Registry().append(this);
}

TfrxDataSet::~TfrxDataSet()
{
    // The list holds plain pointers and owns nothing, so a lookup after this point must not meet
    // the dying object.
    Registry().removeAll(this);
}

bool TfrxDataSet::HasField(const QString& name) const
{
    for (const QString& f : FieldNames())
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const QList<TfrxDataSet*>& TfrxDataSet::AllDataSets()
{
    return Registry();
}

TfrxDataSet* TfrxDataSet::FindGlobal(const QString& userName)
{
    // Names are compared at lookup time, so renaming needs no update here; among duplicates the
    // earliest created wins.
    for (auto* ds : Registry())
        if (ds->UserName().compare(userName, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

TfrxDataSet* FindDataSetFor(const TfrxComponent& object, const QString& userName)
{
    if (userName.isEmpty())
        return nullptr;
    // The report's answer is final here, even when it is nullptr.
    if (TfrxReport* report = object.Report())
        return report->FindDataSet(userName);
    return TfrxDataSet::FindGlobal(userName);
}

namespace {
QString TimeText(const QTime& time)
{
    return time.toString(time.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
}
} // namespace

QString DataValueText(const QVariant& value)
{
    // Must come before the switch: a typed null would otherwise print its default, such as False
    // for a Bool.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return TimeText(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return moment.date().toString(QStringLiteral("dd.MM.yyyy ")) + TimeText(moment.time());
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}
