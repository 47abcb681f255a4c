#pragma once
// The published look of a kind of cross-tab cell (its headers or its
// totals): the values of TCrossCellLook as properties a report file, the
// object inspector and scripts see.  Borders holds the lines drawn round
// each such cell when OwnBorders is on; otherwise the cells keep the
// table's inner and outer lines.

#include "crosstab/CrossTabGridBuilder.h"
#include "host/base/Persistent.h"
#include "rich/RichBorderParams.h"

class TCrossCellLookParams : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(int FontSize READ FontSize WRITE SetFontSize)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(TabellaEnums::TFontStyles FontStyles READ FontStyles WRITE SetFontStyles)
    Q_PROPERTY(TabellaEnums::TfrxHAlign HAlign READ HAlign WRITE SetHAlign)
    Q_PROPERTY(TabellaEnums::TfrxVAlign VAlign READ VAlign WRITE SetVAlign)
    Q_PROPERTY(bool OwnBorders READ OwnBorders WRITE SetOwnBorders)
    Q_PROPERTY(TRichBorderParams* Borders READ Borders WRITE SetBorders)
    Q_CLASSINFO("Published", "Color,FontName,FontSize,FontColor,FontStyles,HAlign,VAlign,OwnBorders,Borders")
public:
    explicit TCrossCellLookParams(const TCrossCellLook& defaults = {}, QObject* parent = nullptr);

    TColor Color() const { return m_look.Color; }
    void SetColor(TColor value) { m_look.Color = value; }
    QString FontName() const { return m_look.FontName; }
    void SetFontName(const QString& value) { m_look.FontName = value; }
    // Points; with FontName the cells' own font.
    int FontSize() const { return m_look.FontSize; }
    void SetFontSize(int value) { m_look.FontSize = value; }
    TColor FontColor() const { return m_look.FontColor; }
    void SetFontColor(TColor value) { m_look.FontColor = value; }
    TFontStyles FontStyles() const { return m_look.FontStyles; }
    void SetFontStyles(TFontStyles value) { m_look.FontStyles = value; }
    TfrxHAlign HAlign() const { return m_look.HAlign; }
    void SetHAlign(TfrxHAlign value) { m_look.HAlign = value; }
    TfrxVAlign VAlign() const { return m_look.VAlign; }
    void SetVAlign(TfrxVAlign value) { m_look.VAlign = value; }
    bool OwnBorders() const { return m_look.OwnBorders; }
    void SetOwnBorders(bool value) { m_look.OwnBorders = value; }
    // Kept for the object's lifetime: setting the property changes nothing
    // (its values are set in place).
    TRichBorderParams* Borders() const { return m_borders; }
    void SetBorders(TRichBorderParams*) {}

    // All values, the lines included.
    TCrossCellLook Look() const;
    void Assign(const TPersistent* source) override;

private:
    TCrossCellLook m_look;
    TRichBorderParams* m_borders; // child
};
