// The text table in report files: published properties in order, nested
// settings, the sample references, the defined properties "Columns", "Rows"
// and "CellValues", and byte-stable round trips.

#include "TableTestSupport.h"
#include "host/core/ComponentClone.h"
#include "host/core/Filer.h"
#include "host/core/PropertyInfo.h"
#include "host/core/Registry.h"
#include "host/core/ReportFile.h"
#include <algorithm>
#include <map>

namespace {

// Keeps the order PublishedProperties gives. The callers join the names into one string, so a
// property that moved fails just like one that is missing.
QStringList PublishedNames(const QMetaObject* meta)
{
    QStringList names;
    for (const QMetaProperty& p : PublishedProperties(meta))
        names.append(QLatin1String(p.name()));
    return names;
}

// Writes the object's defined properties and reads back just their names, stepping over each
// value. An object with nothing to store gives no bytes at all, hence the early return; otherwise
// an empty name ends the stream.
QStringList DefinedNames(TPersistent& object)
{
    const QByteArray bytes = WriteDefinedProperties(object);
    QStringList names;
    if (bytes.isEmpty())
        return names;
    TReader reader(bytes);
    for (QString name = reader.ReadPropName(); !name.isEmpty(); name = reader.ReadPropName()) {
        names.append(name);
        // One SkipValue here would leave the reader inside the cell values, and the next name
        // would be read from the wrong place. Four sets mean 12 values to skip.
        if (name == QLatin1String("CellValues")) // a sequence of values: count, then three lists per set
            for (int sets = reader.ReadInteger(), i = 0; i < 3 * sets; ++i)
                reader.SkipValue();
        else
            reader.SkipValue();
    }
    return names;
}

TEST(tableStreaming, PublishesItsPropertiesInTheirOrder)
{
    EXPECT_EQ(PublishedNames(&TfrxTableView::staticMetaObject).join(QLatin1Char(',')),
              QStringLiteral("Name,Left,Top,Width,Height,HAlign,VAlign,WordWrap,OuterBorders,InnerBorders,"
                             "StretchMode,BrushStyle,Color,Font,Frame,ParentFont,DataSet,DataSetName,"
                             "ColumnCount,RowCount,DefaultColumnWidth,DefaultRowHeight,RowSample,"
                             "ColumnSample,Options,OnDrawCellText,RepeatMode,OnDrawCell,OnDrawTable,"
                             "OnGetCellText,OnGetCellData,OnGetPageLayout,OnGetPageColumnCount,"
                             "OnGetPageRowCount"));
    EXPECT_EQ(PublishedNames(&TBorderParams::staticMetaObject).join(QLatin1Char(',')),
              QStringLiteral("Color,Style,Visible,Width"));
    EXPECT_EQ(PublishedNames(&TTableRepeatMode::staticMetaObject).join(QLatin1Char(',')),
              QStringLiteral("TableColumnCount,TableRowCount,Direction,Enabled,HorizontalOffset,"
                             "VerticalOffset,RecordCount"));
    EXPECT_EQ(AlwaysStoredProperties(&TTableRepeatMode::staticMetaObject),
              (QStringList{"HorizontalOffset", "VerticalOffset"}));
    // Nested objects are stored setting by setting under dotted names, such as
    // RepeatMode.VerticalOffset, while the samples below are stored as the name of another table.
    // The property kind tells the two apart.
    for (const char* name : {"OuterBorders", "InnerBorders", "RepeatMode", "Font"})
        EXPECT_EQ(KindOf(TfrxTableView::staticMetaObject.property(TfrxTableView::staticMetaObject.indexOfProperty(name))),
                  PropertyKind::Persistent) << name;
    for (const char* name : {"RowSample", "ColumnSample"})
        EXPECT_EQ(KindOf(TfrxTableView::staticMetaObject.property(TfrxTableView::staticMetaObject.indexOfProperty(name))),
                  PropertyKind::ComponentRef) << name;
    EXPECT_TRUE(TfrxClassRegistry::IsRegistered(QStringLiteral("TfrxTableView")));
}

// A report whose one band holds Objects (elements).
QByteArray ReportWith(const QByteArray& objects)
{
    // The elements are pasted in as they are, so they must be well-formed XML. Several can be
    // joined in one call.
    return "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"B\">" + objects +
           "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
}

// The message of loading Xml, empty when it loads.
QString LoadError(const QByteArray& xml)
{
    TfrxReport loaded;
    try {
        // Only EReadError becomes a message. An exception of another type leaves this function and
        // fails the test that called it.
        LoadReportFromXml(loaded, xml, QStringLiteral("hostile.tbr"));
    } catch (const EReadError& e) {
        return e.Message();
    }
    return {};
}

// Adds nothing to TableFixture, which supplies the report, band, table, engine and script handlers
// used below. It just gives these tests a suite of their own.
class tableFiles : public TableFixture {};

TEST_F(tableFiles, AReportRoundTripKeepsEverySettingAndItsBytes)
{
    auto* sample = new TfrxTableView(band);
    sample->SetName(QStringLiteral("Sample"));
    sample->SetBounds(0, 100, 300, 20);
    sample->SetColumnCount(2);
    sample->SetColumnWidth(0, 120.25);
    sample->FitLastColumn();

    // The fractional position and the settings that follow are chosen values, so that a setting
    // lost on the way shows up in the copy.
    table->SetBounds(147.4, 22.68, 200, 128.5);
    // From here the columns come from the sample. The table's own width of 200 gives way to the
    // sample's 300, which is what the copy is checked for.
    table->SetColumnSample(sample);
    table->SetRowCount(3);
    table->SetRowHeight(0, 42.83);
    table->FitLastRow();
    table->SetOptions(toEqualRows);
    table->SetDefaultRowHeight(0);
    table->SetHAlign(haCenter);
    table->SetVAlign(vaBottom);
    table->SetWordWrap(false);
    table->OuterBorders()->SetColor(clRed);
    table->OuterBorders()->SetWidth(2);
    table->InnerBorders()->SetStyle(psDash);
    table->InnerBorders()->SetVisible(false);
    table->RepeatMode()->SetEnabled(true);
    table->RepeatMode()->SetDirection(rdHorizontal);
    table->RepeatMode()->SetHorizontalOffset(30);
    table->RepeatMode()->SetRecordCount(10);
    table->Font()->SetHeight(0);
    table->SetStretchMode(smMaxHeight);
    table->SetOnDrawCell(QStringLiteral("Table1OnDrawCell"));
    table->SetOnGetPageRowCount(QStringLiteral("RowCount"));
    table->SetOnDrawCellText(QStringLiteral("DrawText"));

    // Saved as the designer saves, without print-time state.
    report->SetDesigning(true);
    const QByteArray xml = SaveReportToXml(*report);
    TfrxReport loaded;
    // The copy needs the designer flag too. Without it the second save would add the print-time
    // properties and could not equal the first.
    loaded.SetDesigning(true);
    LoadReportFromXml(loaded, xml);
    auto* copy = qobject_cast<TfrxTableView*>(loaded.FindObject(QStringLiteral("Table1")));
    auto* copiedSample = qobject_cast<TfrxTableView*>(loaded.FindObject(QStringLiteral("Sample")));
    ASSERT_TRUE(copy && copiedSample);
    EXPECT_EQ(copy->ColumnSample(), copiedSample);
    // The reference has to be rebuilt in both directions: the table knows its sample, and the
    // sample lists the table as a dependent.
    EXPECT_EQ(copiedSample->Dependents(), QList<TfrxBaseTableView*>{copy});
    EXPECT_EQ(copy->ColumnCount(), 2);
    EXPECT_EQ(copy->GetColumnWidth(0), 120.25);
    EXPECT_EQ(copy->RowCount(), 3);
    // Compared with the original table instead of literals, since FitLastRow worked out one of the
    // heights.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(copy->GetRowHeight(r), table->GetRowHeight(r)) << r;
    EXPECT_EQ(copy->Left(), 147.4);
    EXPECT_EQ(copy->Width(), 300);
    EXPECT_EQ(copy->Options(), TTableViewOptions(toEqualRows));
    EXPECT_EQ(copy->HAlign(), haCenter);
    EXPECT_EQ(copy->VAlign(), vaBottom);
    EXPECT_FALSE(copy->WordWrap());
    EXPECT_EQ(copy->OuterBorders()->Color(), clRed);
    EXPECT_EQ(copy->OuterBorders()->Width(), 2);
    EXPECT_EQ(copy->InnerBorders()->Style(), psDash);
    EXPECT_FALSE(copy->InnerBorders()->Visible());
    EXPECT_TRUE(copy->RepeatMode()->Enabled());
    EXPECT_EQ(copy->RepeatMode()->Direction(), rdHorizontal);
    EXPECT_EQ(copy->RepeatMode()->HorizontalOffset(), 30);
    EXPECT_EQ(copy->RepeatMode()->RecordCount(), 10);
    EXPECT_EQ(copy->Font()->Height(), 0);
    // Not set above, so this checks a font value the test left alone.
    EXPECT_EQ(copy->Font()->Charset(), 204);
    EXPECT_EQ(copy->StretchMode(), smMaxHeight);
    EXPECT_EQ(copy->OnDrawCell(), QStringLiteral("Table1OnDrawCell"));
    EXPECT_EQ(copy->OnGetPageRowCount(), QStringLiteral("RowCount"));
    EXPECT_EQ(copy->OnDrawCellText(), QStringLiteral("DrawText"));
    // Equal bytes also cover the settings that are not compared one by one above.
    EXPECT_EQ(SaveReportToXml(loaded), xml);

    // Defaults are left out, but the offsets of the repeat settings always stand.
    EXPECT_TRUE(xml.contains("RepeatMode.VerticalOffset=\"0\""));
    // Other settings of InnerBorders were changed, but not its colour, so the omission works for
    // single settings of a nested object.
    EXPECT_FALSE(xml.contains("InnerBorders.Color"));
    EXPECT_FALSE(xml.contains("ColumnCount=\"1\""));
}

TEST_F(tableFiles, DefinedPropertiesFollowTheDesignerFlag)
{
    // What a table inside a report stores while the designer flag is off, before it has captured
    // any cell texts.
    const QStringList printState{"Columns", "Rows", "CurrentPart", "OriginalHeight", "OriginalName",
                                 "OriginalReport", "FontSize"};
    table->SetColumnCount(2);
    EXPECT_EQ(DefinedNames(*table), printState);
    table->PrepareForPrint();
    table->FetchData();
    // The cell values join the list, at its end, once FetchData has captured a set.
    EXPECT_EQ(DefinedNames(*table), printState + QStringList{"CellValues"});
    table->SetDesigning(true);
    // The captured set is still in the table here; the designer flag alone keeps it and the rest
    // of the print state out of the stream.
    EXPECT_EQ(DefinedNames(*table), (QStringList{"Columns", "Rows"}));
    table->SetDesigning(false);
    TfrxTableView outside; // no report: no report identity to store
    // OriginalReport drops out because there is no report, and CellValues because this table
    // fetched nothing.
    EXPECT_EQ(DefinedNames(outside), (QStringList{"Columns", "Rows", "CurrentPart", "OriginalHeight",
                                                  "OriginalName", "FontSize"}));
}

TEST_F(tableFiles, APreparedCopyCarriesItsCapturedTextsAndDrawsThemWithoutTheScript)
{
    // The handler gets the column in p[1] and the row in p[2], and returns the cell's text through
    // p[3]. Column 1 therefore becomes "Категория 1".
    On(QStringLiteral("GetData"), [](QVariantList& p) {
        p[3] = QStringLiteral("Категория %1").arg(p[1].toInt());
    });
    table->SetColumnCount(2);
    table->SetOnGetCellData(QStringLiteral("GetData"));
    engine.running = true;
    table->PrepareForPrint();
    table->FetchData();
    // With the engine stopped again, the texts checked below must come from the stored values. The
    // new part has no handler set either.
    engine.running = false;

    const QByteArray bytes = WriteDefinedProperties(*table);
    auto* part = new TfrxTableView(band);
    ReadDefinedProperties(*part, bytes);
    ASSERT_EQ(part->CellValues().Count(), 1);
    // The part keeps the name of the table it was made from, apart from any name of its own.
    EXPECT_EQ(part->OriginalName(), QStringLiteral("Table1"));
    EXPECT_EQ(part->OriginalReport(), table->OriginalReport());
    // The table was not split, which is stored as -1. After SplitPart the last test in this file
    // expects 0.
    EXPECT_EQ(part->CurrentPart(), -1);
    EXPECT_EQ(part->FontSize(), 10);
    QString text;
    part->GetCellText(0, 1, 0, text);
    EXPECT_EQ(text, QStringLiteral("Категория 1"));
    EXPECT_EQ(WriteDefinedProperties(*part), bytes);
    EXPECT_EQ(CurrentReport(), report.get()) << "streaming inside a report makes it current";

    // The same values must also survive the way through an XML fragment. It is loaded without a
    // parent, and the unique_ptr owns the result.
    std::unique_ptr<TfrxComponent> fragment(LoadComponentFromXml(SaveComponentToXml(*table), nullptr));
    auto* pasted = qobject_cast<TfrxTableView*>(fragment.get());
    ASSERT_TRUE(pasted);
    ASSERT_EQ(pasted->CellValues().Count(), 1);
    EXPECT_EQ(pasted->CellValues().Items(0)->GetText(0, 0), QStringLiteral("Категория 0"));
}

TEST_F(tableFiles, StoredSizeListsMustHoldOneEntryAtLeast)
{
    QByteArray bytes;
    // Builds the smallest stream with the fault: the property name, a list with no entries, and
    // the empty name that ends the properties.
    TWriter writer(bytes);
    writer.WritePropName(QStringLiteral("Columns"));
    writer.WriteListBegin();
    writer.WriteListEnd();
    writer.WritePropName(QString());
    TfrxTableView target;
    target.SetColumnCount(2);
    EXPECT_THROW(ReadDefinedProperties(target, bytes), EReadError);
    // The list is refused before it touches the table, so the two columns set above are still
    // there.
    EXPECT_EQ(target.ColumnCount(), 2);
}

// The ten bytes of an extended real: mantissa, then sign and exponent.
TExtendedBytes Extended(quint64 mantissa, unsigned signAndExponent)
{
    // The lowest byte comes first, in both the mantissa and the exponent word: 0x4006 is stored as
    // 06 and then 40. The exponent is biased by 16383, so 0x4006 means 2^7. The leading mantissa
    // byte 0xF5 then stands for 245 / 128, which gives 245.
    TExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[std::size_t(i)] = quint8(mantissa >> (8 * i));
    bytes[8] = quint8(signAndExponent);
    bytes[9] = quint8(signAndExponent >> 8);
    return bytes;
}

QByteArray AsBytes(const TExtendedBytes& bytes)
{
    // The constructor copies the bytes, so the result does not depend on the array passed in. It
    // is meant for searching a written stream for an exact value.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A stream of defined properties, each a list of the given sizes or, for
// OriginalHeight, one float.
QByteArray SizeStream(const std::vector<std::pair<QString, std::vector<TExtended>>>& properties)
{
    // Writes the same layout WriteDefinedProperties produces, but with any sizes, including ones a
    // table would not accept.
    QByteArray bytes;
    TWriter writer(bytes);
    for (const auto& [name, sizes] : properties) {
        writer.WritePropName(name);
        // This property is a single float without list marks. Its first entry is taken, so the
        // vector must not be empty.
        if (name == QLatin1String("OriginalHeight")) {
            writer.WriteExtended(sizes.front());
            continue;
        }
        writer.WriteListBegin();
        for (const TExtended& size : sizes)
            writer.WriteExtended(size);
        writer.WriteListEnd();
    }
    // The empty name marks the end of the properties, as DefinedNames expects when it reads.
    writer.WritePropName(QString());
    return bytes;
}

TEST_F(tableFiles, StoredLengthsComeBackWithTheirExactBytes)
{
    // Lengths with more precision than a double, as another program may store
    // them: 245 + 2^-56, 34 + 2^-58 and 128.5 + 2^-56.
    const TExtendedBytes width = Extended(0xF500000000000001, 0x4006);
    const TExtendedBytes height = Extended(0x8800000000000001, 0x4004);
    const TExtendedBytes original = Extended(0x8080000000000002, 0x4006);
    const QByteArray stored = SizeStream({{QStringLiteral("Columns"), {TExtended::FromBytes(width), 299.0}},
                                          {QStringLiteral("Rows"), {TExtended::FromBytes(height)}},
                                          {QStringLiteral("OriginalHeight"), {TExtended::FromBytes(original)}}});
    TfrxTableView read;
    ReadDefinedProperties(read, stored);
    // As a double the width is plain 245. Doubles near 245 are 2^-45 apart, so the extra 2^-56
    // cannot show here; it can only be seen in the written bytes.
    EXPECT_EQ(read.GetColumnWidth(0), 245.0);
    EXPECT_EQ(read.OriginalHeight(), 128.5);

    // Written, through a file fragment and through the copy the engine makes.
    const QByteArray written = WriteDefinedProperties(read);
    std::unique_ptr<TfrxComponent> fromFile(LoadComponentFromXml(SaveComponentToXml(read), nullptr));
    std::unique_ptr<TfrxComponent> cloned(CloneComponent(read, nullptr));
    for (const QByteArray& bytes : {written, WriteDefinedProperties(*fromFile), WriteDefinedProperties(*cloned)}) {
        EXPECT_EQ(bytes, written);
        // Equality alone would also hold if all three streams had lost the extra bits, so each one
        // is searched for the original ten bytes.
        for (const TExtendedBytes& kept : {width, height, original})
            EXPECT_TRUE(bytes.contains(AsBytes(kept))) << bytes.toHex().constData();
    }

    // A changed size is written as its new value; the others keep theirs.
    read.SetColumnWidth(1, 300);
    const QByteArray changed = WriteDefinedProperties(read);
    EXPECT_TRUE(changed.contains(AsBytes(width)));
    EXPECT_TRUE(changed.contains(AsBytes(DoubleToExtended(300))));
    // A new width must replace the kept bytes as well. Otherwise the file would go on storing 245
    // for a column that is now 245.25 wide.
    read.SetColumnWidth(0, 245.25);
    EXPECT_FALSE(WriteDefinedProperties(read).contains(AsBytes(width)));
}

TEST_F(tableFiles, StoredSizeListsMustBeFiniteAndFitTheGrid)
{
    struct Case {
        const char* what;
        QByteArray stream;
        const char* expected;
    };
    // An exponent of all ones with the top two mantissa bits set is a NaN in the extended format.
    const TExtended nan = TExtended::FromBytes(Extended(0xC000000000000000, 0x7FFF));
    // The exponent 0x7000 means 2^12289. That is finite as an extended real but far above the
    // largest double, just under 2^1024, so it turns into infinity and is reported as inf.
    const TExtended beyondDoubles = TExtended::FromBytes(Extended(0x8000000000000000, 0x7000));
    // The total counts sizes without their sign: 6e6 and -6e6 each pass alone and would cancel
    // out, yet they add up to 1.2e7, over the limit of 1e7. The last case needs the 1000 rows set
    // in the loop, since 1001 * 1000 = 1001000 cells exceeds 1000000.
    const Case cases[] = {
        {"NaN", SizeStream({{QStringLiteral("Rows"), {20.0, nan}}}), "the float nan is not a finite number"},
        {"infinite", SizeStream({{QStringLiteral("Columns"), {beyondDoubles}}}), "the float inf is not a finite number"},
        {"huge", SizeStream({{QStringLiteral("Columns"), {1e300}}}), "the float 1e+300 is beyond"},
        {"too long in total", SizeStream({{QStringLiteral("Rows"), {6e6, -6e6}}}),
         "the 2 sizes add up to 1.2e+07, beyond +-10000000"},
        {"an original height", SizeStream({{QStringLiteral("OriginalHeight"), {-1e9}}}), "the float -1e+09 is beyond"},
        {"more cells than a table holds", SizeStream({{QStringLiteral("Columns"), std::vector<TExtended>(1001, 1.0)}}),
         "1001 column sizes with 1000 of the other kind make more than 1000000 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrxTableView target;
        // A grid unlike any of the stored lists, so a partly applied stream would show in the
        // counts checked at the end.
        target.SetRowCount(1000);
        target.SetColumnCount(2);
        // Caught by hand because the message is checked too. ADD_FAILURE is reached when the
        // stream was accepted.
        try {
            ReadDefinedProperties(target, c.stream);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.expected))) << e.what();
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error reading property"))) << e.what();
        }
        EXPECT_EQ(target.ColumnCount(), 2);
        EXPECT_EQ(target.RowCount(), 1000);
    }
}

TEST_F(tableFiles, AFileAskingForMoreCellsThanATableHoldsIsRefused)
{
    // The first count is the largest int, so it converts and fails on the number of cells. The
    // last is 2^32 + 2, which would wrap round to a harmless 2 in 32 bits and must be refused as
    // out of range. In the second case 1001 columns with one row are still allowed, so the error
    // names RowCount.
    const std::pair<const char*, const char*> cases[] = {
        {"ColumnCount=\"2147483647\"", "ColumnCount: Слишком много ячеек: 2147483647 × 1"},
        {"ColumnCount=\"1001\" RowCount=\"1000\"", "RowCount: Слишком много ячеек: 1001 × 1000"},
        {"ColumnCount=\"4294967298\"", "bad value \"4294967298\" for property ColumnCount: out of the range of int"},
    };
    for (const auto& [counts, expected] : cases) {
        SCOPED_TRACE(counts);
        // The message must also name the element, so that the table at fault can be found in a
        // large report.
        const QString error = LoadError(ReportWith(QByteArray("<TfrxTableView Name=\"T\" ") + counts + "/>"));
        EXPECT_TRUE(error.contains(QStringLiteral("<TfrxTableView Name=\"T\">"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(expected))) << error.toStdString();
    }
}

TEST_F(tableFiles, AChainOfSamplesLoadsTheSameInEveryOrder)
{
    // First takes its columns from Second, Second from Third; the rows of
    // Third come from First.  Each file stores other counts of its own.
    const std::map<QString, QByteArray> elements = {
        {"First", "<TfrxTableView Name=\"First\" ColumnCount=\"2\" Height=\"100\" RowCount=\"5\" ColumnSample=\"Second\"/>"},
        {"Second", "<TfrxTableView Name=\"Second\" ColumnCount=\"3\" ColumnSample=\"Third\"/>"},
        {"Third", "<TfrxTableView Name=\"Third\" Width=\"400\" ColumnCount=\"4\" RowSample=\"First\"/>"},
    };
    // The names start in sorted order, which next_permutation needs to reach all six orders; the
    // do loop tests the sorted one before the first step. Columns run from Third to First and rows
    // from First to Third. These are separate chains, so the tables refer to each other without
    // forming a circle.
    QStringList order{"First", "Second", "Third"};
    do {
        SCOPED_TRACE(order.join(QLatin1Char(' ')).toStdString());
        QByteArray objects;
        for (const QString& name : order)
            objects += elements.at(name);
        TfrxReport loaded;
        LoadReportFromXml(loaded, ReportWith(objects));
        auto* first = qobject_cast<TfrxTableView*>(loaded.FindObject(QStringLiteral("First")));
        auto* second = qobject_cast<TfrxTableView*>(loaded.FindObject(QStringLiteral("Second")));
        auto* third = qobject_cast<TfrxTableView*>(loaded.FindObject(QStringLiteral("Third")));
        ASSERT_TRUE(first && second && third);
        // Third is the end of the column chain, so its 4 columns and width of 400 win over the 2
        // and 3 columns stored for the others.
        for (const TfrxTableView* table : {first, second, third}) {
            SCOPED_TRACE(table->Name().toStdString());
            EXPECT_EQ(table->ColumnCount(), 4);
            EXPECT_EQ(table->Width(), 400);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(table->GetColumnWidth(c), third->GetColumnWidth(c)) << c;
        }
        // Third stores no rows of its own. It takes the 5 rows and the height of 100 from First,
        // even when it is loaded before First.
        EXPECT_EQ(third->RowCount(), 5);
        EXPECT_EQ(third->Height(), 100);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(tableFiles, AFileWhoseSamplesGoRoundInACircleIsRefused)
{
    // The first circle is a table naming itself. The second closes only with its third link: T
    // takes its rows from U, U from V, and V from T again, so a check of the direct sample alone
    // would miss it.
    const std::pair<const char*, const char*> cases[] = {
        {"<TfrxTableView Name=\"T\" ColumnSample=\"T\"/>", "ColumnSample: Таблица не может быть образцом для самой себя"},
        {"<TfrxTableView Name=\"T\" RowSample=\"U\"/><TfrxTableView Name=\"U\" RowSample=\"V\"/>"
         "<TfrxTableView Name=\"V\" RowSample=\"T\"/>",
         "RowSample: Высоты строк таблицы T берутся из этой таблицы"},
    };
    for (const auto& [tables, expected] : cases) {
        SCOPED_TRACE(tables);
        const QString error = LoadError(ReportWith(tables));
        EXPECT_TRUE(error.contains(QString::fromUtf8(expected))) << error.toStdString();
    }
}

TEST_F(tableFiles, APrintedTableWrittenReadAndWrittenAgainGivesTheSameBytes)
{
    // Both indexes go into the text, column first, so a set stored with columns and rows swapped
    // would give a different string.
    On(QStringLiteral("GetData"), [](QVariantList& p) {
        p[3] = QStringLiteral("Ячейка %1-%2").arg(p[1].toInt()).arg(p[2].toInt());
    });
    table->SetColumnCount(3);
    table->SetRowCount(2);
    table->SetOnGetCellData(QStringLiteral("GetData"));
    table->RepeatMode()->SetEnabled(true);
    table->RepeatMode()->SetRecordCount(4);
    table->RepeatMode()->SetVerticalOffset(7.5);
    engine.running = true;
    // The texts are captured while the engine runs and before the split, so the sets exist when
    // the table is divided.
    table->PrepareForPrint();
    table->FetchData();
    // The height is set first because SplitPart works on the table as it stands. The split makes
    // this a numbered part, so CurrentPart and OriginalHeight have something to carry through the
    // file.
    table->SetHeight(60);
    table->SplitPart();
    engine.running = false;
    // One set was captured for each of the 4 records asked for.
    ASSERT_EQ(table->CellValues().Count(), 4);

    const QByteArray written = SaveComponentToXml(*table);
    // The captured state travels in this attribute. If it were missing, the copy would have no
    // cell values to compare.
    EXPECT_TRUE(written.contains("PropData"));
    std::unique_ptr<TfrxComponent> read(LoadComponentFromXml(written, band));
    auto* copy = qobject_cast<TfrxTableView*>(read.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->CurrentPart(), 0);
    EXPECT_EQ(copy->OriginalHeight(), table->OriginalHeight());
    ASSERT_EQ(copy->CellValues().Count(), 4);
    // The last set, at column 2 and row 1, is the far corner of the stored data, so a list cut
    // short or shifted would fail here.
    EXPECT_EQ(copy->CellValues().Items(3)->GetText(2, 1), QStringLiteral("Ячейка 2-1"));
    EXPECT_FALSE(copy->CellValues().SharesItem(table->CellValues(), 0)) << "a file copy holds its own sets";
    EXPECT_EQ(SaveComponentToXml(*copy), written);
}

} // namespace
