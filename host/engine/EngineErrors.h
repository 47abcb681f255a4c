#pragma once
// Errors of a report preparation.  They name the object (band or view) whose
// hook failed and, for script errors, the script line, so a user can find the
// fault in the report.

#include "host/base/Errors.h"

class EReportError : public Exception {
public:
    explicit EReportError(const QString& message, const QString& objectName = {}, int line = 0)
        : Exception(message), m_objectName(objectName), m_line(line)
    {
    }
    // The band or view whose preparation failed; empty for report-wide errors.
    QString ObjectName() const { return m_objectName; }
    // The script line, 0 when unknown.
    int Line() const { return m_line; }

private:
    QString m_objectName;
    int m_line;
};
