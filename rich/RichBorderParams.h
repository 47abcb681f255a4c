#pragma once
// The style of a group of a formatted table's segments (its inner or its
// outer lines): the line values of TBorderParams plus the pen mode and the
// double line.  Every change notifies the owner (Changed), which in a cell
// manager restyles the whole group at once.

#include "cells/BorderParams.h"

class TRichTableViewBorder;

class TRichBorderParams : public TBorderParams {
    Q_OBJECT
    Q_PROPERTY(TabellaEnums::TPenMode Mode READ Mode WRITE SetMode)
    Q_PROPERTY(bool Double READ Double WRITE SetDouble)
    Q_CLASSINFO("Published", "Color,Style,Visible,Width,Mode,Double")
public:
    explicit TRichBorderParams(QObject* parent = nullptr);

    TPenMode Mode() const { return m_mode; }
    void SetMode(TPenMode value);
    bool Double() const { return m_double; }
    void SetDouble(bool value);

    // From a TRichBorderParams its Mode and Double (no notification of
    // their own), then the base copy of the other four (Changed once).
    void Assign(const TPersistent* source) override;

    // Puts the six line values on Border; Double, Width and Visible through
    // its setters, so that its thickness follows.  Selected and the
    // position stay.
    void ApplyTo(TRichTableViewBorder* border) const;

private:
    TPenMode m_mode = pmCopy;
    bool m_double = false;
};
