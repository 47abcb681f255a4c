// The print events of bands and objects and the report's variables while a
// report is prepared: what a handler changes holds for one print, hidden
// bands and objects are left out, the events come in their order, handler
// errors name the object, and variables reach memos, scripts and queries.

#include "EngineTestSupport.h"
#include "host/core/ReportVariable.h"
#include "host/engine/EngineErrors.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include <gtest/gtest.h>

namespace {

// One printed memo: "Name: text", with " red" for a red font and nothing
// for the memo's own black.
QStringList Printed(const TfrxPreparedReport& prepared)
{
    // Pages and their views are taken in stored order, so the list also shows the order of
    // printing. Views that are not memos are passed over.
    QStringList result;
    for (int i = 0; i < prepared.PageCount(); ++i)
        for (TfrxView* view : prepared.Page(i)->Views())
            if (auto* memo = qobject_cast<TfrxMemoView*>(view)) {
                QString line = memo->Name() + QStringLiteral(": ") + memo->Text();
                if (memo->Font()->Color() == clRed)
                    line += QStringLiteral(" red");
                else if (memo->Font()->Color() != clBlack)
                    line += QStringLiteral(" colour %1").arg(memo->Font()->Color());
                // The fill comes after any font colour, so an expected line with both has to name
                // them in that order.
                if (memo->Color() != clNone)
                    line += QStringLiteral(" fill %1").arg(memo->Color());
                result.append(line);
            }
    return result;
}

// The tests share one small report: a data band over three sales rows with two memos, Amount and
// Note. Only the first row has a note and only the second a negative amount, so a condition on
// either field picks out known rows.
class PrintEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeHost();
        // A skip in SetUp keeps the test body from running, so the band and memo pointers, still
        // null here, are not used.
        if (!HostHasScriptEngine())
            GTEST_SKIP() << "built without a script engine";
        // The band names its data set by the user name given to sales below, so the two strings
        // have to agree.
        t.report->AddDataSet(&sales);
        data = t.AddBand<TfrxMasterData>(QStringLiteral("Data"), 0, 20);
        data->SetDataSetName(QStringLiteral("Sales"));
        amount = TestReport::AddMemo(data, QStringLiteral("Amount"), QStringLiteral("[<Sales.\"Amount\">]"));
        // Amount covers 0 to 300 across, so a left of 310 keeps the two memos apart.
        note = TestReport::AddMemo(data, QStringLiteral("Note"), QStringLiteral("[<Sales.\"Note\">]"), 0, 20, 310,
                                   200);
    }

    // Replaces the whole script and prepares the same design report again, so one test may call it
    // several times. Errors of the preparation pass through to the caller.
    std::unique_ptr<TfrxPreparedReport> Prepare(const QString& script)
    {
        t.report->SetScriptText(script);
        return PrepareReport(*t.report);
    }

    TestReport t;
    TMemoryDataSet sales{QStringLiteral("Sales"),
                         {"Item", "Amount", "Note"},
                         {{"Чай", 120, "к столу"}, {"Возврат", -40, ""}, {"Сахар", 15, ""}}};
    TfrxMasterData* data = nullptr;
    TfrxMemoView* amount = nullptr;
    TfrxMemoView* note = nullptr;
};

// The cases run one after another on the same report, so each also shows that the one before left
// nothing behind in the design objects.
TEST_F(PrintEvents, AHandlersChangesHoldForTheOnePrintTheyRunFor)
{
    struct Case {
        const char* what;
        const char* bandHandler;  // Data.OnBeforePrint
        const char* memoHandler;  // Amount.OnBeforePrint
        const char* script;
        // Lines as Printed gives them: Amount, then Note, for each row that prints.
        QStringList printed;
    };
    // The amounts are 120, -40 and 15. A test for less than 0 marks only row 2, and one for at
    // least 100 keeps only the Amount of row 1 while all three notes still print. The band case
    // drops rows 2 and 3 whole, as their notes are empty. In the last case the main block sets the
    // colour outside any band's print, so it holds for all three rows.
    const Case cases[] = {
        {"negative amounts in red, no else branch needed", "", "AmountBefore",
         "procedure AmountBefore(Sender: TfrxComponent);\n"
         "begin\n"
         "  if <Sales.\"Amount\"> < 0 then Amount.Font.Color := clRed;\n"
         "end;\nbegin end.",
         {"Amount: 120", "Note: к столу", "Amount: -40 red", "Note: ", "Amount: 15", "Note: "}},
        {"the band hidden when a field is empty", "DataBefore", "",
         "procedure DataBefore(Sender: TfrxComponent);\n"
         "begin\n"
         "  Data.Visible := <Sales.\"Note\"> <> '';\n"
         "end;\nbegin end.",
         {"Amount: 120", "Note: к столу"}},
        {"one object hidden through Sender, a derived Sender class", "", "AmountBefore",
         "procedure AmountBefore(Sender: TfrxMemoView);\n"
         "begin\n"
         "  Sender.Visible := <Sales.\"Amount\"> >= 100;\n"
         "end;\nbegin end.",
         {"Amount: 120", "Note: к столу", "Note: ", "Note: "}},
        {"a new text whose expressions are then evaluated, a cast", "", "AmountBefore",
         "procedure AmountBefore(Sender: TfrxComponent);\n"
         "begin\n"
         "  if <Line#> = 2 then TfrxMemoView(Sender).Text := 'Итого: [<Sales.\"Item\">]';\n"
         "end;\nbegin end.",
         {"Amount: 120", "Note: к столу", "Amount: Итого: Возврат", "Note: ", "Amount: 15", "Note: "}},
        {"the band's handler changes its objects, fill and font", "DataBefore", "",
         "procedure DataBefore(Sender: TfrxComponent);\n"
         "begin\n"
         "  if <Sales.\"Note\"> = '' then begin Note.Text := '—'; Note.Color := clYellow; end;\n"
         "  if <Line#> = 3 then Amount.Font.Color := clBlue;\n"
         "end;\nbegin end.",
         {"Amount: 120", "Note: к столу", "Amount: -40", QStringLiteral("Note: — fill %1").arg(clYellow), 
          QStringLiteral("Amount: 15 colour %1").arg(clBlue), QStringLiteral("Note: — fill %1").arg(clYellow)}},
        {"changes made outside the band's print stay", "", "",
         "begin\n  Amount.Font.Color := clRed;\nend.",
         {"Amount: 120 red", "Note: к столу", "Amount: -40 red", "Note: ", "Amount: 15 red", "Note: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both names are set in every round; an empty one clears the handler left by the case
        // before.
        data->SetOnBeforePrint(QString::fromUtf8(c.bandHandler));
        amount->SetOnBeforePrint(QString::fromUtf8(c.memoHandler));
        const auto prepared = Prepare(QString::fromUtf8(c.script));
        EXPECT_EQ(Printed(*prepared), c.printed);
        // The copies on the pages, packed and read back, keep the event names.
        for (int i = 0; i < prepared->PageCount(); ++i)
            for (TfrxView* view : prepared->Page(i)->Views())
                if (view->Name() == QLatin1String("Amount")) {
                    EXPECT_EQ(view->OnBeforePrint(), QString::fromUtf8(c.memoHandler));
                    EXPECT_EQ(view->OnAfterPrint(), QString());
                }
        // The design objects are as they were.
        EXPECT_EQ(amount->Font()->Color(), clBlack);
        // The handlers changed Visible, Text and colours during the preparation; finding the old
        // values here shows that those changes stayed out of the design report.
        EXPECT_TRUE(data->Visible());
        EXPECT_TRUE(amount->Visible());
        EXPECT_EQ(amount->Text(), QStringLiteral("[<Sales.\"Amount\">]"));
    }
}

// A handler's font, frame and fill reach the copy of its one print, read
// back from the stored pages; a value set back to what a new object has
// (no fill) is not taken for "unchanged" and replaced by the design's.
TEST_F(PrintEvents, AHandlersFontFrameAndFillReachTheCopyOfItsPrint)
{
    // Three sections parted by " | ": font, frame, fill. The expected values below cut the
    // design's description at the same separator, so the format and those cuts have to change
    // together.
    const auto describe = [](const TfrxView& view) {
        const TFont& f = *view.Font();
        const TfrxFrame& r = *view.Frame();
        return QStringLiteral("%1 %2 %3 %4 | %5 %6 %7 %8 | %9")
            .arg(f.Name())
            .arg(f.Style().toInt())
            .arg(f.Height())
            .arg(f.Color())
            .arg(r.Typ().toInt())
            .arg(r.Width())
            .arg(int(r.Style()))
            .arg(r.Color())
            .arg(view.Color());
    };
    // The design starts with a fill and a frame of its own, so that setting the fill to clNone on
    // row 2 is a real change and not the value already there.
    amount->SetColor(clYellow);
    amount->Frame()->SetTyp(TfrxFrameTypes(ftBottom));
    amount->Frame()->SetWidth(0.5);
    // Taken before the preparation, to serve both as the source of the unchanged sections and as
    // the final check of the design object.
    const QString design = describe(*amount);
    amount->SetOnBeforePrint(QStringLiteral("AmountBefore"));
    // Row 1 changes only the font, row 2 only the frame and fill, and row 3 nothing, so a change
    // leaking into the next row would show.
    const auto prepared = Prepare(QStringLiteral(
        "procedure AmountBefore(Sender: TfrxComponent);\n"
        "begin\n"
        "  if <Line#> = 1 then begin\n"
        "    Amount.Font.Name := 'Liberation Serif'; Amount.Font.Style := [fsBold, fsItalic];\n"
        "    Amount.Font.Height := -20; Amount.Font.Color := clRed;\n"
        "  end;\n"
        "  if <Line#> = 2 then begin\n"
        "    Amount.Frame.Typ := [ftLeft, ftTop]; Amount.Frame.Width := 2.5;\n"
        "    Amount.Frame.Color := clBlue; Amount.Color := clNone;\n"
        "  end;\n"
        "end;\nbegin end."));
    QStringList printed;
    for (int i = 0; i < prepared->PageCount(); ++i)
        for (TfrxView* view : prepared->Page(i)->Views())
            if (view->Name() == QLatin1String("Amount"))
                printed.append(describe(*view));
    // Row 1 has a new font section and the design's frame and fill. Row 2 has the design's font
    // and new values after it, except the frame style, which the handler leaves alone. Row 3 is
    // the design's description whole.
    const QStringList expected = {
        QStringLiteral("Liberation Serif %1 -20 %2 | %3").arg(int(fsBold | fsItalic)).arg(clRed)
            .arg(design.section(QStringLiteral(" | "), 1)),
        design.section(QStringLiteral(" | "), 0, 0) + QStringLiteral(" | %1 2.5 %2 %3 | %4")
            .arg(int(ftLeft | ftTop)).arg(int(amount->Frame()->Style())).arg(clBlue).arg(clNone),
        design,
    };
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(describe(*amount), design) << "the design object is as it was";
}

// All objects share one pair of handlers, which add the sender's name with "<" before its print
// and ">" after it, so the nesting of the events can be read from one string.
TEST_F(PrintEvents, EventsComeInPrintOrderForBandsAndObjects)
{
    auto* summary = t.AddBand<TfrxReportSummary>(QStringLiteral("Summary"), 100, 20);
    // The summary prints after the last data row, when the log is complete. The text expected
    // below is the value of the script's variable, though the memo bears the same name.
    TestReport::AddMemo(summary, QStringLiteral("Log"), QStringLiteral("[Log]"));
    data->SetOnBeforePrint(QStringLiteral("Before"));
    data->SetOnAfterPrint(QStringLiteral("After"));
    amount->SetOnBeforePrint(QStringLiteral("Before"));
    amount->SetOnAfterPrint(QStringLiteral("After"));
    // A hidden object raises OnBeforePrint (which may show it) but is not
    // printed, so it raises no OnAfterPrint.
    note->SetVisible(false);
    note->SetOnBeforePrint(QStringLiteral("Before"));
    note->SetOnAfterPrint(QStringLiteral("After"));
    // Two rows are enough to show that the same sequence repeats for each record.
    sales.Rows().resize(2);
    auto prepared = Prepare(QStringLiteral(
        "var Log: String;\n"
        "procedure Before(Sender: TfrxComponent);\nbegin Log := Log + Sender.Name + '<'; end;\n"
        "procedure After(Sender: TfrxComponent);\nbegin Log := Log + Sender.Name + '>'; end;\n"
        "begin Log := ''; end."));
    // The band's pair encloses those of its objects, and Note has "<" without ">" because it stays
    // hidden. The summary's memo is the last one printed, hence last().
    EXPECT_EQ(Printed(*prepared).last(),
              QStringLiteral("Log: Data<Amount<Note<Amount>Data>Data<Amount<Note<Amount>Data>"));
    // The Log memo was given no handlers, so it is left out of this check.
    for (TfrxView* view : prepared->Page(0)->Views())
        if (view->Name() != QLatin1String("Log")) {
            EXPECT_EQ(view->OnBeforePrint(), QStringLiteral("Before")) << view->Name().toStdString();
            EXPECT_EQ(view->OnAfterPrint(), QStringLiteral("After")) << view->Name().toStdString();
        }
}

// Both objects start hidden, and the band's handler decides for each row whether they print. It
// can still show Note, because it runs before the band's objects are printed.
TEST_F(PrintEvents, AHiddenBandOrObjectMayBeShownForOnePrint)
{
    data->SetVisible(false);
    note->SetVisible(false);
    data->SetOnBeforePrint(QStringLiteral("DataBefore"));
    // Row 1 shows the band without Note, row 2 nothing, and row 3 both, with an empty note text.
    // The hidden row still counts in Line#, or the third row would not see 3.
    EXPECT_EQ(Printed(*Prepare(QStringLiteral(
                  "procedure DataBefore(Sender: TfrxComponent);\n"
                  "begin\n"
                  "  Data.Visible := <Line#> <> 2;\n"
                  "  Note.Visible := <Line#> = 3;\n"
                  "end;\nbegin end."))),
              QStringList({"Amount: 120", "Amount: 15", "Note: "}));
    // Without a handler a hidden band prints nothing.
    data->SetOnBeforePrint({});
    // An empty result also shows that the band's Visible, set to True for rows of the preparation
    // before, did not stay so.
    EXPECT_TRUE(Printed(*Prepare(QStringLiteral("begin end."))).isEmpty());
}

// Amount and the band have no handlers here, so the error can come only from Note, after its first
// print.
TEST_F(PrintEvents, AFailingHandlerNamesItsObjectAndLine)
{
    note->SetOnAfterPrint(QStringLiteral("NoteAfter"));
    try {
        Prepare(QStringLiteral("procedure NoteAfter(Sender: TfrxComponent);\nvar Zero: Integer;\n"
                               "begin\n  Zero := 0;\n  Zero := 1 div Zero;\nend;\nbegin end."));
        // Reached only when no exception came; without it the test would pass on a script that
        // never failed.
        ADD_FAILURE() << "prepared";
    } catch (const EReportError& e) {
        EXPECT_EQ(e.ObjectName(), QStringLiteral("Note"));
        EXPECT_EQ(e.Line(), 5) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NoteAfter"))) << e.Message().toStdString();
    }
}

// The variables are set on the report, and the script uses them by name without declaring them.
// Memos read them both as a plain name and in angle brackets, and through Value.
TEST_F(PrintEvents, ReportVariablesAreReadAndWrittenByScriptsAndMemos)
{
    t.report->SetVariable(QStringLiteral("Region"), QStringLiteral("Север"));
    t.report->SetVariable(QStringLiteral("Seen"), QString());
    amount->SetText(QStringLiteral("[Region] [<Region>] [Seen]"));
    note->SetText(QStringLiteral("[Region.Value + '!']"));
    data->SetOnAfterPrint(QStringLiteral("Count"));
    sales.Rows().resize(2);
    // The main block runs before the first band prints, so row 1 already shows the new region.
    // Count runs after each print of the band, so Seen is empty in row 1 and has one star in row
    // 2; the star added after row 2 is printed nowhere.
    const auto prepared = Prepare(QStringLiteral(
        "procedure Count(Sender: TfrxComponent);\nbegin Seen.Value := Seen.Value + '*'; end;\n"
        "begin\n  if <Region> = 'Север' then Region.Value := 'Юг';\nend."));
    // The space at the end of the first line belongs to the memo's text, which has one before the
    // still empty Seen.
    EXPECT_EQ(Printed(*prepared), QStringList({"Amount: Юг Юг ", "Note: Юг!", "Amount: Юг Юг *", "Note: Юг!"}));
    // The design's variables keep their values.
    EXPECT_EQ(t.report->FindVariable(QStringLiteral("region"))->Value(), QStringLiteral("Север"));
    // A name another object has cannot be a variable's.
    EXPECT_THROW(t.report->SetVariable(QStringLiteral("Amount"), QStringLiteral("1")), Exception);
}

} // namespace
