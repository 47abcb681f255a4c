#pragma once
// Exceptions of the host.  Every error the system raises is one of these,
// carrying the message a user sees; UI entry points catch `Exception` and show
// `what()`.

#include <QString>
#include <stdexcept>

class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// A value of the wrong kind (failed assignment, failed conversion).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A stream or file that cannot be read.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A file that could not be written: "Cannot write FILE: REASON".  The
// file's previous content is kept.
class EFileWriteError : public Exception {
public:
    EFileWriteError(const QString& file, const QString& reason);
    QString File() const { return m_file; }
    QString Reason() const { return m_reason; }

private:
    QString m_file;
    QString m_reason;
};

// Raised when an object of one class is assigned from an unrelated one.
[[noreturn]] void RaiseAssignError(const char* sourceClass, const char* targetClass);
// Raised for an index outside 0 .. count-1.
[[noreturn]] void RaiseListIndexError(qsizetype index);
