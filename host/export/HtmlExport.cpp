/*
 * Turns a prepared report into one HTML document, held in memory one page at a time. WriteHtml
 * writes the head, then for each page passes a THtmlPageWriter to WriteObjects, which fills a body
 * string with tables, text boxes and images placed in pixels from the page's corner. One
 * TCssClasses serves all pages, so a style declared for an early page is reused by later ones.
 * ExportToHtml wraps this in an output file and commits it at the end.
 */
#include "host/export/HtmlExport.h"
#include "host/base/OutputFile.h"
#include "host/export/ExportContent.h"
#include "host/export/GridMap.h"
#include "host/export/LineStyles.h"
#include <QBuffer>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// Image pixels per CSS pixel. The walk gets the same factor that Picture divides by, so an image
// 400 pixels wide is shown 200px wide; the two uses must stay equal.
constexpr double kPictureScale = 2;

// Gives at most two decimals: 12.50 becomes "12.5px" and 100.00 becomes "100px". The loop cannot
// eat the zeros of 100, because the decimal point stops it.
QString Px(double value)
{
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative value such as -0.001 can be left as "-0" by the cuts above.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text + QLatin1String("px");
}

// Both decimals stay, so 210 is "210.00mm". WriteHtml compares paper sizes by this text and builds
// the page names from it.
QString Mm(double value)
{
    return QString::number(value, 'f', 2) + QLatin1String("mm");
}

// A CSS string of a font name.  Every character but letters, digits and
// spaces is written as a CSS escape, so the string cannot end its quotes or
// the style element it stands in.
QString CssString(const QString& text)
{
    QString out = QStringLiteral("'");
    // An ampersand becomes "\26 ": the space ends the hex digits, so a following letter from a to
    // f is not read as part of the escape. Control characters below 0x20 are dropped.
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' '))
            out += c;
        else if (c.unicode() >= 0x20)
            out += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);
    }
    return out + QLatin1Char('\'');
}

// The font shorthand needs style and weight before size and family, as in "font:bold 10pt
// 'Arial',sans-serif;color:#000000". The result has no closing semicolon, so whatever a caller
// appends must start with one.
QString CssFont(const TGridFont& font)
{
    QString css = QStringLiteral("font:%1%2%3pt %4,sans-serif;color:%5")
                      .arg(font.style & fsItalic ? QStringLiteral("italic ") : QString(),
                           font.style & fsBold ? QStringLiteral("bold ") : QString())
                      .arg(font.size)
                      .arg(CssString(font.name), CssColor(font.color));
    // Both decorations go into one declaration, since a second text-decoration would override the
    // first.
    if (font.style & (fsUnderline | fsStrikeOut)) {
        css += QStringLiteral(";text-decoration:");
        if (font.style & fsUnderline)
            css += QStringLiteral(" underline");
        if (font.style & fsStrikeOut)
            css += QStringLiteral(" line-through");
    }
    return css;
}

QString TextAlign(TfrxHAlign align)
{
    // A block-aligned text is drawn flush left.
    switch (align) {
    case haRight: return QStringLiteral("right");
    case haCenter: return QStringLiteral("center");
    default: return QStringLiteral("left");
    }
}

// Ends with a semicolon so that the four sides can be joined directly; a null line gives
// "border-left:none;".
QString Border(const char* side, const TGridLine* line)
{
    return QStringLiteral("border-%1:%2;").arg(QLatin1String(side), line ? CssBorder(*line) : QStringLiteral("none"));
}

// Encodes the image in memory as a data URI, so the document needs no picture files beside it.
// Base64 contains no quotes and can stand in the src attribute as it is.
QString ImageSource(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Cell and text styles as classes, so that a long table repeats a short
// class name instead of its styles.  Classes first used on a page are
// declared in a style element before it.
class TCssClasses {
public:
    // The complete style text is the key, so two styles share a class only when they match
    // character for character. Numbers follow first use: the first style is s1, the next different
    // one s2, and a repeat of the first returns s1 without a new declaration.
    QString ClassOf(const QString& style)
    {
        auto [found, added] = m_classes.try_emplace(style, int(m_classes.size()) + 1);
        const QString name = QStringLiteral("s%1").arg(found->second);
        if (added)
            m_new += QStringLiteral(".%1{%2}\n").arg(name, style);
        return name;
    }
    // The declarations of the classes added since the last call.
    QString TakeNew() { return std::exchange(m_new, {}); }

private:
    // Kept for the whole document; clearing it between pages would hand out s1 again for another
    // style.
    std::unordered_map<QString, int> m_classes;
    QString m_new;
};

// Appends the HTML of one page's objects to a string. It holds references only, so the string and
// the class table must outlive it.
class THtmlPageWriter {
public:
    THtmlPageWriter(QString& out, TCssClasses& classes) : m_out(out), m_classes(classes) {}

    void Grid(const TExportGrid& grid)
    {
        const TGridMap map(grid);
        // Collapsed borders: the table's box starts half a line before the
        // middle of the grid's first line.  A canvas line at pixel P covers
        // the pixels from P - W / 2 (rounded down) on, so the box starts on
        // a whole pixel and no browser spreads a line over two half pixels
        // (two copies of a table one under the other then meet without a gap).
        const TGridLine* first = map.Segment(0, 0, true);
        const TGridLine* top = map.Segment(0, 0, false);
        m_out += QStringLiteral("<table style=\"left:%1;top:%2;width:%3\"><colgroup>")
                     .arg(Px(grid.left - (first ? first->width / 2 : 0)), Px(grid.top - (top ? top->width / 2 : 0)),
                          Px(grid.Width()));
        // The head sets table-layout:fixed, so these widths and not the contents decide the
        // columns.
        for (double width : grid.columnWidths)
            m_out += QStringLiteral("<col style=\"width:%1\">").arg(Px(width));
        m_out += QStringLiteral("</colgroup>\n");
        for (int r = 0; r < map.Rows(); ++r) {
            m_out += QStringLiteral("<tr style=\"height:%1\">").arg(Px(grid.rowHeights[size_t(r)]));
            for (int c = 0; c < map.Columns(); ++c) {
                const TGridCell* cell = map.CellAt(c, r);
                // This position is already taken by the colspan or rowspan of a cell begun
                // earlier; another td here would push the rest of the row to the right.
                if (cell && !map.StartsCell(c, r))
                    continue;
                if (cell) {
                    Cell(grid, map, *cell);
                } else {
                    // A position without a cell still needs a td, to keep later cells in their
                    // columns and to carry the border segments around it.
                    TGridCell empty;
                    empty.column = c;
                    empty.row = r;
                    Cell(grid, map, empty);
                }
            }
            m_out += QStringLiteral("</tr>\n");
        }
        m_out += QStringLiteral("</table>\n");
    }

    // Position and size differ from box to box and stay inline, while the look goes into a shared
    // class. The inner div makes the text a single flex item.
    void Text(const QRectF& box, const TExportText& text)
    {
        const QString position = QStringLiteral("left:%1;top:%2;width:%3;height:%4")
                                     .arg(Px(box.left()), Px(box.top()), Px(box.width()), Px(box.height()));
        QString look = Border("left", text.left ? &*text.left : nullptr) + Border("top", text.top ? &*text.top : nullptr) +
                       Border("right", text.right ? &*text.right : nullptr) +
                       Border("bottom", text.bottom ? &*text.bottom : nullptr);
        if (text.fill != clNone)
            look += QStringLiteral("background:%1;").arg(CssColor(text.fill));
        // The head makes these boxes flex columns, so justify-content moves the text vertically:
        // flex-end puts it at the bottom.
        look += QStringLiteral("padding:%1 %2;%3;text-align:%4;justify-content:%5;white-space:%6")
                    .arg(Px(text.gapY), Px(text.gapX), CssFont(text.font), TextAlign(text.hAlign),
                         text.vAlign == vaCenter   ? QStringLiteral("center")
                         : text.vAlign == vaBottom ? QStringLiteral("flex-end")
                                                   : QStringLiteral("flex-start"),
                         text.wordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"));
        // All three values go in with one arg call, so a "%1" inside the report's own text is not
        // taken for a placeholder.
        m_out += QStringLiteral("<div class=\"t %1\" style=\"%2\"><div>%3</div></div>\n")
                     .arg(m_classes.ClassOf(look), position, text.text.toHtmlEscaped());
    }

    void Picture(const QRectF& box, const TExportPicture& picture)
    {
        if (picture.image.isNull())
            return;
        // The box gives only the corner; the size comes from the image itself, so its pixels keep
        // their scale.
        m_out += QStringLiteral("<img class=\"p\" alt=\"\" style=\"left:%1;top:%2;width:%3;height:%4\" src=\"%5\">\n")
                     .arg(Px(box.left()), Px(box.top()), Px(picture.image.width() / kPictureScale),
                          Px(picture.image.height() / kPictureScale), ImageSource(picture.image));
    }

private:
    void Cell(const TExportGrid& grid, const TGridMap& map, const TGridCell& cell)
    {
        // Spans are cut at the grid's edge, so the line look-ups below, at column + columns and
        // row + rows, stay inside the grid.
        const int columns = map.ColumnSpan(cell);
        const int rows = map.RowSpan(cell);
        m_out += QStringLiteral("<td");
        if (columns > 1)
            m_out += QStringLiteral(" colspan=\"%1\"").arg(columns);
        if (rows > 1)
            m_out += QStringLiteral(" rowspan=\"%1\"").arg(rows);
        // Under collapsed borders "none" has the lowest priority, so a side without a line here
        // does not hide one drawn by the neighbouring cell.
        QString style = Border("left", map.LeftSide(cell)) + Border("top", map.TopSide(cell)) +
                        Border("right", map.RightSide(cell)) + Border("bottom", map.BottomSide(cell));
        if (cell.fill != clNone)
            style += QStringLiteral("background:%1;").arg(CssColor(cell.fill));
        // Font and alignment are left out for a cell without text, so empty cells with equal
        // borders and fill share one class.
        const bool hasText = !cell.text.isEmpty();
        if (hasText) {
            style += CssFont(cell.font) + QStringLiteral(";text-align:%1;vertical-align:%2;white-space:%3")
                                              .arg(TextAlign(cell.hAlign),
                                                   cell.vAlign == vaCenter   ? QStringLiteral("middle")
                                                   : cell.vAlign == vaBottom ? QStringLiteral("bottom")
                                                                             : QStringLiteral("top"),
                                                   cell.wordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"));
            // CSS order is top, right, bottom, left. With all margins zero the head's padding:0
            // applies.
            if (cell.marginLeft || cell.marginTop || cell.marginRight || cell.marginBottom)
                style += QStringLiteral(";padding:%1 %2 %3 %4")
                             .arg(Px(cell.marginTop), Px(cell.marginRight), Px(cell.marginBottom), Px(cell.marginLeft));
        }
        m_out += QStringLiteral(" class=\"%1\">").arg(m_classes.ClassOf(style));
        const double width = grid.ColumnLine(cell.column + columns) - grid.ColumnLine(cell.column);
        const double height = grid.RowLine(cell.row + rows) - grid.RowLine(cell.row);
        // A picture takes precedence: a cell with both shows no text. As a block the image leaves
        // no baseline gap beneath it.
        if (!cell.picture.isNull()) {
            m_out += QStringLiteral("<img alt=\"\" style=\"display:block;width:%1;height:%2\" src=\"%3\">")
                         .arg(Px(width), Px(height), ImageSource(cell.picture));
        } else if (hasText) {
            // Text taller than its cell is cut, as drawn, instead of growing
            // the row; the cell's lines take half their width of its height.
            const TGridLine* topLine = map.TopSide(cell);
            const TGridLine* bottomLine = map.BottomSide(cell);
            const double lines = ((topLine ? topLine->width : 0) + (bottomLine ? bottomLine->width : 0)) / 2.0;
            // A height of 20 with 1 pixel lines above and below and margins of 2 leaves 20 - 1 - 4
            // = 15px. The floor of zero matters because CSS ignores a negative max-height, which
            // would lift the limit.
            m_out += QStringLiteral("<div style=\"max-height:%1;overflow:hidden\">%2</div>")
                         .arg(Px(std::max(0.0, height - lines - cell.marginTop - cell.marginBottom)),
                              cell.text.toHtmlEscaped());
        }
        m_out += QStringLiteral("</td>");
    }

    QString& m_out;
    TCssClasses& m_classes;
};

// The title replaces %1, so no other percent sign followed by a digit may appear here. The page
// box is position:relative, which makes it the origin for the absolute positions of its objects.
const char* kHead = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="generator" content="Tabella">
<title>%1</title>
<style>
html{background:#e6e6e6}
body{margin:0;padding:8px 0}
.page{position:relative;overflow:hidden;background:#fff;margin:0 auto 8px;box-shadow:0 0 4px rgba(0,0,0,.35)}
.page table{position:absolute;border-collapse:collapse;border-spacing:0;table-layout:fixed}
.page td{padding:0;overflow:hidden}
.t{position:absolute;box-sizing:border-box;overflow:hidden;display:flex;flex-direction:column}
.p{position:absolute}
@media print{html{background:none}body{padding:0}.page{margin:0;box-shadow:none}}
</style>
</head>
<body>
)";

} // namespace

void WriteHtml(const TfrxPreparedReport& prepared, TOutputFile& output, const THtmlExportSettings& settings)
{
    output.Write(QString::fromLatin1(kHead).arg(settings.title.toHtmlEscaped()).toUtf8());
    // Each paper size becomes a named page of the printed document.
    std::set<std::pair<QString, QString>> papers;
    TCssClasses classes;
    const int pageCount = ExportPageCount(prepared);
    TExportWalk walk;
    walk.pictures = settings.pictures;
    walk.pictureScale = kPictureScale;
    ForEachExportPage(prepared, walk, [&](const TExportPage& page) {
        QString out;
        // Without a paper size the pixel size is converted at 96 to the inch: 816 pixels give 816
        // * 25.4 / 96 = 215.90mm.
        const QString width = Mm(page.paperWidthMm > 0 ? page.paperWidthMm : page.width * 25.4 / 96);
        const QString height = Mm(page.paperHeightMm > 0 ? page.paperHeightMm : page.height * 25.4 / 96);
        // A dot cannot stand in a CSS name, so the name becomes "paper-210_00mm-297_00mm".
        const QString paperName = QStringLiteral("paper-%1-%2").arg(width, height).replace(QLatin1Char('.'), QLatin1Char('_'));
        if (papers.insert({width, height}).second)
            out += QStringLiteral("<style>@page %1{size:%2 %3;margin:0}</style>\n").arg(paperName, width, height);
        QString style = QStringLiteral("width:%1;height:%2;page:%3").arg(Px(page.width), Px(page.height), paperName);
        // Indexes count from 0: of three pages, 0 and 1 get a break. One after the last page could
        // print an empty sheet.
        if (settings.pageBreaks && page.index + 1 < pageCount)
            style += QStringLiteral(";break-after:page;page-break-after:always");
        // The body is built apart from the output because its classes are known only once the
        // objects are written, yet their style element has to precede the page.
        QString body;
        THtmlPageWriter writer(body, classes);
        WriteObjects(page, writer);
        if (const QString declared = classes.TakeNew(); !declared.isEmpty())
            out += QStringLiteral("<style>\n%1</style>\n").arg(declared);
        out += QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"%2\">\n").arg(page.index + 1).arg(style);
        out += body;
        out += QStringLiteral("</div>\n");
        output.Write(out.toUtf8());
        // Checking after each page ends the export at the first failed write instead of drawing
        // the remaining pages.
        output.ThrowIfFailed();
    });
    output.Write("</body>\n</html>\n");
    output.ThrowIfFailed();
}

void ExportToHtml(const TfrxPreparedReport& prepared, const QString& path, const THtmlExportSettings& settings)
{
    TOutputFile output(path);
    WriteHtml(prepared, output, settings);
    // An exception from WriteHtml skips this call, so an incomplete document is not committed.
    output.Commit();
}
