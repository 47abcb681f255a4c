/*
 * Implements the font settings behind canvas text: setters that store a value and emit Changed,
 * conversions between pixel heights and point sizes, and the step to a QFont. Only the height is
 * stored; a point size is computed from it and written back through it. Setters and Assign return
 * early when nothing differs, so listeners hear of real changes only.
 */
#include "host/canvas/Font.h"
#include "host/base/Rounding.h"
#include <QFontMetricsF>

namespace {

// The character height of the default font: 10 points.
constexpr int kDefaultPoints = 10;

} // namespace

TFont::TFont(QObject* parent) : TPersistent(parent) {}

void TFont::NotifyChanged()
{
    Q_EMIT Changed();
}

void TFont::SetCharset(int value)
{
    if (m_charset == value)
        return;
    m_charset = value;
    NotifyChanged();
}

void TFont::SetColor(TColor value)
{
    if (m_color == value)
        return;
    m_color = value;
    NotifyChanged();
}

void TFont::SetHeight(int value)
{
    if (m_height == value)
        return;
    m_height = value;
    NotifyChanged();
}

void TFont::SetName(const QString& value)
{
    if (m_name == value)
        return;
    m_name = value;
    NotifyChanged();
}

int TFont::Size() const
{
    // The sign flips because character heights are negative: -13 gives 13 * 72 / 96 = 9.75,
    // rounded to 10 points. A positive cell height therefore reads as a negative size.
    return -Round(double(m_height) * 72 / kPixelsPerInch);
}

int TFont::EffectiveHeight() const
{
    return m_height != 0 ? m_height : -Round(double(kDefaultPoints) * kPixelsPerInch / 72);
}

int TFont::EffectiveSize() const
{
    return m_height != 0 ? Size() : kDefaultPoints;
}

void TFont::SetSize(int points)
{
    // Going through SetHeight keeps the change check and the signal. 0 points stores a height of
    // 0, which selects the default height.
    SetHeight(-Round(double(points) * kPixelsPerInch / 72));
}

void TFont::SetStyle(TFontStyles value)
{
    if (m_style == value)
        return;
    m_style = value;
    NotifyChanged();
}

void TFont::Assign(const TPersistent* source)
{
    const auto* font = qobject_cast<const TFont*>(source);
    if (!font) {
        TPersistent::Assign(source);
        return;
    }
    if (*this == *font)
        return;
    m_charset = font->m_charset;
    m_color = font->m_color;
    m_height = font->m_height;
    m_name = font->m_name;
    m_style = font->m_style;
    // Sent once, after all five fields are copied, so a listener never sees a half-assigned font.
    NotifyChanged();
}

bool TFont::operator==(const TFont& other) const
{
    return m_charset == other.m_charset && m_color == other.m_color &&
           m_height == other.m_height && m_name == other.m_name && m_style == other.m_style;
}

QFont TFont::ToQFont(int devicePixelsPerInch) const
{
    QFont font(m_name);
    font.setBold(m_style.testFlag(fsBold));
    font.setItalic(m_style.testFlag(fsItalic));
    font.setUnderline(m_style.testFlag(fsUnderline));
    font.setStrikeOut(m_style.testFlag(fsStrikeOut));

    // Only the default scales with the device: at 300 pixels per inch it is 10 * 300 / 72, rounded
    // to -42. A stored height is used unscaled.
    const int height = m_height != 0 ? m_height
                                     : -Round(double(kDefaultPoints) * devicePixelsPerInch / 72);
    if (height < 0) {
        // A negative height is the character (em) height, Qt's pixel size.
        font.setPixelSize(-height);
        return font;
    }
    // A positive height is the cell height (ascent + descent): find the em
    // size that gives it, from the family's proportions at a large size.
    QFont probe = font;
    probe.setPixelSize(1000);
    const QFontMetricsF metrics(probe);
    const double cell = metrics.ascent() + metrics.descent();
    // With a cell of 1150 at 1000 pixels, a height of 23 gives 23 * 1000 / 1150 = 20. The minimum
    // of 1 is there because Qt rejects a pixel size of 0.
    font.setPixelSize(qMax(1, Round(height * 1000.0 / (cell > 0 ? cell : 1000.0))));
    return font;
}
