#pragma once
// An output file that could not be written (as opposed to an error raised
// while the pages were drawn).

#include "host/base/Errors.h"

class EExportWriteError : public Exception {
public:
    using Exception::Exception;
};
