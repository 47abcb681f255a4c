/*
 * Tests TfrxCrossView as part of a report: its settings in the report file, its printed grid, its
 * drawing in the designer and its cutting into pages. The fixture builds a report with one
 * cross-tab on the title band; a printing test gives it records and field lists, runs
 * PrepareReport and reads the cells of the cross-tabs on the prepared pages. Field lists are text,
 * with sort order and class width after a row or column field and aggregate and format after a
 * cell field; a bad list is refused by Fields, not by the setters. Records must be set before
 * printing.
 */
#include "../rich/RichTableTestSupport.h"
#include "crosstab/CrossView.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/PropertyInfo.h"
#include "host/core/ReportFile.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "rich/RichTableViewBorder.h"
#include "rich/RichTableViewCell.h"

#include <map>

namespace {

// A report with one cross-tab, Cross1, on its title band over Fish: the
// records given.
class CrossViewFixture : public testing::Test {
protected:
    CrossViewFixture()
    {
        // The script factory is shared by the whole process, so the old one is kept here and put
        // back by the destructor.
        m_previousFactory = GetReportScriptFactory();
        SetReportScriptFactory([](IScriptContext& context) { return CreatePascalScript(context); });
        report = std::make_unique<TfrxReport>();
        page = new TfrxReportPage(report.get());
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
        band = new TfrxReportTitle(page);
        band->SetName(QStringLiteral("ReportTitle1"));
        band->SetBounds(0, 0, 718, 40);
        // The band is designed only 40 high, while a printed cross-tab takes the height of its
        // grid; the band has to grow with it, and split when the grid is longer than a page.
        band->SetStretched(true);
        band->SetAllowSplit(true);
        cross = new TfrxCrossView(band);
        cross->SetName(QStringLiteral("Cross1"));
        cross->SetBounds(0, 0, 200, 40);
        cross->SetDataSetName(QStringLiteral("Fish"));
    }
    // The order matters: the data set is taken off the report while both exist, then the report
    // goes, then the old factory returns. fish is declared after report, so without the explicit
    // reset it would be destroyed first. It is null in tests that set no records.
    ~CrossViewFixture() override
    {
        if (fish)
            report->RemoveDataSet(fish.get());
        report.reset();
        SetReportScriptFactory(m_previousFactory);
    }
    void Records(std::vector<QStringList> rows)
    {
        fish = std::make_unique<TTextRecords>(
            QStringLiteral("Fish"),
            QStringList{QStringLiteral("Category"), QStringLiteral("Class"), QStringLiteral("Length")},
            std::move(rows));
        report->AddDataSet(fish.get());
    }
    // Each grid row of a table as its shown texts joined by "|".
    static QStringList RowTexts(TfrxRichTableView& table) { return RowTexts(table.CellManager()); }
    // Covered positions of merged cells give "^", so the rows keep the same number of entries and
    // a merge can be told from an empty text.
    static QStringList RowTexts(const TRichTableViewCellManager& grid)
    {
        QStringList rows;
        for (int row = 0; row < grid.RowCount(); ++row) {
            QStringList texts;
            for (int column = 0; column < grid.ColumnCount(); ++column) {
                auto* cell = qobject_cast<TRichTableViewCell*>(grid.GetCell(column, row, cfAny));
                texts << (cell->Hidden ? QStringLiteral("^") : cell->Text);
            }
            rows << texts.join(u'|');
        }
        return rows;
    }
    // The cross-tab printed last on a prepared page; nullptr for none.
    static TfrxCrossView* PrintedPart(const TfrxPreparedPage& printed)
    {
        TfrxCrossView* part = nullptr;
        for (TfrxView* view : printed.Views())
            if (auto* found = qobject_cast<TfrxCrossView*>(view))
                part = found;
        return part;
    }

    std::unique_ptr<TfrxReport> report;
    TfrxReportPage* page = nullptr;
    TfrxReportTitle* band = nullptr;
    TfrxCrossView* cross = nullptr;
    std::unique_ptr<TTextRecords> fish;

private:
    ReportScriptFactory m_previousFactory;
};

TEST_F(CrossViewFixture, SettingsSurviveTheReportFile)
{
    cross->SetRowFields(QStringLiteral("Category:desc; Class:data"));
    cross->SetColumnFields(QStringLiteral("Length:data:25.5"));
    cross->SetCellFields(QStringLiteral("Length:count; Length:avg:0.0"));
    cross->SetTotalRow(false);
    cross->SetGrandTotal(false);
    cross->SetTotalColumnCaption(QStringLiteral("Всего"));
    cross->SetHeaderColor(RGBColor(1, 2, 3));
    cross->SetMaxColumnWidth(150);
    cross->SetPageOrder(poAcrossThenDown);
    const QByteArray xml = SaveReportToXml(*report);

    // The loaded report is given no data set; the cross-tab must still keep the name of its own,
    // which is checked last.
    TfrxReport loaded;
    LoadReportFromXml(loaded, xml);
    auto* copy = loaded.findChild<TfrxCrossView*>(QStringLiteral("Cross1"));
    ASSERT_NE(copy, nullptr) << xml.toStdString();
    EXPECT_EQ(copy->Fields(), cross->Fields());
    // The word after the first colon is the sort order, so desc gives soDescending and data gives
    // soAsData. The third part differs by list: 25.5 is the class width of a column field, while
    // 0.0 after avg is a display format.
    EXPECT_EQ(copy->Fields().RowFields.at(0).Sort, soDescending);
    EXPECT_EQ(copy->Fields().RowFields.at(1).Sort, soAsData);
    EXPECT_DOUBLE_EQ(copy->Fields().ColumnFields.at(0).ClassWidth, 25.5);
    EXPECT_EQ(copy->Fields().CellFields.at(1).Aggregate, caAverage);
    EXPECT_EQ(copy->Fields().CellFields.at(1).DisplayFormat, QStringLiteral("0.0"));
    EXPECT_FALSE(copy->TotalRow());
    EXPECT_TRUE(copy->TotalColumn());
    EXPECT_FALSE(copy->GrandTotal());
    EXPECT_EQ(copy->TotalColumnCaption(), QStringLiteral("Всего"));
    EXPECT_EQ(copy->TotalRowCaption(), QStringLiteral("Итого"));
    EXPECT_EQ(copy->HeaderColor(), RGBColor(1, 2, 3));
    EXPECT_DOUBLE_EQ(copy->MaxColumnWidth(), 150);
    EXPECT_EQ(copy->PageOrder(), poAcrossThenDown);
    EXPECT_EQ(copy->DataSetName(), QStringLiteral("Fish"));
}

// Assign copies every setting, each published value and both looks.
TEST_F(CrossViewFixture, AssignCopiesEverySetting)
{
    cross->SetRowFields(QStringLiteral("Category:desc"));
    cross->SetColumnFields(QStringLiteral("Length:data:25.5"));
    cross->SetCellFields(QStringLiteral("Length:avg:0.0"));
    cross->SetTotalRow(false);
    cross->SetGrandTotal(false);
    cross->SetTotalRowCaption(QStringLiteral("Всего"));
    cross->SetHeaderColor(RGBColor(1, 2, 3));
    cross->SetTotalColor(RGBColor(4, 5, 6));
    cross->SetMinColumnWidth(40);
    cross->SetCrossRowHeight(25);
    cross->SetPageOrder(poAcrossThenDown);

    TfrxCrossView copy;
    copy.Assign(cross);
    // Walking the meta-object takes in properties published later, but a comparison proves
    // something only if the property was also set to a value other than its default above. Name is
    // passed over, and so are properties that are not plain values; the two looks are compared on
    // their own below.
    for (const QMetaProperty& property : PublishedProperties(&TfrxCrossView::staticMetaObject)) {
        if (!IsPlainKind(KindOf(property)) || qstrcmp(property.name(), "Name") == 0)
            continue;
        EXPECT_EQ(property.read(&copy), property.read(cross)) << property.name();
    }
    EXPECT_EQ(copy.HeaderLook()->Look(), cross->HeaderLook()->Look());
    EXPECT_EQ(copy.TotalLook()->Look(), cross->TotalLook()->Look());
}

TEST_F(CrossViewFixture, UnknownAggregatesAndSortOrdersAreRefused)
{
    const struct {
        const char* rows;
        const char* cells;
        const char* word;
    } cases[] = {{"Category", "Length:median", "median"}, {"Category:up", "Length:sum", "up"}};
    // The setters stand outside the try and must take any text; the exception is expected from
    // Fields, and its message has to name the bad word. Each case has one wrong list, so the word
    // shows which list was refused.
    for (const auto& c : cases) {
        cross->SetRowFields(QString::fromUtf8(c.rows));
        cross->SetCellFields(QString::fromUtf8(c.cells));
        try {
            (void)cross->Fields();
            ADD_FAILURE() << c.word << " accepted";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.word))) << error.Message().toStdString();
        }
    }
}

TEST_F(CrossViewFixture, PrintsTheDataSetAggregated)
{
    Records({{"Shark", "Large", "120.5"}, {"Eel", "Small", "30"}, {"Shark", "Small", "40.25"},
             {"Shark", "Large", "99.5"}});
    cross->SetRowFields(QStringLiteral("Category"));
    cross->SetColumnFields(QStringLiteral("Class"));
    cross->SetCellFields(QStringLiteral("Length:sum"));
    const auto prepared = PrepareReport(*report);
    ASSERT_EQ(prepared->PageCount(), 1);
    TfrxCrossView* part = PrintedPart(*prepared->Page(0));
    ASSERT_NE(part, nullptr);
    // Large for Shark is 120.5 + 99.5 = 220.0, with the decimal place kept; Small is 30 + 40.25 =
    // 70.25, and both together 290.25. Eel comes before Shark although it was recorded later,
    // since rows sort ascending when no order is named.
    EXPECT_EQ(RowTexts(*part), (QStringList{QStringLiteral("Category|Large|Small|Итого"),
                                            QStringLiteral("Eel||30|30"),
                                            QStringLiteral("Shark|220.0|40.25|260.25"),
                                            QStringLiteral("Итого|220.0|70.25|290.25")}));
    // The object is as wide and high as its grid.
    EXPECT_DOUBLE_EQ(part->Width(), part->CellManager().Columns().SumSizes(4, 0));
    EXPECT_DOUBLE_EQ(part->Height(), 4 * cross->CrossRowHeight());
}

// A look changed on the designed object is stored (and only then), read
// back from the file and reaches the printed cells it is for, and no others.
TEST_F(CrossViewFixture, HeaderAndTotalLooksReachThePrintedCellsThroughTheReportFile)
{
    Records({{"Shark", "Large", "120.5"}, {"Eel", "Small", "30"}});
    cross->SetRowFields(QStringLiteral("Category"));
    cross->SetColumnFields(QStringLiteral("Class"));
    cross->SetCellFields(QStringLiteral("Length:sum"));
    EXPECT_FALSE(SaveReportToXml(*report).contains("Look.")) << "unchanged looks are not stored";

    // Printed grid: Category|Large|Small|Итого, Eel, Shark, Итого.
    using Cell = TRichTableViewCell;
    // The left border stands for all four. The cast is needed because colour, width and style are
    // read through TRichTableViewBorder.
    const auto side = [](const Cell& cell) {
        QList<TCellBorder*> sides;
        cell.GetBorders(sides, {sdLeft});
        return qobject_cast<TRichTableViewBorder*>(sides.at(0));
    };
    struct Case {
        const char* name;
        bool total; // the look changed: TotalLook, else HeaderLook
        const char* stored;
        // change edits one look; changed tells from a printed cell whether the edit arrived.
        // changed must be false for a cell with the default look, as it is also run on the cells
        // that the edit may not reach.
        std::function<void(TCrossCellLookParams&)> change;
        std::function<bool(const Cell&)> changed;
    };
    const Case cases[] = {
        {"fill", false, "HeaderLook.Color", [](auto& l) { l.SetColor(RGBColor(1, 2, 3)); },
         [](const Cell& c) { return c.Color == RGBColor(1, 2, 3); }},
        {"font", true, "TotalLook.FontName",
         [](auto& l) {
             l.SetFontName(QStringLiteral("DejaVu Serif"));
             l.SetFontSize(14);
             l.SetFontColor(clRed);
         },
         [](const Cell& c) { return c.FontName == u"DejaVu Serif" && c.FontSize == 14 && c.FontColor == clRed; }},
        // Styles and colour are drawn only with a cell font of its own.
        {"styles", false, "HeaderLook.FontStyles", [](auto& l) { l.SetFontStyles(TFontStyles(fsItalic)); },
         [](const Cell& c) { return c.FontStyles == TFontStyles(fsItalic) && c.FontSize > 0 && !c.FontName.isEmpty(); }},
        {"font colour", false, "HeaderLook.FontColor", [](auto& l) { l.SetFontColor(clGreen); },
         [](const Cell& c) { return c.FontColor == clGreen && c.FontSize > 0 && !c.FontName.isEmpty(); }},
        {"horizontal alignment", true, "TotalLook.HAlign", [](auto& l) { l.SetHAlign(haLeft); },
         [](const Cell& c) { return c.HAlign == haLeft; }},
        {"vertical alignment", false, "HeaderLook.VAlign", [](auto& l) { l.SetVAlign(vaBottom); },
         [](const Cell& c) { return c.VAlign == vaBottom; }},
        {"borders", true, "TotalLook.Borders.Width",
         [](auto& l) {
             l.SetOwnBorders(true);
             l.Borders()->SetColor(clBlue);
             l.Borders()->SetWidth(3);
             l.Borders()->SetStyle(psDash);
         },
         [side](const Cell& c) {
             const TRichTableViewBorder* b = side(c);
             return b->Color() == clBlue && b->Width() == 3 && b->Style() == psDash;
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Both looks go back to those of a fresh cross-tab, as the change of the case before would
        // otherwise still be stored and fail the check that the other look is absent from the
        // file.
        cross->HeaderLook()->Assign(TfrxCrossView().HeaderLook());
        cross->TotalLook()->Assign(TfrxCrossView().TotalLook());
        test.change(*(test.total ? cross->TotalLook() : cross->HeaderLook()));
        const QByteArray xml = SaveReportToXml(*report);
        EXPECT_TRUE(xml.contains(test.stored)) << xml.toStdString();
        EXPECT_FALSE(xml.contains(test.total ? "HeaderLook." : "TotalLook.")) << xml.toStdString();

        TfrxReport loaded;
        LoadReportFromXml(loaded, xml);
        // The loaded report needs the records too, so the fixture's set is lent to it for printing
        // and taken back before that report is destroyed. The set stays registered with the first
        // report meanwhile.
        loaded.AddDataSet(fish.get());
        const auto prepared = PrepareReport(loaded);
        loaded.RemoveDataSet(fish.get());
        TfrxCrossView* part = PrintedPart(*prepared->Page(0));
        ASSERT_NE(part, nullptr);
        const auto at = [&](int column, int row) {
            return qobject_cast<Cell*>(part->CellManager().GetCell(column, row, cfAny));
        };
        // Two classes and two categories follow the headers, so the totals stand in column 3 and
        // row 3. Both arrays must keep the same length: the loops below choose between them with a
        // conditional, which yields an array to loop over only when the types are equal.
        const Cell* header[] = {at(0, 0), at(1, 0), at(0, 1)};  // field name, column value, row value
        const Cell* total[] = {at(3, 1), at(1, 3), at(3, 3)};   // total column, total row, grand total
        const Cell* value = at(1, 2);
        for (const Cell* cell : test.total ? total : header)
            EXPECT_TRUE(test.changed(*cell)) << cell->Text.toStdString();
        for (const Cell* cell : test.total ? header : total)
            EXPECT_FALSE(test.changed(*cell)) << cell->Text.toStdString();
        EXPECT_FALSE(test.changed(*value));
    }
}

// The designer shows the layout over field names and placeholders; the
// drawing neither changes the stored object nor what it prints.
TEST_F(CrossViewFixture, TheDesignerDrawsASampleLayoutAndChangesNothingThatIsStoredOrPrinted)
{
    Records({{"Shark", "Large", "120.5"}, {"Eel", "Small", "30"}});
    cross->SetRowFields(QStringLiteral("Category"));
    cross->SetColumnFields(QStringLiteral("Class"));
    cross->SetCellFields(QStringLiteral("Length:count; Length:avg"));
    cross->SetBounds(0, 0, 400, 100);
    // Gives two strings for each printed part, its texts and its stored form, so a change in
    // either shows when the results before and after drawing are compared.
    const auto printed = [&] {
        const auto prepared = PrepareReport(*report);
        QStringList pages;
        for (int i = 0; i < prepared->PageCount(); ++i)
            for (TfrxView* view : prepared->Page(i)->Views())
                if (auto* part = qobject_cast<TfrxCrossView*>(view))
                    pages << RowTexts(*part).join(u'/') << SaveComponentToXml(*part);
        return pages;
    };
    const QStringList printedBefore = printed();
    const QStringList gridBefore = RowTexts(*cross);

    TImageCanvas plain(420, 120);
    cross->DrawView(&plain, 1, 1, 0, 0);
    EXPECT_EQ(cross->DesignSample(), nullptr) << "only the designer draws the sample";

    cross->SetDesigning(true);
    const QByteArray storedBefore = SaveReportToXml(*report); // a design object stores no print state
    TImageCanvas canvas(420, 120);
    cross->DrawView(&canvas, 1, 1, 0, 0);
    ASSERT_NE(cross->DesignSample(), nullptr);
    // One column value and one row value stand for the data, each the field name in brackets and
    // followed by its total. Two aggregates give each of them two cells, so value and total span
    // two columns, and the aggregate names make a second header row.
    EXPECT_EQ(RowTexts(*cross->DesignSample()),
              (QStringList{QStringLiteral("|[Class]|^|Итого|^"),
                           QStringLiteral("Category|Количество|Среднее|Количество|Среднее"),
                           QStringLiteral("[Category]|\u2026|\u2026|\u2026|\u2026"),
                           QStringLiteral("Итого|\u2026|\u2026|\u2026|\u2026")}));
    // Three pixels in from the corner lies the empty corner cell, which is filled with the header
    // colour. The same point on the canvas drawn outside design mode must differ, which shows that
    // the colour comes from the sample.
    EXPECT_EQ(canvas.Pixel(cross->PixelLeft() + 3, cross->PixelTop() + 3), cross->HeaderColor());
    EXPECT_NE(plain.Pixel(cross->PixelLeft() + 3, cross->PixelTop() + 3), cross->HeaderColor());

    // A wrong list draws the plain box.
    cross->SetCellFields(QStringLiteral("Length:median"));
    // The list cannot be parsed now, yet drawing must not throw; it falls back to a box without
    // the header colour. The right list is put back before the stored forms are compared, since it
    // is stored itself.
    TImageCanvas wrong(420, 120);
    cross->DrawView(&wrong, 1, 1, 0, 0);
    EXPECT_NE(wrong.Pixel(cross->PixelLeft() + 3, cross->PixelTop() + 3), cross->HeaderColor());
    cross->SetCellFields(QStringLiteral("Length:count; Length:avg"));

    EXPECT_EQ(RowTexts(*cross), gridBefore);
    EXPECT_EQ(QString::fromUtf8(SaveReportToXml(*report)), QString::fromUtf8(storedBefore));
    cross->SetDesigning(false);
    EXPECT_EQ(printed(), printedBefore);
}

TEST_F(CrossViewFixture, NumbersGroupIntoClassesInTheOrderOfTheirBounds)
{
    Records({{"Shark", "Large", "120.5"}, {"Eel", "Small", "30"}, {"Shark", "Small", "40.25"},
             {"Shark", "Large", "99.5"}, {"Eel", "Small", "50"}});
    cross->SetRowFields(QStringLiteral("Category"));
    cross->SetColumnFields(QStringLiteral("Length:asc:50"));
    cross->SetCellFields(QStringLiteral("Length:count"));
    cross->SetTotalRow(false);
    const auto prepared = PrepareReport(*report);
    TfrxCrossView* part = PrintedPart(*prepared->Page(0));
    ASSERT_NE(part, nullptr);
    // A class includes its lower bound and not its upper one: the length 50 counts under 50–100,
    // not 0–50. The classes are ordered as numbers; as text, 100–150 would come before 50–100.
    EXPECT_EQ(RowTexts(*part), (QStringList{QStringLiteral("Category|0\u201350|50\u2013100|100\u2013150|Итого"),
                                            QStringLiteral("Eel|1|1||2"),
                                            QStringLiteral("Shark|1|1|1|3")}));
    // For a column field the third part is a width, so a word in its place is refused.
    cross->SetColumnFields(QStringLiteral("Length:asc:wide"));
    EXPECT_THROW((void)cross->Fields(), Exception);
}

TEST_F(CrossViewFixture, RowsThatDoNotFitContinueUnderRepeatedHeaders)
{
    // 150 categories in runs of three per group: more rows than a page holds.
    std::vector<QStringList> rows;
    // i / 3 makes 50 groups, G000 to G049, of three classes each. The leading zeros keep the order
    // of the texts equal to that of the numbers, on which the check of the body rows rests.
    for (int i = 0; i < 150; ++i)
        rows.push_back({QStringLiteral("G%1").arg(i / 3, 3, 10, QLatin1Char('0')),
                        QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("1")});
    Records(std::move(rows));
    cross->SetRowFields(QStringLiteral("Category; Class"));
    cross->SetCellFields(QStringLiteral("Length:count"));
    cross->SetTotalColumn(false);
    const auto prepared = PrepareReport(*report);
    ASSERT_GE(prepared->PageCount(), 3);

    QStringList bodies;
    // The bottom of the printable area in pixels: the margin is in millimetres, so 10 mm would be
    // 10 * 96 / 25.4 = 37.8, while the printable height is added as it is.
    const double bottom = page->TopMargin() * 96 / 25.4 + page->PrintableHeight();
    for (int p = 0; p < prepared->PageCount(); ++p) {
        SCOPED_TRACE(p);
        int parts = 0;
        for (TfrxView* view : prepared->Page(p)->Views()) {
            auto* part = qobject_cast<TfrxCrossView*>(view);
            if (!part)
                continue;
            ++parts;
            EXPECT_LE(part->AbsTop() + part->Height(), bottom + 0.01);
            const QStringList texts = RowTexts(*part);
            ASSERT_GE(texts.size(), 2);
            EXPECT_EQ(texts.first(), QStringLiteral("Category|Class|Количество Length"));
            // A group cut by the page shows its value again on top.
            EXPECT_FALSE(texts.at(1).startsWith(u'^')) << texts.at(1).toStdString();
            bodies << texts.mid(1);
        }
        EXPECT_EQ(parts, 1);
    }
    // Every body row once, in order, the total last.
    ASSERT_EQ(bodies.size(), 151);
    // Only the end of each row is compared, because its first text varies: the group name at the
    // head of a group or on top of a page, "^" elsewhere.
    for (int i = 0; i < 150; ++i)
        EXPECT_TRUE(bodies.at(i).endsWith(QStringLiteral("C%1|1").arg(i, 3, 10, QLatin1Char('0'))))
            << bodies.at(i).toStdString();
    // The total caption covers both header columns, hence the "^"; 150 is one count for each
    // record.
    EXPECT_EQ(bodies.last(), QStringLiteral("Итого|^|150"));
}

} // namespace

namespace {

// Prints a grid that has to be cut both ways and takes each printed part apart into texts, so that
// the order and completeness of the pieces can be checked after the prepared report is gone.
class CrossViewPieces : public CrossViewFixture {
protected:
    struct Piece {
        int page;
        QStringList rows;    // row header texts of the body rows
        QStringList columns; // column header texts of the body columns
        QStringList cells;   // "row/column=value" of every shown value
    };
    // 60 rows of 30 columns, a count of 1 in every crossing, no totals.
    std::vector<Piece> PrintPieces(TCrossPageOrder order)
    {
        // Makes 1800 records, one for each crossing. The value is 7 so that a sum could not pass
        // for the count of 1. The two-digit names compare as text in the order of their numbers,
        // which the test of the piece order relies on.
        std::vector<QStringList> records;
        for (int row = 0; row < 60; ++row)
            for (int column = 0; column < 30; ++column)
                records.push_back({QStringLiteral("R%1").arg(row, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("C%1").arg(column, 2, 10, QLatin1Char('0')), QStringLiteral("7")});
        Records(std::move(records));
        cross->SetRowFields(QStringLiteral("Category"));
        cross->SetColumnFields(QStringLiteral("Class"));
        cross->SetCellFields(QStringLiteral("Length:count"));
        cross->SetTotalRow(false);
        cross->SetTotalColumn(false);
        cross->SetPageOrder(order);
        const auto prepared = PrepareReport(*report);
        std::vector<Piece> pieces;
        const double bottom = page->TopMargin() * 96 / 25.4 + page->PrintableHeight();
        for (int p = 0; p < prepared->PageCount(); ++p)
            for (TfrxView* view : prepared->Page(p)->Views()) {
                auto* part = qobject_cast<TfrxCrossView*>(view);
                if (!part)
                    continue;
                // These checks are EXPECT because the fatal ASSERT macros return without a value
                // and cannot be used in a function that returns one.
                EXPECT_LE(part->AbsTop() + part->Height(), bottom + 0.01) << "page " << p;
                EXPECT_LE(part->Width(), page->PrintableWidth() + 0.01) << "page " << p;
                const TRichTableViewCellManager& grid = part->CellManager();
                const auto text = [&](int column, int row) {
                    return qobject_cast<TRichTableViewCell*>(grid.GetCell(column, row, cfAny))->Text;
                };
                Piece piece{p, {}, {}, {}};
                EXPECT_EQ(text(0, 0), QStringLiteral("Category")) << "page " << p;
                // Row 0 and column 0 are the headers repeated in each piece, one line each way, as
                // there is one row field, one column field and one cell field. With the totals
                // off, everything beyond them is a crossing.
                for (int row = 1; row < grid.RowCount(); ++row)
                    piece.rows << text(0, row);
                for (int column = 1; column < grid.ColumnCount(); ++column)
                    piece.columns << text(column, 0);
                for (int row = 1; row < grid.RowCount(); ++row)
                    for (int column = 1; column < grid.ColumnCount(); ++column)
                        piece.cells << text(0, row) + u'/' + text(column, 0) + u'=' + text(column, row);
                pieces.push_back(piece);
            }
        return pieces;
    }
};

TEST_F(CrossViewPieces, WideAndLongGridsGoOnInPiecesInTheOrderAsked)
{
    for (const TCrossPageOrder order : {poDownThenAcross, poAcrossThenDown}) {
        SCOPED_TRACE(order == poDownThenAcross ? "down then across" : "across then down");
        const std::vector<Piece> pieces = PrintPieces(order);
        ASSERT_GE(pieces.size(), 4u);
        // Every crossing once, each on a page of its own piece.
        std::map<QString, int> seen;
        // The key holds the value too, as in "R00/C00=1", so a crossing printed with two different
        // counts would add a key. 1800 keys, each seen once and ending in "=1", mean that nothing
        // is lost or printed twice.
        for (const Piece& piece : pieces)
            for (const QString& cell : piece.cells)
                ++seen[cell];
        EXPECT_EQ(seen.size(), 60u * 30u);
        for (const auto& [cell, times] : seen) {
            EXPECT_EQ(times, 1) << cell.toStdString();
            EXPECT_TRUE(cell.endsWith(u"=1")) << cell.toStdString();
        }
        // Strictly greater, as two pieces may not share a page.
        for (size_t i = 1; i < pieces.size(); ++i)
            EXPECT_GT(pieces[i].page, pieces[i - 1].page);
        // The order of the pieces: down then across keeps the columns until
        // all rows are shown; across then down keeps the rows until all
        // columns are.
        for (size_t i = 1; i < pieces.size(); ++i) {
            const Piece& a = pieces[i - 1];
            const Piece& b = pieces[i];
            // Equal columns mean that the same strip goes on, so its rows must continue after the
            // last one shown; otherwise a new strip starts further right and its rows begin again
            // at R00. The other branch is the same with rows and columns exchanged.
            if (order == poDownThenAcross)
                EXPECT_TRUE(b.columns == a.columns ? b.rows.first() > a.rows.last()
                                                   : b.columns.first() > a.columns.last() && b.rows.first() == u"R00")
                    << i;
            else
                EXPECT_TRUE(b.rows == a.rows ? b.columns.first() > a.columns.last()
                                             : b.rows.first() > a.rows.last() && b.columns.first() == u"C00")
                    << i;
        }
    }
}

} // namespace
