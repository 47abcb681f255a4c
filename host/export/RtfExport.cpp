/*
 * Turns prepared pages into RTF sections made of tables. ExportToRtf gives each page a fresh
 * TRtfPageWriter, which sorts the objects by top, gathers those close in height into blocks and
 * writes a block as one table after an empty paragraph. In a block the object edges become column
 * and row boundaries; objects claim the slots between them as TRegions, and Row then writes the
 * table from those claims. The pages share one TRtfTables, which numbers fonts and colours as the
 * body uses them, so the body goes to a temporary file first and is copied in behind the finished
 * tables.
 */
#include "host/export/RtfExport.h"
#include "host/base/OutputFile.h"
#include "host/export/ExportContent.h"
#include "host/export/GridMap.h"
#include "host/export/LayoutBoundaries.h"
#include "host/export/LineStyles.h"
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Pixels per report unit asked of the page walk for pictures. Picture divides the image size by it
// again to get report units: an image 200 pixels wide is laid out 100 units wide.
constexpr double kPictureScale = 2;
// Objects whose heights come closer than this (report units) are laid out
// as one block.
constexpr double kJoin = 3;
// The least height of the paragraph between two blocks, twips.
constexpr int kSeparator = 20;

// Report units are 1/96 inch and an inch has 1440 twips, hence 15 twips a unit: 100 units give
// 1500.
int Twips(double units)
{
    return int(std::lround(units * 15));
}

// Millimetres to twips, rounded to the nearest: 210 mm gives 11906, 297 mm gives 16838.
int MmTwips(double mm)
{
    return int(std::lround(mm * 1440 / 25.4));
}

QByteArray Number(int value)
{
    return QByteArray::number(value);
}

// The font and colour tables, filled while the body is written.
class TRtfTables {
public:
    // Returns the number for \f, adding the name on first use. The size is read before the
    // insertion, so the numbers run from 0 in order of first use and match the positions in
    // m_fontOrder that Header writes.
    int Font(const QString& name)
    {
        auto [found, added] = m_fonts.try_emplace(name, int(m_fonts.size()));
        if (added)
            m_fontOrder.push_back(name);
        return found->second;
    }
    // Returns the number for \cf, \clcbpat and \brdrcf. Numbers start at 1, because the colour
    // table written by Header begins with an empty entry that takes number 0 (the reader's
    // automatic colour).
    int Color(TColor color)
    {
        const TColor rgb = ColorToRGB(color);
        auto [found, added] = m_colors.try_emplace(rgb, int(m_colors.size()) + 1);
        if (added)
            m_colorOrder.push_back(rgb);
        return found->second;
    }
    // To be called after the whole body is written: a font or colour asked for later would have a
    // number with no entry in the tables.
    QByteArray Header() const
    {
        QByteArray out = "{\\fonttbl";
        for (size_t i = 0; i < m_fontOrder.size(); ++i)
            out += "{\\f" + Number(int(i)) + "\\fnil\\fcharset0 " + RtfText(m_fontOrder[i]) + ";}";
        out += "}\n{\\colortbl;";
        // TColor holds red in the lowest byte, then green, then blue, so 0x0000FF becomes
        // \red255\green0\blue0.
        for (TColor rgb : m_colorOrder)
            out += "\\red" + Number(rgb & 0xFF) + "\\green" + Number((rgb >> 8) & 0xFF) + "\\blue" +
                   Number((rgb >> 16) & 0xFF) + ";";
        out += "}\n";
        return out;
    }

private:
    std::map<QString, int> m_fonts;
    std::vector<QString> m_fontOrder;
    std::map<TColor, int> m_colors;
    std::vector<TColor> m_colorOrder;
};

// One cell of a block's layout table: a report table's cell, a memo's box
// or a picture, over the slots X0..X1, Y0..Y1.  The lines along its sides
// are kept per slot.
struct TRegion {
    // Slot numbers, both ends included: a region of a single slot has x1 == x0, and x1 < x0 or y1
    // < y0 means it covers no slot.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QString text;
    TGridFont font;
    TfrxHAlign hAlign = haLeft;
    TfrxVAlign vAlign = vaTop;
    TColor fill = clNone;
    double padLeft = 0, padTop = 0, padRight = 0, padBottom = 0;
    // Borrowed, like the lines below. Row reads them after the method that filled the region has
    // returned, so they must point to data that lives until the block is written.
    const QImage* picture = nullptr;
    double pictureWidth = 0, pictureHeight = 0;
    std::vector<const TGridLine*> left, right;   // per slot row
    std::vector<const TGridLine*> top, bottom;   // per slot column
};

// An RTF cell has one top and one bottom border, while a region knows a line per slot column; the
// first line present stands for the whole side. Null when no slot has one.
const TGridLine* FirstOf(const std::vector<const TGridLine*>& lines)
{
    for (const TGridLine* line : lines)
        if (line)
            return line;
    return nullptr;
}

// One piece to lay out, with its vertical extent in report units. An object holding several grids
// gives an item per grid, so each can fall into a block of its own.
struct TItem {
    double top, bottom;
    const TExportObject* object;
    const TExportGrid* grid;  // for a grid, else null
};

class TRtfPageWriter {
public:
    TRtfPageWriter(QIODevice& out, TRtfTables& tables, double originX, double originY)
        : m_out(out), m_tables(tables), m_originX(originX), m_originY(originY)
    {
    }

    // Writes one page from top to bottom. The items point into Page, which therefore has to stay
    // unchanged until the call ends.
    void Page(const TExportPage& page)
    {
        std::vector<TItem> items;
        for (const TExportObject& object : page.objects) {
            if (const auto* grids = std::get_if<std::vector<TExportGrid>>(&object.content)) {
                for (const TExportGrid& grid : *grids)
                    items.push_back({grid.top, grid.top + grid.Height(), &object, &grid});
            } else if (const auto* picture = std::get_if<TExportPicture>(&object.content); picture && picture->image.isNull()) {
                // A picture without an image is left out here, so that its box neither adds
                // boundaries to a table nor joins two blocks.
                continue;
            } else {
                items.push_back({object.box.top(), object.box.bottom(), &object, nullptr});
            }
        }
        // The blocks below are runs of neighbours in this order. The sort is stable, so objects
        // with equal tops keep their order on the page, which decides who claims a slot first in
        // Block.
        std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) { return a.top < b.top; });
        double flow = m_originY;  // where the text flow stands, report units
        for (size_t first = 0; first < items.size();) {
            double bottom = items[first].bottom;
            size_t last = first + 1;
            // The block grows while the next item starts above its lowest bottom plus kJoin. With
            // a bottom at 20, an item starting at 22 joins (22 < 23) and one at 23 starts a new
            // block. The bottom is the maximum so far, since a tall item may reach past later
            // ones.
            while (last < items.size() && items[last].top < bottom + kJoin)
                bottom = std::max(bottom, items[last++].bottom);
            // Text flow cannot go back up, so a block that would start above the flow, for example
            // inside the top margin, starts at the flow instead.
            const double top = std::max(items[first].top, flow);
            Separator(Twips(top - flow));
            Block(std::vector<TItem>(items.begin() + long(first), items.begin() + long(last)), top);
            flow = std::max(top, bottom);
            first = last;
        }
        // A table needs a paragraph after it before the section can end. A page without objects
        // gets its only paragraph from here.
        Write("\\pard\\plain\\sl-" + Number(kSeparator) + "\\slmult0\\fs2\\par\n");
    }

private:
    void Write(const QByteArray& bytes) { m_out.write(bytes); }

    // An empty paragraph of Height twips, at least kSeparator: also before a
    // block at the very top, since a section starting with a table does
    // not start a new page in every reader.
    void Separator(int height)
    {
        // A negative \sl is an exact line height in twips; a positive one would let the reader
        // enlarge the line. \fs2 is a one point font, small enough for the 20 twip minimum.
        Write("\\pard\\plain\\sl-" + Number(std::max(kSeparator, height)) + "\\slmult0\\fs2\\par\n");
    }

    // Works in three passes: collect the boundaries of all items, let the items claim slots, then
    // write the rows. The rows come last because a region may reach down over several of them.
    void Block(const std::vector<TItem>& items, double top)
    {
        TLayoutBoundaries columns;
        TLayoutBoundaries rows;
        // The table starts at Top even when the first object was moved down to the flow; edges
        // above it are raised to it below.
        rows.AddLine(top);
        for (const TItem& item : items) {
            if (item.grid) {
                const TExportGrid& grid = *item.grid;
                for (int c = 0; c <= int(grid.columnWidths.size()); ++c)
                    columns.AddLine(grid.ColumnLine(c));
                for (int r = 0; r <= int(grid.rowHeights.size()); ++r)
                    rows.AddLine(std::max(top, grid.RowLine(r)));
                columns.AddTable(grid.ColumnLine(0), grid.ColumnLine(int(grid.columnWidths.size())));
                rows.AddTable(grid.RowLine(0), grid.RowLine(int(grid.rowHeights.size())));
            } else {
                columns.AddEdge(item.object->box.left());
                columns.AddEdge(item.object->box.right());
                rows.AddEdge(std::max(top, item.object->box.top()));
                rows.AddEdge(item.object->box.bottom());
            }
        }
        columns.Finish();
        rows.Finish();
        // Fewer than two boundaries in a direction enclose no slot, so there is no table to write.
        if (columns.Count() < 2 || rows.Count() < 2)
            return;
        // These point to locals of this call. Slot, Box, CellX and Row use them and so work only
        // while Block is running.
        m_columns = &columns;
        m_rows = &rows;
        m_regions.clear();
        // One entry per slot, -1 for free: 4 column and 3 row boundaries give 3 * 2 = 6 entries.
        m_slots.assign(size_t(columns.Count() - 1) * size_t(rows.Count() - 1), -1);
        // Where items overlap, the first to claim a slot keeps it, so the order of Items matters
        // here.
        for (const TItem& item : items) {
            if (item.grid)
                Grid(*item.grid);
            else if (const auto* text = std::get_if<TExportText>(&item.object->content))
                Text(item.object->box, *text);
            else if (const auto* picture = std::get_if<TExportPicture>(&item.object->content))
                Picture(item.object->box, *picture);
        }
        for (int y = 0; y + 1 < rows.Count(); ++y)
            Row(y);
    }

    // Slots are numbered row after row: with 3 slot columns, slot (1, 2) has index 2 * 3 + 1 = 7.
    size_t Slot(int x, int y) const { return size_t(y) * size_t(m_columns->Count() - 1) + size_t(x); }

    // Claims the slots of Region; one overlapping slots already taken
    // (objects over each other) keeps only its first slot, or nothing.
    void Add(TRegion region)
    {
        // Picture relies on this check, as it passes on its region without looking at the range.
        if (region.x1 < region.x0 || region.y1 < region.y0)
            return;
        auto free = [&](int x0, int y0, int x1, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (m_slots[Slot(x, y)] >= 0)
                        return false;
            return true;
        };
        if (!free(region.x0, region.y0, region.x1, region.y1)) {
            if (!free(region.x0, region.y0, region.x0, region.y0))
                return;
            // The side vectors are cut along with the range, since their lengths have to match it.
            // The entries kept are those of the first row and column.
            region.left.resize(1);
            region.right.resize(1);
            region.top.resize(1);
            region.bottom.resize(1);
            region.x1 = region.x0;
            region.y1 = region.y0;
        }
        // The index is taken before the push, so it is the place the region gets in m_regions. A
        // claim is a full rectangle; Row depends on that when it steps over a whole region at
        // once.
        const int index = int(m_regions.size());
        for (int y = region.y0; y <= region.y1; ++y)
            for (int x = region.x0; x <= region.x1; ++x)
                m_slots[Slot(x, y)] = index;
        m_regions.push_back(std::move(region));
    }

    // A region over the slots between the box's edges, with no lines yet. The right and bottom
    // edges are boundaries, and the last slot is the one before them: with boundaries 0, 100, 200,
    // a box from 0 to 200 gets x0 = 0 and x1 = 2 - 1 = 1. A box whose edges share a boundary gets
    // x1 = x0 - 1 and empty top and bottom vectors.
    TRegion Box(const QRectF& box) const
    {
        TRegion region;
        region.x0 = m_columns->IndexOf(box.left());
        region.x1 = m_columns->IndexOf(box.right()) - 1;
        region.y0 = m_rows->IndexOf(box.top());
        region.y1 = m_rows->IndexOf(box.bottom()) - 1;
        const int width = std::max(0, region.x1 - region.x0 + 1);
        const int height = std::max(0, region.y1 - region.y0 + 1);
        region.left.assign(size_t(height), nullptr);
        region.right.assign(size_t(height), nullptr);
        region.top.assign(size_t(width), nullptr);
        region.bottom.assign(size_t(width), nullptr);
        return region;
    }

    void Grid(const TExportGrid& grid)
    {
        const TGridMap map(grid);
        for (int r = 0; r < map.Rows(); ++r)
            for (int c = 0; c < map.Columns(); ++c) {
                const TGridCell* cell = map.CellAt(c, r);
                // A merged cell is placed once, from its first position. A position without a cell
                // still goes on as a region of one grid column and row, because lines may run
                // along it.
                if (cell && !map.StartsCell(c, r))
                    continue;
                const int columnSpan = cell ? map.ColumnSpan(*cell) : 1;
                const int rowSpan = cell ? map.RowSpan(*cell) : 1;
                TRegion region = Box(QRectF(QPointF(grid.ColumnLine(c), grid.RowLine(r)),
                                            QPointF(grid.ColumnLine(c + columnSpan), grid.RowLine(r + rowSpan))));
                if (region.x1 < region.x0 || region.y1 < region.y0)
                    continue;
                // The grid column (row) of each slot of the region.
                for (int x = region.x0; x <= region.x1; ++x) {
                    int gc = c;
                    while (gc + 1 < c + columnSpan && m_columns->IndexOf(grid.ColumnLine(gc + 1)) <= x)
                        ++gc;
                    region.top[size_t(x - region.x0)] = map.Segment(gc, r, false);
                    region.bottom[size_t(x - region.x0)] = map.Segment(gc, r + rowSpan, false);
                }
                for (int y = region.y0; y <= region.y1; ++y) {
                    // The same search downwards: finds the grid row that slot row Y lies in, for
                    // the lines left and right of it.
                    int gr = r;
                    while (gr + 1 < r + rowSpan && m_rows->IndexOf(grid.RowLine(gr + 1)) <= y)
                        ++gr;
                    region.left[size_t(y - region.y0)] = map.Segment(c, gr, true);
                    region.right[size_t(y - region.y0)] = map.Segment(c + columnSpan, gr, true);
                }
                if (cell) {
                    region.text = cell->text;
                    region.font = cell->font;
                    region.hAlign = cell->hAlign;
                    region.vAlign = cell->vAlign;
                    region.fill = cell->fill;
                    region.padLeft = cell->marginLeft;
                    region.padTop = cell->marginTop;
                    region.padRight = cell->marginRight;
                    region.padBottom = cell->marginBottom;
                    if (!cell->picture.isNull()) {
                        region.picture = &cell->picture;
                        // A cell's picture takes the full size of the cell, whatever its pixel
                        // size, unlike a free picture, whose size comes from its pixels.
                        region.pictureWidth = grid.ColumnLine(c + columnSpan) - grid.ColumnLine(c);
                        region.pictureHeight = grid.RowLine(r + rowSpan) - grid.RowLine(r);
                    }
                }
                Add(std::move(region));
            }
    }

    void Text(const QRectF& box, const TExportText& text)
    {
        TRegion region = Box(box);
        if (region.x1 < region.x0 || region.y1 < region.y0)
            return;
        region.text = text.text;
        region.font = text.font;
        region.hAlign = text.hAlign;
        region.vAlign = text.vAlign;
        region.fill = text.fill;
        region.padLeft = region.padRight = text.gapX;
        region.padTop = region.padBottom = text.gapY;
        // A memo has one optional line per side, so the slots along a side share a pointer into
        // Text, or null.
        std::fill(region.left.begin(), region.left.end(), text.left ? &*text.left : nullptr);
        std::fill(region.right.begin(), region.right.end(), text.right ? &*text.right : nullptr);
        std::fill(region.top.begin(), region.top.end(), text.top ? &*text.top : nullptr);
        std::fill(region.bottom.begin(), region.bottom.end(), text.bottom ? &*text.bottom : nullptr);
        Add(std::move(region));
    }

    void Picture(const QRectF& box, const TExportPicture& picture)
    {
        TRegion region = Box(box);
        region.picture = &picture.image;
        region.pictureWidth = picture.image.width() / kPictureScale;
        region.pictureHeight = picture.image.height() / kPictureScale;
        Add(std::move(region));
    }

    // No line gives no words, which leaves that side without a border. Asking for the colour also
    // enters it in the tables.
    QByteArray Border(const char* side, const TGridLine* line)
    {
        if (!line)
            return {};
        return QByteArray("\\clbrdr") + side + RtfBorder(*line) + "\\brdrcf" + Number(m_tables.Color(line->color));
    }

    // The right edge of slot column X, which is how RTF places cells, in twips from the left
    // margin: with the margin at 40 units, a boundary at 140 gives 1500.
    int CellX(int x) const { return Twips((*m_columns)[x + 1] - m_originX); }

    // Layout row Y: the cell definitions, then the cells' paragraphs.
    void Row(int y)
    {
        const int columns = m_columns->Count() - 1;
        // RTF wants the definitions of a row's cells before their contents, so the two are built
        // side by side, one \cellx for one \cell. The height is at least 1, as 0 would leave it to
        // the reader; a positive \trrh is a minimum, so a row may grow with its text.
        QByteArray definition = "\\trowd\\trgaph0\\trleft" + Number(Twips((*m_columns)[0] - m_originX)) + "\\trrh" +
                                Number(std::max(1, Twips((*m_rows)[y + 1] - (*m_rows)[y]))) +
                                "\\trpaddl0\\trpaddt0\\trpaddr0\\trpaddb0\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3";
        QByteArray content;
        for (int x = 0; x < columns;) {
            const int index = m_slots[Slot(x, y)];
            if (index < 0) {
                // Empty slots next to each other are one empty cell.
                int end = x;
                while (end + 1 < columns && m_slots[Slot(end + 1, y)] < 0)
                    ++end;
                definition += "\\cellx" + Number(CellX(end));
                content += "\\pard\\intbl\\plain\\fs2\\cell\n";
                x = end + 1;
                continue;
            }
            const TRegion& region = m_regions[size_t(index)];
            // Which of the region's slot rows this is; the side lines are kept per slot row.
            const size_t piece = size_t(y - region.y0);
            // Only a region over several rows takes part in a vertical merge: its first row opens
            // the merge and the others continue it.
            if (region.y1 > region.y0)
                definition += y == region.y0 ? "\\clvmgf" : "\\clvmrg";
            definition += region.vAlign == vaCenter   ? "\\clvertalc"
                          : region.vAlign == vaBottom ? "\\clvertalb"
                                                      : "\\clvertalt";
            definition += Border("l", region.left[piece]) + Border("r", region.right[piece]);
            // The top line belongs to the first row of a region and the bottom line to its last;
            // drawn in other rows they would cut through the merged cell.
            if (y == region.y0)
                definition += Border("t", FirstOf(region.top));
            if (y == region.y1)
                definition += Border("b", FirstOf(region.bottom));
            if (region.fill != clNone)
                definition += "\\clcbpat" + Number(m_tables.Color(region.fill));
            definition += "\\clpadfl3\\clpadl" + Number(Twips(region.padLeft)) + "\\clpadft3\\clpadt" +
                          Number(Twips(region.padTop)) + "\\clpadfr3\\clpadr" + Number(Twips(region.padRight)) +
                          "\\clpadfb3\\clpadb" + Number(Twips(region.padBottom));
            // Ending the cell at the region's last column makes one wide cell out of the slots it
            // spans.
            definition += "\\cellx" + Number(CellX(region.x1));
            // The rows that continue a merge still need a cell of their own, but an empty one, so
            // the content is not written twice.
            content += y == region.y0 ? Paragraph(region) : QByteArray("\\pard\\intbl\\plain\\fs2");
            content += "\\cell\n";
            x = region.x1 + 1;
        }
        Write(definition + "\n" + content + "\\row\n");
    }

    // The content of one cell without its closing \cell. A region with a picture shows just the
    // picture; its text is not written.
    QByteArray Paragraph(const TRegion& region)
    {
        QByteArray out = "\\pard\\intbl\\plain";
        out += region.hAlign == haRight ? "\\qr" : region.hAlign == haCenter ? "\\qc" : "\\ql";
        if (region.picture) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            region.picture->save(&buffer, "PNG");
            // \picw and \pich are the size in pixels, the two goal words the size on paper in
            // twips.
            out += "\\fs2{\\pict\\pngblip\\picw" + Number(region.picture->width()) + "\\pich" +
                   Number(region.picture->height()) + "\\picwgoal" + Number(Twips(region.pictureWidth)) +
                   "\\pichgoal" + Number(Twips(region.pictureHeight)) + "\n";
            const QByteArray hex = png.toHex();
            // Breaks the hex data into lines of 128 digits, or 64 bytes; readers skip line breaks
            // inside it.
            for (qsizetype i = 0; i < hex.size(); i += 128)
                out += hex.mid(i, 128) + "\n";
            out += "}";
            return out;
        }
        const TGridFont& font = region.font;
        // \fs counts half points, so size 10 is \fs20. The lower bound keeps a size of 0 or less
        // from giving a number that is no font size.
        out += "\\f" + Number(m_tables.Font(font.name)) + "\\fs" + Number(std::max(1, font.size * 2));
        if (font.style & fsBold)
            out += "\\b";
        if (font.style & fsItalic)
            out += "\\i";
        if (font.style & fsUnderline)
            out += "\\ul";
        if (font.style & fsStrikeOut)
            out += "\\strike";
        // The space ends the control word and is not shown. Without it a text "5" in colour 1
        // would read as \cf15.
        out += "\\cf" + Number(m_tables.Color(font.color)) + " " + RtfText(region.text);
        return out;
    }

    QIODevice& m_out;
    TRtfTables& m_tables;
    double m_originX;
    double m_originY;
    const TLayoutBoundaries* m_columns = nullptr;
    const TLayoutBoundaries* m_rows = nullptr;
    std::vector<TRegion> m_regions;
    // Index into m_regions for each slot, -1 while free; filled by Add and numbered by Slot.
    std::vector<int> m_slots;
};

QByteArray SectionOf(const TExportPage& page)
{
    // Half the bottom margin is given to the text flow, so that a block
    // ending on the margin never spills onto a page of its own.
    QByteArray out = "\\sectd\\pgwsxn" + Number(MmTwips(page.paperWidthMm)) + "\\pghsxn" +
                     Number(MmTwips(page.paperHeightMm)) + "\\marglsxn" + Number(MmTwips(page.leftMarginMm)) +
                     "\\margrsxn" + Number(MmTwips(page.rightMarginMm)) + "\\margtsxn" +
                     Number(MmTwips(page.topMarginMm)) + "\\margbsxn" + Number(MmTwips(page.bottomMarginMm / 2));
    if (page.landscape)
        out += "\\lndscpsxn";
    return out + "\\sbkpage\n";
}

} // namespace

QByteArray RtfText(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            // The space ends the control word; otherwise a letter after the line break would
            // become part of it.
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;  // \r and other control characters
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
        }
    }
    return out;
}

void ExportToRtf(const TfrxPreparedReport& prepared, const QString& path, const TRtfExportSettings& settings)
{
    // The body goes to a hidden temporary file beside the target (where a
    // full disk shows as it would for the target); the tables it needs are
    // known only once it is written.
    const QFileInfo target(path);
    QTemporaryFile body(target.dir().filePath(QStringLiteral(".%1.body.XXXXXX").arg(target.fileName())));
    if (!body.open())
        throw EFileWriteError(path, QStringLiteral("no temporary file for the document: %1").arg(body.errorString()));
    // Turns an error of the temporary file into one that names the target, the file the caller
    // knows.
    auto checked = [&] {
        if (body.error() != QFileDevice::NoError)
            throw EFileWriteError(path, body.errorString());
    };
    TRtfTables tables;
    // Takes number 0 before the pages ask for fonts, as \deff0 in the header makes font 0 the
    // default.
    tables.Font(QStringLiteral("Arial"));
    QByteArray first;
    TExportWalk walk;
    walk.pictures = settings.pictures;
    walk.pictureScale = kPictureScale;
    ForEachExportPage(prepared, walk, [&](const TExportPage& page) {
        // The first page also sets the paper of the document as a whole, kept in First for the
        // header. Later pages open with \sect, which ends the section before them.
        if (page.index == 0)
            first = "\\paperw" + Number(MmTwips(page.paperWidthMm)) + "\\paperh" + Number(MmTwips(page.paperHeightMm)) +
                    "\\margl" + Number(MmTwips(page.leftMarginMm)) + "\\margr" + Number(MmTwips(page.rightMarginMm)) +
                    "\\margt" + Number(MmTwips(page.topMarginMm)) + "\\margb" +
                    Number(MmTwips(page.bottomMarginMm / 2)) + (page.landscape ? "\\landscape" : "") + "\n";
        else
            body.write("\\sect\n");
        body.write(SectionOf(page));
        // The page's margins in report units, since a table's place counts from the margin: 10 mm
        // is about 37.8 units.
        TRtfPageWriter writer(body, tables, page.leftMarginMm * 96 / 25.4, page.topMarginMm * 96 / 25.4);
        writer.Page(page);
        checked();
    });
    // Buffered bytes have to be in the file before it is read back from the start.
    if (!body.flush())
        checked();
    TOutputFile output(path);
    output.Write("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.Header() +
                 "{\\*\\generator Tabella;}\\viewkind1\n" + first);
    body.seek(0);
    while (!body.atEnd()) {
        // Copied a megabyte at a time, so a long document is not held in memory.
        const QByteArray chunk = body.read(1 << 20);
        checked();
        output.Write(chunk);
    }
    output.Write("}\n");
    output.Commit();
}
