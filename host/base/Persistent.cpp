/*
 * Implements assignment by letting the source copy itself into the target, with an error when it
 * declines.
 */
#include "host/base/Persistent.h"
#include "host/base/Errors.h"

TPersistent::TPersistent(QObject* parent) : QObject(parent) {}
TPersistent::~TPersistent() = default;

void TPersistent::Assign(const TPersistent* source)
{
    if (source && source->AssignTo(this))
        return;
    RaiseAssignError(source ? source->metaObject()->className() : nullptr,
                     metaObject()->className());
}

bool TPersistent::AssignTo(TPersistent*) const
{
    // Refusing by default makes Assign raise for unrelated classes.
    return false;
}

void TPersistent::DefineProperties(TFiler&) {}
