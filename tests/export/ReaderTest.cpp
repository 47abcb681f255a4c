// The HTML, XLSX and RTF exports read back by programs that are not ours: a
// headless browser lays the HTML out, openpyxl reads the workbook,
// LibreOffice converts the RTF.  They check that tables arrive as tables:
// cells where they are on the page, merged where the grid merges them,
// with their texts, borders, fills and fonts.

#include "../table/TableTestSupport.h"
#include "ExportFixtures.h"
#include "../support/WriteFailures.h"
#include "ExportReaders.h"
#include "host/base/OutputFile.h"
#include "host/base/Rounding.h"
#include "host/core/Memo.h"
#include "host/core/Picture.h"
#include "host/core/Registry.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/export/HtmlExport.h"
#include "host/export/RtfExport.h"
#include "host/export/XlsxExport.h"
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <functional>

// A report object whose grid has what the text table cannot show: merged
// cells, double and missing segments, fills and fonts of their own.
//
//   +-----------+-----+      row 0: "Merged" over two columns, yellow,
//   |  Merged   |     |             bold italic Times 12; "Tall" two rows
//   +-----+-----+Tall |      row 1: "a" | "b" (no line between row 0 and
//   |  a  :  b  |     |             1 under "Merged"; a dashed red line
//   +-----+-----+-----+             between a and b)
//   |      Foot       |      row 2: "Foot" over three columns
//   +-----------------+      outer lines double, 3 pixels, blue
class TFakeGridView : public TfrxView, public IExportGridSource {
    Q_OBJECT
public:
    explicit TFakeGridView(TfrxComponent* owner = nullptr) : TfrxView(owner) {}

    // The widths add up to 210 and the heights to 75, the size the fixture gives the object in
    // SetBounds. Change both places together, and the expected 130 and 55 in the HTML test with
    // them.
    static constexpr double kWidths[] = {60, 70, 80};
    static constexpr double kHeights[] = {30, 25, 20};

    // Builds the same single grid on every call. Only the offsets of the request are used; its
    // content flag is ignored, so the cells are there even when positions alone are asked for.
    std::vector<TExportGrid> ExportGrids(const TGridRequest& request) override
    {
        TExportGrid grid;
        // The request's offset is added to the object's absolute place. With the page origin as
        // offset the grid starts at OriginX + 400, which is where the HTML test looks for it.
        grid.left = request.offsetX + AbsLeft();
        grid.top = request.offsetY + AbsTop();
        grid.columnWidths.assign(std::begin(kWidths), std::end(kWidths));
        grid.rowHeights.assign(std::begin(kHeights), std::end(kHeights));
        // Column comes before row, and column span before row span. Whatever is not set here, such
        // as fill, font and alignment, stays at the defaults of TGridCell.
        auto cell = [](int c, int r, int cs, int rs, const char* text) {
            TGridCell cell;
            cell.column = c;
            cell.row = r;
            cell.columnSpan = cs;
            cell.rowSpan = rs;
            cell.text = QString::fromUtf8(text);
            return cell;
        };
        TGridCell merged = cell(0, 0, 2, 1, "Merged");
        merged.fill = clYellow;
        merged.font = {QStringLiteral("Times New Roman"), 12, fsBold | fsItalic, clMaroon};
        merged.hAlign = haCenter;
        // Five cells cover all nine positions: 2 + 2 + 1 + 1 + 3. A position under a span gets no
        // cell of its own, so (1, 0), (2, 1), (1, 2) and (2, 2) are not listed.
        grid.cells = {merged, cell(2, 0, 1, 2, "Tall"), cell(0, 1, 1, 1, "a"), cell(1, 1, 1, 1, "b"),
                      cell(0, 2, 3, 1, "Foot")};
        // The values are colour, width, pen style, pen mode and whether the line is double.
        const TGridLine outer{clBlue, 3, psSolid, pmCopy, true};
        const TGridLine inner{clBlack, 1, psSolid, pmCopy, false};
        const TGridLine dashed{clRed, 1, psDash, pmCopy, false};
        for (int r = 0; r < 3; ++r) {
            grid.segments.push_back({0, r, true, outer});
            grid.segments.push_back({3, r, true, outer});
        }
        // In a horizontal segment the row is the number of the line: 0 is the top edge and 3 the
        // bottom edge under the last row.
        for (int c = 0; c < 3; ++c) {
            grid.segments.push_back({c, 0, false, outer});
            grid.segments.push_back({c, 3, false, outer});
        }
        grid.segments.push_back({1, 1, true, dashed});
        grid.segments.push_back({2, 0, true, inner});
        grid.segments.push_back({2, 1, true, inner});
        for (int c = 0; c < 3; ++c)
            grid.segments.push_back({c, 2, false, inner});
        return {grid};
    }
};

namespace {

// Pixels whose coordinates add up to an odd number are red, the others blue, so (0, 0) is blue and
// (1, 0) red.
QImage Checkers()
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    return image;
}

// The constructor builds one report and prepares it; each test exports that result into its own
// temporary directory and hands the file to an outside program. Googletest makes a new fixture for
// every test, so files and reports are not shared between them.
class ReaderTest : public TableFixture {
protected:
    ReaderTest()
    {
        // The class exists only in this file, so the fixture registers it itself, before anything
        // is prepared. As the constructor runs for each test, this call is repeated within one run
        // of the program.
        TfrxClassRegistry::Register<TFakeGridView>();
        // Page 1: a caption over the first two columns of a text table,
        // the grid of merged cells beside it and a picture below.
        band->SetBounds(0, 0, 718.11, 400);
        caption = new TfrxMemoView(band);
        caption->SetName(QStringLiteral("Caption"));
        // 130 is the width of the table's first two columns, 50 + 80. The right edge thus falls on
        // a column line of the table, and the workbook test can expect the caption merged over
        // exactly columns A and B.
        caption->SetBounds(0, 0, 130, 20);
        caption->SetText(QStringLiteral("Улов & <итоги>"));
        caption->SetColor(clAqua);
        caption->Frame()->SetTyp(ftBottom);
        caption->Frame()->SetWidth(2);
        // Puts the table at (0, 30) with columns of 50, 80 and 120 and rows of 20 and 30, the
        // numbers the HTML test measures against. It ends at x 250 and y 80, clear of the grid at
        // 400 and the picture at 200.
        SetUpThreeByTwo(*table, 0, 30);
        table->SetHAlign(haRight);
        // Inner and outer lines differ in style, width and colour, so a reader's answer shows
        // which of the two a cell side was given.
        table->InnerBorders()->SetStyle(psDot);
        table->InnerBorders()->SetWidth(2);
        table->InnerBorders()->SetColor(clRed);
        table->OuterBorders()->SetWidth(3);
        // The handler gets the column in p[1] and the row in p[2] and answers by writing the text
        // into p[3].
        On(QStringLiteral("Text"), [](QVariantList& p) { p[3] = Text(p[1].toInt(), p[2].toInt()); });
        table->SetOnGetCellText(QStringLiteral("Text"));
        grid = new TFakeGridView(band);
        grid->SetName(QStringLiteral("Grid"));
        grid->SetBounds(400, 30, 210, 75);
        auto* picture = new TfrxPictureView(band);
        picture->SetName(QStringLiteral("Picture"));
        picture->SetBounds(0, 200, 80, 40);
        // The image is encoded as PNG in memory: the buffer writes into this array and has to be
        // open for writing before the image is saved to it.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Checkers().save(&buffer, "PNG");
        picture->SetPictureData(png);
        // Page 2: one memo.
        auto* second = new TfrxReportPage(report.get());
        second->SetName(QStringLiteral("Page2"));
        second->SetDefaults();
        auto* secondBand = new TfrxReportTitle(second);
        secondBand->SetName(QStringLiteral("Title2"));
        secondBand->SetBounds(0, 0, 718.11, 40);
        auto* last = new TfrxMemoView(secondBand);
        last->SetName(QStringLiteral("Last"));
        last->SetBounds(0, 0, 200, 20);
        last->SetText(QStringLiteral("Конец"));
        // Preparation comes after every object is set up, since the tests export its result and
        // not the report itself.
        prepared = PrepareReport(*report);
        // EXPECT and not ASSERT, because the fatal googletest macros return from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(prepared->PageCount(), 2);
        EXPECT_TRUE(dir.isValid());
    }

    // Texts a reader must give back exactly: markup characters, quotes,
    // Cyrillic, RTF's own characters, numbers and what only looks like one.
    static QString Text(int column, int row)
    {
        // The array is indexed by row first, though the parameters are column and row. "1.5" and
        // "42" may become numbers in a workbook; "007" may not, as it would read back as 7. All
        // six texts differ, because the tests find cells by their text.
        static const char* texts[2][3] = {{"<b>&amp;</b>", "\"Ёж\" {\\}", "1.5"}, {"007", "42", "Щука"}};
        return QString::fromUtf8(texts[row][column]);
    }

    // Objects are placed relative to the page's origin, so expected positions on the exported page
    // are this plus the object's own coordinate.
    double OriginX() const { return prepared->Page(0)->OriginX(); }
    double OriginY() const { return prepared->Page(0)->OriginY(); }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    TfrxMemoView* caption = nullptr;
    TFakeGridView* grid = nullptr;
    // As a member of the derived class it is destroyed before the report in the base class from
    // which it was prepared.
    std::unique_ptr<TfrxPreparedReport> prepared;
};

// --- HTML in a browser ---------------------------------------------------

const char* kProbe = R"(<script>
const pages = [];
for (const page of document.querySelectorAll('.page')) {
  const p = page.getBoundingClientRect();
  const box = (e) => { const r = e.getBoundingClientRect(); return [r.left - p.left, r.top - p.top, r.width, r.height]; };
  const side = (s, name) => [s['border' + name + 'Style'], parseFloat(s['border' + name + 'Width']), s['border' + name + 'Color']];
  const info = {size: [p.width, p.height], breakAfter: getComputedStyle(page).breakAfter, tables: [], texts: [], images: []};
  for (const t of page.querySelectorAll('table')) {
    const cells = [];
    for (const td of t.querySelectorAll('td')) {
      const s = getComputedStyle(td);
      cells.push({box: box(td), text: td.textContent, colspan: td.colSpan, rowspan: td.rowSpan,
                  left: side(s, 'Left'), top: side(s, 'Top'), right: side(s, 'Right'), bottom: side(s, 'Bottom'),
                  background: s.backgroundColor, font: [s.fontFamily, s.fontSize, s.fontWeight, s.fontStyle, s.color],
                  align: s.textAlign});
    }
    info.tables.push(cells);
  }
  for (const d of page.querySelectorAll('div.t'))
    info.texts.push({box: box(d), text: d.textContent, background: getComputedStyle(d).backgroundColor,
                     bottom: side(getComputedStyle(d), 'Bottom')});
  for (const i of page.querySelectorAll('img'))
    info.images.push({box: box(i), natural: [i.naturalWidth, i.naturalHeight]});
  pages.push(info);
}
const out = document.createElement('pre');
out.id = 'probe';
out.textContent = btoa(unescape(encodeURIComponent(JSON.stringify(pages))));
document.body.appendChild(out);
</script>
)";

// Measures an exported page in the browser: adds the probe script to a copy of the HTML, has the
// browser run it and print the resulting DOM, then takes the measurements out of that output.
// Returns one object per page, or an empty array with the reason in problem.
QJsonArray LaidOut(const QString& html, const QString& probePath, QString& problem)
{
    QByteArray page = FileBytes(html);
    // The script goes in at the end of the body, so the pages exist when it runs. The changed HTML
    // is saved under another name, which leaves the export itself as it was written.
    page.replace("</body>", QByteArray(kProbe) + "</body>");
    PutFileBytes(probePath, page);
    const TReaderRun run = DumpDom(probePath);
    problem = run.problem;
    // The search cannot hit the script's own source, which is in the DOM too, since the script
    // makes the element and its id in separate steps. The measurements are in base64, so they hold
    // no "<" or "&" that the dump would escape or that could end the element early.
    const int start = run.output.indexOf("<pre id=\"probe\">");
    const int end = run.output.indexOf("</pre>", start);
    // A problem the browser run has already reported is kept, as it tells more than the missing
    // element does.
    if (start < 0 || end < 0) {
        if (problem.isEmpty())
            problem = QStringLiteral("no probe in the browser's DOM");
        return {};
    }
    // 16 is the length of the opening tag. With the tag at 100 and the closing one at 140, the
    // data is the 24 characters from 116.
    const QByteArray encoded = run.output.mid(start + 16, end - start - 16);
    return QJsonDocument::fromJson(QByteArray::fromBase64(encoded)).array();
}

// Finds a cell by its exact text, so the tests do not depend on the order of cells in the HTML.
// The first match wins; an empty object means there is none.
QJsonObject CellWithText(const QJsonArray& cells, const QString& text)
{
    for (const QJsonValue& cell : cells)
        if (cell[QLatin1String("text")].toString() == text)
            return cell.toObject();
    return {};
}

// The index follows the order in which the probe stores a box: 0 left, 1 top, 2 width, 3 height,
// the first two measured from the page's corner.
double At(const QJsonObject& cell, int i)
{
    return cell[QLatin1String("box")].toArray()[i].toDouble();
}

TEST_F(ReaderTest, HtmlTablesAreLaidOutWhereTheirCellsAreOnThePage)
{
    ExportToHtml(*prepared, Path(QStringLiteral("report.html")));
    QString problem;
    const QJsonArray pages = LaidOut(Path(QStringLiteral("report.html")), Path(QStringLiteral("probe.html")), problem);
    // Only a missing browser skips the test. Any other empty result falls through to the size
    // check, which fails and prints the problem.
    if (pages.isEmpty() && problem.contains(QLatin1String("not installed")))
        GTEST_SKIP() << problem.toStdString();
    ASSERT_EQ(pages.size(), 2) << problem.toStdString();
    const QJsonObject first = pages[0].toObject();
    EXPECT_NEAR(first[QLatin1String("size")].toArray()[0].toDouble(), prepared->Page(0)->Width(), 1);
    EXPECT_EQ(first[QLatin1String("breakAfter")].toString(), QStringLiteral("page"));
    // The last page must not ask for a page break, as no page follows it.
    EXPECT_NE(pages[1][QLatin1String("breakAfter")].toString(), QStringLiteral("page"));
    const QJsonArray tables = first[QLatin1String("tables")].toArray();
    // The order matters below: the text table is expected first and the grid second. The caption
    // must not arrive as a table.
    ASSERT_EQ(tables.size(), 2);

    // The text table: every cell at its column and row lines, its text
    // exactly as the script gave it, its lines as drawn.
    const double widths[] = {50, 80, 120};
    const double heights[] = {20, 30};
    const QJsonArray textTable = tables[0].toArray();
    ASSERT_EQ(textTable.size(), 6);
    // Expected edges start from the rounded origin and grow by the plain column widths and row
    // heights: x runs through the origin, + 50 and + 130, y through its start and + 20. 30 is the
    // table's top in the band.
    double y = Round(OriginY() + 30);
    for (int r = 0; r < 2; ++r) {
        double x = Round(OriginX());
        for (int c = 0; c < 3; ++c) {
            const QJsonObject cell = CellWithText(textTable, Text(c, r));
            ASSERT_FALSE(cell.isEmpty()) << Text(c, r).toStdString();
            // Cells share their lines, so each edge may be off by half a line.
            EXPECT_NEAR(At(cell, 0), x, 2) << c << "," << r;
            EXPECT_NEAR(At(cell, 1), y, 2) << c << "," << r;
            EXPECT_NEAR(At(cell, 2), widths[c], 3) << c << "," << r;
            EXPECT_NEAR(At(cell, 3), heights[r], 3) << c << "," << r;
            EXPECT_EQ(cell[QLatin1String("align")].toString(), QStringLiteral("right"));
            x += widths[c];
        }
        y += heights[r];
    }
    // The top left cell has both kinds of line: its right side is an inner line, dotted and red,
    // and its left side an outer line, solid and 3 wide.
    const QJsonObject corner = CellWithText(textTable, Text(0, 0));
    EXPECT_EQ(corner[QLatin1String("right")].toArray()[0].toString(), QStringLiteral("dotted"));
    EXPECT_EQ(corner[QLatin1String("right")].toArray()[2].toString(), QStringLiteral("rgb(255, 0, 0)"));
    EXPECT_EQ(corner[QLatin1String("left")].toArray()[0].toString(), QStringLiteral("solid"));
    EXPECT_NEAR(corner[QLatin1String("left")].toArray()[1].toDouble(), 3, 0.5);

    // The grid of merged cells: spans, a double outer line, the merged
    // cell's own fill and font, no line where the grid has none.
    const QJsonArray merged = tables[1].toArray();
    // Positions under a span must not have a td of their own, or the browser would push the
    // following cells to the right.
    ASSERT_EQ(merged.size(), 5);
    const QJsonObject top = CellWithText(merged, QStringLiteral("Merged"));
    EXPECT_EQ(top[QLatin1String("colspan")].toInt(), 2);
    EXPECT_NEAR(At(top, 0), Round(OriginX() + 400), 2);
    // 130 is the width of the two columns that "Merged" spans, 60 + 70.
    EXPECT_NEAR(At(top, 2), 130, 4);
    EXPECT_EQ(top[QLatin1String("top")].toArray()[0].toString(), QStringLiteral("double"));
    // The grid has no segment under "Merged", and a side without a segment must be without a
    // border, not get a default one.
    EXPECT_EQ(top[QLatin1String("bottom")].toArray()[0].toString(), QStringLiteral("none"));
    EXPECT_EQ(top[QLatin1String("background")].toString(), QStringLiteral("rgb(255, 255, 0)"));
    const QJsonArray font = top[QLatin1String("font")].toArray();
    EXPECT_TRUE(font[0].toString().contains(QLatin1String("Times New Roman")));
    // CSS counts 96 pixels and 72 points to the inch, so 12 * 96 / 72 = 16. Bold comes back from
    // the computed style as weight 700.
    EXPECT_EQ(font[1].toString(), QStringLiteral("16px"));  // 12 pt
    EXPECT_EQ(font[2].toString(), QStringLiteral("700"));
    EXPECT_EQ(font[3].toString(), QStringLiteral("italic"));
    const QJsonObject tall = CellWithText(merged, QStringLiteral("Tall"));
    EXPECT_EQ(tall[QLatin1String("rowspan")].toInt(), 2);
    // "Tall" is as high as the first two rows together, 30 + 25.
    EXPECT_NEAR(At(tall, 3), 55, 4);
    EXPECT_EQ(CellWithText(merged, QStringLiteral("a"))[QLatin1String("right")].toArray()[0].toString(),
              QStringLiteral("dashed"));
    EXPECT_EQ(CellWithText(merged, QStringLiteral("Foot"))[QLatin1String("colspan")].toInt(), 3);

    // The caption as a text box with its fill and frame; the picture.
    const QJsonArray texts = first[QLatin1String("texts")].toArray();
    // Only the caption may be a text box on this page; the texts of the tables belong in their
    // cells.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0][QLatin1String("text")].toString(), QStringLiteral("Улов & <итоги>"));
    EXPECT_NEAR(texts[0][QLatin1String("box")].toArray()[2].toDouble(), 130, 1);
    EXPECT_EQ(texts[0][QLatin1String("background")].toString(), QStringLiteral("rgb(0, 255, 255)"));
    EXPECT_EQ(texts[0][QLatin1String("bottom")].toArray()[1].toDouble(), 2);
    const QJsonArray images = first[QLatin1String("images")].toArray();
    ASSERT_EQ(images.size(), 1);
    EXPECT_NEAR(images[0][QLatin1String("box")].toArray()[1].toDouble(), Round(OriginY() + 200), 1);
    EXPECT_GT(images[0][QLatin1String("natural")].toArray()[0].toInt(), 0);  // the image decoded
    EXPECT_EQ(pages[1][QLatin1String("texts")].toArray()[0][QLatin1String("text")].toString(), QStringLiteral("Конец"));
}

// --- XLSX in openpyxl ----------------------------------------------------

TEST_F(ReaderTest, XlsxCellsMergedRangesBordersAndFillsReadBack)
{
    ExportToXlsx(*prepared, Path(QStringLiteral("report.xlsx")));
    QString problem;
    int images = 0;
    const QJsonArray sheets = ReadWorkbook(Path(QStringLiteral("report.xlsx")), problem, &images);
    // Only a missing Python module skips the test; an unreadable workbook has to fail at the size
    // check.
    if (sheets.isEmpty() && problem.contains(QLatin1String("No module named")))
        GTEST_SKIP() << problem.toStdString();
    // One worksheet for the report, a page break before page 2.
    ASSERT_EQ(sheets.size(), 1) << problem.toStdString();
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet[QLatin1String("breaks")].toArray().size(), 1);
    const QJsonObject cells = sheet[QLatin1String("cells")].toObject();

    // The caption spans the table's first two columns, which lie under it.
    const QString captionAt = Find(sheet, QStringLiteral("Улов & <итоги>"));
    ASSERT_FALSE(captionAt.isEmpty());
    const QJsonArray mergedRanges = sheet[QLatin1String("merged")].toArray();
    // mid(1) takes the row out of the address, so a caption at "A1" is looked for as "A1:B1". This
    // holds for columns of one letter, which is all the caption needs.
    EXPECT_TRUE(mergedRanges.contains(captionAt + QLatin1String(":B") + captionAt.mid(1))) << captionAt.toStdString();
    // Colours in the workbook are written as alpha, red, green, blue: opaque aqua is FF followed
    // by 00FFFF.
    EXPECT_EQ(cells[captionAt][QLatin1String("fill")].toString(), QStringLiteral("FF00FFFF"));
    EXPECT_EQ(cells[captionAt][QLatin1String("bottom")].toArray()[0].toString(), QStringLiteral("medium"));

    // The text table: each cell its own, texts exact, numbers as numbers
    // only where the text reads back the same.
    const QString first = Find(sheet, Text(0, 0));
    ASSERT_EQ(first.left(1), QStringLiteral("A"));
    // The row is taken from where the first cell was found and the rest is checked relative to it,
    // so the test does not depend on how many sheet rows lie above the table.
    const int row = first.mid(1).toInt();
    EXPECT_EQ(Find(sheet, Text(1, 0)), QStringLiteral("B%1").arg(row));
    // Searching with a number and not a string finds a numeric cell. "007" is searched as a string
    // below, because it has to stay text.
    EXPECT_EQ(Find(sheet, 1.5), QStringLiteral("C%1").arg(row));
    EXPECT_EQ(Find(sheet, QStringLiteral("007")), QStringLiteral("A%1").arg(row + 1));
    EXPECT_EQ(Find(sheet, 42), QStringLiteral("B%1").arg(row + 1));
    EXPECT_EQ(Find(sheet, QStringLiteral("Щука")), QStringLiteral("C%1").arg(row + 1));
    const QJsonObject corner = cells[first].toObject();
    // Width 3 is thick, a dotted line of 2 the nearest medium style.
    EXPECT_EQ(corner[QLatin1String("left")].toArray()[0].toString(), QStringLiteral("thick"));
    EXPECT_EQ(corner[QLatin1String("right")].toArray()[0].toString(), QStringLiteral("mediumDashed"));
    EXPECT_EQ(corner[QLatin1String("right")].toArray()[1].toString(), QStringLiteral("FFFF0000"));
    EXPECT_EQ(corner[QLatin1String("fill")].toString(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(corner[QLatin1String("align")].toArray()[0].toString(), QStringLiteral("right"));
    EXPECT_TRUE(corner[QLatin1String("align")].toArray()[2].toBool());

    // The grid: merged ranges as its spans, double outer lines, no line
    // inside a merged cell, its own fill and font.
    const QString mergedAt = Find(sheet, QStringLiteral("Merged"));
    ASSERT_FALSE(mergedAt.isEmpty());
    // These two need no check of their own: an empty address would give the prefix ":", which
    // starts no range, and the count below would fall short of 3.
    const QString tallAt = Find(sheet, QStringLiteral("Tall"));
    const QString footAt = Find(sheet, QStringLiteral("Foot"));
    int mergedOfGrid = 0;
    for (const QJsonValue& range : mergedRanges) {
        const QString text = range.toString();
        // The colon belongs to the prefix; without it a cell at "D2" would also match a range that
        // starts at "D20".
        if (text.startsWith(mergedAt + QLatin1Char(':')) || text.startsWith(tallAt + QLatin1Char(':')) ||
            text.startsWith(footAt + QLatin1Char(':')))
            ++mergedOfGrid;
    }
    // "Merged", "Tall" and "Foot" have one range each; "a" and "b" are single cells and have none.
    EXPECT_EQ(mergedOfGrid, 3);
    const QJsonObject top = cells[mergedAt].toObject();
    EXPECT_EQ(top[QLatin1String("top")].toArray()[0].toString(), QStringLiteral("double"));
    EXPECT_EQ(top[QLatin1String("top")].toArray()[1].toString(), QStringLiteral("FF0000FF"));
    // The reader gives null for a side without a border.
    EXPECT_TRUE(top[QLatin1String("bottom")].toArray()[0].isNull());
    EXPECT_EQ(top[QLatin1String("fill")].toString(), QStringLiteral("FFFFFF00"));
    EXPECT_EQ(top[QLatin1String("font")].toArray()[0].toString(), QStringLiteral("Times New Roman"));
    EXPECT_TRUE(top[QLatin1String("font")].toArray()[2].toBool());
    // The dashed line is read here from the left side of "b", while the HTML test reads it from
    // the right side of "a". The line between two cells must be found from either.
    EXPECT_EQ(cells[Find(sheet, QStringLiteral("b"))][QLatin1String("left")].toArray()[0].toString(),
              QStringLiteral("dashed"));
    EXPECT_EQ(images, 1);
    // With one sheet for the whole report, the text of page 2 has to be on that same sheet.
    EXPECT_FALSE(Find(sheet, QStringLiteral("Конец")).isEmpty());

    // A worksheet per page on request.
    ExportToXlsx(*prepared, Path(QStringLiteral("pages.xlsx")), {.sheetPerPage = true});
    const QJsonArray perPage = ReadWorkbook(Path(QStringLiteral("pages.xlsx")), problem);
    ASSERT_EQ(perPage.size(), 2) << problem.toStdString();
    // On a sheet of its own the memo at the top left of page 2 has nothing above or beside it, so
    // it takes the first cell.
    EXPECT_EQ(Find(perPage[1].toObject(), QStringLiteral("Конец")), QStringLiteral("A1"));
}

// --- RTF in LibreOffice ---------------------------------------------------

struct TReadCell {
    QString text;
    // An unmerged cell has a span of 1 in both directions.
    int columnSpan;
    int rowSpan;
};

// The cells of every table of an HTML document, as Qt reads it.
std::vector<std::vector<TReadCell>> TablesOf(const QByteArray& html)
{
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html));
    std::vector<std::vector<TReadCell>> tables;
    // A std::function, because the lambda has to call itself by name. It captures by reference and
    // must not outlive this call.
    std::function<void(QTextFrame*)> walk = [&](QTextFrame* frame) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            std::vector<TReadCell> cells;
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // For a position under a span Qt returns the cell that covers it. Position (0,
                    // 1) under a cell merged over columns 0 and 1 gives column 0, so it is skipped
                    // and the merged cell is listed once.
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    QTextCursor cursor = cell.firstCursorPosition();
                    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    // The text is copied out, so the result stays valid when the document goes.
                    // Trimming drops the white space that the HTML has around a cell's text.
                    cells.push_back({cursor.selectedText().trimmed(), cell.columnSpan(), cell.rowSpan()});
                }
            tables.push_back(std::move(cells));
        }
        // Children of a table are visited as well, so a table within a cell gets its own entry
        // after the one that holds it.
        for (QTextFrame* child : frame->childFrames())
            walk(child);
    };
    walk(document.rootFrame());
    return tables;
}

// Looks through all tables and returns the first cell with exactly this text, or null. The pointer
// leads into the given vectors and is good only while they live unchanged.
const TReadCell* FindCell(const std::vector<std::vector<TReadCell>>& tables, const QString& text)
{
    for (const auto& table : tables)
        for (const TReadCell& cell : table)
            if (cell.text == text)
                return &cell;
    return nullptr;
}

TEST_F(ReaderTest, RtfTablesSurviveAWordProcessor)
{
    const QString rtf = Path(QStringLiteral("report.rtf"));
    ExportToRtf(*prepared, rtf);
    // The converted file takes the base name of the source, so report.rtf becomes report.html and
    // later report.pdf in the same directory.
    const TReaderRun html = ConvertWithOffice(rtf, QStringLiteral("html"), dir.path());
    if (html.problem.contains(QLatin1String("not installed")))
        GTEST_SKIP() << html.problem.toStdString();
    ASSERT_TRUE(html.problem.isEmpty()) << html.problem.toStdString();
    const auto tables = TablesOf(FileBytes(Path(QStringLiteral("report.html"))));
    // The number of tables is left open, since the word processor may divide a page its own way;
    // the cells are looked for in all of them.
    ASSERT_GE(tables.size(), 1u);
    // Every text exactly, the markup characters, quotes, braces and the
    // backslash included.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(FindCell(tables, Text(c, r))) << Text(c, r).toStdString();
    // The caption is expected in a table cell here, unlike in the HTML export, where it is a text
    // box.
    EXPECT_TRUE(FindCell(tables, QStringLiteral("Улов & <итоги>")));
    // The grid's merges as the word processor sees them.
    const TReadCell* merged = FindCell(tables, QStringLiteral("Merged"));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->columnSpan, 2);
    const TReadCell* tall = FindCell(tables, QStringLiteral("Tall"));
    ASSERT_TRUE(tall);
    // At least 2 and not exactly 2: if the text table and the grid share one table, the row lines
    // of the text table at 50 and 80 also cut through "Tall", which runs from 30 to 85.
    EXPECT_GE(tall->rowSpan, 2);
    const TReadCell* foot = FindCell(tables, QStringLiteral("Foot"));
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->columnSpan, 3);
    EXPECT_EQ(FindCell(tables, QStringLiteral("a"))->columnSpan, 1);

    // Printed: two pages of their paper, the second page's text on it.
    const TReaderRun pdf = ConvertWithOffice(rtf, QStringLiteral("pdf"), dir.path());
    ASSERT_TRUE(pdf.problem.isEmpty()) << pdf.problem.toStdString();
    const QString pdfPath = Path(QStringLiteral("report.pdf"));
    const TReaderRun info = RunReader(QStringLiteral("pdfinfo"), {pdfPath});
    // pdfinfo pads its labels to a column, so the spaces are part of the text to match.
    EXPECT_TRUE(info.output.contains("Pages:           2")) << info.output.toStdString();
    EXPECT_TRUE(info.output.contains("(A4)")) << info.output.toStdString();
    // "-f 2" starts at the second page and "-" sends the text to the output, so a match cannot
    // come from page 1.
    const TReaderRun second = RunReader(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"),
                                                                      pdfPath, QStringLiteral("-")});
    EXPECT_TRUE(QString::fromUtf8(second.output).contains(QStringLiteral("Конец")));
}

// --- failed writes -------------------------------------------------------

TEST_F(ReaderTest, AFailedWriteKeepsTheOldFileForEveryFormat)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> write;
    };
    const Case cases[] = {
        {"old.html", [&](const QString& path) { ExportToHtml(*prepared, path); }},
        {"old.xlsx", [&](const QString& path) { ExportToXlsx(*prepared, path); }},
        {"old.rtf", [&](const QString& path) { ExportToRtf(*prepared, path); }},
    };
    for (const Case& c : cases) {
        const QString path = Path(QString::fromLatin1(c.name));
        // The old file is written before the limit is set, and its content is short enough to tell
        // at once from any export.
        ASSERT_TRUE(PutFileBytes(path, "old content"));
        // The limit has to be smaller than each of the three exports, or the write would succeed
        // and the test fail. The object lives for one round of the loop, so every format gets a
        // limit of its own.
        TFileSizeLimit limit(2000);
        ASSERT_TRUE(limit.Active());
        try {
            c.write(path);
            ADD_FAILURE() << c.name << ": the write under the limit succeeded";
        } catch (const EFileWriteError& e) {
            // The message has to name the file the caller asked for, which is what a user can
            // recognise.
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        }
        // An export that wrote straight into the target would leave it cut short here; the old
        // content must still be there to the byte.
        EXPECT_TRUE(HoldsBytes(path, "old content")) << c.name;
    }
}

} // namespace

#include "ReaderTest.moc"
