#pragma once
// RTF export: a section per prepared page with its paper size and margins.
// Objects that lie side by side or over each other's height are laid out
// together as one table whose columns and rows are their edges, so every
// object keeps its place: a report table's cells are cells of it (merged
// across columns as wide cells, down rows with vertical merges), with
// every border segment, fill, font and alignment; a memo is a cell over
// its box with its frame; pictures are embedded PNG images.  Between such
// blocks an empty paragraph keeps the vertical distance.

#include <QString>

class TfrxPreparedReport;

struct TRtfExportSettings {
    bool pictures = true;  // embed pictures and drawn objects
};

// Writes Path, replacing it only once the document is whole.  The body is
// streamed through a temporary file while the font and colour tables it
// needs are gathered, then written after them.  Throws EFileWriteError
// naming the file when it cannot be written.
void ExportToRtf(const TfrxPreparedReport& prepared, const QString& path, const TRtfExportSettings& settings = {});

// Text as RTF: \, { and } escaped, line breaks as \line, every character
// beyond ASCII as \uN? (N the signed 16-bit code unit).
QByteArray RtfText(const QString& text);
