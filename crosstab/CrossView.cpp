#include "crosstab/CrossView.h"

#include "crosstab/CrossTabAggregator.h"
#include "host/base/Errors.h"
#include "host/core/DataSet.h"
#include "host/core/Page.h"
#include "host/core/Registry.h"
#include "rich/RichTableViewCell.h"

#include <QFontMetricsF>
#include <cmath>
#include <QPainter>

namespace {

std::vector<std::pair<QString, QStringList>> Items(const QString& text)
{
    std::vector<std::pair<QString, QStringList>> items;
    for (const QString& item : text.split(u';', Qt::SkipEmptyParts)) {
        QStringList parts = item.split(u':');
        for (QString& part : parts)
            part = part.trimmed();
        if (parts.first().isEmpty())
            continue;
        const QString name = parts.takeFirst();
        items.emplace_back(name, parts);
    }
    return items;
}

std::vector<TCrossHeaderField> HeaderFields(const QString& text)
{
    std::vector<TCrossHeaderField> fields;
    for (const auto& [name, options] : Items(text)) {
        const QString sort = options.value(0).toLower();
        TCrossHeaderField field{name, soAscending, 0};
        if (options.size() > 1) {
            bool ok = false;
            field.ClassWidth = options[1].toDouble(&ok);
            if (!ok || field.ClassWidth <= 0)
                throw Exception(QStringLiteral("Неверная ширина интервала \u00ab%1\u00bb поля %2").arg(options[1], name));
        }
        if (sort == u"desc")
            field.Sort = soDescending;
        else if (sort == u"data")
            field.Sort = soAsData;
        else if (!sort.isEmpty() && sort != u"asc")
            throw Exception(QStringLiteral("Неизвестный порядок сортировки \u00ab%1\u00bb поля %2").arg(sort, name));
        fields.push_back(field);
    }
    return fields;
}

// A header value as grouped: the class of a number when the field has a
// class width, the printed value otherwise.
QString HeaderValue(const TCrossHeaderField& field, const QVariant& value)
{
    const QString text = DataValueText(value);
    if (field.ClassWidth <= 0 || text.isEmpty())
        return text;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return text;
    const double lower = std::floor(number / field.ClassWidth) * field.ClassWidth;
    return QStringLiteral("%1\u2013%2").arg(lower).arg(lower + field.ClassWidth);
}

std::vector<TCrossCellField> CellFieldList(const QString& text)
{
    static const std::pair<const char*, TCrossAggregate> kAggregates[] = {
        {"sum", caSum}, {"count", caCount}, {"min", caMin}, {"max", caMax}, {"avg", caAverage}};
    std::vector<TCrossCellField> fields;
    for (const auto& [name, options] : Items(text)) {
        const QString aggregate = options.value(0, QStringLiteral("sum")).toLower();
        TCrossCellField field{name, caSum, options.mid(1).join(u':')};
        bool known = false;
        for (const auto& [word, value] : kAggregates)
            if (aggregate == QLatin1String(word)) {
                field.Aggregate = value;
                known = true;
            }
        if (!known)
            throw Exception(QStringLiteral("Неизвестная функция \u00ab%1\u00bb поля %2").arg(aggregate, name));
        fields.push_back(field);
    }
    return fields;
}

// The font a look's texts are drawn in over the object's font.
QFont CrossLookFont(QFont font, const TCrossCellLook& look)
{
    if (!look.FontName.isEmpty() && look.FontSize > 0) {
        font.setFamily(look.FontName);
        font.setPointSize(look.FontSize);
    }
    if (look.FontStyles.testFlag(fsBold))
        font.setBold(true);
    if (look.FontStyles.testFlag(fsItalic))
        font.setItalic(true);
    return font;
}

// The shown cell at (Column, Row) or the merged cell covering it.
TRichTableViewCell* OwnerCell(const TRichTableViewCellManager& grid, int column, int row)
{
    TCell* cell = nullptr;
    if (!grid.Cells().FindCoveringCell(column, row, cell))
        cell = grid.GetCell(column, row, cfAny);
    return qobject_cast<TRichTableViewCell*>(cell);
}

} // namespace

TfrxCrossView::TfrxCrossView(TfrxComponent* owner)
    : TfrxRichTableView(owner),
      m_headerLook(new TCrossCellLookParams(TCrossTabLayout().Header, this)),
      m_totalLook(new TCrossCellLookParams(TCrossTabLayout().Total, this)),
      m_full(std::make_unique<TRichTableViewCellManager>())
{
    // Its height is whatever the data makes of it.
    SetStretchMode(smActualHeight);
}

TfrxCrossView::~TfrxCrossView() = default;

TCrossTabFields TfrxCrossView::Fields() const
{
    return TCrossTabFields{HeaderFields(m_rowFields), HeaderFields(m_columnFields), CellFieldList(m_cellFields)};
}

QString TfrxCrossView::Description() const
{
    return QStringLiteral("Кросс-таблица");
}

void TfrxCrossView::Assign(const TPersistent* source)
{
    TfrxRichTableView::Assign(source);
    if (const auto* other = qobject_cast<const TfrxCrossView*>(source)) {
        m_rowFields = other->m_rowFields;
        m_columnFields = other->m_columnFields;
        m_cellFields = other->m_cellFields;
        m_totals = other->m_totals;
        m_layout = other->m_layout;
        m_pageOrder = other->m_pageOrder;
        m_headerLook->Assign(other->m_headerLook);
        m_totalLook->Assign(other->m_totalLook);
    }
}

TCrossTabLayout TfrxCrossView::CurrentLayout() const
{
    TCrossTabLayout layout = m_layout;
    layout.Fields = Fields();
    layout.Header = m_headerLook->Look();
    layout.Total = m_totalLook->Look();
    // A formatted cell draws its styles and colour only with a font of its
    // own: a look that asks for a font, or changes the styles or colour of
    // its defaults, takes what it leaves open from the object's font.  The
    // default looks keep the object's font (their bold only widens columns).
    const TCrossTabLayout defaults;
    const auto ownFont = [this](TCrossCellLook& look, const TCrossCellLook& standard) {
        const bool asked = !look.FontName.isEmpty() || look.FontSize > 0 || look.FontStyles != standard.FontStyles
                           || look.FontColor != standard.FontColor;
        if (!asked)
            return;
        if (look.FontName.isEmpty())
            look.FontName = Font()->Name();
        if (look.FontSize <= 0)
            look.FontSize = Font()->Size();
    };
    ownFont(layout.Header, defaults.Header);
    ownFont(layout.Total, defaults.Total);
    return layout;
}

TCrossTextWidth TfrxCrossView::TextWidth() const
{
    return [font = Font()->ToQFont()](const QString& text, const TCrossCellLook& look) {
        return QFontMetricsF(CrossLookFont(font, look)).horizontalAdvance(text);
    };
}

void TfrxCrossView::DrawTableAt(int left, int top, int right, int bottom)
{
    QPainter* painter = Canvas() ? Canvas()->Painter() : nullptr;
    if (!IsDesigning() || !painter) {
        TfrxRichTableView::DrawTableAt(left, top, right, bottom);
        return;
    }
    // A model of its own, kept apart from the grid printing uses; a list
    // that does not read draws the plain box.
    auto sample = std::make_unique<TRichTableViewCellManager>();
    bool built = false;
    try {
        const TCrossTabLayout layout = CurrentLayout();
        if (!layout.Fields.CellFields.empty()) {
            BuildCrossTabSampleGrid(layout, m_totals, TextWidth(), *sample);
            built = true;
        }
    } catch (const Exception&) {
    }
    if (!built) {
        TfrxRichTableView::DrawTableAt(left, top, right, bottom);
        return;
    }
    m_designSample = std::move(sample);
    m_designSample->SetDefaultFont(Font());
    painter->save();
    painter->setClipRect(QRect(left, top, right - left, bottom - top), Qt::IntersectClip);
    try {
        m_designSample->PaintTable(*Canvas(), left, top, right, bottom, ScaleX(), ScaleY());
    } catch (...) {
        painter->restore();
        throw;
    }
    painter->restore();
}

void TfrxCrossView::BuildGrid(const CrossTabResult& result)
{
    m_layout = CurrentLayout();
    m_full = std::make_unique<TRichTableViewCellManager>();
    m_shape = BuildCrossTabGrid(result, m_layout, TextWidth(), *m_full);

    std::vector<double> widths;
    for (int column = 0; column < m_full->ColumnCount(); ++column)
        widths.push_back(m_full->Columns().GetSize(column));
    const double headerWidth = m_full->Columns().SumSizes(m_shape.HeaderColumns, 0);
    const double pageWidth = PageWidth();
    m_bands = CrossTabBands(widths, m_shape.HeaderColumns,
                            pageWidth > headerWidth ? pageWidth - headerWidth : 1e300);
    if (m_bands.empty())
        m_bands.emplace_back(m_shape.HeaderColumns, m_shape.HeaderColumns - 1);
    double pageHeight = 0;
    if (auto* page = qobject_cast<TfrxReportPage*>(Page()))
        pageHeight = page->PrintableHeight();
    m_padding = std::max(pageHeight, HeaderHeight() + RowsHeight(m_shape.HeaderRows, LastRow())) + 1;
    m_band = 0;
    m_nextRow = m_shape.HeaderRows;
    m_chunkLast = -1;
    ShowPiece(m_shape.HeaderRows, LastRow(), m_bands.front().first, m_bands.front().second);
}

void TfrxCrossView::FetchData()
{
    const TCrossTabFields fields = Fields();
    if (fields.CellFields.empty())
        throw Exception(QStringLiteral("%1: не заданы поля значений кросс-таблицы").arg(Name()));
    CrossTabAggregator aggregator(fields);
    if (TfrxDataSet* dataSet = DataSet()) {
        std::vector<QString> rows(fields.RowFields.size());
        std::vector<QString> columns(fields.ColumnFields.size());
        std::vector<std::optional<QString>> values(fields.CellFields.size());
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            for (size_t i = 0; i < rows.size(); ++i)
                rows[i] = HeaderValue(fields.RowFields[i], dataSet->Value(fields.RowFields[i].FieldName));
            for (size_t i = 0; i < columns.size(); ++i)
                columns[i] = HeaderValue(fields.ColumnFields[i], dataSet->Value(fields.ColumnFields[i].FieldName));
            for (size_t i = 0; i < values.size(); ++i) {
                const QVariant value = dataSet->Value(fields.CellFields[i].FieldName);
                values[i] = value.isNull() ? std::nullopt : std::optional<QString>(DataValueText(value));
            }
            aggregator.AddRecord(rows, columns, values);
        }
    }
    BuildGrid(aggregator.Result(m_totals));
    TfrxRichTableView::FetchData();
}

double TfrxCrossView::HeaderHeight() const { return m_full->Rows().SumSizes(m_shape.HeaderRows, 0); }

double TfrxCrossView::RowsHeight(int first, int last) const { return m_full->Rows().SumSizes(last + 1, first); }

void TfrxCrossView::ShowPiece(int firstRow, int lastRow, int firstColumn, int lastColumn)
{
    // A header merged over rows or columns of several pieces shows in each
    // with its text.
    TRichTableViewCellManager& grid = CellManager();
    const int headerRows = m_shape.HeaderRows;
    const int headerColumns = m_shape.HeaderColumns;
    const int rows = headerRows + std::max(0, lastRow - firstRow + 1);
    const int columns = headerColumns + std::max(0, lastColumn - firstColumn + 1);
    grid.SetColumnCount(columns);
    grid.SetRowCount(rows);
    const auto sourceRow = [&](int row) { return row < headerRows ? row : firstRow + row - headerRows; };
    const auto sourceColumn = [&](int column) {
        return column < headerColumns ? column : firstColumn + column - headerColumns;
    };
    // A source row or column back in the piece, cut to what it shows.
    const auto targetRow = [&](int row, int within) {
        return within < headerRows ? row : std::min(row, lastRow) - firstRow + headerRows;
    };
    const auto targetColumn = [&](int column, int within) {
        return within < headerColumns ? column : std::min(column, lastColumn) - firstColumn + headerColumns;
    };
    for (int column = 0; column < columns; ++column)
        grid.Columns().SetSize(column, m_full->Columns().GetSize(sourceColumn(column)));
    for (int row = 0; row < rows; ++row)
        grid.Rows().SetSize(row, m_full->Rows().GetSize(sourceRow(row)));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            auto* to = qobject_cast<TRichTableViewCell*>(grid.GetCell(column, row, cfAny));
            if (to->Hidden)
                continue;
            auto* from = OwnerCell(*m_full, sourceColumn(column), sourceRow(row));
            // A covered position starts a cell only at the piece's first body row or column.
            const bool starts = (from->Row == sourceRow(row) || row == headerRows)
                                && (from->Column == sourceColumn(column) || column == headerColumns);
            if (!starts)
                continue;
            const int bottom = targetRow(from->Row + from->NumberOfRows - 1, row);
            const int right = targetColumn(from->Column + from->NumberOfColumns - 1, column);
            TCell* target = (right > column || bottom > row) ? grid.MergeCells(column, row, right, bottom) : to;
            auto* cell = qobject_cast<TRichTableViewCell*>(target);
            cell->Text = from->Text;
            if (const TCrossCellLook* look = m_shape.LookAt(from->Column, from->Row, m_full->ColumnCount()))
                ApplyCrossCellLook(*cell, *look);
            cell->HAlign = from->HAlign; // total captions are aligned as headers
        }
    SetWidth(grid.Columns().SumSizes(columns, 0));
    SetHeight(grid.Rows().SumSizes(rows, 0));
}

double TfrxCrossView::Remaining() const
{
    // The engine counts down what is left of the object by what each part
    // reports as fitted and prints the rest as the last part once it fits
    // the room.  So what is left is the rows still to come under one header,
    // plus a padding of more than a page (and than all rows) for each piece
    // that must follow: while any is to follow the rest never fits, and
    // every step down stays positive.
    const int bands = int(m_bands.size());
    // The pieces of columns left of these rows; across then down, at most
    // all pieces of columns again for each row after the first of them,
    // unless these rows are known to be the last.
    double pieces = bands - 1 - m_band;
    if (m_pageOrder == poAcrossThenDown && bands > 1 && m_chunkLast != LastRow())
        pieces += double(bands) * (LastRow() - m_nextRow);
    return HeaderHeight() + RowsHeight(m_nextRow, LastRow()) + pieces * m_padding;
}

double TfrxCrossView::CalcHeight() { return Remaining(); }

double TfrxCrossView::SplitPart()
{
    // Height is the room left on the page; the part laid out here is stored
    // as this page's piece, and what is reported as fitted keeps Remaining
    // right for the engine.
    const double room = Height();
    const double before = Remaining();
    int last = m_chunkLast;
    if (last < 0) {
        // The rows that fit under the header.
        double used = HeaderHeight();
        last = m_nextRow - 1;
        while (last < LastRow() && used + m_full->Rows().GetSize(last + 1) <= room + 1e-9)
            used += m_full->Rows().GetSize(++last);
        if (last < m_nextRow)
            return room; // not one row fits here: all of it moves on
    }
    const auto [firstColumn, lastColumn] = m_bands[size_t(m_band)];
    ShowPiece(m_nextRow, last, firstColumn, lastColumn);
    TfrxRichTableView::FetchData();
    // The next piece.
    const bool across = m_pageOrder == poAcrossThenDown && m_bands.size() > 1;
    if (across) {
        m_chunkLast = last;
        if (++m_band == int(m_bands.size())) {
            m_band = 0;
            m_nextRow = last + 1;
            m_chunkLast = -1;
        }
    } else if (last < LastRow()) {
        m_nextRow = last + 1;
    } else {
        ++m_band;
        m_nextRow = m_shape.HeaderRows;
    }
    // The engine prints the piece after the last as the last part itself.
    const double fitted = m_band < int(m_bands.size()) ? before - Remaining() : before;
    return room - fitted;
}

QImage CrossViewBitmap()
{
    QImage image(24, 24, QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(2, 2, 20, 6), QColor(160, 185, 220));
    painter.fillRect(QRect(2, 2, 7, 20), QColor(160, 185, 220));
    painter.fillRect(QRect(16, 15, 6, 7), QColor(200, 200, 200));
    painter.setPen(QColor(40, 40, 40));
    painter.drawRect(QRect(2, 2, 19, 19));
    for (const int x : {9, 16})
        painter.drawLine(x, 2, x, 21);
    for (const int y : {8, 15})
        painter.drawLine(2, y, 21, y);
    return image;
}

void RegisterCrossViewClasses()
{
    for (const TfrxObjectItem& item : TfrxObjectRegistry::Objects())
        if (item.meta == &TfrxCrossView::staticMetaObject)
            return;
    TfrxObjectRegistry::RegisterObject<TfrxCrossView>(QImage());
}

namespace {
// Report files holding a cross-tab load in every program that links it.
const bool registered = (RegisterCrossViewClasses(), true);
} // namespace
