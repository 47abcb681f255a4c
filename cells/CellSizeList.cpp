/*
 * Stores an ordered run of sizes and turns it into positions by adding entries up from the front.
 * No running totals are kept, so edits need no further bookkeeping, while sums and hit tests walk
 * the entries again on each call. Both hit tests take the object's total length from the caller
 * instead of computing it.
 */
#include "cells/CellSizeList.h"
#include "host/base/Errors.h"
#include "host/core/ComponentStream.h"
#include "host/core/ValueLimits.h"
#include <cmath>

TCellSize& TCellSizeList::Items(int index)
{
    if (index < 0 || index >= Count())
        RaiseListIndexError(index);
    return m_items[std::size_t(index)];
}

const TCellSize& TCellSizeList::Items(int index) const
{
    return const_cast<TCellSizeList*>(this)->Items(index);
}

void TCellSizeList::AddSize(double value)
{
    m_items.push_back({value});
}

void TCellSizeList::AddSizes(int count, double value)
{
    for (int i = 0; i < count; ++i)
        AddSize(value);
}

void TCellSizeList::InsertSize(int index, double value)
{
    // Index equal to Count is accepted and appends.
    if (index < 0 || index > Count())
        RaiseListIndexError(index);
    m_items.insert(m_items.begin() + index, TCellSize{value});
}

void TCellSizeList::DeleteLast(int count)
{
    for (int i = 0; i < count && !m_items.empty(); ++i)
        m_items.pop_back();
}

void TCellSizeList::Resize(int newCount, double value)
{
    if (newCount == Count())
        return;
    if (newCount < Count())
        DeleteLast(Count() - newCount);
    else
        AddSizes(newCount - Count(), value);
}

void TCellSizeList::SetAllSizes(double value)
{
    for (TCellSize& item : m_items)
        item.Size = value;
}

void TCellSizeList::AssignScaled(const TCellSizeList& source, double factor)
{
    if (&source == this) {
        for (TCellSize& item : m_items)
            item.Size *= factor;
        return;
    }
    m_items = source.m_items;
    // A factor of 1 keeps the stored bytes of each entry.
    for (TCellSize& item : m_items)
        item.Size *= factor;
}

double TCellSizeList::SumSizes(int endIndex, int startIndex, double defaultValue) const
{
    // An end past the list gives the default, not a partial sum; an empty range gives 0.
    if (endIndex > Count())
        return defaultValue;
    double sum = 0;
    for (int i = std::max(startIndex, 0); i < endIndex; ++i)
        sum += m_items[std::size_t(i)].Size;
    return sum;
}

// The outer edges are tested first, the leading one winning. With sizes 50 and 50, total 100 and
// tolerance 2, position 49 yields true with 1, and 30 yields false with 0.
bool TCellSizeList::FindBoundary(double pos, double total, double tolerance, int& index) const
{
    if (pos < tolerance) {
        index = 0;
        return true;
    }
    if (pos > total - tolerance - 1) {
        index = Count();
        return true;
    }
    double sum = 0;
    for (int i = 0; i < Count(); ++i) {
        sum += m_items[std::size_t(i)].Size;
        if (std::fabs(sum - pos) < tolerance) {
            index = i + 1;
            return true;
        }
        // An entry reaches one unit past its end here: with tolerance 0.5 and a boundary at 50,
        // position 50.7 still reports the entry before it.
        if (pos < sum + 1) {
            index = i;
            return false;
        }
    }
    index = Count();
    return false;
}

bool TCellSizeList::FindIndexAt(double pos, double total, int& index) const
{
    if (pos < 0 || pos > total)
        return false;
    double sum = 0;
    for (int i = 0; i < Count(); ++i) {
        sum += m_items[std::size_t(i)].Size;
        // The strict comparison gives a position exactly on a boundary to the following entry and
        // skips entries of size zero.
        if (sum > pos) {
            index = i;
            return true;
        }
    }
    // Reached when the sizes add up to no more than pos; Count is one past the last entry.
    index = Count();
    return true;
}

void TCellSizeList::ReadSizes(TReader& reader)
{
    const qsizetype start = reader.Position();
    std::vector<TCellSize> items;
    double extent = 0;
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        items.push_back({reader.ReadExtended()});
        // Summing magnitudes keeps negative sizes from cancelling large positive ones.
        extent += std::fabs(items.back().Size);
    }
    if (extent > kMaxReportLength)
        reader.RaiseAt(start, QStringLiteral("the %1 sizes add up to %2, beyond +-%3")
                                  .arg(items.size())
                                  .arg(extent)
                                  .arg(kMaxReportLength, 0, 'f', 0));
    reader.ReadListEnd();
    // Replacing the entries last means an exception during reading leaves the old list intact.
    m_items = std::move(items);
}

void TCellSizeList::WriteSizes(TWriter& writer) const
{
    writer.WriteListBegin();
    for (const TCellSize& item : m_items)
        writer.WriteExtended(item.Size);
    writer.WriteListEnd();
}
