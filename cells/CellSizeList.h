#pragma once
// Column widths and row heights of a table, in report units.  Boundary k
// (0 .. Count) lies at the sum of the first k sizes.

#include "host/core/ExtendedReal.h"
#include <vector>

class TReader;
class TWriter;

// Keeps the stored bytes of a size read from a stream, so that an unchanged
// list is written back exactly as it was read.
struct TCellSize {
    TExtended Size;
};

class TCellSizeList {
public:
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // Entry access; an index outside 0 .. Count-1 raises EListError.
    TCellSize& Items(int index);
    const TCellSize& Items(int index) const;

    double GetSize(int index) const { return Items(index).Size; }
    void SetSize(int index, double value) { Items(index).Size = value; }
    void AddToSize(int index, double delta) { Items(index).Size += delta; }
    void AddSize(double value);
    void AddSizes(int count, double value);
    // A new entry before Index (0 .. Count).
    void InsertSize(int index, double value);
    void DeleteLast(int count);
    // Deletes from the end or appends entries of Value until Count is NewCount.
    void Resize(int newCount, double value);
    void SetAllSizes(double value);
    void AssignScaled(const TCellSizeList& source, double factor);
    void Clear() { m_items.clear(); }

    // Sum of the entries StartIndex .. EndIndex-1; Default when EndIndex > Count.
    double SumSizes(int endIndex, int startIndex = 0, double defaultValue = 0) const;
    // Boundary hit test at Pos (measured from the leading edge of an object
    // Total long): true with the boundary's number in Index when Pos lies
    // within Tolerance of a boundary; false with the entry Pos lies in.
    bool FindBoundary(double pos, double total, double tolerance, int& index) const;
    // The entry containing Pos; false when Pos is outside 0 .. Total.
    bool FindIndexAt(double pos, double total, int& index) const;

    // The streamed form: a list of floats.  Reading replaces every entry; a
    // list whose sizes add up (in magnitude) to more than kMaxReportLength is
    // refused, as no page could hold it.
    void ReadSizes(TReader& reader);
    void WriteSizes(TWriter& writer) const;

private:
    std::vector<TCellSize> m_items;
};
