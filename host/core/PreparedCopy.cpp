#include "host/core/PreparedCopy.h"

namespace {
// Everything runs on the user-interface thread; a depth lets scopes nest.
int g_depth = 0;
} // namespace

TPreparedCopyScope::TPreparedCopyScope() { ++g_depth; }

TPreparedCopyScope::~TPreparedCopyScope() { --g_depth; }

bool PreparedCopyInProgress()
{
    return g_depth > 0;
}
