#pragma once
// What the script check reports: errors stop a preparation, warnings do not.

#include <QString>
#include <vector>

namespace pscript {

struct ScriptDiagnostic {
    enum class Severity { Error, Warning };
    Severity severity = Severity::Error;
    int line = 0;
    int column = 0;
    QString message; // the cause, without the place

    bool IsError() const { return severity == Severity::Error; }
    // "Строка 3, столбец 7: неизвестный идентификатор 'X'", warnings marked as
    // such; without a place for what is about the report, not the script.
    QString Text() const;
};

using Diagnostics = std::vector<ScriptDiagnostic>;

} // namespace pscript
