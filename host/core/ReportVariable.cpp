/*
 * Describes a variable by name and value, such as "Total = 5".
 */
#include "host/core/ReportVariable.h"

TfrxReportVariable::TfrxReportVariable(TfrxComponent* owner) : TfrxComponent(owner) {}

QString TfrxReportVariable::Description() const
{
    return QStringLiteral("%1 = %2").arg(Name(), m_value);
}
