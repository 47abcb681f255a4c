// The table events: exact argument arrays, the Always rule, read-back,
// captured values and the font a drawing leaves behind.

#include "TableTestSupport.h"
#include "host/canvas/ImageCanvas.h"
#include "table/CurrentReport.h"

namespace {

// Checks how a 2 by 2 table calls its script handlers and what it does with what they write back.
// Tests register a handler by name through On, give that name to one of the table's event
// properties, then either call a DoGet method directly or draw onto an image canvas. The script
// object records the arguments of the calls, so a test can examine both the array a handler
// received and the effect of its changes. Handlers answer by writing into the array in place, and
// the engine's running flag decides whether the data event is raised at all.
bool IsObject(const QVariant& v, const QObject* expected)
{
    // The flag test comes first because value<QObject*>() is also null for a variant that holds no
    // object pointer; without it such a variant would match a null expected.
    return (v.metaType().flags() & QMetaType::PointerToQObject) && v.value<QObject*>() == expected;
}

QStringList KeysOrder(const TCellValues& values)
{
    QStringList keys;
    for (const auto& entry : values.Keys())
        keys.append(entry.key);
    return keys;
}

// Two columns by two rows give four cells, which is where the expected counts of four draw calls
// come from.
class tableEvents : public TableFixture {
protected:
    tableEvents()
    {
        table->SetBounds(10, 10, 200, 60);
        table->SetColumnCount(2);
        table->SetRowCount(2);
    }
    void Draw(double scale = 1)
    {
        // The canvas lives only for this call, so a test that compares the canvas or reads its
        // font afterwards has to make its own.
        TImageCanvas canvas(600, 400);
        table->DrawView(&canvas, scale, scale, 0, 0);
    }
};

TEST_F(tableEvents, GetCellTextPassesObjectIntegersAndTextAndReadsTheTextBack)
{
    On(QStringLiteral("GetText"), [](QVariantList& p) {
        // p[1] is the column and p[2] the row, so cell (1, 0) turns into "1-0"; swapped indices
        // would give "0-1".
        p[3] = QStringLiteral("%1-%2").arg(p[1].toInt()).arg(p[2].toInt());
    });
    table->SetOnGetCellText(QStringLiteral("GetText"));
    QString text;
    table->DoGetCellText(1, 0, QStringLiteral("stored"), text);
    EXPECT_EQ(text, QStringLiteral("1-0"));
    const auto calls = script.CallsOf(QStringLiteral("GetText"));
    ASSERT_EQ(calls.size(), 1u);
    const QVariantList& p = calls[0].params;
    ASSERT_EQ(p.size(), 4);
    EXPECT_TRUE(IsObject(p[0], table));
    EXPECT_EQ(p[1].typeId(), QMetaType::Int);
    EXPECT_EQ(p[1].toInt(), 1);
    EXPECT_EQ(p[2].typeId(), QMetaType::Int);
    EXPECT_EQ(p[3].typeId(), QMetaType::QString);
    // The recorded array still holds "stored" although the handler replaced that entry, so the
    // record shows the arguments as they went in.
    EXPECT_EQ(p[3].toString(), QStringLiteral("stored"));
}

TEST_F(tableEvents, GetCellDataRunsOnlyWhileTheEngineRuns)
{
    On(QStringLiteral("GetData"), [](QVariantList& p) { p[3] = QStringLiteral("data"); });
    On(QStringLiteral("GetText"), [](QVariantList& p) { p[3] = p[3].toString() + QStringLiteral("!"); });
    table->SetOnGetCellData(QStringLiteral("GetData"));
    table->SetOnGetCellText(QStringLiteral("GetText"));
    for (bool running : {false, true}) {
        SCOPED_TRACE(running);
        // Calls pile up in the record, so it is emptied for each pass to let the counts below
        // belong to one value of running.
        script.calls.clear();
        engine.running = running;
        // With the engine stopped the handler is not called and the caller's text must come back
        // untouched, hence a starting value that is not empty.
        QString text = QStringLiteral("kept");
        table->DoGetCellData(0, 0, text);
        EXPECT_EQ(text, running ? QStringLiteral("data") : QStringLiteral("kept"));
        EXPECT_EQ(script.CallsOf(QStringLiteral("GetData")).size(), running ? 1u : 0u);
        // text still holds the result of GetCellData here; "x!" shows that the handler is given
        // the stored argument and not the old content of the output variable.
        table->DoGetCellText(0, 0, QStringLiteral("x"), text);
        EXPECT_EQ(text, QStringLiteral("x!")) << "OnGetCellText always runs";
    }
}

TEST_F(tableEvents, CapturedTextsCarryOverCellsTheHandlerLeavesAlone)
{
    On(QStringLiteral("GetData"), [](QVariantList& p) {
        // Only column 0 is answered. Column 1 then repeats the text of the cell asked before it,
        // and "row 0" in (1, 0) beside "row 1" in (1, 1) shows that capture goes row by row.
        if (p[1].toInt() == 0)
            p[3] = QStringLiteral("row %1").arg(p[2].toInt());
    });
    table->SetOnGetCellData(QStringLiteral("GetData"));
    // The flag is on only for the capture. Once it is off the data handler no longer runs, so the
    // texts read below can come only from the stored set.
    engine.running = true;
    table->PrepareForPrint();
    table->FetchData();
    engine.running = false;
    ASSERT_EQ(table->CellValues().Count(), 1);
    const TCellValues* values = table->CellValues().Items(0);
    EXPECT_EQ(values->GetText(0, 0), QStringLiteral("row 0"));
    EXPECT_EQ(values->GetText(1, 0), QStringLiteral("row 0"));
    EXPECT_EQ(values->GetText(0, 1), QStringLiteral("row 1"));
    EXPECT_EQ(values->GetText(1, 1), QStringLiteral("row 1"));
    EXPECT_EQ(KeysOrder(*values), (QStringList{"0 0", "0 1", "1 0", "1 1"}));

    // Drawing shows the stored texts, also through a handler that leaves them.
    On(QStringLiteral("GetText"), [](QVariantList&) {});
    for (const QString& handler : {QString(), QStringLiteral("GetText")}) {
        table->SetOnGetCellText(handler);
        QString text;
        // The first argument is the index of the value set, followed by column and row. text
        // starts empty, so "row 1" has to come from the set.
        table->GetCellText(0, 1, 1, text);
        EXPECT_EQ(text, QStringLiteral("row 1"));
    }
}

TEST_F(tableEvents, AValueSetIndexPastTheEndGivesEmptyStoredTexts)
{
    // A starting text that is not empty proves that the call overwrites it instead of leaving it
    // alone.
    QString text = QStringLiteral("junk");
    table->GetCellText(0, 1, 1, text);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(table->CellValues().Count(), 1) << "the next set is captured on the spot";
    // Asking for index 5 while one set exists adds a single set, giving a count of 2; the gap up
    // to the index is not filled.
    table->GetCellText(5, 0, 0, text);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(table->CellValues().Count(), 2);
    // A negative index is accepted as well and reads as empty text.
    table->GetCellText(-1, 0, 0, text);
    EXPECT_EQ(text, QString());
}

TEST_F(tableEvents, DrawCellTakesTheCellAndSuppressesItsText)
{
    On(QStringLiteral("DrawCell"), [](QVariantList&) {});
    On(QStringLiteral("GetText"), [](QVariantList& p) { p[3] = QStringLiteral("text"); });
    On(QStringLiteral("DrawText"), [](QVariantList&) {});
    table->SetOnDrawCell(QStringLiteral("DrawCell"));
    table->SetOnGetCellText(QStringLiteral("GetText"));
    table->SetOnDrawCellText(QStringLiteral("DrawText"));
    TImageCanvas canvas(600, 400);
    table->DrawView(&canvas, 1, 1, 0, 0);
    const auto calls = script.CallsOf(QStringLiteral("DrawCell"));
    ASSERT_EQ(calls.size(), 4u);
    const QVariantList& p = calls[0].params;
    ASSERT_EQ(p.size(), 8);
    EXPECT_TRUE(IsObject(p[0], table));
    EXPECT_TRUE(IsObject(p[1], &canvas));
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(p[i].typeId(), QMetaType::Int) << i;
    EXPECT_EQ(p[2].toInt(), 0);
    EXPECT_EQ(p[3].toInt(), 0);
    EXPECT_EQ(calls[1].params[2].toInt(), 1) << "cells go row by row";
    // Both text events have handlers, yet neither is called: a cell given to OnDrawCell skips
    // fetching its text as well as drawing it.
    EXPECT_TRUE(script.CallsOf(QStringLiteral("GetText")).empty());
    EXPECT_TRUE(script.CallsOf(QStringLiteral("DrawText")).empty());
}

TEST_F(tableEvents, DrawCellTextPassesAlignmentsAsBytesAndReadsEveryVarBack)
{
    // The handler hands out a pointer to this font, so it must outlive the drawing.
    TFont other;
    other.SetName(QStringLiteral("Times New Roman"));
    other.SetColor(clRed);
    On(QStringLiteral("GetText"), [](QVariantList& p) { p[3] = QStringLiteral("c%1").arg(p[1].toInt()); });
    On(QStringLiteral("DrawText"), [&](QVariantList& p) {
        p[3] = QStringLiteral("changed");
        p[4] = int(haCenter); // an integer is as good as a byte
        p[5] = QVariant::fromValue<uchar>(uchar(vaCenter));
        p[6] = false;
        p[7] = QVariant::fromValue<QObject*>(&other);
    });
    table->SetOnGetCellText(QStringLiteral("GetText"));
    table->SetOnDrawCellText(QStringLiteral("DrawText"));
    table->SetHAlign(haRight);
    table->SetVAlign(vaBottom);
    TImageCanvas canvas(600, 400);
    table->DrawView(&canvas, 1, 1, 0, 0);
    const auto calls = script.CallsOf(QStringLiteral("DrawText"));
    ASSERT_EQ(calls.size(), 4u);
    // The last call is cell (1, 1), made after three handlers had already replaced alignments,
    // flag and font. It still gets the table's own values, so what one cell's handler returns does
    // not leak into the next.
    const QVariantList& p = calls[3].params;
    ASSERT_EQ(p.size(), 8);
    EXPECT_TRUE(IsObject(p[0], table));
    EXPECT_EQ(p[1].toInt(), 1);
    EXPECT_EQ(p[2].toInt(), 1);
    EXPECT_EQ(p[3].toString(), QStringLiteral("c1"));
    EXPECT_EQ(p[4].typeId(), QMetaType::UChar);
    EXPECT_EQ(p[4].value<uchar>(), uchar(haRight));
    EXPECT_EQ(p[5].typeId(), QMetaType::UChar);
    EXPECT_EQ(p[5].value<uchar>(), uchar(vaBottom));
    EXPECT_EQ(p[6].typeId(), QMetaType::Bool);
    EXPECT_TRUE(p[6].toBool());
    EXPECT_TRUE(IsObject(p[7], table->Font()));
    EXPECT_EQ(canvas.Font()->Name(), QStringLiteral("Times New Roman")) << "the returned font is drawn with";
}

TEST_F(tableEvents, ValuesThatDoNotConvertRaiseConversionErrors)
{
    struct Case { const char* name; std::function<void(QVariantList&)> handler; bool drawText; };
    const Case cases[] = {
        {"object as text", [this](QVariantList& p) { p[3] = QVariant::fromValue<QObject*>(table); }, false},
        {"text as alignment", [](QVariantList& p) { p[4] = QStringLiteral("left"); }, true},
        {"alignment out of range", [](QVariantList& p) { p[5] = 7; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        On(QStringLiteral("Handler"), c.handler);
        On(QStringLiteral("Text"), [](QVariantList& p) { p[3] = QStringLiteral("t"); });
        // A cell with empty text raises no OnDrawCellText, so the cases aimed at that event need a
        // second handler that supplies "t".
        table->SetOnGetCellText(c.drawText ? QStringLiteral("Text") : QStringLiteral("Handler"));
        table->SetOnDrawCellText(c.drawText ? QStringLiteral("Handler") : QString());
        EXPECT_THROW(Draw(), EConvertError);
    }
}

TEST_F(tableEvents, AnEmptyCellTextRaisesNoDrawCellText)
{
    // Text is given to column 0 only, so two of the four cells reach OnDrawCellText, and both have
    // column 0.
    On(QStringLiteral("GetText"), [](QVariantList& p) { p[3] = p[1].toInt() == 0 ? QStringLiteral("x") : QString(); });
    On(QStringLiteral("DrawText"), [](QVariantList&) {});
    table->SetOnGetCellText(QStringLiteral("GetText"));
    table->SetOnDrawCellText(QStringLiteral("DrawText"));
    Draw();
    const auto calls = script.CallsOf(QStringLiteral("DrawText"));
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls)
        EXPECT_EQ(call.params[1].toInt(), 0);
}

TEST_F(tableEvents, DrawingNeverChangesTheStoredFont)
{
    struct Case { int height; bool designing; double scale; int sizeSeen; };
    // A height of 0 is drawn at size 10 times the scale, so 20 at scale 2, but must still read 0
    // after drawing. The height of -15 appears as 22 at scale 2 and as 16 at scale 1.5.
    const Case cases[] = {
        {0, true, 1, 10}, {0, true, 2, 20}, {-15, true, 2, 22}, {-15, false, 1.5, 16}, {0, false, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.designing << " " << c.scale);
        // No font has this size, so the comparison also fails if the handler never runs.
        int sizeSeen = -1;
        On(QStringLiteral("DrawCell"), [&](QVariantList& p) {
            TFont* font = qobject_cast<TfrxTableView*>(p[0].value<QObject*>())->Font();
            sizeSeen = font->Size();
            font->SetStyle(fsBold); // a script may change the font while drawing
        });
        table->SetOnDrawCell(QStringLiteral("DrawCell"));
        table->Font()->SetHeight(c.height);
        table->SetDesigning(c.designing);
        Draw(c.scale);
        EXPECT_EQ(sizeSeen, c.sizeSeen);
        EXPECT_EQ(table->Font()->Height(), c.height);
        // Restoring the size alone would not do: the bold style set inside the handler has to be
        // gone too.
        EXPECT_EQ(table->Font()->Style(), TFontStyles());
    }
}

TEST_F(tableEvents, APrintedTableDrawsAtTheFontSizeCapturedWhenPrintingBegan)
{
    int sizeSeen = -1;
    On(QStringLiteral("DrawCell"), [&](QVariantList& p) {
        sizeSeen = qobject_cast<TfrxTableView*>(p[0].value<QObject*>())->Font()->Size();
    });
    table->SetOnDrawCell(QStringLiteral("DrawCell"));
    table->Font()->SetSize(12);
    table->PrepareForPrint();
    EXPECT_EQ(table->FontSize(), 12);
    table->Font()->SetSize(30);
    // The size captured by PrepareForPrint is 12, so scale 2 gives 24; the later 30 plays no part
    // in drawing but stays in the font.
    Draw(2);
    EXPECT_EQ(sizeSeen, 24);
    EXPECT_EQ(table->Font()->Size(), 30);
}

TEST_F(tableEvents, EventsOfAStoredPartReachTheReportItWasLastIn)
{
    On(QStringLiteral("GetText"), [](QVariantList& p) { p[3] = QStringLiteral("from script"); });
    table->SetOnGetCellText(QStringLiteral("GetText"));
    // After this draw CurrentReport() is the fixture's report, and through it the parentless part
    // below finds its handler.
    Draw();
    EXPECT_EQ(CurrentReport(), report.get());
    TfrxTableView part; // restored outside any report
    part.Assign(table);
    // Assign leaves event names behind, so the handler has to be named again on the copy.
    part.SetOnGetCellText(QStringLiteral("GetText"));
    QString text;
    part.DoGetCellText(0, 0, QString(), text);
    EXPECT_EQ(text, QStringLiteral("from script"));
    // Destroying the report must also clear CurrentReport(), or the next event would go through a
    // dangling pointer. Only part is used from here on.
    report.reset();
    EXPECT_EQ(CurrentReport(), nullptr);
    part.DoGetCellText(0, 0, QStringLiteral("stored"), text);
    EXPECT_EQ(text, QStringLiteral("stored")) << "without a report the array comes back as passed";
}

} // namespace
