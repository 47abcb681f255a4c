#include "host/engine/ComponentCopy.h"
#include "host/core/ComponentClone.h"
#include "host/core/Memo.h"
#include "host/core/PreparedCopy.h"
#include <vector>

namespace {

// Root first, then its descendants depth first: the same order for the
// source and its copy.
std::vector<TfrxComponent*> PreOrder(const TfrxComponent& root)
{
    std::vector<TfrxComponent*> result{const_cast<TfrxComponent*>(&root)};
    for (auto* c : root.AllObjects())
        result.push_back(c);
    return result;
}

} // namespace

TfrxComponent* CopyForPreparedPage(const TfrxComponent& source, TfrxComponent* owner)
{
    TfrxComponent* copy = nullptr;
    {
        // Objects may leave state they share with the copy out of the stream.
        const TPreparedCopyScope scope;
        copy = CloneComponent(source, owner);
    }
    const std::vector<TfrxComponent*> sources = PreOrder(source);
    const std::vector<TfrxComponent*> copies = PreOrder(*copy);
    for (size_t i = 0; i < copies.size() && i < sources.size(); ++i) {
        sources[i]->CopyPrintStateTo(*copies[i]);
        const auto* from = qobject_cast<const TfrxMemoView*>(sources[i]);
        auto* to = qobject_cast<TfrxMemoView*>(copies[i]);
        if (from && to) {
            to->SetText(from->DisplayText());
            to->SetAllowExpressions(false);
        }
    }
    return copy;
}
