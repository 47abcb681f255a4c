#pragma once
// A variable of a report: a name and a text value stored with the report.
// Scripts and expressions read it as <Name> (or Name.Value, and write it
// through Name.Value); a query's named parameter :Name takes its value; the
// command line sets it (tabella render ... --var Name=Value).  Variables are
// components owned by the report, so their names are unique among the
// report's objects.

#include "host/core/Component.h"

class TfrxReportVariable : public TfrxComponent {
    Q_OBJECT
    Q_PROPERTY(QString Value READ Value WRITE SetValue)
    Q_CLASSINFO("Published", "Name,Value")
public:
    explicit TfrxReportVariable(TfrxComponent* owner = nullptr);

    QString Value() const { return m_value; }
    void SetValue(const QString& value) { m_value = value; }

    QString Description() const override;

private:
    QString m_value;
};
