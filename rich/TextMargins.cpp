/*
 * Copies or zeroes four margin values without checking their range.
 */
#include "rich/TextMargins.h"

TTextMargins::TTextMargins(QObject* parent) : TPersistent(parent) {}

void TTextMargins::Assign(const TPersistent* source)
{
    const auto* margins = qobject_cast<const TTextMargins*>(source);
    // A null or foreign source fails the cast and goes to the base class.
    if (!margins) {
        TPersistent::Assign(source);
        return;
    }
    Left = margins->Left;
    Top = margins->Top;
    Right = margins->Right;
    Bottom = margins->Bottom;
}

void TTextMargins::Clear()
{
    Left = 0;
    Top = 0;
    Right = 0;
    Bottom = 0;
}
