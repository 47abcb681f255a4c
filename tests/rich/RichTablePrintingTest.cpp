// The formatted table while a report prints: value sets from the cells,
// the automatic merge over consecutive copies with its group numbers, the
// continuation lines hidden per copy, and rows that grow to their text.

#include "RichTableTestSupport.h"
#include "host/base/Rounding.h"
#include "host/canvas/ImageCanvas.h"
#include "table/TableText.h"

#include <QFontMetrics>

namespace {

class richTablePrinting : public RichTableFixture {
protected:
    // Prepares and fetches as the engine does.
    void Fetch()
    {
        table->PrepareForPrint();
        table->FetchData();
    }
    // A repeated table over the Fish records: the cell (1, 0) the category,
    // merged automatically; (0, 0) Column0Text, an expression.
    void SetUpCategories(const QStringList& values, const QString& column0Text, bool column0Merges)
    {
        m_fish = Categories(values);
        report->AddDataSet(m_fish.get());
        table->SetDataSetName(QStringLiteral("Fish"));
        table->RepeatMode()->SetEnabled(true);
        table->SetBounds(0, 0, 140, 20);
        table->SetColumnCount(2);
        table->SetColumnWidth(0, 40);
        table->SetColumnWidth(1, 100);
        Cell(1, 0).Text = QStringLiteral("<Fish.\"Category\">");
        Cell(1, 0).Expression = true;
        Cell(1, 0).AutoMerge = true;
        Cell(0, 0).Text = column0Text;
        Cell(0, 0).Expression = true;
        Cell(0, 0).AutoMerge = column0Merges;
    }
    ~richTablePrinting() override
    {
        if (m_fish)
            report->RemoveDataSet(m_fish.get());
    }

    std::unique_ptr<TTextRecords> m_fish;
};

} // namespace

TEST_F(richTablePrinting, AValueSetHoldsEveryShownCellInListOrderWithExpressionsEvaluated)
{
    SetScript(QStringLiteral("procedure GetData(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; "
                             "var ACellText: String);\nbegin\n  ACellText := 'data';\nend;\nbegin\nend."));
    table->SetOnGetCellData(QStringLiteral("GetData"));
    table->SetColumnCount(3);
    table->SetRowCount(2);
    table->CellManager().MergeCells(0, 1, 1, 1);
    Cell(0, 0).Text = QStringLiteral("plain <ROW>");
    Cell(1, 0).Text = QStringLiteral("<row>");
    Cell(1, 0).Expression = false;
    Cell(2, 0).Text = QStringLiteral("<Column>");
    Cell(2, 0).Expression = true;
    Cell(0, 1).Text = QStringLiteral("6 * 7");
    Cell(0, 1).Expression = true;
    Cell(2, 1).Expression = true; // empty: nothing to evaluate
    Fetch();

    ASSERT_EQ(table->CellValues().Count(), 1);
    const TCellValues& values = *table->CellValues().Items(0);
    // The merged cell comes after the grid cells (it was made last); the
    // grid cells under it are not captured.
    EXPECT_EQ(values.Texts(), (QStringList{"plain <ROW>", "<row>", "2", "", "42"}));
    EXPECT_EQ(values.GetText(0, 1), QStringLiteral("42"));
    EXPECT_EQ(values.GetText(2, 1), QString());
    // OnGetCellData is never raised for a formatted table.
    EXPECT_FALSE(values.Texts().contains(QStringLiteral("data")));
}

TEST_F(richTablePrinting, EqualConsecutiveValuesMergeWithTheirGroupNumbers)
{
    struct Case {
        const char* name;
        QStringList categories;
        QStringList printed;     // the category column
        std::vector<int> marks;  // its continuation marks
        int groups;
    };
    std::vector<Case> cases = {
        {"runs", {"A", "A", "B", "B", "B", "C"}, {"A", "", "B", "", "", "C"}, {0, 1, 0, 1, 1, 0}, 3},
        {"letter case", {"a", "A", "A", "a"}, {"a", "A", "", "a"}, {0, 0, 1, 0}, 3},
        {"empty values form runs", {"", "", "X", ""}, {"", "", "X", ""}, {0, 1, 0, 0}, 3},
        {"one record", {"Z"}, {"Z"}, {0}, 1},
        {"all equal", {"Q", "Q", "Q"}, {"Q", "", ""}, {0, 1, 1}, 1},
    };
    // So many records that their sets are kept out of memory while merged.
    Case many{"many records, runs of one to five", {}, {}, {}, 0};
    for (int i = 0; int(many.categories.size()) < TCellValuesList::kSetsKeptInMemory + 100; ++i)
        for (int run = 0; run <= i % 5; ++run) {
            many.categories.append(QStringLiteral("Группа %1").arg(i));
            many.printed.append(run == 0 ? many.categories.last() : QString());
            many.marks.push_back(run == 0 ? 0 : 1);
            many.groups += run == 0 ? 1 : 0;
        }
    cases.push_back(many);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (m_fish)
            report->RemoveDataSet(m_fish.get());
        SetUpCategories(c.categories, QStringLiteral("<COUNT>"), false);
        Fetch();
        EXPECT_EQ(table->CellValues().Spilled(), c.categories.size() > TCellValuesList::kSetsKeptInMemory);
        EXPECT_EQ(Column(1, 0), c.printed);
        EXPECT_EQ(Marks(1, 0), c.marks);
        EXPECT_EQ(table->GroupCount(), c.groups);
        // The copy numbers are not merged and carry no marks.
        QStringList numbers;
        for (int i = 1; i <= int(c.categories.size()); ++i)
            numbers.append(QString::number(i));
        EXPECT_EQ(Column(0, 0), numbers);
        EXPECT_EQ(Marks(0, 0), std::vector<int>(c.categories.size(), 0));
    }
}

TEST_F(richTablePrinting, TheGroupTagOfAColumnNumbersItsGroupsAndMergesOverThem)
{
    SetUpCategories({"A", "A", "B", "B", "B", "C"}, QStringLiteral("<Count,1>"), true);
    Fetch();
    EXPECT_EQ(Column(0, 0), (QStringList{"1", "", "2", "", "", "3"}));
    EXPECT_EQ(Marks(0, 0), (std::vector<int>{0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(Column(1, 0), (QStringList{"A", "", "B", "", "", "C"}));
    EXPECT_EQ(table->GroupCount(), 3);

    // Without a merging cell in the column it names, the tag prints as written.
    Cell(1, 0).AutoMerge = false;
    Cell(0, 0).AutoMerge = false;
    Fetch();
    EXPECT_EQ(Column(0, 0), (QStringList(6, QStringLiteral("<Count,1>"))));
}

TEST_F(richTablePrinting, WithoutRepeatModeThereIsOneSetAndNothingMerges)
{
    SetUpCategories({"A", "A"}, QStringLiteral("<COUNT>"), true);
    table->RepeatMode()->SetEnabled(false);
    m_fish->First();
    Fetch();
    EXPECT_EQ(Column(1, 0), (QStringList{"A"}));
    EXPECT_EQ(Marks(1, 0), (std::vector<int>{0}));
    EXPECT_EQ(Column(0, 0), (QStringList{"1"}));
}

namespace {

// Draws Table (a repeated table of one 20-unit row) as part Part and returns
// the colour along the top line of each copy in the middle of each column.
struct CopyTops {
    std::vector<TColor> column0, column1;
};

CopyTops DrawnTops(TfrxRichTableView& table, int copies)
{
    TImageCanvas canvas(200, 20 * copies + 40);
    table.DrawView(&canvas, 1, 1, 10, 10);
    CopyTops tops;
    for (int j = 0; j < copies; ++j) {
        const int y = table.PixelTop() + 20 * j;
        tops.column0.push_back(canvas.Pixel(table.PixelLeft() + 20, y));
        tops.column1.push_back(canvas.Pixel(table.PixelLeft() + 90, y));
    }
    return tops;
}

} // namespace

TEST_F(richTablePrinting, ContinuedValuesLoseTheirTopLineExceptAtTheTopOfAPart)
{
    SetUpCategories({"A", "A", "B", "B", "B", "C"}, QStringLiteral("<COUNT>"), false);
    table->RepeatMode()->SetTableColumnCount(1);
    Fetch();
    table->SetHeight(table->CalcHeight());
    const CopyTops whole = DrawnTops(*table, 6);
    EXPECT_EQ(whole.column0, std::vector<TColor>(6, clBlack));
    EXPECT_EQ(whole.column1, (std::vector<TColor>{clBlack, clWhite, clBlack, clWhite, clWhite, clBlack}));

    // Split after four copies: the fifth copy starts the second part in page
    // row 0 and keeps its line although it continues a group.
    table->SetHeight(80);
    table->SplitPart();
    const CopyTops first = DrawnTops(*table, 4);
    EXPECT_EQ(first.column1, (std::vector<TColor>{clBlack, clWhite, clBlack, clWhite}));
    table->SetHeight(80);
    table->SplitPart();
    const CopyTops second = DrawnTops(*table, 2);
    EXPECT_EQ(second.column1, (std::vector<TColor>{clBlack, clBlack}));

    // The designer draws every line: no copy continues there.
    table->SetDesigning(true);
    TImageCanvas canvas(200, 60);
    table->DrawView(&canvas, 1, 1, 10, 10);
    EXPECT_EQ(canvas.Pixel(table->PixelLeft() + 90, table->PixelTop()), clBlack);
    EXPECT_TRUE(table->CellManager().FindBorder(1, 0, false)->Visible());
}

TEST_F(richTablePrinting, AHiddenCellStillMergingAutomaticallyStopsTheDrawingWithItsMessage)
{
    table->SetColumnCount(2);
    Cell(1, 0).AutoMerge = true;
    table->CellManager().MergeCells(0, 0, 1, 0);
    TImageCanvas canvas(300, 100);
    try {
        table->DrawView(&canvas, 1, 1, 0, 0);
        ADD_FAILURE() << "drawing went on";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неверные индексы ячейки (1, 0)"));
    }
}

// ---------------------------------------------------------------- growing rows

namespace {

// The height of Lines lines in the table's default font.
int LinesHigh(const TFont& font, int lines)
{
    return lines * QFontMetrics(font.ToQFont()).height();
}

} // namespace

class richTableRows : public RichTableFixture {
protected:
    // Two columns of 100, rows of 20 and 30 (the design heights).
    richTableRows()
    {
        table->SetBounds(0, 0, 200, 50);
        table->SetColumnCount(2);
        table->SetRowCount(2);
        table->SetColumnWidth(0, 100);
        table->SetColumnWidth(1, 100);
        table->SetRowHeight(0, 20);
        table->SetRowHeight(1, 30);
    }
    std::vector<double> Heights() const
    {
        std::vector<double> heights;
        for (int i = 0; i < table->RowCount(); ++i)
            heights.push_back(table->GetRowHeight(i));
        return heights;
    }
    double Print()
    {
        table->PrepareForPrint();
        table->FetchData();
        return table->CalcHeight();
    }
};

TEST_F(richTableRows, ExpandableCellsGrowTheirRowToTheirTextHeight)
{
    // Row 0 is not the last: the cells' top line (1 pixel) lies above the
    // text, the next row's line below it.
    const int three = LinesHigh(*table->Font(), 3) + 1;
    const int one = LinesHigh(*table->Font(), 1) + 1;
    ASSERT_GT(three, 20);
    ASSERT_LT(one, 20);
    const struct {
        const char* name;
        const char* text;
        bool neighbourExpandable;
        double expected; // row 0
    } cases[] = {
        {"taller text", "one\ntwo\nthree", false, double(three)},
        {"shorter text beside a fixed cell", "one", false, 20},
        {"shorter text, every cell expandable", "one", true, double(one)},
        {"empty text, every cell expandable", "", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cell(1, 0).Text = QString::fromUtf8(c.text);
        Cell(1, 0).Expandable = true;
        Cell(0, 0).Expandable = c.neighbourExpandable;
        const double height = Print();
        EXPECT_EQ(Heights(), (std::vector<double>{c.expected, 30}));
        EXPECT_EQ(height, c.expected + 30);
        EXPECT_EQ(table->SavedRows().Count(), 2);
        EXPECT_EQ(table->SavedRows().GetSize(0), 20);
    }
}

TEST_F(richTableRows, TheTextMeasuredIsTheShownOneWrappedAtTheTextWidthInTheCellsFont)
{
    SetScript(QStringLiteral("procedure Shown(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; "
                             "var ACellText: String);\nbegin\n  ACellText := ACellText + #13#10 + 'more';\nend;\n"
                             "begin\nend."));
    table->SetOnGetCellText(QStringLiteral("Shown"));
    TRichTableViewCell& cell = Cell(1, 0);
    cell.Text = QStringLiteral("a few words that need more than one line");
    cell.FontName = QStringLiteral("Times New Roman");
    cell.FontSize = 14;
    cell.TextMargins()->Left = 30;
    cell.TextMargins()->Right = 20;
    cell.Expandable = true;
    cell.WordWrap = false; // measured wrapped all the same
    Print();

    TImageCanvas measure(1, 1);
    cell.ApplyFont(measure.Font());
    // The text rectangle: the left line (1) and both margins off the column.
    const int width = 100 - 1 - 30 - 20;
    const int text = TextHeightIn(measure, cell.Text + QStringLiteral("\r\nmore"), QRect(0, 0, width, 10));
    EXPECT_GT(text, LinesHigh(*measure.Font(), 2));
    EXPECT_EQ(table->GetRowHeight(0), text + 1);

    // Margins above and below the text, and on the table's last row its
    // bottom line, are part of what the row needs.
    auto& tall = *static_cast<TRichTableViewCell*>(table->CellManager().MergeCells(1, 0, 1, 1));
    tall.Text = cell.Text;
    tall.FontName = cell.FontName;
    tall.FontSize = cell.FontSize;
    tall.TextMargins()->Assign(cell.TextMargins());
    tall.TextMargins()->Top = 4;
    tall.TextMargins()->Bottom = 6;
    tall.Expandable = true;
    Print();
    EXPECT_EQ(table->GetRowHeight(0), text + 1 + 4 + 6 + 1);
}

TEST_F(richTableRows, RowsDoNotGrowWithoutStretchingOrInRepeatMode)
{
    Cell(1, 0).Text = QStringLiteral("one\ntwo\nthree");
    Cell(1, 0).Expandable = true;
    table->SetStretchMode(smDontStretch);
    EXPECT_EQ(Print(), 50);
    EXPECT_EQ(Heights(), (std::vector<double>{20, 30}));
    table->SetStretchMode(smActualHeight);
    table->RepeatMode()->SetEnabled(true);
    table->RepeatMode()->SetRecordCount(1);
    Print();
    EXPECT_EQ(Heights(), (std::vector<double>{20, 30}));
}

TEST_F(richTableRows, EveryPrintStartsAgainFromTheSavedHeights)
{
    TRichTableViewCell& cell = Cell(1, 0);
    cell.Expandable = true;
    cell.Text = QStringLiteral("one\ntwo\nthree");
    Print();
    EXPECT_EQ(table->GetRowHeight(0), LinesHigh(*table->Font(), 3) + 1);
    // The next record's text is short: the row goes back to its design height.
    cell.Text = QStringLiteral("one");
    Print();
    EXPECT_EQ(Heights(), (std::vector<double>{20, 30}));
    // A later change of the design heights does not reach the saved ones.
    table->SetRowHeight(0, 99);
    Print();
    EXPECT_EQ(table->GetRowHeight(0), 20);
    EXPECT_EQ(table->SavedRows().GetSize(0), 20);
}

TEST_F(richTableRows, ARowCoveredByACellFromAboveKeepsItsHeight)
{
    table->CellManager().MergeCells(0, 0, 1, 1);
    Cell(0, 0).Text = QStringLiteral("one");
    Cell(0, 0).Expandable = true;
    Print();
    // The merged cell counts for the row it is anchored in only.
    EXPECT_EQ(Heights(), (std::vector<double>{double(LinesHigh(*table->Font(), 1)) + 2, 30}));
}

TEST_F(richTableRows, SavedHeightsOfAnotherRowCountAreTakenAfresh)
{
    table->SavedRows().AddSize(70);
    Cell(1, 0).Expandable = true;
    Cell(1, 0).Text = QStringLiteral("one");
    Print();
    EXPECT_EQ(table->SavedRows().Count(), 2);
    EXPECT_EQ(Heights(), (std::vector<double>{20, 30}));
    EXPECT_EQ(table->CellManager().RowCount(), 2);
}
