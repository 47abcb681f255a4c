#pragma once
// Messages of the command line: errors and progress go to standard error,
// results to standard output.

#include <QString>

void PrintOut(const QString& text);
void PrintError(const QString& text);

// Progress of a long preparation on standard error: nothing during the first
// second, then the page count, on one rewritten line when standard error is a
// terminal and every hundred pages otherwise.
class TProgressLine {
public:
    TProgressLine();
    ~TProgressLine();
    TProgressLine(const TProgressLine&) = delete;
    TProgressLine& operator=(const TProgressLine&) = delete;

    void Pages(int pages);
    // Ends the line, if one was started.
    void Finish();

private:
    qint64 m_start;
    bool m_terminal;
    bool m_shown = false;
};
