/*
 * Writes messages in the local 8-bit encoding, flushing each one, and keeps a page counter on
 * standard error that stays silent for its first second.
 */
#include "CommandOutput.h"
#include <QDateTime>
#include <cstdio>
#include <unistd.h>

void PrintOut(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void PrintError(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

TProgressLine::TProgressLine()
    : m_start(QDateTime::currentMSecsSinceEpoch()), m_terminal(isatty(fileno(stderr)) != 0)
{
}

TProgressLine::~TProgressLine()
{
    Finish();
}

void TProgressLine::Pages(int pages)
{
    constexpr qint64 kQuietMs = 1000;
    if (QDateTime::currentMSecsSinceEpoch() - m_start < kQuietMs)
        return;
    if (m_terminal) {
        // The carriage return goes back to the start of the line, so each count overwrites the
        // last; the newline is left to Finish().
        PrintError(QStringLiteral("\rtabella: preparing, %1 pages").arg(pages));
        m_shown = true;
    } else if (pages % 100 == 0) {
        PrintError(QStringLiteral("tabella: preparing, %1 pages\n").arg(pages));
    }
}

void TProgressLine::Finish()
{
    if (m_shown)
        PrintError(QStringLiteral("\n"));
    // Cleared so that the destructor adds no second newline after an explicit Finish().
    m_shown = false;
}
