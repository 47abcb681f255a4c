/*
 * Holds the process-wide list in a static object built on first use, whose destructor sets a flag,
 * so Instance returns null to finalisers that run later. Adding a class twice keeps one entry, and
 * removing an absent one changes nothing.
 */
#include "host/script/RTTIModule.h"
#include <algorithm>

namespace {

bool g_listDestroyed = false;

struct ListHolder {
    TfsRTTIModuleList list;
    ~ListHolder() { g_listDestroyed = true; }
};

} // namespace

TfsRTTIModule::TfsRTTIModule(TfsScript* script) : m_script(script) {}

TfsRTTIModule::~TfsRTTIModule() = default;

TfsRTTIModuleList* TfsRTTIModuleList::Instance()
{
    if (g_listDestroyed)
        return nullptr;
    static ListHolder holder;
    return &holder.list;
}

bool TfsRTTIModuleList::Exists() { return !g_listDestroyed; }

void TfsRTTIModuleList::Add(TfsRTTIModuleClass moduleClass)
{
    if (std::find(m_classes.begin(), m_classes.end(), moduleClass) == m_classes.end())
        m_classes.push_back(moduleClass);
}

void TfsRTTIModuleList::Remove(TfsRTTIModuleClass moduleClass)
{
    m_classes.erase(std::remove(m_classes.begin(), m_classes.end(), moduleClass), m_classes.end());
}
