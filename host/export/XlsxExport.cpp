/*
 * Lays prepared pages out on worksheets with libxlsxwriter. The edges of grids and texts are
 * gathered in TLayoutBoundaries, and the slots between them become sheet columns and rows.
 * WritePage then passes the page with a TSheetPage to WriteObjects; TSheetPage merges the cells an
 * object covers, gives them borders and values, and puts pictures on top. TWorkbook owns the
 * library's workbook in a temporary folder and shares equal formats. ExportToXlsx makes a sheet
 * per page or stacks the pages on one sheet, and in both cases Commit has to come last for the
 * target to be written.
 */
#include "host/export/XlsxExport.h"
#include "host/base/OutputFile.h"
#include "host/export/ExportContent.h"
#include "host/export/GridMap.h"
#include "host/export/LineStyles.h"
#include "host/export/LayoutBoundaries.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <xlsxwriter.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// Pixels per report unit asked for pictures. It affects how sharp they are but not their size,
// since Image scales the pixels it gets to the box.
constexpr double kPictureScale = 2;
// The size of an xlsx worksheet, as are the rows below. CheckSize refuses pages that need more.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;
// The longest text a cell may hold; Value cuts a longer one.
constexpr int kMaxText = 32767;

uint32_t RgbOf(TColor color)
{
    // TColor has red in the lowest byte and the library wants it in the highest, so the outer
    // bytes change places: 0x112233 becomes 0x332211.
    const TColor rgb = ColorToRGB(color);
    return uint32_t((rgb & 0xFF) << 16 | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// Pictures need no boundaries of their own: they lie over the cells at
// their offsets and sizes.
void AddEdges(const TExportPage& page, TLayoutBoundaries* columns, TLayoutBoundaries* rows)
{
    // Either of the two targets may be null. With all pages on one sheet, the columns come from a
    // walk over the whole report and the rows from each page.
    for (const TExportObject& object : page.objects) {
        if (const auto* grids = std::get_if<std::vector<TExportGrid>>(&object.content)) {
            for (const TExportGrid& grid : *grids) {
                const int columnCount = int(grid.columnWidths.size());
                const int rowCount = int(grid.rowHeights.size());
                if (columns) {
                    // A grid of n columns has n + 1 lines, so the loop includes the end.
                    for (int c = 0; c <= columnCount; ++c)
                        columns->AddLine(grid.ColumnLine(c));
                    columns->AddTable(grid.ColumnLine(0), grid.ColumnLine(columnCount));
                }
                if (rows) {
                    for (int r = 0; r <= rowCount; ++r)
                        rows->AddLine(grid.RowLine(r));
                    rows->AddTable(grid.RowLine(0), grid.RowLine(rowCount));
                }
            }
        } else if (std::holds_alternative<TExportText>(object.content)) {
            if (columns) {
                columns->AddEdge(object.box.left());
                columns->AddEdge(object.box.right());
            }
            if (rows) {
                rows->AddEdge(object.box.top());
                rows->AddEdge(object.box.bottom());
            }
        }
    }
}

// What a sheet cell looks like. The lines are borrowed and are read when Format is called, so they
// need to live no longer than that.
struct TCellStyle {
    TGridFont font;
    TfrxHAlign hAlign = haLeft;
    TfrxVAlign vAlign = vaTop;
    bool wordWrap = false;
    TColor fill = clNone;
    const TGridLine* left = nullptr;
    const TGridLine* top = nullptr;
    const TGridLine* right = nullptr;
    const TGridLine* bottom = nullptr;
};

// Owns the workbook and its temporary folder. An exception anywhere before the end of Commit
// leaves the clean-up to the destructors: the workbook is freed first, then the folder is removed.
class TWorkbook {
public:
    // The workbook is made in a hidden folder beside the target, where a
    // full disk shows as it would for the target.
    explicit TWorkbook(const QString& target)
        : m_target(target),
          m_temp(QFileInfo(target).dir().filePath(QStringLiteral(".%1.XXXXXX").arg(QFileInfo(target).fileName())))
    {
        if (!m_temp.isValid())
            throw EFileWriteError(target, QStringLiteral("no folder for the workbook's temporary files"));
        // The library takes paths as C strings, so they are kept in the local 8-bit encoding;
        // Commit converts this one back.
        m_file = m_temp.filePath(QStringLiteral("workbook.xlsx")).toLocal8Bit();
        m_tempDir = m_temp.path().toLocal8Bit();
        lxw_workbook_options options{};
        options.constant_memory = LXW_FALSE;  // merged ranges need the normal mode
        // The bytes live in a member, so the pointer stays good for as long as the workbook does.
        options.tmpdir = m_tempDir.data();
        m_book = workbook_new_opt(m_file.constData(), &options);
        if (!m_book)
            throw EFileWriteError(target, QStringLiteral("the workbook could not be started"));
    }
    ~TWorkbook()
    {
        // Only after a failure: dropped unwritten, the temporary folder goes too.
        if (m_book)
            lxw_workbook_free(m_book);
    }
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    lxw_worksheet* AddSheet(const QString& name)
    {
        // The library returns null for a name it does not accept, such as one already used in the
        // workbook.
        lxw_worksheet* sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        if (!sheet)
            throw EFileWriteError(m_target, QStringLiteral("the worksheet \"%1\" could not be added").arg(name));
        return sheet;
    }

    // Returns one shared format per distinct look. That keeps the number of formats in the
    // workbook small, and Place relies on it: it compares pointers to tell whether two styles
    // differ.
    lxw_format* Format(const TCellStyle& style)
    {
        // A side as text for the key: border kind, colour and width, or "-" for no line, which no
        // real line can give.
        auto side = [](const TGridLine* line) {
            return line ? QStringLiteral("%1.%2.%3").arg(XlsxBorder(*line)).arg(RgbOf(line->color)).arg(line->width)
                        : QStringLiteral("-");
        };
        // Whatever the code below reads from the style has to be part of this key, or two
        // different looks would share a format. No fill is -1, which differs from every colour,
        // black included, as that is 0.
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                .arg(style.font.name)
                                .arg(style.font.size)
                                .arg(int(style.font.style))
                                .arg(RgbOf(style.font.color))
                                .arg(int(style.hAlign) * 100 + int(style.vAlign) * 10 + int(style.wordWrap))
                                .arg(style.fill == clNone ? -1 : qint64(RgbOf(style.fill)))
                                .arg(side(style.left) + side(style.top), side(style.right), side(style.bottom));
        // Puts in a null entry first; it is filled at the end, once the new format has been set
        // up.
        auto [found, added] = m_formats.try_emplace(key, nullptr);
        if (!added)
            return found->second;
        lxw_format* format = workbook_add_format(m_book);
        format_set_font_name(format, style.font.name.toUtf8().constData());
        // A size of 0 or less falls back to 10 points.
        format_set_font_size(format, style.font.size > 0 ? style.font.size : 10);
        if (style.font.style & fsBold)
            format_set_bold(format);
        if (style.font.style & fsItalic)
            format_set_italic(format);
        if (style.font.style & fsUnderline)
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (style.font.style & fsStrikeOut)
            format_set_font_strikeout(format);
        // Black is what a format has by default, so it is not set.
        if (ColorToRGB(style.font.color) != clBlack)
            format_set_font_color(format, RgbOf(style.font.color));
        // A block-aligned text is drawn flush left.
        format_set_align(format, style.hAlign == haRight    ? LXW_ALIGN_RIGHT
                                 : style.hAlign == haCenter ? LXW_ALIGN_CENTER
                                                            : LXW_ALIGN_LEFT);
        format_set_align(format, style.vAlign == vaCenter   ? LXW_ALIGN_VERTICAL_CENTER
                                 : style.vAlign == vaBottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                            : LXW_ALIGN_VERTICAL_TOP);
        if (style.wordWrap)
            format_set_text_wrap(format);
        if (style.fill != clNone) {
            // The background colour shows as a plain fill only together with a pattern.
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, RgbOf(style.fill));
        }
        if (style.left) {
            format_set_left(format, uint8_t(XlsxBorder(*style.left)));
            format_set_left_color(format, RgbOf(style.left->color));
        }
        if (style.top) {
            format_set_top(format, uint8_t(XlsxBorder(*style.top)));
            format_set_top_color(format, RgbOf(style.top->color));
        }
        if (style.right) {
            format_set_right(format, uint8_t(XlsxBorder(*style.right)));
            format_set_right_color(format, RgbOf(style.right->color));
        }
        if (style.bottom) {
            format_set_bottom(format, uint8_t(XlsxBorder(*style.bottom)));
            format_set_bottom_color(format, RgbOf(style.bottom->color));
        }
        found->second = format;
        return format;
    }

    // Closes the workbook and moves it over the target.
    void Commit()
    {
        // Cleared so that a reason found afterwards comes from closing the workbook and not from
        // some earlier call.
        errno = 0;
        // Closing writes the file and frees the workbook, also when it fails. The member is set to
        // null beforehand so that the destructor does not free it a second time.
        const lxw_error error = workbook_close(std::exchange(m_book, nullptr));
        // The system's reason (a full disk, a size limit) says more than the
        // library's own.
        if (error != LXW_NO_ERROR)
            throw EFileWriteError(m_target, errno ? QString::fromLocal8Bit(std::strerror(errno))
                                                  : QString::fromUtf8(lxw_strerror(error)));
        QFile written(QString::fromLocal8Bit(m_file));
        if (!written.open(QIODevice::ReadOnly))
            throw EFileWriteError(m_target, written.errorString());
        TOutputFile output(m_target);
        // Copies the finished workbook in pieces of a megabyte, so its size does not matter for
        // memory. An empty piece together with an error is a failed read, not the end of the file.
        while (!written.atEnd()) {
            const QByteArray chunk = written.read(1 << 20);
            if (chunk.isEmpty() && written.error() != QFile::NoError)
                throw EFileWriteError(m_target, written.errorString());
            output.Write(chunk);
        }
        output.Commit();
    }

private:
    QString m_target;
    QTemporaryDir m_temp;
    QByteArray m_file;
    QByteArray m_tempDir;
    lxw_workbook* m_book = nullptr;
    // Formats by the key built in Format. The workbook owns them, so they are gone once it is
    // closed or freed.
    std::unordered_map<QString, lxw_format*> m_formats;
};

// One page's objects on a sheet, from row FirstRow on.
class TSheetPage {
public:
    // Keeps references to the book and the boundaries, which have to outlive this object. With
    // fewer than two boundaries in a direction there are no slots, and the bounds keep the size
    // from going below zero.
    TSheetPage(TWorkbook& book, lxw_worksheet* sheet, const TLayoutBoundaries& columns, const TLayoutBoundaries& rows,
               int firstRow, const QString& target)
        : m_book(book), m_sheet(sheet), m_columns(columns), m_rows(rows), m_firstRow(firstRow), m_target(target),
          m_used(size_t(std::max(0, columns.Count() - 1)) * size_t(std::max(0, rows.Count() - 1)), false)
    {
    }

    // Places each grid cell over the sheet cells it covers. Edges of other objects can split a
    // grid column or row into several sheet ones, so the grid column and row of each sheet cell
    // are worked out first, to find the right border pieces.
    void Grid(const TExportGrid& grid)
    {
        const TGridMap map(grid);
        // The grid column (row) each sheet column (row) of the grid lies in.
        const int c0 = m_columns.IndexOf(grid.ColumnLine(0));
        const int c1 = m_columns.IndexOf(grid.ColumnLine(map.Columns()));
        const int r0 = m_rows.IndexOf(grid.RowLine(0));
        const int r1 = m_rows.IndexOf(grid.RowLine(map.Rows()));
        std::vector<int> gridColumn(size_t(std::max(0, c1 - c0)));
        // With grid lines at 0, 60, 100 and another object's edge at 30, the sheet boundaries are
        // 0, 30, 60, 100 and gridColumn becomes 0, 0, 1. Positions are relative to c0, where the
        // grid starts on the sheet.
        for (int c = 0; c < map.Columns(); ++c)
            for (int x = m_columns.IndexOf(grid.ColumnLine(c)); x < m_columns.IndexOf(grid.ColumnLine(c + 1)); ++x)
                gridColumn[size_t(x - c0)] = c;
        std::vector<int> gridRow(size_t(std::max(0, r1 - r0)));
        for (int r = 0; r < map.Rows(); ++r)
            for (int y = m_rows.IndexOf(grid.RowLine(r)); y < m_rows.IndexOf(grid.RowLine(r + 1)); ++y)
                gridRow[size_t(y - r0)] = r;
        for (int r = 0; r < map.Rows(); ++r)
            for (int c = 0; c < map.Columns(); ++c) {
                const TGridCell* cell = map.CellAt(c, r);
                // A merged cell is handled once, at its first position.
                if (cell && !map.StartsCell(c, r))
                    continue;
                // Stands in for a position without a cell, so that the lines around it are still
                // drawn as borders.
                TGridCell empty;
                empty.column = c;
                empty.row = r;
                empty.wordWrap = false;
                const TGridCell& shown = cell ? *cell : empty;
                const int x0 = m_columns.IndexOf(grid.ColumnLine(c));
                const int x1 = m_columns.IndexOf(grid.ColumnLine(c + map.ColumnSpan(shown))) - 1;
                const int y0 = m_rows.IndexOf(grid.RowLine(r));
                const int y1 = m_rows.IndexOf(grid.RowLine(r + map.RowSpan(shown))) - 1;
                if (x1 < x0 || y1 < y0)
                    continue;  // a cell of no width or height is not drawn either
                TCellStyle base{shown.font, shown.hAlign, shown.vAlign, shown.wordWrap, shown.fill};
                // Each sheet cell of the range has the borders of the
                // segments along its own piece of the cell's edges.
                auto styleAt = [&](int x, int y) {
                    TCellStyle style = base;
                    // The grid column and row this sheet cell lies in: along the top and bottom
                    // the line depends on the column, along the left and right on the row.
                    const int gc = gridColumn[size_t(x - c0)];
                    const int gr = gridRow[size_t(y - r0)];
                    // A sheet cell gets a line only on the sides where it touches the edge of the
                    // range. In a range one column wide, the same cell takes both left and right.
                    if (x == x0)
                        style.left = map.Segment(c, gr, true);
                    if (x == x1)
                        style.right = map.Segment(c + map.ColumnSpan(shown), gr, true);
                    if (y == y0)
                        style.top = map.Segment(gc, r, false);
                    if (y == y1)
                        style.bottom = map.Segment(gc, r + map.RowSpan(shown), false);
                    return style;
                };
                // The cell comes first with its fill and borders; its picture then lies over it,
                // stretched to the size of the whole cell.
                Place(x0, y0, x1, y1, shown.text, styleAt);
                if (!shown.picture.isNull())
                    Image(x0, y0, grid.ColumnLine(c), grid.RowLine(r),
                          grid.ColumnLine(c + map.ColumnSpan(shown)) - grid.ColumnLine(c),
                          grid.RowLine(r + map.RowSpan(shown)) - grid.RowLine(r), shown.picture);
            }
    }

    void Text(const QRectF& box, const TExportText& text)
    {
        const int x0 = m_columns.IndexOf(box.left());
        const int x1 = m_columns.IndexOf(box.right()) - 1;
        const int y0 = m_rows.IndexOf(box.top());
        const int y1 = m_rows.IndexOf(box.bottom()) - 1;
        // The box covers no sheet cell when two opposite edges fall on the same boundary, and the
        // text is then left out.
        if (x1 < x0 || y1 < y0)
            return;
        const TCellStyle base{text.font, text.hAlign, text.vAlign, text.wordWrap, text.fill};
        // A text has one line per side, so the sheet cells along a side share it; inner cells of
        // the range get none.
        Place(x0, y0, x1, y1, text.text, [&](int x, int y) {
            TCellStyle style = base;
            if (x == x0 && text.left)
                style.left = &*text.left;
            if (x == x1 && text.right)
                style.right = &*text.right;
            if (y == y0 && text.top)
                style.top = &*text.top;
            if (y == y1 && text.bottom)
                style.bottom = &*text.bottom;
            return style;
        });
    }

    void Picture(const QRectF& box, const TExportPicture& picture)
    {
        // A picture claims no cells: it floats over the sheet, and texts below it keep theirs.
        if (!picture.image.isNull())
            Image(m_columns.IndexOf(box.left()), m_rows.IndexOf(box.top()), box.left(), box.top(), box.width(),
                  box.height(), picture.image);
    }

private:
    bool Free(int x0, int y0, int x1, int y1) const
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (m_used[Slot(x, y)])
                    return false;
        return true;
    }
    // Cells are numbered row after row within the page, not counted from the top of the sheet.
    size_t Slot(int x, int y) const { return size_t(y) * size_t(m_columns.Count() - 1) + size_t(x); }
    // From a row of the page to a row of the sheet. Columns need no such shift, as the pages on a
    // sheet share them.
    lxw_row_t Row(int y) const { return lxw_row_t(m_firstRow + y); }

    // The library reports failures as return codes; this makes an exception of them that names the
    // target, and so ends the export.
    void Check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw EFileWriteError(m_target, QString::fromUtf8(lxw_strerror(error)));
    }

    // A text over the sheet range (X0, Y0)..(X1, Y1) in the styles StyleAt
    // gives each of its cells.  A range that overlaps one already written
    // (objects over each other) keeps only its first free cell.
    template <class StyleAt> void Place(int x0, int y0, int x1, int y1, const QString& text, StyleAt styleAt)
    {
        if (!Free(x0, y0, x1, y1)) {
            if (!Free(x0, y0, x0, y0))
                return;
            x1 = x0;
            y1 = y0;
        }
        lxw_format* first = m_book.Format(styleAt(x0, y0));
        // The library refuses to merge a single cell, so that case goes straight to Value.
        if (x1 > x0 || y1 > y0) {
            // Merging writes the whole range in the first cell's format. Cells whose borders
            // differ are written again afterwards as blanks in their own format, so the merge has
            // to come first. A framed text over two columns, for instance, has its left line in
            // the first cell and its right line in the second.
            Check(worksheet_merge_range(m_sheet, Row(y0), lxw_col_t(x0), Row(y1), lxw_col_t(x1), "", first));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (x != x0 || y != y0)
                        if (lxw_format* format = m_book.Format(styleAt(x, y)); format != first)
                            Check(worksheet_write_blank(m_sheet, Row(y), lxw_col_t(x), format));
        }
        // Marks the range as taken, so that a later object over the same place is cut to one cell
        // or dropped.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m_used[Slot(x, y)] = true;
        // Comes after the merge, which left an empty text in the first cell.
        Value(x0, y0, text, first);
    }

    void Value(int x, int y, const QString& text, lxw_format* format)
    {
        // A number only when it reads back as the very same text.
        bool isNumber = false;
        const double number = text.toDouble(&isNumber);
        // "12.5" is stored as a number. "007" and "1.50" read back as "7" and "1.5" and stay text,
        // as does a number of 16 digits, which would lose its last ones. The check for finite
        // values is needed because "inf" and "nan" convert too and would read back unchanged.
        if (isNumber && std::isfinite(number) && QString::number(number, 'g', 15) == text) {
            Check(worksheet_write_number(m_sheet, Row(y), lxw_col_t(x), number, format));
            return;
        }
        // A blank cell still carries its format, so fill and borders show without a value.
        if (text.isEmpty()) {
            Check(worksheet_write_blank(m_sheet, Row(y), lxw_col_t(x), format));
            return;
        }
        Check(worksheet_write_string(m_sheet, Row(y), lxw_col_t(x), text.left(kMaxText).toUtf8().constData(), format));
    }

    // An image over the box Left, Top, Width, Height (report units) whose
    // top-left corner lies in sheet cell (X, Y).
    void Image(int x, int y, double left, double top, double width, double height, const QImage& image)
    {
        // A copy, as the resolution set next must not change the caller's image.
        QImage stored = image;
        stored.setDotsPerMeterX(3780);  // 96 dpi: the library sizes images by their resolution
        stored.setDotsPerMeterY(3780);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        stored.save(&buffer, "PNG");
        lxw_image_options options{};
        // The distance of the picture from its cell's corner in whole pixels, one per report unit:
        // a left edge at 45 in a column starting at 30 gives 15. A negative distance becomes 0.
        options.x_offset = int32_t(std::lround(std::max(0.0, left - m_columns[x])));
        options.y_offset = int32_t(std::lround(std::max(0.0, top - m_rows[y])));
        // From stored pixels to report units: an image 200 pixels wide in a box of 100 units gets
        // 0.5. The lower bound avoids a division by zero.
        options.x_scale = width / std::max(1, image.width());
        options.y_scale = height / std::max(1, image.height());
        // Lets the picture follow when the user moves or resizes the cells below it.
        options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
        Check(worksheet_insert_image_buffer_opt(m_sheet, Row(y), lxw_col_t(x),
                                                reinterpret_cast<const unsigned char*>(png.constData()),
                                                size_t(png.size()), &options));
    }

    TWorkbook& m_book;
    lxw_worksheet* m_sheet;
    const TLayoutBoundaries& m_columns;
    const TLayoutBoundaries& m_rows;
    int m_firstRow;
    QString m_target;
    // One flag per sheet cell of the page, set by Place once something is written there and read
    // by Free.
    std::vector<bool> m_used;
};

void WritePage(TWorkbook& book, lxw_worksheet* sheet, const TExportPage& page, const TLayoutBoundaries& columns,
               const TLayoutBoundaries& rows, int firstRow, const QString& target)
{
    TSheetPage writer(book, sheet, columns, rows, firstRow, target);
    WriteObjects(page, writer);
    // N boundaries enclose N - 1 rows. A report unit is a pixel, so a row of 18.9 units gets 19;
    // the minimum of 1 keeps a very thin row from rounding to 0, which would hide it.
    for (int y = 0; y + 1 < rows.Count(); ++y)
        worksheet_set_row_pixels(sheet, lxw_row_t(firstRow + y), uint32_t(std::max(1L, std::lround(rows[y + 1] - rows[y]))),
                                 nullptr);
}

void SetColumns(lxw_worksheet* sheet, const TLayoutBoundaries& columns)
{
    // Widths follow the same rule as the row heights: a pixel per unit, rounded, and at least 1.
    for (int x = 0; x + 1 < columns.Count(); ++x)
        worksheet_set_column_pixels(sheet, lxw_col_t(x), lxw_col_t(x),
                                    uint32_t(std::max(1L, std::lround(columns[x + 1] - columns[x]))), nullptr);
}

void SetPaper(lxw_worksheet* sheet, const TExportPage& page)
{
    // The paper numbers of report pages are the spreadsheet's.
    if (page.paperSize > 0 && page.paperSize < 256)
        worksheet_set_paper(sheet, uint8_t(page.paperSize));
    if (page.landscape)
        worksheet_set_landscape(sheet);
    constexpr double inch = 25.4;
    // The library takes margins in inches, in the order left, right, top, bottom.
    worksheet_set_margins(sheet, page.leftMarginMm / inch, page.rightMarginMm / inch, page.topMarginMm / inch,
                          page.bottomMarginMm / inch);
    // Printed one page wide; the 0 leaves the number of pages downwards open.
    worksheet_fit_to_pages(sheet, 1, 0);
}

// Rows is the last row count the sheet would reach, so on a shared sheet it includes the pages
// before. The check runs before a page is written, while its indices still fit the library's
// types.
void CheckSize(const TLayoutBoundaries& columns, int rows, const QString& target)
{
    if (columns.Count() - 1 > kMaxColumns)
        throw EFileWriteError(target, QStringLiteral("the pages need %1 columns; a worksheet has at most %2")
                                          .arg(columns.Count() - 1)
                                          .arg(kMaxColumns));
    if (rows > kMaxRows)
        throw EFileWriteError(target, QStringLiteral("the pages need %1 rows; a worksheet has at most %2 "
                                                     "(a worksheet per page may fit)")
                                          .arg(rows)
                                          .arg(kMaxRows));
}

} // namespace

void ExportToXlsx(const TfrxPreparedReport& prepared, const QString& path, const TXlsxExportSettings& settings)
{
    // Made before the walk, so a target folder that cannot be written to is noticed before any
    // page is prepared for export.
    TWorkbook book(path);
    TExportWalk walk;
    walk.pictures = settings.pictures;
    walk.pictureScale = kPictureScale;
    if (settings.sheetPerPage) {
        ForEachExportPage(prepared, walk, [&](const TExportPage& page) {
            TLayoutBoundaries columns;
            TLayoutBoundaries rows;
            // Boundaries are first collected, then finished, and only then counted and searched;
            // the same order holds for the shared sheet below.
            AddEdges(page, &columns, &rows);
            columns.Finish();
            rows.Finish();
            CheckSize(columns, rows.Count() - 1, path);
            // The page number keeps the names of the sheets distinct.
            lxw_worksheet* sheet = book.AddSheet(QStringLiteral("Страница %1").arg(page.index + 1));
            SetPaper(sheet, page);
            SetColumns(sheet, columns);
            WritePage(book, sheet, page, columns, rows, 0, path);
        });
    } else {
        // The columns are the same on every page: their boundaries come from
        // a first walk that makes only the positions.
        TLayoutBoundaries columns;
        TExportWalk geometry;
        geometry.content = false;
        ForEachExportPage(prepared, geometry, [&](const TExportPage& page) { AddEdges(page, &columns, nullptr); });
        columns.Finish();
        lxw_worksheet* sheet = book.AddSheet(QStringLiteral("Отчёт"));
        SetColumns(sheet, columns);
        std::vector<lxw_row_t> breaks;
        // The sheet row the next page starts on. If the first page has 41 row boundaries it fills
        // rows 0 to 39, and the second starts at row 40 with a page break there.
        int firstRow = 0;
        ForEachExportPage(prepared, walk, [&](const TExportPage& page) {
            TLayoutBoundaries rows;
            AddEdges(page, nullptr, &rows);
            rows.Finish();
            CheckSize(columns, firstRow + rows.Count() - 1, path);
            // A sheet has a single paper setup, so the first page decides it for the pages that
            // follow.
            if (page.index == 0)
                SetPaper(sheet, page);
            else
                breaks.push_back(lxw_row_t(firstRow));
            WritePage(book, sheet, page, columns, rows, firstRow, path);
            // A page without objects has no boundaries; the lower bound keeps it from moving the
            // next page up by a row.
            firstRow += std::max(0, rows.Count() - 1);
        });
        // The break list ends with a 0; a sheet takes at most 1023 breaks.
        if (breaks.size() > 1023)
            breaks.resize(1023);
        breaks.push_back(0);
        if (breaks.size() > 1)
            worksheet_set_h_pagebreaks(sheet, breaks.data());
    }
    book.Commit();
}
