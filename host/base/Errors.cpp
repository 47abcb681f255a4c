/*
 * Composes the message texts of the host's exceptions and raises the assignment and list index
 * errors.
 */
#include "host/base/Errors.h"

Exception::Exception(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

EFileWriteError::EFileWriteError(const QString& file, const QString& reason)
    : Exception(QStringLiteral("Cannot write %1: %2").arg(file, reason)), m_file(file), m_reason(reason)
{
}

void RaiseAssignError(const char* sourceClass, const char* targetClass)
{
    // A null source name is shown as "nil", so assigning nothing to a brush reads "Cannot assign a
    // nil to a TBrush".
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(QString::fromLatin1(sourceClass ? sourceClass : "nil"),
                                 QString::fromLatin1(targetClass)));
}

void RaiseListIndexError(qsizetype index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
