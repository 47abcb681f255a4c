#pragma once
// The exception classes a script can raise and handle by name
// (raise EConvertError.Create(...), on E: EMathError do ...).  Every fault
// of the engine and the library carries one; errors of the host are
// Exception.

#include <QString>

namespace pscript {

struct ExceptionClass {
    const char* name;
    const ExceptionClass* parent;

    bool InheritsFrom(const ExceptionClass& other) const
    {
        for (const ExceptionClass* c = this; c; c = c->parent)
            if (c == &other)
                return true;
        return false;
    }
    QString Name() const { return QString::fromLatin1(name); }
};

namespace exc {
extern const ExceptionClass Exception;
extern const ExceptionClass EAbort;
extern const ExceptionClass EConvertError;
extern const ExceptionClass EVariantError;
extern const ExceptionClass EInvalidCast;
extern const ExceptionClass EAccessViolation;
extern const ExceptionClass EListError;
extern const ExceptionClass EStringListError;
extern const ExceptionClass EIntError;
extern const ExceptionClass EDivByZero;
extern const ExceptionClass ERangeError;
extern const ExceptionClass EIntOverflow;
extern const ExceptionClass EMathError;
extern const ExceptionClass EZeroDivide;
extern const ExceptionClass EInvalidOp;
extern const ExceptionClass EOverflow;
extern const ExceptionClass EInvalidArgument;
} // namespace exc

// By name, case-insensitively; nullptr for a name that is no exception class.
const ExceptionClass* FindExceptionClass(const QString& upperName);

} // namespace pscript
