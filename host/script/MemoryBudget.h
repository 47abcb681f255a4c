#pragma once
// The memory one report's script may hold, counted over all its calls
// together, so that no mix of arrays, strings and recursion fills the
// process.  What is counted:
// - every array, from its creation to its destruction: its element storage
//   and the characters of the strings stored in its elements;
// - the global variables and the characters of the strings they hold;
// - each running routine's frame, charged for one short string per local
//   and per level of expression nesting (temporaries);
// - each string of kTrackedLength characters or more made by the call that
//   is running, while anything still holds it (shared buffers count once).
// Strings held by the host after a call are the host's.

#include "host/script/Value.h"
#include <vector>

namespace pscript {

class MemoryBudget {
public:
    static constexpr qint64 kDefaultLimit = qint64(256) << 20;
    // Shorter strings are covered by the frame charge instead of one by one.
    static constexpr qsizetype kTrackedLength = 256;
    // A local variable or a temporary: the value and one short string.
    static constexpr qint64 kSlotCharge = qint64(sizeof(Value)) + kTrackedLength * qint64(sizeof(QChar));

    MemoryBudget() = default;
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    void SetLimit(qint64 bytes) { m_limit = bytes; }
    qint64 Limit() const { return m_limit; }
    qint64 Used() const { return m_used; }

    // Raises EBudgetFault when Bytes more do not fit.
    void Charge(qint64 bytes)
    {
        if (bytes > m_limit - m_used)
            ChargeSlow(bytes);
        else
            m_used += bytes;
    }
    void Release(qint64 bytes) noexcept { m_used -= bytes; }
    // Raises EBudgetFault unless Bytes more would fit; charges nothing.
    void Reserve(qint64 bytes);

    // A string the running call has just made.
    void Track(const QString& text)
    {
        if (text.size() >= kTrackedLength)
            TrackLong(text);
    }
    // The outermost call has ended: its temporaries are gone, and whatever
    // still holds its strings (a variable, an array, the host) is counted there.
    void EndCall() noexcept
    {
        if (!m_tracked.empty())
            ForgetTracked();
    }

    // The bytes a string value adds to the variable or element holding it.
    static qint64 StringBytes(const Value& v)
    {
        return v.type == ValueType::String ? qint64(v.s.size()) * qint64(sizeof(QChar)) : 0;
    }

private:
    void ChargeSlow(qint64 bytes);
    void ForgetTracked() noexcept;
    void TrackLong(const QString& text);
    // Forgets the tracked strings nothing else holds any more.
    void Sweep() noexcept;
    bool SweepWorthwhile() const;
    [[noreturn]] void Exceeded() const;

    qint64 m_limit = kDefaultLimit;
    qint64 m_used = 0;
    std::vector<QString> m_tracked; // copies: they keep the buffers alive until swept
    qint64 m_trackedBytes = 0;
    qint64 m_trackedSinceSweep = 0;
    qint64 m_sweepAfter = kMinSweepInterval;
    static constexpr qint64 kMinSweepInterval = qint64(16) << 20;
};

// A routine's charge per call for its locals and temporaries.
inline qint64 FrameCharge(int slots, int nesting)
{
    return (qint64(slots) + qint64(nesting)) * MemoryBudget::kSlotCharge;
}

// "256 МБ", or the exact number of bytes when it is not whole megabytes.
QString BytesText(qint64 bytes);

} // namespace pscript
