/*
 * Keeps one query context per thread. A scope swaps its context in and its destructor puts the
 * earlier one back, so scopes must close in reverse order of opening.
 */
#include "host/core/QueryContext.h"
#include <utility>

namespace {
TfrxQueryContext& Current()
{
    thread_local TfrxQueryContext context;
    return context;
}
} // namespace

void TfrxNamedValues::Set(const QString& name, const QVariant& value)
{
    m_values.insert(name.toLower(), value);
}

// Lower-cased as in Set, so "ID" finds a value stored as "id".
std::optional<QVariant> TfrxNamedValues::ParameterValue(const QString& name) const
{
    const auto it = m_values.constFind(name.toLower());
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

TfrxQueryContextScope::TfrxQueryContextScope(TfrxQueryContext context)
    : m_previous(std::exchange(Current(), std::move(context)))
{
}

TfrxQueryContextScope::~TfrxQueryContextScope()
{
    Current() = std::move(m_previous);
}

const TfrxQueryContext& CurrentQueryContext()
{
    return Current();
}
