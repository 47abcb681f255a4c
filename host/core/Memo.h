#pragma once
// A text object.  Its text may hold expressions in square brackets
// ("Page [Page#] of [TotalPages#]", "[<BioLife."Common_Name">]"), evaluated
// when the object is printed; the result is the text it draws.

#include "host/core/FieldDrop.h"
#include "host/core/View.h"

class TfrxMemoView : public TfrxStretcheable, public IFieldDropTarget {
    Q_OBJECT
    Q_PROPERTY(TabellaEnums::TfrxHAlign HAlign READ HAlign WRITE SetHAlign)
    Q_PROPERTY(TabellaEnums::TfrxVAlign VAlign READ VAlign WRITE SetVAlign)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool AllowExpressions READ AllowExpressions WRITE SetAllowExpressions)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,BrushStyle,Color,Font,Frame,"
                             "ParentFont,DataSet,DataSetName,DataField,Visible,OnBeforePrint,OnAfterPrint,"
                             "StretchMode,HAlign,VAlign,WordWrap,AllowExpressions,Text")
    Q_CLASSINFO("PreparedCopy", "Properties")
public:
    // Space between the frame and the text, in report units.
    static constexpr double kGapX = 2;
    static constexpr double kGapY = 1;

    explicit TfrxMemoView(TfrxComponent* owner = nullptr);

    TfrxHAlign HAlign() const { return m_hAlign; }
    void SetHAlign(TfrxHAlign value) { m_hAlign = value; }
    TfrxVAlign VAlign() const { return m_vAlign; }
    void SetVAlign(TfrxVAlign value) { m_vAlign = value; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { m_wordWrap = value; }
    bool AllowExpressions() const { return m_allowExpressions; }
    void SetAllowExpressions(bool value) { m_allowExpressions = value; }
    QString Text() const { return m_text; }
    void SetText(const QString& value) { m_text = value; }

    // The text as last printed (expressions evaluated); Text until then.
    QString DisplayText() const { return m_hasDisplayText ? m_displayText : m_text; }
    void SetDisplayText(const QString& value);
    void ClearDisplayText() { m_hasDisplayText = false; }

    // Text with every [expression] replaced by its value.  Engine variables
    // (Page#, TotalPages#, ...) come from the engine and the report's
    // variables by their names ([Region]), the rest from the report's Calc;
    // a bracket without its closing bracket stays as written.
    QString ExpandExpressions(const QString& text) const;

    // A field dropped on the memo in the designer replaces its text with
    // the field's expression in brackets.
    bool DropField(const QPointF& point, const QString& dataSet, const QString& field) override;

    void FetchData() override;
    double CalcHeight() override;
    void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                  double offsetY) override;
    QString Description() const override;

private:
    unsigned TextFlags() const;

    TfrxHAlign m_hAlign = haLeft;
    TfrxVAlign m_vAlign = vaTop;
    bool m_wordWrap = true;
    bool m_allowExpressions = true;
    QString m_text;
    QString m_displayText;
    bool m_hasDisplayText = false;
};
