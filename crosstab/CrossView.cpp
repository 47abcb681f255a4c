#include "crosstab/CrossView.h"

#include "crosstab/CrossTabAggregator.h"
#include "host/base/Errors.h"
#include "host/core/DataSet.h"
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

// The cell merged down over (Column, Row) from a row above, when it starts
// in Column; nullptr otherwise.
TRichTableViewCell* MergedFromAbove(const TRichTableViewCellManager& grid, int column, int row)
{
    for (int above = row - 1; above >= 0; --above) {
        auto* cell = qobject_cast<TRichTableViewCell*>(grid.GetCell(column, above, cfAny));
        if (cell->Hidden)
            continue;
        return cell->Column == column && cell->Row + cell->NumberOfRows - 1 >= row ? cell : nullptr;
    }
    return nullptr;
}

} // namespace

TfrxCrossView::TfrxCrossView(TfrxComponent* owner)
    : TfrxRichTableView(owner), m_full(std::make_unique<TRichTableViewCellManager>())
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
    }
}

void TfrxCrossView::BuildGrid(const CrossTabResult& result)
{
    m_layout.Fields = Fields();
    QFont font = Font()->ToQFont();
    const QFontMetricsF plain(font);
    font.setBold(true);
    const QFontMetricsF bold(font);
    const TCrossTextWidth width = [&](const QString& text, bool isBold) {
        return (isBold ? bold : plain).horizontalAdvance(text);
    };
    m_full = std::make_unique<TRichTableViewCellManager>();
    m_shape = BuildCrossTabGrid(result, m_layout, width, *m_full);
    ShowRows(m_shape.HeaderRows, m_full->RowCount() - 1);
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
    m_nextRow = m_shape.HeaderRows;
    TfrxRichTableView::FetchData();
}

double TfrxCrossView::HeaderHeight() const { return m_full->Rows().SumSizes(m_shape.HeaderRows, 0); }

double TfrxCrossView::RowsHeight(int first, int last) const { return m_full->Rows().SumSizes(last + 1, first); }

void TfrxCrossView::ShowRows(int first, int last)
{
    // The header rows and the body rows First .. Last of the whole grid;
    // a row header merged over rows of several parts is repeated in each.
    TRichTableViewCellManager& grid = CellManager();
    const int headerRows = m_shape.HeaderRows;
    const int rows = headerRows + std::max(0, last - first + 1);
    const int columns = m_full->ColumnCount();
    grid.SetColumnCount(columns);
    grid.SetRowCount(rows);
    const auto source = [&](int row) { return row < headerRows ? row : first + row - headerRows; };
    for (int column = 0; column < columns; ++column)
        grid.Columns().SetSize(column, m_full->Columns().GetSize(column));
    for (int row = 0; row < rows; ++row)
        grid.Rows().SetSize(row, m_full->Rows().GetSize(source(row)));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            auto* from = qobject_cast<TRichTableViewCell*>(m_full->GetCell(column, source(row), cfAny));
            auto* to = qobject_cast<TRichTableViewCell*>(grid.GetCell(column, row, cfAny));
            if (from->Hidden && row == headerRows)
                from = MergedFromAbove(*m_full, column, source(row));
            if (!from || from->Hidden || to->Hidden)
                continue;
            // The part's share of the cell's span.
            const int lastRow = from->Row + from->NumberOfRows - 1;
            const int partLast =
                row < headerRows ? row + (lastRow - from->Row) : std::min(lastRow, last) - first + headerRows;
            const int right = column + from->NumberOfColumns - 1;
            TCell* target = (right > column || partLast > row) ? grid.MergeCells(column, row, right, partLast) : to;
            auto* cell = qobject_cast<TRichTableViewCell*>(target);
            cell->Text = from->Text;
            cell->Color = from->Color;
            cell->HAlign = from->HAlign;
            cell->VAlign = from->VAlign;
            cell->FontStyles = from->FontStyles;
        }
    SetWidth(grid.Columns().SumSizes(columns, 0));
    SetHeight(grid.Rows().SumSizes(rows, 0));
}

double TfrxCrossView::CalcHeight()
{
    return HeaderHeight() + RowsHeight(m_nextRow, m_full->RowCount() - 1);
}

double TfrxCrossView::SplitPart()
{
    // Height is the room left on the page.  The engine counts down what is
    // left of the object by what each part reports as fitted, so a part
    // reports its body rows only and the headers it repeats stay counted
    // for the part after it.
    const double room = Height();
    const int lastRow = m_full->RowCount() - 1;
    double used = HeaderHeight();
    int last = m_nextRow - 1;
    while (last < lastRow && used + m_full->Rows().GetSize(last + 1) <= room + 1e-9)
        used += m_full->Rows().GetSize(++last);
    if (last < m_nextRow)
        return room; // not one row fits here: all of it moves on
    const double fitted = RowsHeight(m_nextRow, last) + (last == lastRow ? HeaderHeight() : 0);
    ShowRows(m_nextRow, last);
    TfrxRichTableView::FetchData();
    m_nextRow = last + 1;
    SetHeight(used);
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
