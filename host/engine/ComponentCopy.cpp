#include "host/engine/ComponentCopy.h"
#include "host/core/ComponentClone.h"
#include "host/core/ComponentPack.h"
#include "host/core/Memo.h"
#include "host/core/PlainValue.h"
#include "host/core/PreparedCopy.h"
#include "host/core/PropertyInfo.h"
#include <memory>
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

bool PackedStraight(const TfrxComponent& root)
{
    if (!CopiedByPublishedProperties(root.metaObject()) && !root.PackedAsItsPreparedCopy())
        return false;
    for (const TfrxComponent* child : root.Objects())
        if (!PackedStraight(*child))
            return false;
    return true;
}

// The properties a prepared copy holds its own values of.  Inherited
// properties keep their index in every subclass.
struct CopyIndexes {
    int left = TfrxComponent::staticMetaObject.indexOfProperty("Left");
    int top = TfrxComponent::staticMetaObject.indexOfProperty("Top");
    int text = TfrxMemoView::staticMetaObject.indexOfProperty("Text");
    int allowExpressions = TfrxMemoView::staticMetaObject.indexOfProperty("AllowExpressions");
};

const CopyIndexes& Indexes()
{
    static const CopyIndexes indexes;
    return indexes;
}

// What a copy made by CopyForPreparedPage and placed holds instead of its
// source's values: the place on the page, and a memo's evaluated text with
// expressions off.
class PreparedCopyValues : public TPackSubstitutes {
public:
    PreparedCopyValues(const TfrxComponent& root, double left, double top)
        : TPackSubstitutes({Indexes().left, Indexes().top, Indexes().text, Indexes().allowExpressions}),
          m_root(root), m_left(left), m_top(top)
    {
    }

    bool Substitute(const QObject& object, const TPublishedProperty& fact, TPlainValue& value) const override
    {
        const int index = fact.index;
        const CopyIndexes& indexes = Indexes();
        if (index == indexes.left || index == indexes.top) {
            if (&object != &m_root)
                return false;
            value.SetReal(fact, index == indexes.left ? m_left : m_top);
            return true;
        }
        const auto* memo = qobject_cast<const TfrxMemoView*>(&object);
        if (!memo)
            return false;
        if (index == indexes.text)
            value.SetText(fact, memo->DisplayText());
        else
            value.SetBoolean(fact, false);
        return true;
    }

private:
    const TfrxComponent& m_root;
    double m_left;
    double m_top;
};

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

bool PackForPreparedPage(TComponentPacker& packer, const TfrxComponent& source, double left, double top,
                         TfrxComponent& owner, TPackedChildren& into)
{
    if (PackedStraight(source)) {
        const PreparedCopyValues values(source, left, top);
        packer.PackChild(source, into, &values);
        return true;
    }
    const std::unique_ptr<TfrxComponent> copy(CopyForPreparedPage(source, &owner));
    copy->SetLeft(left);
    copy->SetTop(top);
    packer.PackChild(*copy, into);
    return false;
}
