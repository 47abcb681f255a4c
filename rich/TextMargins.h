#pragma once
// The four text margins of a formatted cell, in report units, between the
// cell's inner rectangle and the rectangle its text is drawn in.  Each is
// stored when it is not 0.

#include "host/base/Persistent.h"

class TTextMargins : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Bottom MEMBER Bottom)
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(int Right MEMBER Right)
    Q_PROPERTY(int Top MEMBER Top)
    Q_CLASSINFO("Published", "Bottom,Left,Right,Top")
public:
    explicit TTextMargins(QObject* parent = nullptr);

    int Bottom = 0;
    int Left = 0;
    int Right = 0;
    int Top = 0;

    // From a TTextMargins: the four values; any other class raises the
    // assignment error.
    void Assign(const TPersistent* source) override;
    void Clear();
};
