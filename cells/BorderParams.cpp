/*
 * Holds the style of a line and reports changes to it: each setter goes through Store and calls
 * Changed only if the value differs, so setting the current value again notifies nobody.
 */
#include "cells/BorderParams.h"
#include "host/canvas/Pen.h"

TBorderParams::TBorderParams(QObject* parent) : TPersistent(parent) {}

namespace {
template <typename T> bool Store(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void TBorderParams::SetColor(TColor value)
{
    if (Store(m_color, value))
        Changed();
}

void TBorderParams::SetStyle(TPenStyle value)
{
    if (Store(m_style, value))
        Changed();
}

void TBorderParams::SetVisible(bool value)
{
    if (Store(m_visible, value))
        Changed();
}

void TBorderParams::SetWidth(int value)
{
    if (Store(m_width, value))
        Changed();
}

// Having no handler is allowed.
void TBorderParams::Changed()
{
    if (m_onChange)
        m_onChange(this);
}

// Writes the fields directly, since the setters would notify up to four times. Changed runs even
// if nothing differed. A null source goes to the base class too.
void TBorderParams::Assign(const TPersistent* source)
{
    const auto* params = qobject_cast<const TBorderParams*>(source);
    if (!params) {
        TPersistent::Assign(source);
        return;
    }
    m_color = params->m_color;
    m_style = params->m_style;
    m_width = params->m_width;
    m_visible = params->m_visible;
    Changed();
}

void TBorderParams::ApplyToPen(TPen* pen) const
{
    pen->SetColor(m_color);
    pen->SetMode(pmCopy);
    pen->SetStyle(m_style);
    pen->SetWidth(m_width);
}
