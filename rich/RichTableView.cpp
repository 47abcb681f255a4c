#include "rich/RichTableView.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Filer.h"
#include "host/core/PreparedCopy.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "table/CurrentReport.h"
#include "table/EventArguments.h"

#include <QScopedValueRollback>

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
    // A change of a parameter set restyles the model (brought up to date
    // first) and so changes it.
    for (TRichBorderParams* params : {m_cellManager->InnerBorders(), m_cellManager->OuterBorders()})
        params->SetOnChange([this, restyle = params->OnChange()](TBorderParams* sender) {
            Model();
            restyle(sender);
            ModelChanged();
        });
    // The 1 x 1 grid is built when the model is first used: a prepared copy
    // never builds it, its model comes from the table it copies.
    m_geometryPending = true;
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
    m_geometryPending = false;
    TRichTableViewCellManager& model = Model();
    const int columns = model.ColumnCount();
    const int rows = model.RowCount();
    model.SetColumnCount(ColumnCount());
    model.SetRowCount(RowCount());
    if (model.ColumnCount() != columns || model.RowCount() != rows)
        ModelChanged();
}

void TfrxRichTableView::Assign(const TPersistent* source)
{
    TfrxCustomTableView::Assign(source);
    if (const auto* table = qobject_cast<const TfrxRichTableView*>(source)) {
        m_groupedListing = table->m_groupedListing;
        m_repeatGroupValue = table->m_repeatGroupValue;
        Model().CopyFrom(table->Model());
        ModelChanged();
    }
}

TRichTableViewCellManager& TfrxRichTableView::CellManager()
{
    ModelChanged();
    return Model();
}

TRichTableViewCellManager& TfrxRichTableView::Model() const
{
    if (m_modelPending) {
        // The adopted snapshot's cells and segments, on this copy's own
        // sizes (its rows may have grown).
        m_modelPending = false;
        m_geometryPending = false;
        auto* self = const_cast<TfrxRichTableView*>(this);
        const TCellSizeList columns = self->Columns();
        const TCellSizeList rows = self->Rows();
        m_cellManager->CopyFrom(*m_sharedModel);
        self->Columns() = columns;
        self->Rows() = rows;
        if (m_cellManager->ColumnCount() != ColumnCount() || m_cellManager->RowCount() != RowCount())
            self->GeometryChanged();
    } else if (m_geometryPending) {
        const_cast<TfrxRichTableView*>(this)->GeometryChanged();
    }
    return *m_cellManager;
}

void TfrxRichTableView::ModelChanged() const
{
    // A model still to be copied from the snapshot is copied before the
    // snapshot goes.
    Model();
    m_sharedModel.reset();
    m_sharedState.reset();
}

bool TfrxRichTableView::SharesModelWithCopies() const
{
    return !IsDesigning();
}

struct TfrxRichTableView::SharedModel : TSharedPrintState {
    SharedModel(std::shared_ptr<TSharedPrintState> base, std::shared_ptr<const TRichTableViewCellManager> model)
        : base(std::move(base)), model(std::move(model))
    {
    }
    std::shared_ptr<TSharedPrintState> base; // what the base table shares, if anything
    std::shared_ptr<const TRichTableViewCellManager> model;
    // One copy of the model, on sizes of its own, that the copies sharing
    // it draw with in turn (BorrowedModel); made by the first drawing.
    std::unique_ptr<TRichTableViewCellManager> drawing;
};

std::shared_ptr<TSharedPrintState> TfrxRichTableView::SharePrintState() const
{
    std::shared_ptr<TSharedPrintState> base = TfrxCustomTableView::SharePrintState();
    if (!SharesModelWithCopies())
        return base;
    if (!m_sharedModel) {
        auto snapshot = std::make_shared<TRichTableViewCellManager>();
        snapshot->CopyFrom(Model());
        m_sharedModel = std::move(snapshot);
    }
    if (base)
        return std::make_shared<SharedModel>(std::move(base), m_sharedModel);
    if (!m_sharedState)
        m_sharedState = std::make_shared<SharedModel>(nullptr, m_sharedModel);
    return m_sharedState;
}

void TfrxRichTableView::AdoptPrintState(const std::shared_ptr<TSharedPrintState>& state)
{
    const auto* shared = dynamic_cast<const SharedModel*>(state.get());
    if (!shared) {
        TfrxCustomTableView::AdoptPrintState(state);
        return;
    }
    if (shared->base)
        TfrxCustomTableView::AdoptPrintState(shared->base);
    if (!SharesModelWithCopies() || !shared->model)
        return;
    m_sharedModel = shared->model;
    m_sharedState = shared->base ? nullptr : state;
    m_modelPending = true;
}

void TfrxRichTableView::DefineProperties(TFiler& filer)
{
    TfrxCustomTableView::DefineProperties(filer);
    // The chain reads the stored names in their order (Filer.h), the base
    // classes' first, so here the grid follows the sizes read: by "Borders"
    // it has the stored counts, and the stored segments and cells replace
    // the ones it was built with.  A prepared copy being read leaves the step
    // until it is needed: its model usually comes shared, not stored.
    const bool preparedCopy = PreparedCopyInProgress();
    if (filer.IsReader()) {
        if (preparedCopy && !m_modelPending)
            m_geometryPending = true;
        else
            GeometryChanged();
    }
    // Prepared copies share the model (SharePrintState); files get it.
    const bool writing = filer.IsWriter();
    if (!(writing && preparedCopy && SharesModelWithCopies())) {
        const auto read = [this](auto readList) {
            return [this, readList](TReader& reader) {
                readList(Model(), reader);
                ModelChanged();
            };
        };
        filer.DefineProperty(
            QStringLiteral("Borders"),
            read([](TRichTableViewCellManager& model, TReader& r) { model.Borders().ReadBorders(r); }),
            [this](TWriter& w) { Model().Borders().WriteBorders(w); }, writing && Model().Borders().Count() > 0);
        filer.DefineProperty(
            QStringLiteral("Cells"),
            read([](TRichTableViewCellManager& model, TReader& r) { model.Cells().ReadCells(r); }),
            [this](TWriter& w) { Model().Cells().WriteCells(w); }, writing && Model().Cells().Count() > 0);
    }
    filer.DefineProperty(
        QStringLiteral("SavedRows"), [this](TReader& r) { m_savedRows->ReadSizes(r); },
        [this](TWriter& w) { m_savedRows->WriteSizes(w); }, !m_savedRows->IsEmpty());
}

TRichTableViewCell* TfrxRichTableView::GetCell(int column, int row)
{
    ModelChanged();
    return static_cast<TRichTableViewCell*>(Model().GetCell(column, row, cfVisible));
}

void TfrxRichTableView::SetBordersVisible(int column, int row, bool value, bool leftSide)
{
    SetBordersVisible(Model(), column, row, value, leftSide);
}

void TfrxRichTableView::SetBordersVisible(TRichTableViewCellManager& model, int column, int row, bool value,
                                          bool leftSide)
{
    auto* cell = static_cast<TRichTableViewCell*>(model.GetCell(column, row, cfVisible));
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
    // Every tag begins with "<": most texts are told apart without an upper
    // case copy.
    if (!text.startsWith(QLatin1Char('<')))
        return false;
    const QString upper = AsciiUpper(text);
    return upper == QLatin1String("<COLUMN>") || upper == QLatin1String("<ROW>") ||
           upper == QLatin1String("<TCOLUMN>") || upper == QLatin1String("<TROW>") ||
           upper.startsWith(QLatin1String("<COUNT"));
}

bool TfrxRichTableView::ResolveTag(const TRichTableViewCell& cell, const QString& text, QString& value) const
{
    if (!text.startsWith(QLatin1Char('<')))
        return false;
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
    if (m_drawingRuns && JoinsCopies(*cell)) {
        text.clear();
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

TRichTableViewCellManager* TfrxRichTableView::BorrowedModel()
{
    // Only a copy still drawing the snapshot as it is: no model of its own
    // yet, the grid of the snapshot's counts, no event of its own that could
    // change the cells while they are drawn, no runs across copies.
    auto* shared = dynamic_cast<SharedModel*>(m_sharedState.get());
    if (!m_modelPending || !shared || shared->model != m_sharedModel || m_recording || DrawsMergedRuns() ||
        !OnDrawCell().isEmpty() || !OnGetCellText().isEmpty() || m_sharedModel->ColumnCount() != ColumnCount() ||
        m_sharedModel->RowCount() != RowCount())
        return nullptr;
    if (!shared->drawing) {
        shared->drawing = std::make_unique<TRichTableViewCellManager>();
        shared->drawing->CopyFrom(*m_sharedModel);
    }
    // Drawn as this copy's own model would be: its sizes, its texts.
    TRichTableViewCellManager& model = *shared->drawing;
    model.Columns().AssignScaled(Columns(), 1.0);
    model.Rows().AssignScaled(Rows(), 1.0);
    model.SetOnGetDisplayText([this](TRichTableViewCellManager* sender, TRichTableViewCell* cell, QString& text) {
        CellDisplayText(sender, cell, text);
    });
    model.SetOnCellPainted({});
    return &model;
}

void TfrxRichTableView::DrawTableAt(int left, int top, int right, int bottom)
{
    if (TRichTableViewCellManager* borrowed = BorrowedModel()) {
        HideContinuationBorders(*borrowed);
        borrowed->SetDefaultFont(&m_drawingFont);
        borrowed->PaintTable(*Canvas(), left, top, right, bottom, ScaleX(), ScaleY());
        return;
    }
    HideContinuationBorders();
    if (m_recording) {
        RecordTableAt(left, top, right, bottom);
        return;
    }
    TRichTableViewCellManager& model = Model();
    model.SetDefaultFont(&m_drawingFont);
    if (!DrawsMergedRuns()) {
        model.PaintTable(*Canvas(), left, top, right, bottom, ScaleX(), ScaleY());
        return;
    }
    CloseEndedRuns();
    {
        const QScopedValueRollback<bool> drawingRuns(m_drawingRuns, true);
        model.PaintTable(*Canvas(), left, top, right, bottom, ScaleX(), ScaleY());
    }
    ExtendRuns();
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
