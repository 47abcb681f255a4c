// The formatted table printed by the engine and handed on: its grids for
// the exports that keep tables as tables (merged cells with their spans,
// the segments drawn with their own styles, fills, fonts, margins, the
// texts as drawn), one export read back by a spreadsheet library, and a
// stored prepared report read back.

#include "RichTableTestSupport.h"
#include "host/core/Band.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Filer.h"
#include "host/core/ComponentPack.h"
#include "host/core/PreparedCopy.h"
#include "host/core/Registry.h"
#include "host/core/ReportFile.h"
#include "host/engine/ComponentCopy.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/HtmlExport.h"
#include "host/export/RtfExport.h"
#include "host/export/XlsxExport.h"
#include "table/TableView.h"
#include "tests/export/ExportReaders.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <tuple>

namespace {

// Prints formatted tables through the engine and checks what reaches the exports: export grids,
// XLSX, HTML and RTF files, stored prepared reports and packed copies. The constructor here builds
// one table whose merge, line styles and fills serve as the expected values of most tests below.
// Values come into being in a fixed order: PrepareForPrint, then FetchData, then a height taken
// from CalcHeight where the table can grow, and after that grids, drawings or copies are taken. A
// second fixture puts a table on a data band for the store and reload test. The last tests change
// the table or its shared model between copies, so the order of their steps matters.
class richTableGrids : public RichTableFixture {
protected:
    // 3 x 2 of 100 x 30: the top row's first two cells merged ("Merged",
    // filled, Times New Roman 12 bold, centred, margins), a double red line
    // round the grid, the line inside the merged cell hidden, a dashed one
    // between the cells of the last column, one line invisible.
    richTableGrids()
    {
        // The size agrees with the columns and rows set below: 3 x 100 = 300 wide and 2 x 30 = 60
        // high. The left and top come back as the grid's 50 and 20, and a repeated copy starts 60
        // further down.
        table->SetBounds(50, 20, 300, 60);
        table->SetColumnCount(3);
        table->SetRowCount(2);
        for (int i = 0; i < 3; ++i)
            table->SetColumnWidth(i, 100);
        table->SetRowHeight(0, 30);
        table->SetRowHeight(1, 30);
        // No width is set for the outer lines, yet the tests expect 3 for them: that is the width
        // a double line reports. Setting a width here would change the expected segments.
        table->OuterBorders()->SetColor(clRed);
        table->OuterBorders()->SetDouble(true);
        // The arguments are left, top, right and bottom cell, both ends included, so (0, 0, 1, 0)
        // covers columns 0 and 1 of row 0. The returned cell stands for the whole range and comes
        // after the plain cells in the drawing order.
        auto& merged = *static_cast<TRichTableViewCell*>(table->CellManager().MergeCells(0, 0, 1, 0));
        merged.Text = QStringLiteral("Merged");
        // A TColor holds blue, green and red from the high byte down, so 0x00FFFF is blue 00,
        // green FF, red FF: yellow. The XLSX test reads the same fill back as FFFFFF00, where
        // alpha and red come first.
        merged.Color = TColor(0x00FFFF);
        merged.FontName = QStringLiteral("Times New Roman");
        merged.FontSize = 12;
        merged.FontStyles = fsBold;
        merged.HAlign = haCenter;
        merged.VAlign = vaCenter;
        merged.TextMargins()->Left = 4;
        merged.TextMargins()->Top = 2;
        Cell(2, 0).Text = QStringLiteral("c");
        Cell(0, 1).Text = QStringLiteral("a");
        Cell(1, 1).Text = QStringLiteral("b");
        // The hatch takes the place of a plain fill, so this cell's fill in the grid is expected
        // to be clNone while its neighbours have clWhite.
        Cell(1, 1).Style = bsCross;
        Cell(2, 1).Text = QStringLiteral("<ROW>");
        Cell(2, 1).Expression = true;
        // A segment is named by the grid point where it starts and by its direction. The
        // horizontal one at (2, 1) is the top of cell (2, 1) and the bottom of cell (2, 0), which
        // is why the XLSX test looks for the dash on both cells.
        auto* dashed = table->CellManager().FindBorder(2, 1, false);
        dashed->SetStyle(psDash);
        dashed->SetWidth(2);
        // The vertical segment at (1, 1) is the left side of cell (1, 1), so it is the line
        // between "a" and "b" that disappears.
        table->CellManager().FindBorder(1, 1, true)->SetVisible(false);
    }
    // The report prepared by the engine, for the exports.
    std::unique_ptr<TfrxPreparedReport> Prepared()
    {
        // The host is set up before the engine runs. The band is made 100 high so that the table,
        // which ends at 20 + 60 = 80, lies within it.
        InitializeHost();
        band->SetBounds(0, 0, 718, 100);
        return PrepareReport(*report);
    }
    std::vector<TExportGrid> Grids(bool content = true)
    {
        // With content false the request asks for positions alone: the cells are still listed, but
        // their texts stay empty and the text event is not raised.
        TGridRequest request;
        request.content = content;
        return table->ExportGrids(request);
    }
    // The table repeated over the records A, A, B, one copy a record, with
    // the cell (Column, Row) printing the category and merging equal values.
    std::vector<TExportGrid> RepeatedOverCategories(int column, int row)
    {
        // The records live on this function's stack while the report refers to them, so they have
        // to be taken out of the report again before returning. The grids are collected before
        // that, while the data set is still registered.
        TTextRecords fish(QStringLiteral("Fish"), {QStringLiteral("Category")},
                          {{QStringLiteral("A")}, {QStringLiteral("A")}, {QStringLiteral("B")}});
        report->AddDataSet(&fish);
        table->SetDataSetName(QStringLiteral("Fish"));
        table->RepeatMode()->SetEnabled(true);
        // One copy across puts the copies below each other: with a 60 high table their tops are
        // 20, 80 and 140.
        table->RepeatMode()->SetTableColumnCount(1);
        Cell(column, row).Text = QStringLiteral("<Fish.\"Category\">");
        Cell(column, row).Expression = true;
        Cell(column, row).AutoMerge = true;
        table->PrepareForPrint();
        table->FetchData();
        // Three copies need more room than the height set by the fixture, so the height is
        // recalculated after the data is fetched and before the grids are taken.
        table->SetHeight(table->CalcHeight());
        std::vector<TExportGrid> grids = Grids();
        report->RemoveDataSet(&fish);
        return grids;
    }
    // Returns null when the grid has no such segment, which is how the tests see that a line was
    // left out. The result points into the grid's own list, so the grid has to outlive it.
    static const TGridSegment* SegmentAt(const TExportGrid& grid, int column, int row, bool vertical)
    {
        for (const TGridSegment& s : grid.segments)
            if (s.column == column && s.row == row && s.vertical == vertical)
                return &s;
        return nullptr;
    }
};

} // namespace

TEST_F(richTableGrids, DescribeTheDrawnCellsAndSegments)
{
    // Both calls come before the grid is read: the text of cell (2, 1) is expected as the printed
    // value "1", not as the written "<ROW>".
    table->PrepareForPrint();
    table->FetchData();
    const std::vector<TExportGrid> grids = Grids();
    ASSERT_EQ(grids.size(), 1u);
    const TExportGrid& grid = grids.front();
    EXPECT_EQ(grid.left, 50);
    EXPECT_EQ(grid.top, 20);
    EXPECT_EQ(grid.columnWidths, (std::vector<double>{100, 100, 100}));
    EXPECT_EQ(grid.rowHeights, (std::vector<double>{30, 30}));

    // Each shown cell once, the merged one with its span; no cells under it.
    std::map<std::pair<int, int>, const TGridCell*> cells;
    // emplace reports false for a position already in the map, so a cell listed twice fails here.
    // The map keeps pointers into the grid's cells, which stay in place for the rest of the test.
    for (const TGridCell& cell : grid.cells)
        EXPECT_TRUE(cells.emplace(std::pair(cell.column, cell.row), &cell).second);
    // Six positions less the one covered by the merge leave five.
    EXPECT_EQ(cells.size(), 5u);
    // Checked first because the map's operator[] would add a null pointer for an absent position,
    // and the next line dereferences it.
    ASSERT_TRUE(cells.count(std::pair(0, 0)));
    const TGridCell& merged = *cells[std::pair(0, 0)];
    EXPECT_EQ(merged.columnSpan, 2);
    EXPECT_EQ(merged.rowSpan, 1);
    EXPECT_EQ(merged.text, QStringLiteral("Merged"));
    EXPECT_EQ(merged.fill, TColor(0x00FFFF));
    EXPECT_EQ(merged.font, (TGridFont{QStringLiteral("Times New Roman"), 12, fsBold, clBlack}));
    EXPECT_EQ(merged.hAlign, haCenter);
    EXPECT_EQ(merged.vAlign, vaCenter);
    EXPECT_FALSE(merged.wordWrap);
    EXPECT_EQ(merged.marginLeft, 4);
    EXPECT_EQ(merged.marginTop, 2);
    const TGridCell* plain = cells[std::pair(2, 0)];
    EXPECT_EQ(plain->font, (TGridFont{QStringLiteral("Arial"), 10, {}, clBlack})) << "the table's font";
    EXPECT_EQ(plain->fill, clWhite);
    EXPECT_EQ(cells[std::pair(1, 1)]->fill, clNone) << "a hatch has no fill";
    EXPECT_EQ(cells[std::pair(2, 1)]->text, QStringLiteral("1")) << "the printed value";

    // The segments drawn, each once, with their own styles.
    const struct {
        // Column and row give the upper left end of the segment. They can therefore reach one past
        // the last cell: (3, 1) vertical is the right edge beside row 1 and (2, 2) across is the
        // bottom edge under column 2.
        int column, row;
        bool vertical;
        bool drawn;
        TGridLine line;
    } segments[] = {
        {0, 0, true, true, {clRed, 3, psSolid, pmCopy, true}},
        {0, 1, true, true, {clRed, 3, psSolid, pmCopy, true}},
        {1, 0, true, false, {}},  // inside the merged cell
        {1, 1, true, false, {}},  // invisible
        {2, 0, true, true, {clBlack, 1, psSolid, pmCopy, false}},
        {3, 1, true, true, {clRed, 3, psSolid, pmCopy, true}},
        {2, 1, false, true, {clBlack, 2, psDash, pmCopy, false}},
        {2, 2, false, true, {clRed, 3, psSolid, pmCopy, true}},
        {1, 1, false, true, {clBlack, 1, psSolid, pmCopy, false}},
    };
    for (const auto& s : segments) {
        SCOPED_TRACE(testing::Message() << s.column << "," << s.row << (s.vertical ? " vertical" : " across"));
        const TGridSegment* found = SegmentAt(grid, s.column, s.row, s.vertical);
        // A segment that is not drawn has to be absent from the list altogether, not listed with
        // an empty style. The blank line style in such entries of the table above is never
        // compared.
        ASSERT_EQ(found != nullptr, s.drawn);
        if (found) {
            EXPECT_EQ(found->line, s.line);
        }
    }
    // 3 x 2 has 17 segments; one hidden inside the merge and one invisible.
    EXPECT_EQ(grid.segments.size(), 15u);
}

TEST_F(richTableGrids, TextsAreTheShownOnesAndPositionsAloneRaiseNothing)
{
    // The handler counts its calls and puts brackets round the text, so the test can tell both
    // that the exported text went through the event and how often the event ran.
    SetScript(QStringLiteral("var Calls: Integer;\n"
                             "procedure Shown(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: "
                             "String);\nbegin\n  Calls := Calls + 1;\n  ACellText := '[' + ACellText + ']';\nend;\n"
                             "begin\nend."));
    table->SetOnGetCellText(QStringLiteral("Shown"));
    table->PrepareForPrint();
    table->FetchData();
    const std::vector<TExportGrid> grids = Grids();
    ASSERT_EQ(grids.size(), 1u);
    QStringList texts;
    for (const TGridCell& cell : grids.front().cells)
        texts.append(cell.text);
    // The order of the drawing: grid cells, then the merged cell made last.
    EXPECT_EQ(texts, (QStringList{"[c]", "[a]", "[b]", "[1]", "[Merged]"}));
    // One call for each of the five shown cells: the position under the merge raises none.
    EXPECT_EQ(report->Calc(QStringLiteral("Calls")).toInt(), 5);
    // The same five cells are listed again without their texts, and the counter read below still
    // stands at 5, so a script with side effects is not run for a request that needs positions
    // alone.
    const std::vector<TExportGrid> positions = Grids(false);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions.front().cells.size(), 5u);
    EXPECT_TRUE(positions.front().cells.front().text.isEmpty());
    EXPECT_EQ(report->Calc(QStringLiteral("Calls")).toInt(), 5);

    // The designer shows what is written.
    table->SetDesigning(true);
    const std::vector<TExportGrid> design = Grids();
    // Index 3 is cell (2, 1), as in the order of the texts above: c, a, b, the expression, then
    // the merged cell. In design mode it gives the expression as written instead of "1".
    EXPECT_EQ(design.front().cells[3].text, QStringLiteral("<ROW>"));
}

TEST_F(richTableGrids, TheFrameLiesOverTheOuterLinesAndScriptDrawnCellsArePictures)
{
    // The frame has a top side only, so the blue has to replace the red of the outer line at the
    // top while the bottom line at row 2 keeps its red.
    table->Frame()->SetTyp(ftTop);
    table->Frame()->SetColor(clBlue);
    SetScript(QStringLiteral("procedure Paint(Sender: TfrxCustomTableView; ACanvas: TCanvas; ACellColumn, ACellRow: "
                             "Integer; ACellLeft, ACellTop, ACellRight, ACellBottom: Integer);\nbegin\n"
                             "  ACanvas.Brush.Color := clLime;\n"
                             "  ACanvas.FillRect(ACellLeft, ACellTop, ACellRight, ACellBottom);\nend;\nbegin\nend."));
    table->SetOnDrawCell(QStringLiteral("Paint"));
    table->PrepareForPrint();
    table->FetchData();
    const std::vector<TExportGrid> grids = Grids();
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(SegmentAt(grids.front(), 0, 0, false)->line.color, clBlue);
    EXPECT_EQ(SegmentAt(grids.front(), 0, 2, false)->line.color, clRed);
    for (const TGridCell& cell : grids.front().cells) {
        // A cell painted by the script cannot be described by text and fill, so it is handed over
        // as an image. This holds for the merged cell as well.
        ASSERT_FALSE(cell.picture.isNull()) << cell.column << "," << cell.row;
        const QImage& picture = cell.picture;
        // The middle pixel is sampled to stay clear of the lines along the cell's edges.
        EXPECT_EQ(FromQColor(picture.pixelColor(picture.width() / 2, picture.height() / 2)), clLime);
    }
}

TEST_F(richTableGrids, ARepeatedTableGivesACopyPerRecordWithoutTheContinuedLines)
{
    // The category is printed in the lower left cell. Over the records A, A, B the second copy
    // goes on with the first one's value, so the line above that cell is absent in copy 1 alone;
    // copy 0 starts the run and copy 2 changes to B.
    const std::vector<TExportGrid> grids = RepeatedOverCategories(0, 1);
    ASSERT_EQ(grids.size(), 3u);
    for (size_t i = 0; i < grids.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grids[i].top, 20 + 60.0 * i);
        const bool continued = i == 1;
        EXPECT_EQ(SegmentAt(grids[i], 0, 1, false) == nullptr, continued);
    }
}

TEST_F(richTableGrids, ACopyGoingOnWithARunInItsFirstRowCoversTheLineAboveIt)
{
    // On the page the next copy's fill covers the bottom line of the copy
    // above where its first row goes on with a merged run; the grids leave
    // that line out too, so the run shows as one block.
    table->SetRowCount(1);
    // With a single row the merged cell lies in the first and the last row of its copy at once, so
    // a run goes straight from one copy to the next. The table height is lowered to match, giving
    // tops of 20, 50 and 80.
    table->SetRowHeight(0, 30);
    table->SetHeight(30);
    const std::vector<TExportGrid> grids = RepeatedOverCategories(2, 0);
    ASSERT_EQ(grids.size(), 3u);
    for (size_t i = 0; i < grids.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grids[i].top, 20 + 30.0 * i);
        // The shared line is described twice, as the top of the lower copy and the bottom of the
        // upper one, and both have to go. For A, A, B that is the top in copy 1 and the bottom in
        // copy 0; the line between copies 1 and 2 stays because the value changes there.
        EXPECT_EQ(SegmentAt(grids[i], 2, 0, false) == nullptr, i == 1);
        EXPECT_EQ(SegmentAt(grids[i], 2, 1, false) == nullptr, i == 0);
        // Column 0 does not merge, so its bottom line remains in all the copies: the omission is
        // limited to the column with the run.
        EXPECT_NE(SegmentAt(grids[i], 0, 1, false), nullptr);
    }
}

// ---------------------------------------------------------------- XLSX

TEST_F(richTableGrids, AnXlsxExportKeepsTheTableATable)
{
    const auto prepared = Prepared();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.xlsx"));
    ExportToXlsx(*prepared, path);
    QString problem;
    const QJsonArray sheets = ReadWorkbook(path, problem);
    // The workbook is read by an outside helper. If that helper lacks a module it needs, the test
    // is skipped; any other problem goes on to the assertion below and fails with its text.
    if (sheets.isEmpty() && problem.contains(QLatin1String("No module named")))
        GTEST_SKIP() << problem.toStdString();
    ASSERT_EQ(sheets.size(), 1) << problem.toStdString();
    const QJsonObject sheet = sheets[0].toObject();
    const QJsonObject cells = sheet[QLatin1String("cells")].toObject();

    // Cells are looked up by their value, since the sheet address of the table depends on how the
    // export lays out the page. An empty address means the value was not found.
    const QString mergedAt = Find(sheet, QStringLiteral("Merged"));
    const QString cAt = Find(sheet, QStringLiteral("c"));
    const QString aAt = Find(sheet, QStringLiteral("a"));
    const QString bAt = Find(sheet, QStringLiteral("b"));
    ASSERT_FALSE(mergedAt.isEmpty() || cAt.isEmpty() || aAt.isEmpty() || bAt.isEmpty());
    // The merged cell is one range over the two columns the row below has.
    const QString mergedEnd = QString(bAt.at(0)) + mergedAt.mid(1);
    // The end of the range joins b's column letter to the merged cell's row number. If "Merged"
    // were at B2 and "b" at C3, the end would be C2 and the range B2:C2. Taking a single character
    // for the column relies on the table lying within columns A to Z.
    EXPECT_TRUE(sheet[QLatin1String("merged")].toArray().contains(mergedAt + QLatin1Char(':') + mergedEnd))
        << mergedAt.toStdString() << " " << bAt.toStdString();
    EXPECT_EQ(aAt.at(0), mergedAt.at(0));
    EXPECT_EQ(cAt.mid(1), mergedAt.mid(1));
    const QJsonObject top = cells[mergedAt].toObject();
    // A side is read as its line style followed by its colour, written as alpha, red, green, blue;
    // clRed therefore becomes FFFF0000.
    EXPECT_EQ(top[QLatin1String("left")].toArray()[0].toString(), QStringLiteral("double"));
    EXPECT_EQ(top[QLatin1String("left")].toArray()[1].toString(), QStringLiteral("FFFF0000"));
    EXPECT_EQ(top[QLatin1String("fill")].toString(), QStringLiteral("FFFFFF00"));
    EXPECT_EQ(top[QLatin1String("font")].toArray()[0].toString(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(top[QLatin1String("font")].toArray()[1].toDouble(), 12);
    EXPECT_TRUE(top[QLatin1String("font")].toArray()[2].toBool());
    EXPECT_EQ(top[QLatin1String("align")].toArray()[0].toString(), QStringLiteral("center"));
    // The dashed line of two pixels between the cells of the last column
    // (the lower one holds the expression's value), none between a and b.
    EXPECT_EQ(cells[cAt][QLatin1String("bottom")].toArray()[0].toString(), QStringLiteral("mediumDashed"));
    // The value is looked up as the number 1, not as the text "1", unlike the four texts above.
    EXPECT_EQ(cells[Find(sheet, 1)][QLatin1String("top")].toArray()[0].toString(), QStringLiteral("mediumDashed"));
    EXPECT_TRUE(cells[bAt][QLatin1String("left")].toArray()[0].isNull());
}

namespace {

// A file that cannot be opened gives empty bytes, so an export that wrote nothing shows up as a
// failed comparison of the rows.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(richTableGrids, HtmlAndRtfExportsKeepTheTableATable)
{
    const auto prepared = Prepared();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // One HTML table of two rows: the merged cell spans the first two
    // columns beside "c", the row below has its three cells.
    ExportToHtml(*prepared, dir.filePath(QStringLiteral("t.html")));
    const QString html = QString::fromUtf8(FileBytes(dir.filePath(QStringLiteral("t.html"))));
    EXPECT_EQ(html.count(QLatin1String("<table")), 1) << html.toStdString();
    // The dot does not match a line break by default, so a row is found only when it stands on one
    // line of the file. The lazy quantifier stops at the first closing tag and keeps two rows from
    // being taken as one.
    const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    // The first capture holds the attributes, for the span. The group after it skips whatever tags
    // wrap the text, and the second capture runs up to the next tag.
    const QRegularExpression cell(QStringLiteral("<td([^>]*)>(?:<[^>]*>)*([^<]*)"));
    QStringList rows;
    for (auto r = row.globalMatch(html); r.hasNext();) {
        QStringList cells;
        for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();) {
            const auto match = c.next();
            // The mark "(2)" puts the span into the compared text, so the merged cell becomes
            // "Merged(2)". A lost span and a surplus cell both change the row's string.
            const bool spans = match.captured(1).contains(QLatin1String("colspan=\"2\""));
            cells.append(match.captured(2) + (spans ? QStringLiteral("(2)") : QString()));
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    EXPECT_EQ(rows, (QStringList{"Merged(2)|c", "a|b|1"}));

    // RTF: the same two table rows, the merged cell as wide as two columns.
    ExportToRtf(*prepared, dir.filePath(QStringLiteral("t.rtf")));
    const QByteArray rtf = FileBytes(dir.filePath(QStringLiteral("t.rtf")));
    const QList<QByteArray> tableRows = rtf.split('\n');
    QStringList rtfRows;
    for (qsizetype i = 0; i < tableRows.size(); ++i) {
        // A row's definition, with its edges, is expected on one line starting with \trowd. The
        // lines after it, up to one starting with \row, hold the cells' contents.
        if (!tableRows[i].startsWith("\\trowd"))
            continue;
        // The row's left edge, then the right edge of each cell.
        QList<int> bounds;
        const QRegularExpression edge(QStringLiteral("\\\\(?:trleft|cellx)(\\d+)"));
        for (auto m = edge.globalMatch(QString::fromLatin1(tableRows[i])); m.hasNext();)
            bounds.append(m.next().captured(1).toInt());
        QByteArray content;
        for (qsizetype j = i + 1; j < tableRows.size() && !tableRows[j].startsWith("\\row"); ++j)
            content += tableRows[j];
        QStringList widths;
        // Edges are measured from a common origin, so each width is the difference of two
        // neighbours and the table's place on the page drops out. Edges at L, L + 3000 and L +
        // 4500 give "3000,1500".
        for (qsizetype k = 1; k < bounds.size(); ++k)
            widths.append(QString::number(bounds[k] - bounds[k - 1]));
        rtfRows.append(QStringLiteral("%1%2")
                           .arg(widths.join(QLatin1Char(',')))
                           .arg(content.contains("Merged") ? QStringLiteral(", Merged") : QString()));
    }
    // 100 units are 1500 twips.
    EXPECT_EQ(rtfRows, (QStringList{"3000,1500, Merged", "1500,1500,1500"}));
}

// ---------------------------------------------------------------- prepared reports

namespace {

class richTablePrepared : public RichTableFixture {
protected:
    // A data band of three fish, a formatted table per fish: the name, a
    // notes cell that grows, the copy number.
    richTablePrepared()
    {
        // The host is initialised before any object of this fixture is made, and the records are
        // registered with the report before the engine opens the band on them.
        InitializeHost();
        fish = std::make_unique<TTextRecords>(
            QStringLiteral("Fish"), QStringList{QStringLiteral("Name"), QStringLiteral("Notes")},
            std::vector<QStringList>{{QStringLiteral("Ёрш"), QStringLiteral("short")},
                                     {QStringLiteral("Perch"), QStringLiteral("a\nb\nc\nd")},
                                     {QStringLiteral("Pike"), QStringLiteral("x")}});
        report->AddDataSet(fish.get());
        auto* data = new TfrxMasterData(page);
        data->SetName(QStringLiteral("MasterData1"));
        data->SetBounds(0, 320, 718, 40);
        data->SetDataSetName(QStringLiteral("Fish"));
        // The band has to stretch because the notes row can grow beyond the 40 units given to band
        // and table.
        data->SetStretched(true);
        auto* rows = new TfrxRichTableView(data);
        rows->SetName(QStringLiteral("FishTable"));
        rows->SetBounds(0, 0, 300, 40);
        rows->SetColumnCount(2);
        rows->SetRowCount(2);
        rows->SetRowHeight(0, 20);
        rows->SetRowHeight(1, 20);
        // The notes take the whole lower row, so each table shows three cells and its printed
        // texts have three parts.
        rows->CellManager().MergeCells(0, 1, 1, 1);
        // All three texts are expressions, but only the notes cell is expandable: row 1 alone
        // follows its text, which is why the tests compare the height of that row.
        const auto set = [&](int column, int row, const char* text, bool expandable = false) {
            auto* cell = rows->GetCell(column, row);
            cell->Text = QString::fromUtf8(text);
            cell->Expression = true;
            cell->Expandable = expandable;
        };
        set(0, 0, "<Fish.\"Name\">");
        set(1, 0, "<COUNT>");
        set(0, 1, "<Fish.\"Notes\">", true);
    }
    // The report outlives the records, because members of this class are destroyed before its
    // base. Removing the data set here keeps the report from holding a pointer to destroyed
    // records.
    ~richTablePrepared() override { report->RemoveDataSet(fish.get()); }

    std::unique_ptr<TTextRecords> fish;
};

// Gives one string per printed table, in page order: the texts of its first value set joined by
// bars, then "@" and the height of the notes row, as in "Pike|1|x @" and a number. Comparing two
// such lists checks values and heights together.
QStringList PrintedTexts(const TfrxPreparedReport& prepared)
{
    QStringList texts;
    for (int page = 0; page < prepared.PageCount(); ++page)
        for (TfrxView* view : prepared.Page(page)->Views())
            if (auto* table = qobject_cast<TfrxRichTableView*>(view); table && table->Name() == "FishTable")
                texts.append(table->CellValues().Items(0)->Texts().join(QLatin1Char('|')) +
                             QStringLiteral(" @%1").arg(table->GetRowHeight(1)));
    return texts;
}

} // namespace

TEST_F(richTablePrepared, AStoredPreparedReportReadsBackToTheSameBytesAndTexts)
{
    const auto prepared = PrepareReport(*report);
    const QStringList printed = PrintedTexts(*prepared);
    ASSERT_EQ(printed.size(), 3);
    EXPECT_TRUE(printed[0].startsWith(QStringLiteral("Ёрш|1|short @"))) << printed[0].toStdString();
    EXPECT_TRUE(printed[1].startsWith(QStringLiteral("Perch|1|a\nb\nc\nd @"))) << printed[1].toStdString();
    // Each record's notes row fits its own text, from the same saved heights.
    EXPECT_GT(printed[1].section(QLatin1Char('@'), 1).toDouble(), printed[0].section(QLatin1Char('@'), 1).toDouble());
    // "short" and "x" both take one line, so their rows come out equally high. The growth for the
    // four lines of the record between them must not carry over to the next one.
    EXPECT_EQ(printed[0].section(QLatin1Char('@'), 1), printed[2].section(QLatin1Char('@'), 1));

    const QByteArray stored = prepared->SaveToXml();
    TfrxPreparedReport loaded;
    loaded.LoadFromXml(stored);
    // Saving what was just loaded has to give the same bytes, so nothing may be lost, added or
    // reordered on the way in. The texts are compared as well, since equal bytes alone would not
    // show that the loaded tables can be read.
    EXPECT_EQ(loaded.SaveToXml(), stored);
    EXPECT_EQ(PrintedTexts(loaded), printed);
    // The stored parts carry their saved heights and value sets.
    EXPECT_TRUE(stored.contains("PropData"));
    for (TfrxView* view : loaded.Page(0)->Views())
        if (auto* table = qobject_cast<TfrxRichTableView*>(view); table && table->Name() == "FishTable") {
            EXPECT_EQ(table->SavedRows().Count(), 2);
        }
}

// ---------------------------------------------------------------- prepared copies

namespace {

// The stored cell model of a table: its "Borders" and "Cells" as written.
QByteArray StoredModel(TfrxRichTableView& table)
{
    // Both properties are run together in the order they are written, so two tables give equal
    // bytes only if lines and cells agree. The result is empty when neither property is written.
    QByteArray model;
    for (const auto& [name, values] : DefinedProperties(WriteDefinedProperties(table)))
        if (name == QLatin1String("Borders") || name == QLatin1String("Cells"))
            model += values;
    return model;
}

QImage Drawn(TfrxRichTableView& table)
{
    // The canvas has room for the fixture's table at its place: 50 + 300 = 350 across and, with
    // the tallest row used by the tests, 20 + 30 + 52 = 102 down.
    TImageCanvas canvas(400, 120);
    table.DrawView(&canvas, 1, 1, 0, 0);
    return canvas.Image();
}

} // namespace

TEST_F(richTableGrids, PreparedCopiesShareTheCellModelAndSeeEveryChangeOfIt)
{
    table->PrepareForPrint();
    table->FetchData();
    {
        // Copies for prepared pages leave the model out of their stream;
        // design objects, which share nothing, keep it in.
        const TPreparedCopyScope scope;
        EXPECT_FALSE(DefinedNames(WriteDefinedProperties(*table)).contains(QStringLiteral("Cells")));
        table->SetDesigning(true);
        EXPECT_TRUE(DefinedNames(WriteDefinedProperties(*table)).contains(QStringLiteral("Cells")));
        table->SetDesigning(false);
    }
    const QByteArray whole = StoredModel(*table);
    // Without this check two empty models would compare equal below and the test would prove
    // nothing.
    ASSERT_FALSE(whole.isEmpty());
    const QImage original = Drawn(*table);

    std::unique_ptr<TfrxComponent> first(CopyForPreparedPage(*table, nullptr));
    auto* copy = qobject_cast<TfrxRichTableView*>(first.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(Drawn(*copy), original);
    EXPECT_EQ(StoredModel(*copy), whole) << "files get the whole model";

    // Every kind of change reaches the next copy.
    const struct {
        // Each entry pairs a change made to the table with a check on a copy taken afterwards. The
        // changes add up and their order counts: the merge reaches into column 3, which exists
        // only once the column count has been raised to 4.
        const char* what;
        std::function<void()> change;
        std::function<bool(TfrxRichTableView&)> seen;
    } changes[] = {
        {"a cell's text", [&] { table->GetCell(2, 0)->Text = QStringLiteral("changed"); },
         [](TfrxRichTableView& t) { return t.GetCell(2, 0)->Text == QStringLiteral("changed"); }},
        {"a segment's style", [&] { table->CellManager().FindBorder(1, 1, false)->SetColor(clGreen); },
         [](TfrxRichTableView& t) { return t.CellManager().FindBorder(1, 1, false)->Color() == clGreen; }},
        {"the inner lines", [&] { table->InnerBorders()->SetWidth(4); },
         [](TfrxRichTableView& t) { return t.CellManager().FindBorder(2, 0, true)->Width() == 4; }},
        {"the column count", [&] { table->SetColumnCount(4); },
         [](TfrxRichTableView& t) { return t.CellManager().ColumnCount() == 4 && t.GetCell(3, 1); }},
        {"a merge", [&] { table->CellManager().MergeCells(2, 0, 3, 1); },
         [](TfrxRichTableView& t) { return t.GetCell(2, 0)->NumberOfRows == 2; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        std::unique_ptr<TfrxComponent> later(CopyForPreparedPage(*table, nullptr));
        auto* next = qobject_cast<TfrxRichTableView*>(later.get());
        ASSERT_TRUE(next);
        EXPECT_TRUE(c.seen(*next));
        // The check above looks at one property; this one compares everything stored, so a copy
        // that took the change but kept other stale parts fails too.
        EXPECT_EQ(StoredModel(*next), StoredModel(*table));
    }
    // The first copy keeps the model it was made with.
    EXPECT_EQ(copy->GetCell(2, 0)->Text, QStringLiteral("c"));
    // Later changes must not reach back into a copy already handed out. It still has the text "c"
    // and three columns after the table has been changed, widened and merged.
    EXPECT_EQ(copy->CellManager().ColumnCount(), 3);
}

TEST_F(richTableGrids, CopiesDrawnInTurnFromTheSharedModelLookAsWithModelsOfTheirOwn)
{
    // Copies of one model, each with its own text and its own row heights,
    // drawn one after the other as a page draws them; then each again after
    // taking a model of its own (a drawing that changes nothing shares one
    // model among the copies).
    TTextRecords fish(QStringLiteral("Fish"), {QStringLiteral("Name")},
                      {{QStringLiteral("Angel")}, {QStringLiteral("Butterfly")}, {QStringLiteral("Cod")}});
    report->AddDataSet(&fish);
    Cell(0, 1).Text = QStringLiteral("<Fish.\"Name\">");
    Cell(0, 1).Expression = true;
    table->PrepareForPrint();
    std::vector<std::unique_ptr<TfrxComponent>> copies;
    fish.First();
    // The one table is reused for the three records: values are fetched, the row height set and
    // the copy taken before moving on. Each copy has to keep the text and height it had at that
    // moment, although the table goes on changing.
    for (const double rowHeight : {30.0, 52.0, 41.0}) {
        table->FetchData();
        table->SetRowHeight(1, rowHeight);
        copies.emplace_back(CopyForPreparedPage(*table, nullptr));
        fish.Next();
    }
    // The records can go before anything is drawn, because the copies carry the values fetched for
    // them.
    report->RemoveDataSet(&fish);
    std::vector<QImage> inTurn;
    for (const auto& copy : copies)
        inTurn.push_back(Drawn(*qobject_cast<TfrxRichTableView*>(copy.get())));
    // The pictures have to differ from each other, or a copy drawn with its neighbour's text or
    // height would go unnoticed in the comparison below.
    ASSERT_NE(inTurn[0], inTurn[1]);
    ASSERT_NE(inTurn[1], inTurn[2]);
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        auto& copy = *qobject_cast<TfrxRichTableView*>(copies[i].get());
        // The call matters although its result is not used: asking for the cell manager makes the
        // copy take a model of its own. Without it the second drawing would merely repeat the
        // first from the shared model.
        copy.CellManager();
        EXPECT_EQ(Drawn(copy), inTurn[i]);
    }
}

// ---------------------------------------------------------------- copies packed straight from the table

namespace {

// A formatted table subclass that says nothing of how it is copied.
class TQuietRichTable : public TfrxRichTableView {
    Q_OBJECT
public:
    // The subclass has its own Q_OBJECT and so its own class name. That is why the test registers
    // it before use and why this source ends by including its moc output.
    explicit TQuietRichTable(TfrxComponent* owner = nullptr) : TfrxRichTableView(owner) {}
};

// What one way of packing a prepared copy left.
struct PackedCopy {
    QByteArray bytes;
    std::vector<std::pair<int, std::shared_ptr<TSharedPrintState>>> shared;
};

} // namespace

TEST_F(richTableGrids, ATablePackedStraightFromItsPrintIsByteForByteItsLiveCopyPacked)
{
    // Registered before any case runs, so that the packed subclass can be created again by its
    // class name when it is read back.
    TfrxClassRegistry::Register<TQuietRichTable>();
    SetScript(QStringLiteral("procedure GetData(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; "
                             "var ACellText: String);\nbegin\n  ACellText := 'r' + IntToStr(ACellRow);\nend;\n"
                             "begin\nend."));
    // The full print sequence for either kind of table. The height comes last since CalcHeight
    // depends on the values just fetched.
    const auto print = [](TfrxCustomTableView& t) {
        t.PrepareForPrint();
        t.FetchData();
        t.SetHeight(t.CalcHeight());
    };
    const auto grown = [&]() -> TfrxCustomTableView* {
        // A cell that grows to a long text, an own font, events named.
        Cell(0, 1).Text = QStringLiteral("a long note that wraps over several lines of its cell");
        Cell(0, 1).WordWrap = true;
        Cell(0, 1).Expandable = true;
        table->SetStretchMode(smMaxHeight);
        table->SetParentFont(false);
        table->Font()->SetSize(13);
        table->SetOnBeforePrint(QStringLiteral("TableBefore"));
        print(*table);
        return table;
    };
    // The flag says whether the table is expected to be packed directly, without a live copy.
    // False is not a failure: the packed bytes have to match in both cases, and the flag pins down
    // which tables take the short way.
    const struct {
        const char* what;
        std::function<TfrxCustomTableView*()> make;
        bool straight;
    } cases[] = {
        {"formatted table printed, a row grown to its text", grown, true},
        {"formatted table never printed: no part number of a print", [&] { return table; }, false},
        {"text table printed with its data from the script", [&]() -> TfrxCustomTableView* {
             auto* text = new TfrxTableView(band);
             text->SetName(QStringLiteral("Table1"));
             text->SetBounds(10, 100, 200, 40);
             text->SetColumnCount(2);
             text->SetRowCount(2);
             text->SetOnGetCellData(QStringLiteral("GetData"));
             print(*text);
             return text;
         }, true},
        {"repeated table: its parts share the value sets", [&]() -> TfrxCustomTableView* {
             table->RepeatMode()->SetEnabled(true);
             table->RepeatMode()->SetRecordCount(3);
             print(*table);
             return table;
         }, false},
        {"a split part", [&]() -> TfrxCustomTableView* {
             print(*table);
             table->SplitPart();
             return table;
         }, false},
        {"rows taken from a sample", [&]() -> TfrxCustomTableView* {
             auto* sample = new TfrxRichTableView(band);
             sample->SetName(QStringLiteral("Sample"));
             sample->SetRowCount(2);
             table->SetRowSample(sample);
             print(*table);
             return table;
         }, false},
        {"design object", [&]() -> TfrxCustomTableView* {
             table->SetDesigning(true);
             return table;
         }, false},
        {"subclass without a copy rule of its own", [&]() -> TfrxCustomTableView* {
             auto* quiet = new TQuietRichTable(band);
             quiet->SetName(QStringLiteral("Quiet"));
             print(*quiet);
             return quiet;
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a table as the fixture made it.
        const QByteArray fresh = SaveComponentToXml(*table);
        TfrxCustomTableView* source = c.make();
        TfrxPreparedPage page;

        TComponentPacker livePacker;
        TPackedChildren live;
        {
            const std::unique_ptr<TfrxComponent> copy(CopyForPreparedPage(*source, &page));
            copy->SetLeft(7.5);
            // Negative zero equals zero in a comparison but has another sign bit, so it shows up
            // any difference in how the two ways write a coordinate. The fractional left does the
            // same for rounding.
            copy->SetTop(-0.0);
            livePacker.PackChild(*copy, live);
        }
        TComponentPacker packer;
        TPackedChildren straight;
        EXPECT_EQ(PackForPreparedPage(packer, *source, 7.5, -0.0, page, straight), c.straight);
        // The live copy was destroyed with its block and direct packing may leave nothing behind,
        // so the page is empty again. The unpacking below counts on that when it expects exactly
        // one object.
        EXPECT_TRUE(page.Objects().isEmpty());
        EXPECT_EQ(straight.bytes, live.bytes);
        ASSERT_EQ(straight.shared.size(), live.shared.size());
        for (size_t i = 0; i < live.shared.size(); ++i) {
            EXPECT_EQ(straight.shared[i].first, live.shared[i].first);
            // For a direct pack the shared state has to be the very same object, not an equal one.
            // In the other cases only the positions in the list are compared.
            if (c.straight) {
                EXPECT_EQ(straight.shared[i].second, live.shared[i].second) << "the same shared state";
            }
        }

        // Read back, the straight copy is the live one and draws as it does.
        packer.UnpackChildren(straight, page);
        ASSERT_EQ(page.Objects().size(), 1);
        // The pointer takes over the object from the page. It is declared after the page and
        // therefore destroyed first, while the page still exists.
        const std::unique_ptr<TfrxComponent> unpacked(page.Objects().front());
        const std::unique_ptr<TfrxComponent> copy(CopyForPreparedPage(*source, nullptr));
        copy->SetLeft(7.5);
        copy->SetTop(-0.0);
        EXPECT_EQ(SaveComponentToXml(*unpacked), SaveComponentToXml(*copy));
        // The plain text table is no rich table, so the cast gives null and that case rests on the
        // comparison of the XML alone.
        if (auto* rich = qobject_cast<TfrxRichTableView*>(unpacked.get())) {
            EXPECT_EQ(Drawn(*rich), Drawn(*qobject_cast<TfrxRichTableView*>(copy.get())));
        }

        // Cases that made a table of their own hand back a different pointer, which is deleted
        // here. The fixture's table is deleted separately below, so it must not be freed twice.
        if (source != table)
            delete source;
        table->SetDesigning(false);
        table->SetRowSample(nullptr);
        delete table;
        // The reloaded table is stored in the fixture's member. The case functions read that
        // member when they are called, so the next case works on the new table and not on the
        // deleted one.
        table = static_cast<TfrxRichTableView*>(LoadComponentFromXml(fresh, band));
    }
}

#include "RichTableExportTest.moc"
