/*
 * Keeps the total of bytes a script holds and raises EBudgetFault when a charge would pass the
 * limit. Long strings are tracked by keeping a copy of each; a sweep drops the copies nothing else
 * shares and gives their bytes back. A charge that does not fit may sweep first and is then tested
 * again. Tracked bytes are part of m_used, so both must fall together.
 */
#include "host/script/MemoryBudget.h"
#include <algorithm>

namespace pscript {

QString BytesText(qint64 bytes)
{
    constexpr qint64 kMiB = qint64(1) << 20;
    if (bytes > 0 && bytes % kMiB == 0)
        return QStringLiteral("%1 МБ").arg(bytes / kMiB);
    return QStringLiteral("%1 байт").arg(bytes);
}

void MemoryBudget::Exceeded() const
{
    throw EBudgetFault(QStringLiteral("превышен лимит памяти сценария (%1): сценарий остановлен")
                           .arg(BytesText(m_limit)));
}

// A sweep near the limit pays only when enough was tracked since the last
// one; otherwise scripts living just under the limit would sweep on every
// string.  The limit may so be met up to 1/64 early.
bool MemoryBudget::SweepWorthwhile() const
{
    return m_trackedSinceSweep > 0 && m_trackedSinceSweep >= m_limit / 64;
}

void MemoryBudget::ChargeSlow(qint64 bytes)
{
    if (SweepWorthwhile())
        Sweep();
    if (bytes > m_limit - m_used)
        Exceeded();
    m_used += bytes;
}

void MemoryBudget::Reserve(qint64 bytes)
{
    if (bytes <= m_limit - m_used)
        return;
    if (SweepWorthwhile())
        Sweep();
    if (bytes > m_limit - m_used)
        Exceeded();
}

void MemoryBudget::TrackLong(const QString& text)
{
    const qint64 bytes = qint64(text.capacity()) * qint64(sizeof(QChar));
    if (m_trackedSinceSweep >= m_sweepAfter)
        Sweep();
    // Charged before the copy is stored, so a refused string leaves the tracked list and its
    // counters unchanged.
    Charge(bytes);
    m_tracked.push_back(text);
    m_trackedBytes += bytes;
    m_trackedSinceSweep += bytes;
}

void MemoryBudget::Sweep() noexcept
{
    qint64 freed = 0;
    const auto dead = std::remove_if(m_tracked.begin(), m_tracked.end(), [&freed](const QString& s) {
        // A detached string has the tracked copy as its only holder.
        if (!s.isDetached())
            return false;
        freed += qint64(s.capacity()) * qint64(sizeof(QChar));
        return true;
    });
    m_tracked.erase(dead, m_tracked.end());
    m_trackedBytes -= freed;
    m_used -= freed;
    m_trackedSinceSweep = 0;
    // With 40 MiB still alive, the next routine sweep waits for 40 MiB more.
    m_sweepAfter = std::max(kMinSweepInterval, m_trackedBytes);
}

void MemoryBudget::ForgetTracked() noexcept
{
    m_used -= m_trackedBytes;
    m_tracked.clear();
    m_trackedBytes = 0;
    m_trackedSinceSweep = 0;
    m_sweepAfter = kMinSweepInterval;
}

} // namespace pscript
