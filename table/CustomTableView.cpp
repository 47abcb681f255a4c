#include "table/CustomTableView.h"
#include "host/base/Rounding.h"
#include "host/core/Filer.h"
#include "host/core/Report.h"
#include "table/CurrentReport.h"
#include "table/EventArguments.h"

namespace {
constexpr int kRussianCharset = 204;

// The size in points a font stands for; a height of 0 is the default height.
int EffectiveSize(const TFont& font)
{
    if (font.Height() != 0)
        return font.Size();
    TFont defaults;
    return defaults.Size();
}

// Drawing sets the object's font to the size of the current scale (and
// scripts may change it); the stored font comes back afterwards.
class FontRestorer {
public:
    explicit FontRestorer(TFont* font) : m_font(font) { m_saved.Assign(font); }
    ~FontRestorer() { m_font->Assign(&m_saved); }
    FontRestorer(const FontRestorer&) = delete;
    FontRestorer& operator=(const FontRestorer&) = delete;

private:
    TFont* m_font;
    TFont m_saved;
};

// Makes a rectangle the object's pixel rectangle for the lifetime of the scope.
class PixelRectScope {
public:
    PixelRectScope(TfrxView& view, int left, int top, int right, int bottom)
        : m_view(view), m_left(view.PixelLeft()), m_top(view.PixelTop()),
          m_right(view.PixelRight()), m_bottom(view.PixelBottom())
    {
        view.SetPixelRect(left, top, right, bottom);
    }
    ~PixelRectScope() { m_view.SetPixelRect(m_left, m_top, m_right, m_bottom); }
    PixelRectScope(const PixelRectScope&) = delete;
    PixelRectScope& operator=(const PixelRectScope&) = delete;

private:
    TfrxView& m_view;
    int m_left, m_top, m_right, m_bottom;
};
} // namespace

TfrxCustomTableView::TfrxCustomTableView(TfrxComponent* owner)
    : TfrxBaseTableView(owner), m_repeatMode(new TTableRepeatMode(this))
{
    SetColor(clWhite);
    SetStretchMode(smActualHeight);
    Font()->SetCharset(kRussianCharset);
}

TfrxCustomTableView::~TfrxCustomTableView() = default;

QString TfrxCustomTableView::Description() const
{
    return QStringLiteral("Простая таблица");
}

void TfrxCustomTableView::Assign(const TPersistent* source)
{
    TfrxBaseTableView::Assign(source);
    if (const auto* table = qobject_cast<const TfrxCustomTableView*>(source))
        m_repeatMode->Assign(table->m_repeatMode);
}

void TfrxCustomTableView::TakeReport()
{
    if (TfrxReport* report = Report()) {
        SetCurrentReport(report);
        m_originalReport = report;
    }
}

void TfrxCustomTableView::DefineProperties(TFiler& filer)
{
    TfrxBaseTableView::DefineProperties(filer);
    // The print-time state (part, original height, name and report, font
    // size) joins here with the repeat mode.
    if (!IsDesigning())
        filer.DefineProperty(
            QStringLiteral("CellValues"), [this](TReader& r) { m_cellValues.ReadCellValues(r); },
            [this](TWriter& w) { m_cellValues.WriteCellValues(w); }, m_cellValues.Count() > 0);
    TakeReport();
}

bool TfrxCustomTableView::RaiseEvent(const QString& name, QVariantList& params, bool always)
{
    if (name.isEmpty())
        return false;
    TakeReport();
    if (TfrxReport* report = CurrentReport())
        report->CallScriptEvent(name, params, always);
    return true;
}

void TfrxCustomTableView::ApplyDrawingFontSize()
{
    // A design object uses its own font; a printed one the size captured
    // when printing began, unless nothing was captured.
    const int points = !IsDesigning() && m_fontSize > 0 ? m_fontSize : m_drawingBaseSize;
    Font()->SetSize(Round(points * ScaleY()));
}

bool TfrxCustomTableView::DoDrawCell(int column, int row, int left, int top, int right, int bottom)
{
    if (m_onDrawCell.isEmpty())
        return false;
    ApplyDrawingFontSize();
    QVariantList params{ObjectArgument(this), ObjectArgument(Canvas()), column, row, left, top,
                        right, bottom};
    RaiseEvent(m_onDrawCell, params, true);
    return true;
}

void TfrxCustomTableView::GetCellText(int valuesIndex, int column, int row, QString& text)
{
    if (valuesIndex >= m_cellValues.Count())
        FillCellValues(*m_cellValues.AddValues());
    const QString stored = valuesIndex >= 0 && valuesIndex < m_cellValues.Count()
                               ? m_cellValues.Items(valuesIndex)->GetText(column, row)
                               : QString();
    DoGetCellText(column, row, stored, text);
}

void TfrxCustomTableView::DoGetCellText(int column, int row, const QString& text, QString& result)
{
    result = text;
    QVariantList params{ObjectArgument(this), column, row, text};
    if (RaiseEvent(m_onGetCellText, params, true))
        result = StringResult(params[3]);
}

void TfrxCustomTableView::DoGetCellData(int column, int row, QString& text)
{
    QVariantList params{ObjectArgument(this), column, row, text};
    if (RaiseEvent(m_onGetCellData, params, false))
        text = StringResult(params[3]);
}

void TfrxCustomTableView::FillCellValues(TCellValues& values)
{
    QString text;
    for (int r = 0; r < RowCount(); ++r)
        for (int c = 0; c < ColumnCount(); ++c) {
            DoGetCellData(c, r, text);
            values.AddValue(c, r, text);
        }
}

void TfrxCustomTableView::PrepareForPrint()
{
    TfrxBaseTableView::PrepareForPrint();
    m_originalName = Name();
    m_originalReport = Report();
    if (m_originalReport)
        SetCurrentReport(m_originalReport);
    m_fontSize = Font()->Size();
    m_currentPart = -1;
    m_originalHeight = Height();
    m_cellValues.Clear();
}

void TfrxCustomTableView::CaptureValues()
{
    FillCellValues(*m_cellValues.AddValues());
}

void TfrxCustomTableView::FetchData()
{
    TfrxBaseTableView::FetchData();
    m_cellValues.Clear();
    // Capturing one set per record or repetition comes with the repeat
    // mode; until then a repeated table captures one set as well.
    CaptureValues();
}

double TfrxCustomTableView::CalcHeight()
{
    // The height of all page rows of copies comes with the repeat mode.
    if (StretchMode() == smDontStretch)
        return m_originalHeight;
    AdjustRowHeights();
    return Rows().SumSizes(RowCount(), 0, 0);
}

void TfrxCustomTableView::DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                                   double offsetY)
{
    TakeReport();
    FontRestorer restoreFont(Font());
    m_drawingBaseSize = EffectiveSize(*Font());
    TfrxBaseTableView::DrawView(canvas, scaleX, scaleY, offsetX, offsetY);
}

void TfrxCustomTableView::DrawContent()
{
    if (IsDesigning() || !m_repeatMode->Enabled()) {
        PaintBackground();
        DrawTableAt(PixelLeft(), PixelTop(), PixelRight() + 1, PixelBottom() + 1);
        PaintFrame();
        return;
    }
    // The repeated layout (copies across and down the page, split over
    // parts) is not built yet: a repeated table draws its first copy.
    m_tableIndex = 0;
    DrawCopy(PixelLeft(), PixelTop(), PixelRight() + 1, PixelBottom() + 1);
}

void TfrxCustomTableView::DrawCopy(int left, int top, int right, int bottom)
{
    QVariantList params{ObjectArgument(this)};
    RaiseEvent(m_onDrawTable, params, true);
    {
        const PixelRectScope copyRect(*this, left, top, right, bottom);
        PaintBackground();
    }
    DrawTableAt(left, top, right, bottom);
}
