#pragma once
// Small stand-ins for report objects, their settings and the drawing canvas,
// with the same published properties and invokable methods the scripts use.

#include "host/base/Color.h"
#include "host/base/Enums.h"
#include "host/core/ScriptInterface.h"
#include <QHash>
#include <QObject>
#include <QStringList>

class FakeFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER name)
    Q_PROPERTY(int Size MEMBER size)
    Q_PROPERTY(int Color MEMBER color)
    Q_PROPERTY(TabellaEnums::TFontStyles Style MEMBER style)
public:
    using QObject::QObject;
    void Assign(const FakeFont& other)
    {
        name = other.name;
        size = other.size;
        color = other.color;
        style = other.style;
    }
    QString name = QStringLiteral("Arial");
    int size = 10;
    int color = clBlack;
    TabellaEnums::TFontStyles style;
};

class FakeBrush : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER color)
    Q_PROPERTY(TabellaEnums::TBrushStyle Style MEMBER style)
public:
    using QObject::QObject;
    int color = clWhite;
    TabellaEnums::TBrushStyle style = bsSolid;
};

class FakePen : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER color)
    Q_PROPERTY(TabellaEnums::TPenStyle Style MEMBER style)
    Q_PROPERTY(int Width MEMBER width)
public:
    using QObject::QObject;
    int color = clBlack;
    TabellaEnums::TPenStyle style = psSolid;
    int width = 1;
};

// Records every drawing call with the brush colour and font it was made with.
class RecordingCanvas : public QObject {
    Q_OBJECT
    Q_PROPERTY(FakeBrush* Brush READ Brush)
    Q_PROPERTY(FakePen* Pen READ Pen)
    Q_PROPERTY(FakeFont* Font READ Font WRITE SetFont)
public:
    RecordingCanvas() : m_brush(new FakeBrush(this)), m_pen(new FakePen(this)), m_font(new FakeFont(this)) {}
    FakeBrush* Brush() const { return m_brush; }
    FakePen* Pen() const { return m_pen; }
    FakeFont* Font() const { return m_font; }
    void SetFont(FakeFont* font) { m_font->Assign(*font); } // copies, as a canvas does

    Q_INVOKABLE void MoveTo(int x, int y) { log << QStringLiteral("MoveTo(%1,%2)").arg(x).arg(y); }
    Q_INVOKABLE void LineTo(int x, int y) { log << QStringLiteral("LineTo(%1,%2)").arg(x).arg(y); }
    Q_INVOKABLE void Rectangle(int l, int t, int r, int b)
    {
        log << QStringLiteral("Rectangle(%1,%2,%3,%4) brush=%5").arg(l).arg(t).arg(r).arg(b).arg(ColorName(m_brush->color));
    }
    Q_INVOKABLE void FillRect(int l, int t, int r, int b)
    {
        log << QStringLiteral("FillRect(%1,%2,%3,%4) brush=%5").arg(l).arg(t).arg(r).arg(b).arg(ColorName(m_brush->color));
    }
    Q_INVOKABLE void TextOut(int x, int y, const QString& text)
    {
        log << QStringLiteral("TextOut(%1,%2,%3) font=%4 %5").arg(x).arg(y).arg(text, m_font->name).arg(m_font->size);
    }
    Q_INVOKABLE int TextWidth(const QString& text) { return int(text.size()) * 7; }

    QStringList log;

private:
    FakeBrush* m_brush;
    FakePen* m_pen;
    FakeFont* m_font;
};

// The table classes as the script binding sees them: the shared base holds the
// print-time positions; the text and the formatted table derive from it.
class FakeCustomTable : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(FakeFont* Font READ Font WRITE SetFont)
    Q_PROPERTY(int Tag MEMBER tag)
    Q_PROPERTY(int ReadOnlyCount READ ReadOnlyCount)
public:
    enum TFakeMode { fmFirst, fmSecond, fmThird };
    Q_ENUM(TFakeMode)
    FakeCustomTable() : m_font(new FakeFont(this)) {}
    FakeFont* Font() const { return m_font; }
    void SetFont(FakeFont* font) { m_font->Assign(*font); }
    int ReadOnlyCount() const { return 3; }

    int currentPart = 0;
    int currentTableColumn = 0;
    int currentTableRow = 0;
    int tag = 0;

private:
    FakeFont* m_font;
};

class FakeTable : public FakeCustomTable {
    Q_OBJECT
};

class FakeRichTable : public FakeCustomTable {
    Q_OBJECT
};

// The report's side: named objects and the current data field values.
class FakeContext : public IScriptContext {
public:
    QObject* FindScriptObject(const QString& name) const override { return objects.value(name); }
    QVariant FieldValue(const QString& dataSet, const QString& field) const override
    {
        const auto it = fields.constFind(dataSet + u'|' + field);
        if (it == fields.cend())
            throw Exception(QStringLiteral("Неизвестное поле \"%1\" набора данных \"%2\"").arg(field, dataSet));
        return it.value();
    }

    QVariant SystemVariable(const QString& name) const override { return variables.value(name.toUpper()); }

    QHash<QString, QObject*> objects;
    QHash<QString, QVariant> fields;    // "data set|field"
    QHash<QString, QVariant> variables; // by upper-case name: "PAGE#"
};

// The parameter arrays the table objects build for their events.
QVariant ObjectArg(QObject* object);
QVariantList CellTextParams(QObject* sender, int column, int row, const QString& text);
QVariantList DrawCellParams(QObject* sender, QObject* canvas, int column, int row, int l, int t, int r, int b);
QVariantList DrawCellTextParams(QObject* sender, int column, int row, const QString& text, TfrxHAlign h,
                                TfrxVAlign v, bool wordWrap, QObject* font);
QVariantList PageCountParams(QObject* sender, int part, int pageIndex, int count);

// Readable failure messages for Qt values.
#include <gtest/gtest.h>
#include <ostream>
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << value.metaType().name() << '(' << value.toString().toStdString() << ')';
}

// The script error Action raises; a test failure when it raises none.
template <class Action>
EScriptError ExpectScriptError(Action&& action)
{
    try {
        action();
    } catch (const EScriptError& error) {
        return error;
    }
    ADD_FAILURE() << "no script error";
    return EScriptError(QStringLiteral("(none)"));
}

// The value of an expression; an engine error becomes a test failure.
inline QVariant EvaluateOrFail(IReportScript& script, const char* expression)
{
    try {
        return script.Evaluate(QString::fromUtf8(expression));
    } catch (const Exception& error) {
        ADD_FAILURE() << error.Message().toStdString();
        return QStringLiteral("(failed)");
    }
}
