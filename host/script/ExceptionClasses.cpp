/*
 * Defines the tree of script exception classes as constant objects linked through their parent
 * pointers, and finds one by its name. InheritsFrom compares addresses while it climbs the links,
 * so a class is its one object here, and FindExceptionClass hands out pointers to those same
 * objects, not copies.
 */
#include "host/script/ExceptionClasses.h"
#include <QHash>

namespace pscript {

namespace exc {
const ExceptionClass Exception{"Exception", nullptr};
const ExceptionClass EAbort{"EAbort", &Exception};
const ExceptionClass EConvertError{"EConvertError", &Exception};
const ExceptionClass EVariantError{"EVariantError", &Exception};
const ExceptionClass EInvalidCast{"EInvalidCast", &Exception};
const ExceptionClass EAccessViolation{"EAccessViolation", &Exception};
const ExceptionClass EListError{"EListError", &Exception};
// Two steps from the root: InheritsFrom climbs EStringListError, EListError, Exception, so a test
// against either ancestor succeeds.
const ExceptionClass EStringListError{"EStringListError", &EListError};
const ExceptionClass EIntError{"EIntError", &Exception};
const ExceptionClass EDivByZero{"EDivByZero", &EIntError};
const ExceptionClass ERangeError{"ERangeError", &EIntError};
const ExceptionClass EIntOverflow{"EIntOverflow", &EIntError};
const ExceptionClass EMathError{"EMathError", &Exception};
const ExceptionClass EZeroDivide{"EZeroDivide", &EMathError};
const ExceptionClass EInvalidOp{"EInvalidOp", &EMathError};
const ExceptionClass EOverflow{"EOverflow", &EMathError};
const ExceptionClass EInvalidArgument{"EInvalidArgument", &EMathError};
} // namespace exc

const ExceptionClass* FindExceptionClass(const QString& upperName)
{
    static const QHash<QString, const ExceptionClass*> classes = [] {
        QHash<QString, const ExceptionClass*> result;
        // A class defined above but left out of this list still works from C++, yet cannot be
        // found by name.
        for (const ExceptionClass* c :
             {&exc::Exception, &exc::EAbort, &exc::EConvertError, &exc::EVariantError, &exc::EInvalidCast,
              &exc::EAccessViolation, &exc::EListError, &exc::EStringListError, &exc::EIntError, &exc::EDivByZero,
              &exc::ERangeError, &exc::EIntOverflow, &exc::EMathError, &exc::EZeroDivide, &exc::EInvalidOp,
              &exc::EOverflow, &exc::EInvalidArgument})
            result.insert(c->Name().toUpper(), c);
        return result;
    }();
    // The keys are upper-case: "EABORT" is found, "EAbort" gives nullptr.
    return classes.value(upperName);
}

} // namespace pscript
