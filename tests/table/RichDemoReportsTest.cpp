// The four formatted-table demo reports as stored: their bands, tables,
// cells with their formatting and spans, segments and pictures, as the
// catalogue gives them.

#include "DemoReports.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/Picture.h"
#include "host/core/ReportFile.h"
#include "rich/RichTableView.h"
#include <gtest/gtest.h>

namespace {

// Loads one stored report without preparing it, so the tests see the design values. The pointers
// returned by Find refer to objects of this report and must not be used after the Loaded object is
// gone.
struct Loaded {
    TfrxReport report;
    explicit Loaded(const char* name) { LoadReportFromFile(report, DemoReportPath(name)); }
    // Gives null both for an unknown name and for an object of another class. ASSERT cannot be
    // used in a function that returns a value, so the failure is only recorded here and the caller
    // must stop on null itself.
    template <class T> T* Find(const char* name)
    {
        auto* object = qobject_cast<T*>(report.FindObject(QString::fromLatin1(name)));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
};

// Copies the sizes into a vector so that a whole list can be compared with a spec at once, count
// included. The comparison is exact, with no tolerance.
std::vector<double> Sizes(const TCellSizeList& list)
{
    std::vector<double> sizes;
    for (int i = 0; i < list.Count(); ++i)
        sizes.push_back(list.GetSize(i));
    return sizes;
}

// The expected stored state of one table. Width and height are given beside the column and row
// sizes because they are stored values of their own and need not equal the sums: columns of
// 174.41, 239.67 and 303.93 add up to 718.01 in a table 718 wide.
struct TableSpec {
    const char* report;
    const char* name;
    const char* band;
    double left, top, width, height;
    TfrxStretchMode stretch;
    int fontSize;
    std::vector<double> columns, rows;
    // Segments cover the full grid, those under merged cells included. With c columns and r rows
    // there are (c + 1) * r + (r + 1) * c of them: 12 + 12 = 24 for three by three, 6 + 10 = 16
    // for five by one.
    int segments, invisibleSegments;
    // Empty when the table has no data set of its own, even if the band it stands on has one.
    const char* dataSetName;
    bool repeat;
    int repeatColumns, repeatRecords;
    TTableViewOptions options;
    // The name of the table given as the column sample, or empty for none. The one table here that
    // has a sample shares its column widths with it.
    const char* columnSample;
};

TEST(tableRichDemoReports, TheirTablesAreAsTheCatalogueGivesThem)
{
    // The events header is the one table with all its segments invisible, which is how it prints
    // without lines. In the repeat mode report the title table sets the column and record counts,
    // while the data table leaves both at zero and names the title table as its sample.
    const TableSpec tables[] = {
        {"RichTableDemoReport", "RichTable1", "ReportTitle1", 64, 36, 576, 292, smActualHeight, 10,
         {107, 357, 112}, {59.33, 183.33, 49.33}, 24, 0, "", false, 0, 0, {}, ""},
        {"RichTableDBReport", "RichTable1", "PageHeader1", 0, 0, 718, 72, smActualHeight, 10,
         {174.41, 239.67, 303.93}, {37, 35}, 17, 0, "", false, 0, 0, {}, ""},
        {"RichTableDBReport", "RichTable2", "MasterData1", 174, 0, 544, 136, smActualHeight, 10, {245, 299},
         {34, 102}, 12, 0, "", false, 0, 0, {}, ""},
        {"EventsReport", "RichTable2", "ReportTitle1", 0, 12, 720, 40, smActualHeight, 10, {138, 106, 98, 246, 132},
         {40}, 16, 16, "", false, 0, 0, {}, ""},
        {"EventsReport", "RichTable1", "MasterData1", 0, 0, 604, 52, smMaxHeight, 10, {138, 106, 98, 262}, {52},
         13, 0, "", false, 0, 0, {}, ""},
        {"RichTableRepeatModeReport", "RichTable2", "ReportTitle1", 8, 12, 356, 50, smActualHeight, 10,
         {46.08, 152.67, 157.25}, {50}, 10, 0, "", true, 2, 2, toEqualRows, ""},
        {"RichTableRepeatModeReport", "RichTable1", "MasterData1", 8, 0, 356, 58, smActualHeight, 11,
         {46.08, 152.67, 157.25}, {58}, 10, 0, "Biolife query", true, 0, 0, toEqualRows, "RichTable2"},
    };
    for (const TableSpec& spec : tables) {
        SCOPED_TRACE(testing::Message() << spec.report << " " << spec.name);
        // The report is loaded afresh for each spec, so no check depends on what an earlier one
        // touched.
        Loaded loaded(spec.report);
        auto* table = loaded.Find<TfrxRichTableView>(spec.name);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Parent()->Name(), QLatin1String(spec.band));
        EXPECT_EQ(table->Left(), spec.left);
        EXPECT_EQ(table->Top(), spec.top);
        EXPECT_EQ(table->Width(), spec.width);
        EXPECT_EQ(table->Height(), spec.height);
        EXPECT_EQ(table->StretchMode(), spec.stretch);
        // This is the font of the table as a whole; cells may name their own, which the next test
        // checks.
        EXPECT_EQ(table->Font()->Name(), QStringLiteral("Arial"));
        EXPECT_EQ(table->Font()->Size(), spec.fontSize);
        EXPECT_EQ(Sizes(table->Columns()), spec.columns);
        EXPECT_EQ(Sizes(table->Rows()), spec.rows);
        const TCellBorderList& segments = table->CellManager().Borders();
        EXPECT_EQ(segments.Count(), spec.segments);
        int invisible = 0;
        for (int i = 0; i < segments.Count(); ++i) {
            // The list hands out the base border type. The cast is unchecked and relies on a rich
            // table creating its segments as TRichTableViewBorder.
            const auto* segment = static_cast<const TRichTableViewBorder*>(segments.Items(i));
            invisible += !segment->Visible();
            // Default style: black, copy, solid, single, one pixel.
            EXPECT_EQ(segment->Color(), clBlack);
            EXPECT_EQ(segment->Mode(), pmCopy);
            EXPECT_EQ(segment->Style(), psSolid);
            EXPECT_FALSE(segment->Double());
            EXPECT_EQ(segment->Width(), 1);
        }
        EXPECT_EQ(invisible, spec.invisibleSegments);
        EXPECT_EQ(table->DataSetName(), QLatin1String(spec.dataSetName));
        EXPECT_EQ(table->RepeatMode()->Enabled(), spec.repeat);
        EXPECT_EQ(table->RepeatMode()->TableColumnCount(), spec.repeatColumns);
        EXPECT_EQ(table->RepeatMode()->RecordCount(), spec.repeatRecords);
        EXPECT_EQ(table->RepeatMode()->Direction(), rdVertical);
        EXPECT_EQ(table->Options(), spec.options);
        // A missing sample becomes an empty string, so it compares equal to the empty name in the
        // spec.
        const QString sample = table->ColumnSample() ? table->ColumnSample()->Name() : QString();
        EXPECT_EQ(sample, QLatin1String(spec.columnSample));
        EXPECT_TRUE(table->OnGetCellText().isEmpty());
        EXPECT_TRUE(table->SavedRows().IsEmpty());
    }
}

// The expected state of one visible cell: its top left position, the columns and rows it spans,
// then its text and formatting. A cell without a font of its own has an empty font name and size
// 0.
struct CellSpec {
    const char* report;
    const char* table;
    int column, row, columns, rows;
    const char* text;
    // True when the text is an expression to be evaluated, such as a data field in angle brackets,
    // and false for text printed as it stands.
    bool expression;
    TColor color;
    const char* font; // empty: no font of its own
    int size;
    TFontStyles styles;
    TfrxHAlign hAlign;
    TfrxVAlign vAlign;
    bool wordWrap;
    int leftMargin;
    // In the list below autoMerge is set on the number and category cells, whose equal values run
    // together, and expandable on the fish notes and the event description, the cells with long
    // texts.
    bool autoMerge, expandable;
};

TEST(tableRichDemoReports, TheirVisibleCellsCarryTheCataloguesFormatting)
{
    const TColor kGrey = TColor(15000804);
    const TColor kCaption = TColor(15790320);
    const TFontStyles none;
    // Texts are given exactly as stored, so the expressions of the events table keep their closing
    // line break. Leaving it out would fail the comparison.
    const CellSpec cells[] = {
        {"RichTableDemoReport", "RichTable1", 0, 0, 3, 1, "Заголовок", false, kGrey, "Times New Roman", 26, none,
         haCenter, vaCenter, false, 0, false, false},
        {"RichTableDemoReport", "RichTable1", 0, 1, 1, 2, "Левая полоса", false, TColor(13434879), "Times New Roman",
         16, fsItalic, haCenter, vaTop, true, 0, false, false},
        {"RichTableDemoReport", "RichTable1", 2, 1, 1, 2, "Правая полоса", false, clBtnFace, "Times New Roman", 16,
         fsItalic, haCenter, vaBottom, true, 0, false, false},
        {"RichTableDemoReport", "RichTable1", 1, 1, 1, 1, "", false, clWhite, "", 0, none, haLeft, vaTop, false, 0,
         false, false},
        {"RichTableDemoReport", "RichTable1", 1, 2, 1, 1, "", false, clWhite, "", 0, none, haLeft, vaTop, false, 0,
         false, false},
        {"RichTableDBReport", "RichTable1", 0, 0, 1, 2, "Image", false, kCaption, "Times New Roman", 12, fsBold,
         haCenter, vaCenter, false, 0, false, false},
        {"RichTableDBReport", "RichTable1", 1, 0, 1, 1, "Common name", false, kCaption, "Times New Roman", 12, fsBold,
         haCenter, vaCenter, false, 0, false, false},
        {"RichTableDBReport", "RichTable1", 2, 0, 1, 1, "Species name", false, kCaption, "Times New Roman", 12,
         fsBold, haCenter, vaCenter, false, 0, false, false},
        {"RichTableDBReport", "RichTable1", 1, 1, 2, 1, "Notes", false, kCaption, "Times New Roman", 12, fsBold,
         haCenter, vaCenter, false, 0, false, false},
        {"RichTableDBReport", "RichTable2", 0, 0, 1, 1, "<BioLife.\"Common_Name\">", true, clWhite,
         "Times New Roman", 12, none, haCenter, vaCenter, false, 0, false, false},
        {"RichTableDBReport", "RichTable2", 1, 0, 1, 1, "<BioLife.\"Species Name\">", true, clWhite,
         "Times New Roman", 12, none, haCenter, vaCenter, false, 0, false, false},
        {"RichTableDBReport", "RichTable2", 0, 1, 2, 1, "<BioLife.\"Notes\">", true, clWhite, "Times New Roman", 10,
         none, haLeft, vaTop, true, 0, false, true},
        {"EventsReport", "RichTable2", 0, 0, 1, 1, "Event name", false, clWhite, "", 0, none, haCenter, vaCenter,
         false, 0, false, false},
        {"EventsReport", "RichTable2", 4, 0, 1, 1, "Photo", false, clWhite, "", 0, none, haCenter, vaCenter, false, 0,
         false, false},
        {"EventsReport", "RichTable1", 0, 0, 1, 1, "<Events.\"Event_Name\">\r\n", true, clWhite, "", 0, none,
         haCenter, vaCenter, true, 0, false, false},
        {"EventsReport", "RichTable1", 1, 0, 1, 1, "<Events.\"Event_Date\">\r\n", true, clWhite, "", 0, none,
         haCenter, vaCenter, false, 0, false, false},
        {"EventsReport", "RichTable1", 2, 0, 1, 1, "<Events.\"Event_Time\">\r\n", true, clWhite, "", 0, none,
         haCenter, vaCenter, false, 0, false, false},
        {"EventsReport", "RichTable1", 3, 0, 1, 1, "<Events.\"Event_Description\">\r\n", true, clWhite, "Tahoma", 10,
         none, haLeft, vaTop, true, 0, false, true},
        {"RichTableRepeatModeReport", "RichTable2", 0, 0, 1, 1, "№", false, kGrey, "Tahoma", 12, none, haCenter,
         vaCenter, false, 0, false, false},
        {"RichTableRepeatModeReport", "RichTable2", 2, 0, 1, 1, "Common name", false, kGrey, "Tahoma", 12, none,
         haCenter, vaCenter, false, 0, false, false},
        {"RichTableRepeatModeReport", "RichTable1", 0, 0, 1, 1, "<Count,1>", true, clWhite, "", 0, none, haCenter,
         vaCenter, false, 0, true, false},
        {"RichTableRepeatModeReport", "RichTable1", 1, 0, 1, 1, "<Biolife query.\"Category\">", true, clWhite, "", 0,
         none, haLeft, vaCenter, false, 5, true, false},
        {"RichTableRepeatModeReport", "RichTable1", 2, 0, 1, 1, "<Biolife query.\"Common_Name\">", true, clWhite, "",
         0, none, haLeft, vaCenter, false, 5, false, false},
    };
    for (const CellSpec& spec : cells) {
        SCOPED_TRACE(testing::Message() << spec.report << " " << spec.table << " " << spec.column << ","
                                        << spec.row);
        Loaded loaded(spec.report);
        auto* table = loaded.Find<TfrxRichTableView>(spec.table);
        ASSERT_TRUE(table);
        // Positions are column first, then row. For a merged cell this is its top left corner, so
        // the right strip is asked for at 2, 1 and reports a span of one column and two rows.
        const TRichTableViewCell* cell = table->GetCell(spec.column, spec.row);
        EXPECT_EQ(cell->NumberOfColumns, spec.columns);
        EXPECT_EQ(cell->NumberOfRows, spec.rows);
        // Some captions are not Latin, so the text is read as UTF-8, while the font names are
        // plain ASCII.
        EXPECT_EQ(cell->Text, QString::fromUtf8(spec.text));
        EXPECT_EQ(cell->Expression, spec.expression);
        EXPECT_EQ(cell->Color, spec.color);
        EXPECT_EQ(cell->Style, bsSolid);
        EXPECT_EQ(cell->FontName, QLatin1String(spec.font));
        EXPECT_EQ(cell->FontSize, spec.size);
        EXPECT_EQ(cell->FontStyles, spec.styles);
        // Style, charset and font colour are the same for all the cells listed, so they are
        // constants here and not fields of the spec.
        EXPECT_EQ(cell->FontCharset, 204);
        EXPECT_EQ(cell->FontColor, clBlack);
        EXPECT_EQ(cell->HAlign, spec.hAlign);
        EXPECT_EQ(cell->VAlign, spec.vAlign);
        EXPECT_EQ(cell->WordWrap, spec.wordWrap);
        // Only the left margin varies, being 5 in the category and name columns of the repeating
        // table; the other three are checked together as one sum.
        EXPECT_EQ(cell->TextMargins()->Left, spec.leftMargin);
        EXPECT_EQ(cell->TextMargins()->Top + cell->TextMargins()->Right + cell->TextMargins()->Bottom, 0);
        EXPECT_EQ(cell->AutoMerge, spec.autoMerge);
        EXPECT_EQ(cell->Expandable, spec.expandable);
    }
}

TEST(tableRichDemoReports, MergedCellsCoverHiddenOnesAsStored)
{
    // The strips and the title cover hidden cells; the catalogue's first
    // table stores its notes row spanning without the merged flag.
    Loaded demo("RichTableDemoReport");
    auto* strips = demo.Find<TfrxRichTableView>("RichTable1");
    ASSERT_TRUE(strips);
    // Merging adds a cell and keeps those it covers: nine grid cells plus the title and the two
    // strips make 12.
    EXPECT_EQ(strips->CellManager().Cells().Count(), 9 + 3);
    int hidden = 0;
    for (int i = 0; i < strips->CellManager().Cells().Count(); ++i)
        hidden += strips->CellManager().Cells().Items(i)->Hidden;
    // The title covers three cells and each strip two, so 7 of the 12 are hidden. The 5 left are
    // the title, the strips and the two middle cells.
    EXPECT_EQ(hidden, 3 + 2 + 2);

    Loaded db("RichTableDBReport");
    auto* captions = db.Find<TfrxRichTableView>("RichTable1");
    auto* fish = db.Find<TfrxRichTableView>("RichTable2");
    ASSERT_TRUE(captions && fish);
    // FindCell puts the cell it finds here. With cfHidden it reaches the covered cells, which
    // still carry the caption: the one at 0, 1 lies in the second row under "Image" and has the
    // same text.
    TCell* under = nullptr;
    ASSERT_TRUE(captions->CellManager().Cells().FindCell(0, 1, under, cfHidden));
    EXPECT_EQ(static_cast<TRichTableViewCell*>(under)->Text, QStringLiteral("Image"));
    ASSERT_TRUE(captions->CellManager().Cells().FindCell(2, 1, under, cfHidden));
    EXPECT_EQ(static_cast<TRichTableViewCell*>(under)->Text, QStringLiteral("Notes"));
    EXPECT_TRUE(captions->GetCell(0, 0)->Merged);
    // Unlike the captions above, this cell spans two columns with Merged unset, and the segment
    // looked up at 1, 1 is not marked hidden. The cells below it are hidden all the same, so a
    // span cannot be recognised by the flag alone.
    const TRichTableViewCell* notes = fish->GetCell(0, 1);
    EXPECT_EQ(notes->NumberOfColumns, 2);
    EXPECT_FALSE(notes->Merged);
    EXPECT_FALSE(fish->CellManager().FindBorder(1, 1, true)->Hidden);
    for (int column : {0, 1})
        EXPECT_TRUE(fish->CellManager().Cells().FindCell(column, 1, under, cfHidden)) << column;
}

TEST(tableRichDemoReports, BandsPicturesAndDataAreAsTheCatalogueGivesThem)
{
    const struct {
        const char* report;
        // Empty when the report has no data band, which skips the band checks below.
        const char* dataBand;
        const char* dataSet;
        double bandHeight;
        // The repeating report has one row and no data set on its band. Its records come from the
        // table's own data set, so the band does not repeat them.
        int rowCount;
        bool pageFooter;
        double footerHeight;
    } reports[] = {
        {"RichTableDemoReport", "", "", 0, 0, false, 0},
        {"RichTableDBReport", "MasterData1", "BioLife", 136, 0, true, 22.68},
        {"EventsReport", "MasterData1", "Events", 52, 0, true, 22.68},
        {"RichTableRepeatModeReport", "MasterData1", "", 58, 1, true, 20},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.report);
        Loaded loaded(r.report);
        // Splitting at line feeds makes the check strict: a carriage return would stay on "begin",
        // and a closing line break would add a third, empty entry.
        EXPECT_EQ(loaded.report.ScriptText().split(QLatin1Char('\n')), (QStringList{"begin", "end."}));
        ASSERT_EQ(loaded.report.Pages().size(), 1);
        const TfrxReportPage* page = loaded.report.Pages().first();
        EXPECT_EQ(page->PaperSize(), 9);
        EXPECT_EQ(page->Orientation(), poPortrait);
        if (*r.dataBand) {
            auto* band = loaded.Find<TfrxMasterData>(r.dataBand);
            ASSERT_TRUE(band);
            EXPECT_EQ(band->DataSetName(), QLatin1String(r.dataSet));
            EXPECT_EQ(band->Height(), r.bandHeight);
            EXPECT_EQ(band->RowCount(), r.rowCount);
            // All three data bands must be stretched, as their tables change height with the text
            // or with the number of records.
            EXPECT_TRUE(band->Stretched());
        }
        // Looked up directly and not through Find, which would record a failure for the formatting
        // demo, where no footer is expected.
        auto* footer = qobject_cast<TfrxPageFooter*>(loaded.report.FindObject(QStringLiteral("PageFooter1")));
        EXPECT_EQ(footer != nullptr, r.pageFooter);
        if (footer) {
            EXPECT_EQ(footer->Height(), r.footerHeight);
        }
    }
    // The pictures stand beside the tables on the data band. The fish picture ends at 2.38 + 170 =
    // 172.38, just before its table at 174. The event photo starts at 608.50, past the 604 wide
    // table, and ends at 710.55, inside the last header column from 588 to 720.
    const struct {
        const char* report;
        double left, top, width, height;
        const char* dataSet;
        const char* field;
        bool center;
        // The fish picture has a line on top only; the empty set for the event photo means no
        // frame.
        TfrxFrameTypes frame;
    } pictures[] = {
        {"RichTableDBReport", 2.38, 0, 170, 134, "BioLife", "Graphic", false, ftTop},
        {"EventsReport", 608.50, 3.78, 102.05, 40.91, "Events", "Event_Photo", true, {}},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.report);
        Loaded loaded(p.report);
        auto* picture = loaded.Find<TfrxPictureView>("Picture1");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Parent()->Name(), QStringLiteral("MasterData1"));
        EXPECT_EQ(picture->Left(), p.left);
        EXPECT_EQ(picture->Top(), p.top);
        EXPECT_EQ(picture->Width(), p.width);
        EXPECT_EQ(picture->Height(), p.height);
        EXPECT_EQ(picture->DataSetName(), QLatin1String(p.dataSet));
        EXPECT_EQ(picture->DataField(), QLatin1String(p.field));
        EXPECT_EQ(picture->Center(), p.center);
        EXPECT_EQ(picture->Frame()->Typ(), p.frame);
    }
}

} // namespace
