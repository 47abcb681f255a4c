/*
 * Turns a memo's field or text into the string it shows, then measures and draws that string.
 * FetchData stores the result as display text, which CalcHeight and DrawView use; until then they
 * get the raw text. Measuring and drawing share the same flags and gaps, so both have to change
 * together for a stretched memo to fit its text.
 */
#include "host/core/Memo.h"
#include "host/base/Rounding.h"
#include "host/core/DataSet.h"
#include "host/core/Report.h"
#include "host/canvas/ImageCanvas.h"

TfrxMemoView::TfrxMemoView(TfrxComponent* owner) : TfrxStretcheable(owner) {}

void TfrxMemoView::SetDisplayText(const QString& value)
{
    m_displayText = value;
    // A separate flag lets an empty result show as empty instead of falling back to the raw text.
    m_hasDisplayText = true;
}

QString TfrxMemoView::ExpandExpressions(const QString& text) const
{
    TfrxReport* report = Report();
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            result.append(c);
            ++i;
            continue;
        }
        // Find the matching bracket; brackets inside the expression nest and
        // quoted strings are skipped.
        int depth = 0;
        // In "Page [Page#]" the bracket opens at 5 and closes at 11, so the expression is the 5
        // characters from 6. In "[a[1]]" the depth goes 1, 2, 1, 0 and the last bracket closes.
        qsizetype j = i;
        bool inQuote = false;
        for (; j < text.size(); ++j) {
            const QChar d = text.at(j);
            if (d == QLatin1Char('\''))
                inQuote = !inQuote;
            else if (!inQuote && d == QLatin1Char('['))
                ++depth;
            else if (!inQuote && d == QLatin1Char(']') && --depth == 0)
                break;
        }
        // The rest is copied whole, so later brackets in it are not evaluated either.
        if (j >= text.size()) {
            result.append(text.mid(i));
            break;
        }
        const QString expression = text.mid(i + 1, j - i - 1);
        QVariant value;
        if (report)
            value = report->SystemVariable(expression.trimmed());
        if (!value.isValid() && report)
            value = report->Calc(expression);
        // The value is not scanned again, so brackets inside data stay plain text. Without a
        // report the expression yields an empty string.
        result.append(value.toString());
        i = j + 1;
    }
    return result;
}

bool TfrxMemoView::DropField(const QPointF&, const QString& dataSet, const QString& field)
{
    const QString text = QLatin1Char('[') + FieldExpression(dataSet, field) + QLatin1Char(']');
    // Dropping the same field again changes nothing, which the interface reports as false.
    if (text == m_text && DataField().isEmpty())
        return false;
    m_text = text;
    // The expression is the binding now; a field named beside it would win.
    SetDataField(QString());
    SetDataSetName(QString());
    ClearDisplayText();
    return true;
}

void TfrxMemoView::FetchData()
{
    // A data field takes precedence over the text; when its data set is not found, the text is
    // used.
    if (!DataField().isEmpty()) {
        if (TfrxDataSet* ds = DataSet()) {
            if (!ds->HasField(DataField()))
                throw Exception(QStringLiteral("%1: unknown field \"%2\" in data set \"%3\"")
                                    .arg(Name(), DataField(), ds->UserName()));
            SetDisplayText(DataValueText(ds->Value(DataField())));
            return;
        }
    }
    SetDisplayText(m_allowExpressions ? ExpandExpressions(m_text) : m_text);
}

unsigned TfrxMemoView::TextFlags() const
{
    unsigned flags = DT_LEFT;
    if (m_hAlign == haRight)
        flags = DT_RIGHT;
    else if (m_hAlign == haCenter)
        flags = DT_CENTER;
    if (m_wordWrap)
        flags |= DT_WORDBREAK;
    return flags;
}

double TfrxMemoView::CalcHeight()
{
    if (StretchMode() == smDontStretch)
        return Height();
    // Measured as it will be drawn, at 96 pixels per inch where report units
    // and pixels agree.
    TImageCanvas measure(0, 0);
    measure.SetFont(Font());
    // A width of 100 leaves 96 for the text; the lower bound of 1 keeps the rectangle valid in
    // very narrow memos.
    QRect rect(0, 0, std::max(1, Round(Width() - 2 * kGapX)), 0);
    measure.DrawText(DisplayText(), rect, TextFlags() | DT_CALCRECT);
    return rect.height() + 2 * kGapY;
}

void TfrxMemoView::DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                            double offsetY)
{
    BeginDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
    PaintBackground();
    const QString text = DisplayText();
    if (!text.isEmpty()) {
        // Text leaves the background as painted: an opaque canvas would fill
        // behind it with whatever brush the previous object left.
        canvas->Brush()->SetStyle(bsClear);
        canvas->SetFont(Font());
        canvas->Font()->SetHeight(Round(Font()->EffectiveHeight() * scaleY));
        // QRect corners are inclusive, hence the - 1: from 0 to 100 at scale 1 the text spans 2 to
        // 97, again 96 pixels.
        QRect rect(QPoint(Round(PixelLeft() + kGapX * scaleX), Round(PixelTop() + kGapY * scaleY)),
                   QPoint(Round(PixelRight() - kGapX * scaleX) - 1,
                          Round(PixelBottom() - kGapY * scaleY) - 1));
        unsigned flags = TextFlags();
        if (m_vAlign != vaTop) {
            QRect measured = rect;
            canvas->DrawText(text, measured, flags | DT_CALCRECT);
            // With 40 pixels of room and 16 of text, 24 are free: centred text moves down 12,
            // bottom text 24. Text taller than the room gives a negative number and moves up.
            const int free = rect.height() - measured.height();
            rect.translate(0, m_vAlign == vaCenter ? free / 2 : free);
        }
        canvas->DrawText(text, rect, flags);
    }
    PaintFrame();
}

QString TfrxMemoView::Description() const
{
    return QStringLiteral("Текст");
}
