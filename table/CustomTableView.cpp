#include "table/CustomTableView.h"
#include "host/base/Rounding.h"
#include "host/core/DataSet.h"
#include "host/core/Filer.h"
#include "host/core/Page.h"
#include "host/core/PreparedCopy.h"
#include "host/core/Report.h"
#include "table/CurrentReport.h"
#include "table/EventArguments.h"
#include "table/TableViewError.h"
#include <QScopedValueRollback>
#include <algorithm>
#include <limits>

namespace {
constexpr int kRussianCharset = 204;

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
        m_originalReport = ReportIdentity(report);
    }
}

bool TfrxCustomTableView::StoresPrintState() const
{
    // A design object has no print-time state worth keeping, whether it is
    // edited in the report designer or in a development environment.
    return !(ComponentState() & csDesigning) && !IsDesigning();
}

void TfrxCustomTableView::DefineProperties(TFiler& filer)
{
    TfrxBaseTableView::DefineProperties(filer);
    // Written is the report the object sits in now, which is what reading
    // it back inside a report gives too.
    if (filer.IsWriter())
        TakeReport();
    if (StoresPrintState()) {
        filer.DefineProperty(
            QStringLiteral("CurrentPart"), [this](TReader& r) { ReadCurrentPart(r); },
            [this](TWriter& w) { w.WriteInteger(m_currentPart); }, true);
        filer.DefineProperty(
            QStringLiteral("OriginalHeight"), [this](TReader& r) { m_originalHeight = r.ReadExtended(); },
            [this](TWriter& w) { w.WriteExtended(m_originalHeight); }, true);
        filer.DefineProperty(
            QStringLiteral("OriginalName"), [this](TReader& r) { m_originalName = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(m_originalName); }, true);
        filer.DefineProperty(
            QStringLiteral("OriginalReport"), [this](TReader& r) { m_originalReport = r.ReadInteger(); },
            [this](TWriter& w) { w.WriteInteger(m_originalReport); },
            // A prepared copy keeps the report it was printed by, also
            // when it is packed away from its page (ComponentPack.h).
            Report() != nullptr || PreparedCopyInProgress());
        filer.DefineProperty(
            QStringLiteral("FontSize"), [this](TReader& r) { m_fontSize = r.ReadInteger(); },
            [this](TWriter& w) { w.WriteInteger(m_fontSize); }, true);
        DefineCopyRange(filer);
    }
    // The parts of a repeated table share the captured sets (SharePrintState)
    // instead of each streaming them into its prepared copy; files always
    // get them.
    if (!IsDesigning() && !(PreparedCopyInProgress() && SharesValuesWithCopies()))
        filer.DefineProperty(
            QStringLiteral("CellValues"), [this](TReader& r) { m_cellValues.ReadCellValues(r); },
            [this](TWriter& w) { m_cellValues.WriteCellValues(w); }, m_cellValues.Count() > 0);
    TakeReport();
}

void TfrxCustomTableView::ReadCurrentPart(TReader& reader)
{
    // Every part keeps a count in the shared draw state, up to its own.
    const qsizetype offset = reader.Position();
    const int part = reader.ReadInteger();
    if (part < -1 || part >= kMaxParts)
        reader.RaiseAt(offset, QStringLiteral("the table part %1 is not between -1 and %2").arg(part).arg(kMaxParts - 1));
    m_currentPart = part;
}

namespace {
// The captured sets a table hands to its prepared copies.
struct SharedCellValues : TSharedPrintState {
    TCellValuesList values;
    std::shared_ptr<const TCopyHeights> heights; // when the copies have their own
};
} // namespace

bool TfrxCustomTableView::PrintedWholeByItself() const
{
    return StoresPrintState() && !IsDesigning() && !m_repeatMode->Enabled() && m_currentPart < 0
        && !RowSample() && !ColumnSample();
}

bool TfrxCustomTableView::SharesValuesWithCopies() const
{
    // Only the parts of a repeated table draw from one store of many sets;
    // any other copy carries its one set in its stream.  A design object's
    // sets are not carried either way.
    return m_repeatMode->Enabled() && !IsDesigning();
}

std::shared_ptr<TSharedPrintState> TfrxCustomTableView::SharePrintState() const
{
    if (!SharesValuesWithCopies())
        return nullptr;
    auto state = std::make_shared<SharedCellValues>();
    m_cellValues.ShareWith(state->values);
    state->heights = m_copyHeights;
    return state;
}

void TfrxCustomTableView::AdoptPrintState(const std::shared_ptr<TSharedPrintState>& state)
{
    // What the stream copy would have carried: sets read by an object
    // outside the designer.
    if (const auto* values = dynamic_cast<const SharedCellValues*>(state.get()); values && !IsDesigning()) {
        values->values.ShareWith(m_cellValues);
        m_copyHeights = values->heights;
    }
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
    m_originalReport = ReportIdentity(Report());
    if (Report())
        SetCurrentReport(Report());
    m_fontSize = Font()->Size();
    m_currentPart = -1;
    m_originalHeight = Height();
    m_cellValues.Clear();
    ForgetCopyRange();
}

void TfrxCustomTableView::CaptureValues()
{
    FillCellValues(*m_cellValues.AddValues());
}

void TfrxCustomTableView::FetchData()
{
    TfrxBaseTableView::FetchData();
    m_cellValues.Clear();
    m_copyHeights.reset();
    if (!m_repeatMode->Enabled()) {
        CaptureValues();
        return;
    }
    const int limit = m_repeatMode->RecordCount();
    m_tableIndex = 0;
    TfrxDataSet* dataSet = DataSet();
    if (!dataSet) {
        if (limit > kMaxCopies)
            throw ETableViewError(QStringLiteral("Слишком много копий таблицы: %1, допустимо не больше %2")
                                      .arg(limit)
                                      .arg(kMaxCopies));
        for (; m_tableIndex < limit; ++m_tableIndex)
            CaptureValues();
        return;
    }
    // The handler of OnGetCellData sees the record being captured.
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next(), ++m_tableIndex) {
        if (limit > 0 && m_tableIndex >= limit)
            break;
        CaptureValues();
    }
}

double TfrxCustomTableView::CalcHeight()
{
    if (m_repeatMode->Enabled())
        return CopiesHaveOwnHeights() ? OwnHeightsCalcHeight() : PartsHeight(PartRowCount());
    if (StretchMode() == smDontStretch)
        return m_originalHeight;
    AdjustRowHeights();
    return Rows().SumSizes(RowCount(), 0, 0);
}

double TfrxCustomTableView::SplitPart()
{
    if (m_repeatMode->Enabled() && CopiesHaveOwnHeights())
        return OwnHeightsSplitPart();
    ++m_currentPart;
    const int held = PageRowsHeld();
    if (m_repeatMode->Enabled())
        KeepCopyRange(held);
    return Height() - PartsHeight(held);
}

void TfrxCustomTableView::KeepCopyRange(int held)
{
    m_firstCopy = FirstCopyWithin(qint64(m_firstCopy) + m_copyCount);
    // Counted as the part will draw them: the same layout and page events,
    // from the part's first copy.
    const QScopedValueRollback<int> index(m_tableIndex, m_firstCopy);
    const QScopedValueRollback<int> row(m_currentTableRow);
    const QScopedValueRollback<int> column(m_currentTableColumn);
    LayOutPart(false);
    // The engine keeps a split part only when something of it fits; one that
    // held no page row is never stored and holds no copy, so the part after
    // it goes on from the same copy.
    m_copyCount = held == 0 ? 0 : m_tableIndex - m_firstCopy;
    m_copyRangeKnown = true;
}

void TfrxCustomTableView::DefineCopyRange(TFiler& filer)
{
    // Only a split part has a range to keep.
    const bool stored = HasCopyRange();
    const auto readCount = [](TReader& reader, const char* what) {
        const qsizetype offset = reader.Position();
        const int value = reader.ReadInteger();
        if (value < 0)
            reader.RaiseAt(offset, QStringLiteral("the %1 of a table part cannot be %2").arg(QLatin1String(what)).arg(value));
        return value;
    };
    filer.DefineProperty(
        QStringLiteral("FirstCopy"), [this, readCount](TReader& r) {
            m_firstCopy = readCount(r, "first copy");
            m_copyRangeKnown = true;
        },
        [this](TWriter& w) { w.WriteInteger(m_firstCopy); }, stored);
    filer.DefineProperty(
        QStringLiteral("CopyCount"), [this, readCount](TReader& r) { m_copyCount = readCount(r, "copy count"); },
        [this](TWriter& w) { w.WriteInteger(m_copyCount); }, stored);
}

void TfrxCustomTableView::ForgetCopyRange()
{
    m_firstCopy = 0;
    m_copyCount = 0;
    m_copyRangeKnown = false;
    m_copyHeights.reset();
}

int TfrxCustomTableView::PageRowsHeld() const
{
    const double step = m_originalHeight + m_repeatMode->VerticalOffset();
    return step > 0 ? Trunc(Height() / step) : 0;
}

double TfrxCustomTableView::PartsHeight(int count) const
{
    if (count <= 0)
        return 0;
    return count * m_originalHeight + (count - 1) * m_repeatMode->VerticalOffset();
}

double TfrxCustomTableView::PageWidth() const
{
    // The page the object stands on: the design page while it is printed,
    // the prepared page (with its design page's paper and margins) when a
    // part is drawn, so that a part is laid out across the page as it was
    // split, whenever and on whichever design page.  An object on no report
    // page asks the report's engine, or takes the report's first page (what
    // an idle engine gives).
    if (auto* page = qobject_cast<TfrxReportPage*>(Page()))
        return page->PrintableWidth();
    if (TfrxReport* report = CurrentReport()) {
        if (report->Engine())
            return report->EnginePageWidth();
        if (!report->Pages().isEmpty())
            return report->Pages().first()->PrintableWidth();
    }
    return 0;
}

int TfrxCustomTableView::CopiesAcross() const
{
    // A table wider than the page (or without width) still gets one copy per
    // page row, so the counts never divide by zero.
    const double sum = Columns().SumSizes(ColumnCount(), 0, 0);
    return sum > 0 ? std::max(1, Trunc(PageWidth() / sum)) : 1;
}

int TfrxCustomTableView::PartRowCount() const
{
    const int columns = m_repeatMode->TableColumnCount() > 0 ? m_repeatMode->TableColumnCount() : CopiesAcross();
    return CeilDiv(m_cellValues.Count(), columns);
}

TTableViewDrawState& TfrxCustomTableView::DrawState() const
{
    return DrawStates().GetState(m_originalReport, m_originalName);
}

int TfrxCustomTableView::SumCounts(int part) const
{
    const QList<int>& counts = DrawState().Counts;
    qint64 sum = 0;
    for (int p = 0; p < part && p < counts.size(); ++p)
        sum += counts[p];
    return FirstCopyWithin(sum);
}

int TfrxCustomTableView::FirstCopyWithin(qint64 first) const
{
    // The copy numbers of a part stay ints however many parts came before.
    return int(std::min<qint64>(first, std::numeric_limits<int>::max() - MaxCopiesPerPart()));
}

int TfrxCustomTableView::MaxCopiesPerPart() const
{
    const qint64 cells = qint64(ColumnCount()) * RowCount();
    return int(std::max<qint64>(1, std::min<qint64>(kMaxPartCopies, kMaxCells / cells)));
}

void TfrxCustomTableView::StoreCount(int part, int count) const
{
    QList<int>& counts = DrawState().Counts;
    counts.resize(part + 1, 0);
    counts[part] = count;
}

bool TfrxCustomTableView::AllRecordsDrawn() const
{
    return !DataSetName().isEmpty() && m_tableIndex >= m_cellValues.Count();
}

void TfrxCustomTableView::GetPageLayout(TTableRepeatDirection& direction, int& columns, int& rows)
{
    direction = m_repeatMode->Direction();
    columns = m_repeatMode->TableColumnCount() > 0 ? m_repeatMode->TableColumnCount() : CopiesAcross();
    // A split part draws the page rows SplitPart kept for it, in either
    // direction; the next part goes on with the copy after them.
    if (m_repeatMode->TableRowCount() > 0)
        rows = m_repeatMode->TableRowCount();
    else if (m_currentPart < 0)
        rows = PartRowCount();
    else
        rows = PageRowsHeld();
    if (m_onGetPageLayout.isEmpty())
        return;
    QVariantList params{ObjectArgument(this), PartIndex(), EnumArgument(direction), columns, rows};
    RaiseEvent(m_onGetPageLayout, params, true);
    direction = TTableRepeatDirection(EnumResult(params[2], rdHorizontal + 1));
    columns = IntegerResult(params[3]);
    rows = IntegerResult(params[4]);
}

int TfrxCustomTableView::RaiseCountEvent(const QString& name, int index, int count)
{
    if (name.isEmpty())
        return count;
    QVariantList params{ObjectArgument(this), PartIndex(), index, count};
    RaiseEvent(name, params, true);
    return IntegerResult(params[3]);
}

void TfrxCustomTableView::DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                                   double offsetY)
{
    TakeReport();
    FontRestorer restoreFont(Font());
    m_drawingBaseSize = Font()->EffectiveSize();
    TfrxBaseTableView::DrawView(canvas, scaleX, scaleY, offsetX, offsetY);
}

void TfrxCustomTableView::DrawContent()
{
    // Copies are laid out from the height the table had when its printing
    // began; a table that was never prepared (one drawn outside a report's
    // preparation or its prepared pages) has none and shows its grid once,
    // as the designer does.
    if (IsDesigning() || !m_repeatMode->Enabled() || !(m_originalHeight > 0)) {
        PaintBackground();
        DrawTableAt(PixelLeft(), PixelTop(), PixelRight() + 1, PixelBottom() + 1);
        PaintFrame();
        return;
    }
    DrawPart();
}

void TfrxCustomTableView::DrawPart()
{
    if (CopiesHaveOwnHeights()) {
        DrawOwnHeightPart();
        return;
    }
    const int part = PartIndex();
    const int start = HasCopyRange() ? FirstCopyWithin(m_firstCopy) : SumCounts(part);
    m_tableIndex = start;
    LayOutPart(true);
    // Parts stored without their range take their start from these counts.
    StoreCount(part, m_tableIndex - start);
}

void TfrxCustomTableView::LayOutPart(bool draw)
{
    TTableRepeatDirection direction = rdVertical;
    int columns = 0;
    int rows = 0;
    GetPageLayout(direction, columns, rows);
    if (direction == rdVertical)
        LayOutCopies(rdVertical, columns, rows, draw);
    else
        LayOutCopies(rdHorizontal, rows, columns, draw);
}

namespace {
// A copy's edges.  Each copy is placed from the unrounded position of its
// line (origin + n steps) and only then rounded, so the copies counted for
// a part stay inside it however the step rounds.
struct CopyEdges {
    double left, top, right, bottom;
    void MoveRight(double step)
    {
        left += step;
        right += step;
    }
    void MoveDown(double step)
    {
        top += step;
        bottom += step;
    }
};
} // namespace

void TfrxCustomTableView::LayOutCopies(TTableRepeatDirection direction, int lines, int defaultCount, bool draw)
{
    // Vertical: each line is a page column, its copies run down; the step
    // across is the sum of the columns.  Horizontal: each line is a page
    // row, its copies run across; the step across is the Width.
    const bool vertical = direction == rdVertical;
    const double across = vertical ? Columns().SumSizes(ColumnCount(), 0, 0) : Width();
    const double stepX = (across + m_repeatMode->HorizontalOffset()) * ScaleX();
    const double stepY = (m_originalHeight + m_repeatMode->VerticalOffset()) * ScaleY();
    const QString& countEvent = vertical ? m_onGetPageRowCount : m_onGetPageColumnCount;
    int& lineIndex = vertical ? m_currentTableColumn : m_currentTableRow;
    int& copyIndex = vertical ? m_currentTableRow : m_currentTableColumn;
    const CopyEdges origin{double(PixelLeft()), double(PixelTop()), double(PixelRight()),
                           ScaleY() * m_originalHeight + PixelTop()};
    // Layouts and their events may ask for any number of copies; a part
    // draws a bounded number, with no more cells than the largest table
    // has, in no more lines than copies.
    const int maxCopies = MaxCopiesPerPart();
    int drawn = 0;
    for (int i = 0; i < lines && i < maxCopies && drawn < maxCopies; ++i) {
        lineIndex = i;
        const int count = RaiseCountEvent(countEvent, i, defaultCount);
        CopyEdges line = origin;
        vertical ? line.MoveRight(i * stepX) : line.MoveDown(i * stepY);
        for (int j = 0; j < count; ++j, ++drawn) {
            copyIndex = j;
            if (AllRecordsDrawn() || drawn >= maxCopies)
                return;
            if (draw) {
                CopyEdges copy = line;
                vertical ? copy.MoveDown(j * stepY) : copy.MoveRight(j * stepX);
                DrawCopy(Round(copy.left), Round(copy.top), Round(copy.right) + 1, Round(copy.bottom) + 1);
            }
            ++m_tableIndex;
        }
    }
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
