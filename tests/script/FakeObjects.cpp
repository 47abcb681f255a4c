/*
 * Packs event arguments into variant lists whose order must match the parameters of the script
 * handlers, since they are matched by position.
 */
#include "FakeObjects.h"

// Stored as QObject* whatever the real class, and a null pointer still gives a valid variant.
QVariant ObjectArg(QObject* object) { return QVariant::fromValue<QObject*>(object); }

QVariantList CellTextParams(QObject* sender, int column, int row, const QString& text)
{
    return {ObjectArg(sender), column, row, text};
}

QVariantList DrawCellParams(QObject* sender, QObject* canvas, int column, int row, int l, int t, int r, int b)
{
    return {ObjectArg(sender), ObjectArg(canvas), column, row, l, t, r, b};
}

QVariantList DrawCellTextParams(QObject* sender, int column, int row, const QString& text, TfrxHAlign h,
                                TfrxVAlign v, bool wordWrap, QObject* font)
{
    // Alignments travel as uchar values, not as enum types.
    return {ObjectArg(sender), column, row, text, QVariant::fromValue(uchar(h)), QVariant::fromValue(uchar(v)),
            wordWrap, ObjectArg(font)};
}

QVariantList PageCountParams(QObject* sender, int part, int pageIndex, int count)
{
    return {ObjectArg(sender), part, pageIndex, count};
}
