#pragma once
// Line breaking of the canvas's formatted text output, with the platform's
// rules rather than Qt's:
//  - lines end at CR LF, a lone CR or a lone LF (unless single-line); a line
//    break at the very end of the text starts no further line;
//  - with word breaking, lines break at spaces only; the spaces at a break
//    belong to neither line; a word wider than the line stays whole on a line
//    of its own;
//  - single-line text drops its CR and LF characters.

#include <QFontMetrics>
#include <QList>
#include <QString>

struct TTextLine {
    QString text;
    int width = 0; // advance in pixels
};

QList<TTextLine> BreakTextLines(const QString& text, const QFontMetrics& metrics, int width,
                                bool wordBreak, bool singleLine);
