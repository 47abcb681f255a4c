#include "host/base/Errors.h"

Exception::Exception(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

void RaiseAssignError(const char* sourceClass, const char* targetClass)
{
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                            .arg(QString::fromLatin1(sourceClass ? sourceClass : "nil"),
                                 QString::fromLatin1(targetClass)));
}

void RaiseListIndexError(qsizetype index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
