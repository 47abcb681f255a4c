#pragma once
// Errors of a report preparation.  They name the object (band or view) whose
// hook failed and, for script errors, the script line, so a user can find the
// fault in the report.

#include "host/base/Errors.h"

class TfrxComponent;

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

// Message with " (line N)" (and the column) added, unless it names the line
// already, as the script engine's messages usually do.
QString WithScriptLine(const QString& message, int line, int column = 0);

// Called inside a catch block: throws the error being handled again as an
// EReportError naming Object and, for a script error, its line.  An
// EReportError passes unchanged, as does anything that is no Exception.
[[noreturn]] void RethrowNamingObject(const TfrxComponent& object);
