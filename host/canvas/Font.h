#pragma once
// A font as report objects and scripts see it.  Size is in points, Height in
// pixels at PixelsPerInch (96: report units and screen pixels agree); a
// negative Height is the character height, as platform fonts have it.  A
// Height of 0 means the default height.

#include "host/base/Color.h"
#include "host/base/Enums.h"
#include "host/base/Persistent.h"
#include <QFont>

class TFont : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Size READ Size WRITE SetSize STORED false)
    Q_PROPERTY(TabellaEnums::TFontStyles Style READ Style WRITE SetStyle)
    Q_CLASSINFO("Published", "Charset,Color,Height,Name,Size,Style")
public:
    static constexpr int kDefaultCharset = 1;
    static constexpr int kPixelsPerInch = 96;

    explicit TFont(QObject* parent = nullptr);

    int Charset() const { return m_charset; }
    void SetCharset(int value);
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    int Height() const { return m_height; }
    void SetHeight(int value);
    QString Name() const { return m_name; }
    void SetName(const QString& value);
    // Points; -Height * 72 / PixelsPerInch rounded.
    int Size() const;
    // What text is drawn with: Height (Size), or the default 10 points for a
    // Height of 0.
    int EffectiveHeight() const;
    int EffectiveSize() const;
    void SetSize(int points);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles value);

    void Assign(const TPersistent* source) override;
    bool operator==(const TFont& other) const;

    // The Qt font for a device of the given vertical resolution; a Height of 0
    // becomes the default height (-13 at 96 pixels per inch).
    QFont ToQFont(int devicePixelsPerInch = kPixelsPerInch) const;

Q_SIGNALS:
    void Changed();

private:
    void NotifyChanged();

    int m_charset = kDefaultCharset;
    TColor m_color = clBlack;
    int m_height = -13;
    QString m_name = QStringLiteral("Arial");
    TFontStyles m_style;
};
