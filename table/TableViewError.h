#pragma once

#include "host/base/Errors.h"

// Errors of the table objects.
class ETableViewError : public Exception {
public:
    using Exception::Exception;
};

// Raises ETableViewError "Значение должно быть положительным" when Value <= 0.
void CheckCount(int value);
