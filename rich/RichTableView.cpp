#include "rich/RichTableView.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Filer.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "table/CurrentReport.h"
#include "table/EventArguments.h"

TfrxRichTableView::TfrxRichTableView(TfrxComponent* owner)
    : TfrxCustomTableView(owner),
      m_cellManager(std::make_unique<TRichTableViewCellManager>(&Columns(), &Rows()))
{
    m_cellManager->SetOnGetDisplayText(
        [this](TRichTableViewCellManager* sender, TRichTableViewCell* cell, QString& text) {
            CellDisplayText(sender, cell, text);
        });
    m_cellManager->SetOnCellPainted([this](TRichTableViewCellManager* sender, TCanvas& canvas,
                                           TRichTableViewCell* cell, int left, int top, int right, int bottom) {
        CellPainted(sender, canvas, cell, left, top, right, bottom);
    });
    GeometryChanged();
    m_savedRows = std::make_unique<TCellSizeList>();
}

// SavedRows goes first, then the manager, which uses the size lists the base
// frees after it.
TfrxRichTableView::~TfrxRichTableView() = default;

QString TfrxRichTableView::Description() const
{
    return QStringLiteral("Таблица с форматированием");
}

void TfrxRichTableView::GeometryChanged()
{
    // The base calls this whenever the size lists changed; the manager builds
    // or drops cells and segments to match them.
    m_cellManager->SetColumnCount(ColumnCount());
    m_cellManager->SetRowCount(RowCount());
}

void TfrxRichTableView::Assign(const TPersistent* source)
{
    TfrxCustomTableView::Assign(source);
    if (const auto* table = qobject_cast<const TfrxRichTableView*>(source))
        m_cellManager->CopyFrom(*table->m_cellManager);
}

void TfrxRichTableView::DefineProperties(TFiler& filer)
{
    TfrxCustomTableView::DefineProperties(filer);
    // Each stored name is read by a run of this chain of its own, so the
    // grid follows the sizes read so far before every one: by "Borders" it
    // has the stored counts, and the stored segments and cells replace the
    // ones it was built with.
    if (filer.IsReader())
        GeometryChanged();
    DefineBordersAndCells(filer, *m_cellManager);
    filer.DefineProperty(
        QStringLiteral("SavedRows"), [this](TReader& r) { m_savedRows->ReadSizes(r); },
        [this](TWriter& w) { m_savedRows->WriteSizes(w); }, !m_savedRows->IsEmpty());
}

TRichTableViewCell* TfrxRichTableView::GetCell(int column, int row) const
{
    return static_cast<TRichTableViewCell*>(m_cellManager->GetCell(column, row, cfVisible));
}

void TfrxRichTableView::SetBordersVisible(int column, int row, bool value, bool leftSide)
{
    TRichTableViewCell* cell = GetCell(column, row);
    const TCellBorders& side = leftSide ? cell->LeftBorders : cell->TopBorders;
    for (TCellBorder* border : side.List())
        static_cast<TRichTableViewBorder*>(border)->SetVisible(value);
}

namespace {

// Tags are compared with their ASCII letters in upper case; other letters
// stay as they are.
QString AsciiUpper(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return upper;
}

} // namespace

bool TfrxRichTableView::IsTag(const QString& text)
{
    const QString upper = AsciiUpper(text);
    return upper == QLatin1String("<COLUMN>") || upper == QLatin1String("<ROW>") ||
           upper == QLatin1String("<TCOLUMN>") || upper == QLatin1String("<TROW>") ||
           upper.startsWith(QLatin1String("<COUNT"));
}

bool TfrxRichTableView::ResolveTag(const TRichTableViewCell& cell, const QString& text, QString& value) const
{
    const QString upper = AsciiUpper(text);
    if (upper == QLatin1String("<COLUMN>"))
        value = QString::number(cell.Column);
    else if (upper == QLatin1String("<ROW>"))
        value = QString::number(cell.Row);
    else if (upper == QLatin1String("<TCOLUMN>"))
        value = QString::number(CurrentTableColumn());
    else if (upper == QLatin1String("<TROW>"))
        value = QString::number(CurrentTableRow());
    else if (upper == QLatin1String("<COUNT>"))
        value = QString::number(qint64(TableIndex()) + 1);
    else if (upper == QStringLiteral("<COUNT,%1>").arg(cell.Column))
        value = QString::number(m_groupCount);
    else
        return false;
    return true;
}

QString TfrxRichTableView::EvaluateCellText(const TRichTableViewCell& cell, const QString& text)
{
    if (IsTag(text)) {
        QString value;
        return ResolveTag(cell, text, value) ? value : text;
    }
    // The report the table stands in; a prepared copy drawn on its own
    // calculates in the report that printed it.  Without any report there
    // is nothing to calculate with and the text shows as written.
    TfrxReport* report = Report();
    if (!report)
        report = CurrentReport();
    if (!report)
        return text;
    return StringResult(report->Calc(text));
}

void TfrxRichTableView::CellDisplayText(TRichTableViewCellManager*, TRichTableViewCell* cell, QString& text)
{
    if (IsDesigning()) {
        text = cell->Text;
        return;
    }
    GetCellText(TableIndex(), cell->Column, cell->Row, text);
}

void TfrxRichTableView::CellPainted(TRichTableViewCellManager*, TCanvas&, TRichTableViewCell* cell, int left,
                                    int top, int right, int bottom)
{
    DoDrawCell(cell->Column, cell->Row, left, top, right, bottom);
}

void TfrxRichTableView::DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY)
{
    m_drawingFont.Assign(Font());
    TfrxCustomTableView::DrawView(canvas, scaleX, scaleY, offsetX, offsetY);
}

void TfrxRichTableView::DrawTableAt(int left, int top, int right, int bottom)
{
    HideContinuationBorders();
    if (m_recording) {
        RecordTableAt(left, top, right, bottom);
        return;
    }
    m_cellManager->SetDefaultFont(&m_drawingFont);
    m_cellManager->PaintTable(*Canvas(), left, top, right, bottom, ScaleX(), ScaleY());
}

void RegisterRichTableViewClasses()
{
    // The palette picture comes with the designer registration, which
    // registers the class again with it.
    for (const TfrxObjectItem& item : TfrxObjectRegistry::Objects())
        if (item.meta == &TfrxRichTableView::staticMetaObject)
            return;
    TfrxObjectRegistry::RegisterObject<TfrxRichTableView>(QImage());
}

namespace {
// Report files holding a formatted table load in every program that links it.
const bool registered = (RegisterRichTableViewClasses(), true);
} // namespace
