#pragma once
// A cell of a formatted table: its own fill, font, alignment, word wrap,
// margins and text (plain, or an expression evaluated when the report runs),
// and the two print-time flags AutoMerge and Expandable.  The published
// values are stored, in the order declared, when they differ from a new
// cell's (white solid fill, charset 204, no font of its own, black text,
// left and top alignment, no margins, everything else empty or off), before
// the cell's position, span and sides.
//
// The cell has a font of its own only when both FontName and FontSize are
// set; otherwise it is drawn with its manager's default font.

#include "cells/Cell.h"
#include "host/base/Color.h"
#include "host/base/Enums.h"
#include "rich/TextMargins.h"

#include <QString>

class TFont;

// A cell's span in report units; Right and Bottom are the next grid lines.
struct TCellBounds {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// The inner rectangle (the span less the cell's own border thickness) and
// the text rectangle (the inner one less the margins), in report units.
struct TCellTextBounds {
    double InnerLeft = 0;
    double InnerTop = 0;
    double InnerRight = 0;
    double InnerBottom = 0;
    double TextLeft = 0;
    double TextTop = 0;
    double TextRight = 0;
    double TextBottom = 0;
};

class TRichTableViewCell : public TCell {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(TabellaEnums::TBrushStyle Style MEMBER Style)
    Q_PROPERTY(QString FontName MEMBER FontName)
    Q_PROPERTY(uchar FontCharset MEMBER FontCharset)
    Q_PROPERTY(int FontSize MEMBER FontSize)
    Q_PROPERTY(int FontColor MEMBER FontColor)
    Q_PROPERTY(TabellaEnums::TFontStyles FontStyles MEMBER FontStyles)
    Q_PROPERTY(bool WordWrap MEMBER WordWrap)
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(TabellaEnums::TfrxHAlign HAlign MEMBER HAlign)
    Q_PROPERTY(TabellaEnums::TfrxVAlign VAlign MEMBER VAlign)
    Q_PROPERTY(bool Expression MEMBER Expression)
    Q_PROPERTY(TTextMargins* TextMargins READ TextMargins WRITE SetTextMargins)
    Q_PROPERTY(bool AutoMerge MEMBER AutoMerge)
    Q_PROPERTY(bool Expandable MEMBER Expandable)
    Q_CLASSINFO("Published", "Color,Style,FontName,FontCharset,FontSize,FontColor,FontStyles,WordWrap,"
                             "Text,HAlign,VAlign,Expression,TextMargins,AutoMerge,Expandable")
public:
    static constexpr uchar kDefaultCharset = 204;

    explicit TRichTableViewCell(TCollection* collection);
    ~TRichTableViewCell() override;

    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    QString FontName;
    uchar FontCharset = kDefaultCharset;
    // Points.
    int FontSize = 0;
    TColor FontColor = clBlack;
    TFontStyles FontStyles;
    bool WordWrap = false;
    // With Expression, an expression or a tag evaluated when the report runs.
    QString Text;
    TfrxHAlign HAlign = haLeft;
    TfrxVAlign VAlign = vaTop;
    bool Expression = false;
    // Equal values of consecutive printed copies merge.
    bool AutoMerge = false;
    // The cell's row grows to fit its text.
    bool Expandable = false;
    // In the editor's cell selection (drawn hatched); never stored or copied.
    bool Selected = false;

    // The cell's own margins, kept for its lifetime: setting the property
    // changes nothing (the four values are set in place).
    TTextMargins* TextMargins() const { return m_textMargins; }
    void SetTextMargins(TTextMargins*) {}

    // The base copy (position, span, flags, sides), then from a formatted
    // cell all its formatting and text, brush style included; Selected stays.
    void Assign(const TPersistent* source) override;

    // With a font of its own, puts it on Font (name, charset, size, styles,
    // colour) and returns true; otherwise leaves Font and returns false.
    bool ApplyFont(TFont* font) const;
    // Takes Font's name, charset, size, styles and colour.
    void TakeFont(const TFont* font);
    // Not Formatting: empties Text.  Formatting: resets every formatting
    // value to a new cell's, except the brush style and Expandable; the
    // text stays.
    void Clear(bool formatting);

    // The span in the manager's column widths and row heights (all 0 for a
    // cell outside a manager).
    TCellBounds GetCellBounds() const;
    // The span less the left and top border thickness, and less the right
    // (bottom) one only where the cell reaches the grid's right (bottom)
    // edge: inside the grid those lines belong to the neighbours.  Border
    // thicknesses are pixels added to report units as they are.
    TCellTextBounds GetTextBounds() const;

private:
    TTextMargins* m_textMargins;
};
