// The demo window: its controls, its data sets, the stored-report buttons
// opening the designer or the preview as the check box says (with recording
// openers instead of modal windows), and the two building demos.

#include "demo/DemoCatalogue.h"
#include "demo/DragObjectDemo.h"
#include "demo/Main.h"
#include "host/export/ExportFilters.h"
#include "cells/BorderParams.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "host/data/DBDataset.h"
#include "host/engine/HostInit.h"
#include "host/ui/UiErrors.h"
#include "integration/TableRegistration.h"
#include "table/TableView.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// One call of an opener, kept so that a test can look at it after the click has returned.
struct Opened {
    QString how; // "designer" or "preview"
    // Becomes null when the report is deleted, which is how the tests tell a freed report from a
    // kept one.
    QPointer<TfrxReport> report;
    // Copied during the call, since the report itself may be gone by the time the test reads it.
    QString reportName;
};

class DemoWindow : public ::testing::Test {
protected:
    // Runs once before the first test, so the host and the table objects are registered when SetUp
    // builds a form.
    static void SetUpTestSuite()
    {
        InitializeHost();
        InitializeTableObjects();
    }

    void SetUp() override
    {
        // Set before the form is built, so errors raised in its constructor are collected too.
        SetErrorMessageHook([this](QWidget*, const QString& m) { errors.append(m); });
        form = std::make_unique<TDemoForm>();
        // The recording openers return at once, so click() comes back without a modal loop and the
        // test can check the result on the next line.
        form->openDesigner = [this](TfrxReport& r, QWidget*) { Record("designer", r); };
        form->showReport = [this](TfrxReport& r, QWidget*) { Record("preview", r); };
        form->showMessage = [this](QWidget*, const QString& m) { messages.append(m); };
    }

    void TearDown() override
    {
        // The form goes while the hook is still in place. The hook is then removed because it
        // captures this fixture, which does not outlive the test. Resetting a form that a test has
        // already destroyed does nothing.
        form.reset();
        SetErrorMessageHook({});
    }

    // Called from inside the openers, while the report is still alive. This is the only moment at
    // which inspect can look into a report that is freed after the opener returns.
    void Record(const char* how, TfrxReport& report)
    {
        opened.push_back({QLatin1String(how), &report, report.Name()});
        if (inspect)
            inspect(report);
    }

    // Uses EXPECT_NE because a fatal ASSERT cannot be used in a function that returns a value. A
    // missing button is reported by name and comes back as null.
    QPushButton* Button(const char* name) const
    {
        auto* button = form->findChild<QPushButton*>(QLatin1String(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    std::unique_ptr<TDemoForm> form;
    std::vector<Opened> opened;
    QStringList messages;
    QStringList errors;
    // Empty unless a test sets it; Record skips it then.
    std::function<void(TfrxReport&)> inspect;
};

TEST_F(DemoWindow, ControlsHaveTheirNamesPlacesAndTexts)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Демонстрация табличных компонентов"));
    EXPECT_EQ(form->size(), QSize(934, 614));
    EXPECT_EQ(form->font().family(), QStringLiteral("Arial"));
    // pixelSize() gives -1 for a font set in points, so this also requires the size to be set in
    // pixels.
    EXPECT_EQ(form->font().pixelSize(), 13);
    EXPECT_TRUE(form->ShowDesignerBox()->isChecked());

    // The geometry is relative to the named parent, not to the window. DragDemo at 16, 35
    // therefore lies at 24, 43 in the form, as GroupBox3 itself starts at 8, 8.
    struct {
        const char* name;
        const char* kind;
        const char* parent;
        QRect geometry;
        const char* text;
    } const controls[] = {
        {"GroupBox3", "QGroupBox", "DemoForm", {8, 8, 795, 137}, "Вспомогательные компоненты"},
        {"DragDemo", "QPushButton", "GroupBox3", {16, 35, 153, 34}, "Перетаскивание линий"},
        {"Label10", "QLabel", "GroupBox3", {183, 27, 602, 50},
         "Демонстрация возможностей компонента TfrxContainerView. При перетаскивании правой части компонента "
         "отрисовываются линии в текущей позиции мыши. При перетаскивании левой части - перемещается сам компонент."},
        {"ResizeDemo", "QPushButton", "GroupBox3", {16, 80, 153, 37}, "Изменение размеров"},
        {"Label11", "QLabel", "GroupBox3", {183, 83, 602, 34},
         "Демонстрация возможностей компонента TfrxCustomTableView. Попробуйте перетащить с помощью мыши "
         "внутренние линии таблицы - разделители строк и столбцов."},
        {"cbShowDesigner", "QCheckBox", "DemoForm", {8, 155, 161, 17}, "Показывать дизайнер"},
        {"Label2", "QLabel", "DemoForm", {16, 186, 206, 24}, "Компонент TableView"},
        {"GroupBox1", "QGroupBox", "DemoForm", {8, 226, 441, 159}, "Простой режим"},
        {"CustomDrawDemo", "QPushButton", "GroupBox1", {24, 32, 137, 25}, "Отрисовка"},
        {"CustomTextDemo", "QPushButton", "GroupBox1", {24, 72, 137, 25}, "Текст"},
        {"CustomDBTextDemo", "QPushButton", "GroupBox1", {24, 112, 137, 25}, "База данных"},
        {"GroupBox2", "QGroupBox", "DemoForm", {466, 226, 457, 159}, "Режим повторения таблиц"},
        {"CustomDrawDemoEx", "QPushButton", "GroupBox2", {24, 32, 137, 25}, "Отрисовка "},
        {"CustomTextDemoEx", "QPushButton", "GroupBox2", {24, 72, 137, 25}, "Текст"},
        {"CustomDBTextExDemo", "QPushButton", "GroupBox2", {24, 112, 137, 25}, "База данных"},
        {"Label4", "QLabel", "DemoForm", {16, 394, 247, 24}, "Компонент RichTableView"},
        {"GroupBox4", "QGroupBox", "DemoForm", {8, 426, 489, 169}, "Простой режим"},
        {"RichTableDemo", "QPushButton", "GroupBox4", {24, 32, 137, 30}, "Форматирование"},
        {"BiolifeReport", "QPushButton", "GroupBox4", {24, 75, 137, 30}, "База данных"},
        {"EventsReportBtn", "QPushButton", "GroupBox4", {24, 119, 137, 30}, "База данных"},
        {"GroupBox5", "QGroupBox", "DemoForm", {520, 426, 406, 169}, "Режим повторения таблиц"},
        {"Button1", "QPushButton", "GroupBox5", {24, 32, 137, 25}, "База данных"},
        {"Label15", "QLabel", "GroupBox5", {16, 63, 369, 42},
         "Пример автоматического объединения ячеек. Одинаковые значения в столбце категории объединяются вместе."},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        // The search goes through all levels below the form, so finding a widget says nothing
        // about its nesting; the parent is compared separately. A missing widget ends the test, as
        // the lines after it use the pointer.
        const auto* widget = form->findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(widget, nullptr);
        // Compares the exact class name, so a derived class with its own meta-object would not
        // pass.
        EXPECT_STREQ(widget->metaObject()->className(), c.kind);
        EXPECT_EQ(widget->parentWidget()->objectName(), QLatin1String(c.parent));
        EXPECT_EQ(widget->geometry(), c.geometry);
        // Group boxes keep their caption as a title, buttons and labels as text. The comparison is
        // exact, including the space at the end of the CustomDrawDemoEx caption.
        QString text;
        if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            text = box->title();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    for (const char* heading : {"Label2", "Label4"}) {
        const QFont font = form->findChild<QLabel*>(QLatin1String(heading))->font();
        EXPECT_EQ(font.family(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(font.pixelSize(), 21);
        EXPECT_TRUE(font.bold());
    }
    // The bevels are checked only for being there, not for place or look.
    for (const char* bevel : {"Bevel1", "Bevel2"})
        EXPECT_NE(form->findChild<QWidget*>(QLatin1String(bevel)), nullptr);

    // The explanations beside the buttons wrap, at x = 183.
    const QString dataText = QStringLiteral("Пример отображения данных из набора данных в табличном виде");
    for (const char* group : {"GroupBox1", "GroupBox2", "GroupBox4"}) {
        SCOPED_TRACE(group);
        QStringList texts;
        // The explanation labels are found through their group, not by name, so they are checked
        // as a set and their order does not matter.
        for (const QLabel* label : form->findChild<QGroupBox*>(QLatin1String(group))->findChildren<QLabel*>()) {
            EXPECT_TRUE(label->wordWrap());
            EXPECT_EQ(label->x(), 183);
            texts.append(label->text());
        }
        ASSERT_EQ(texts.size(), 3);
        // GroupBox4 has two database buttons, BiolifeReport and EventsReportBtn, so the data text
        // appears twice there. The other two groups have one such button each.
        EXPECT_EQ(texts.count(dataText), QLatin1String(group) == QLatin1String("GroupBox4") ? 2 : 1);
    }
}

TEST_F(DemoWindow, OwnsTheFourDataSetsOverTheSampleDatabase)
{
    // Checked first, so a failure to open the database shows its message instead of a puzzling
    // wrong count below.
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    const auto& dataSets = form->DataSets();
    // Fatal on a mismatch, because the loop indexes the four expected entries by the position of
    // the data set. The order in the form is thus part of the check.
    ASSERT_EQ(dataSets.size(), 4u);
    const struct {
        const char* name;
        const char* userName;
        // Only Customers is expected to be closed after the window is built.
        bool open;
    } expected[] = {{"frxDBDataset1", "BioLife", true},
                    {"frxDBDataset2", "Events", true},
                    {"dsBiolifeQuery", "Biolife query", true},
                    {"frxDBDataset3", "Customers", false}};
    for (size_t i = 0; i < dataSets.size(); ++i) {
        EXPECT_EQ(dataSets[i]->Name(), QLatin1String(expected[i].name));
        EXPECT_EQ(dataSets[i]->UserName(), QLatin1String(expected[i].userName));
        EXPECT_EQ(dataSets[i]->Active(), expected[i].open);
    }
}

// The preview exports with the settings of the window's filter objects
// while the window lives, and with the defaults after it.
TEST_F(DemoWindow, ItsExportFiltersGiveThePreviewItsHtmlAndRtfSettings)
{
    ASSERT_TRUE(form->HtmlExport());
    EXPECT_EQ(form->HtmlExport()->objectName(), QStringLiteral("frxHTMLExport1"));
    EXPECT_EQ(form->RtfExport()->objectName(), QStringLiteral("frxRTFExport1"));
    EXPECT_EQ(TfrxCustomExportFilter::Find<TfrxHTMLExport>(), form->HtmlExport());
    // Both settings are moved away from their default of true, so the false values read below can
    // only come from the window's filters.
    form->HtmlExport()->SetPageBreaks(false);
    form->RtfExport()->SetPictures(false);
    EXPECT_FALSE(CurrentHtmlExportSettings().pageBreaks);
    EXPECT_FALSE(CurrentRtfExportSettings().pictures);
    // Destroying the form takes its filters with it: Find then returns null and both settings read
    // true again.
    form.reset();
    EXPECT_EQ(TfrxCustomExportFilter::Find<TfrxHTMLExport>(), nullptr);
    EXPECT_TRUE(CurrentHtmlExportSettings().pageBreaks);
    EXPECT_TRUE(CurrentRtfExportSettings().pictures);
}

TEST_F(DemoWindow, StoredReportButtonsFollowTheCheckBox)
{
    // The report names do not follow from the button names. CustomDBTextExDemo, for example, opens
    // CustomDBTexDemoExReport, and Button1 opens RichTableRepeatModeReport, so each pair is
    // written out.
    const struct {
        const char* button;
        const char* report;
    } buttons[] = {
        {"CustomDrawDemo", "CustomDrawDemoReport"},       {"CustomTextDemo", "CustomTextDemoReport"},
        {"CustomDBTextDemo", "CustomDBTextDemoReport"},   {"CustomDrawDemoEx", "CustomDrawDemoExReport"},
        {"CustomTextDemoEx", "CustomTextDemoExReport"},   {"CustomDBTextExDemo", "CustomDBTexDemoExReport"},
        {"RichTableDemo", "RichTableDemoReport"},         {"BiolifeReport", "RichTableDBReport"},
        {"EventsReportBtn", "EventsReport"},              {"Button1", "RichTableRepeatModeReport"},
    };
    int existing = 0;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        const QString name = QLatin1String(b.report);
        opened.clear();
        messages.clear();
        // Two clicks per button, first with the box on and then off. For a report that exists,
        // opened[0] is therefore the designer call and opened[1] the preview call.
        form->ShowDesignerBox()->setChecked(true);
        Button(b.button)->click();
        form->ShowDesignerBox()->setChecked(false);
        Button(b.button)->click();
        // A report that is absent opens nothing and gives the same message on both clicks. The
        // count after the loop still makes the test fail if this happens for one of the buttons.
        if (!DemoReportExists(name)) {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(messages, QStringList({MissingDemoReportMessage(name), MissingDemoReportMessage(name)}));
            EXPECT_TRUE(messages.first().contains(QStringLiteral("ещё не добавлен")));
            continue;
        }
        ++existing;
        EXPECT_TRUE(messages.isEmpty());
        // Fatal, since the lines below index both entries.
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[0].how, QStringLiteral("designer"));
        EXPECT_EQ(opened[1].how, QStringLiteral("preview"));
        EXPECT_EQ(opened[0].reportName, name);
        // Loaded once, kept and reused for every click.
        EXPECT_EQ(opened[0].report, opened[1].report);
        // Ties the recorded pointer to the report the form keeps under that name.
        EXPECT_EQ(opened[0].report.data(), form->LoadedReport(name));
    }
    // Every button opens its report.
    EXPECT_EQ(existing, int(std::size(buttons)));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DemoWindow, BuildingDemosOpenTheDesignerEitherWayAndFreeTheirReport)
{
    // A snapshot of plain values taken while the opener runs, because the built report is already
    // freed when click() returns. The -1 defaults keep an unfilled snapshot from matching the
    // expected band top of 0.
    struct Built {
        QString pageName, bandName, objectClass, objectName;
        bool landscape = false;
        double bandTop = -1, bandHeight = -1;
        QRectF bounds;
        std::vector<double> columns, rows;
        int outerWidth = 0;
    } built;
    inspect = [&](TfrxReport& report) {
        // Cleared first, so a report that fails a check below cannot pass on values left from the
        // previous click.
        built = {};
        // value(0) gives null for an empty list, so a report without pages fails the check instead
        // of reading past the end.
        auto* page = qobject_cast<TfrxReportPage*>(report.Pages().value(0));
        // A fatal check in a lambda leaves only the lambda. The fields not yet filled keep their
        // defaults and the comparisons after the click fail as well.
        ASSERT_NE(page, nullptr);
        built.pageName = page->Name();
        built.landscape = page->Orientation() == poLandscape;
        auto* band = qobject_cast<TfrxReportTitle*>(page->Bands().value(0));
        ASSERT_NE(band, nullptr);
        built.bandName = band->Name();
        built.bandTop = band->Top();
        built.bandHeight = band->Height();
        ASSERT_EQ(band->Objects().size(), 1);
        TfrxComponent* object = band->Objects().first();
        built.objectClass = QLatin1String(object->metaObject()->className());
        built.objectName = object->Name();
        built.bounds = QRectF(object->Left(), object->Top(), object->Width(), object->Height());
        // For any other class of object, columns and rows stay empty.
        if (auto* table = qobject_cast<TfrxTableView*>(object)) {
            for (int i = 0; i < table->ColumnCount(); ++i)
                built.columns.push_back(table->GetColumnWidth(i));
            // The first and the last row are the whole table here, as the next line expects
            // exactly two rows.
            built.rows = {table->GetRowHeight(0), table->GetRowHeight(table->RowCount() - 1)};
            EXPECT_EQ(table->RowCount(), 2);
            built.outerWidth = table->OuterBorders()->Width();
        }
    };
    // The building demos ignore the check box, so both passes expect the designer. Clearing opened
    // in each pass keeps DragDemo at index 0 and ResizeDemo at index 1.
    for (const bool showDesigner : {true, false}) {
        SCOPED_TRACE(showDesigner ? "check box on" : "check box off");
        form->ShowDesignerBox()->setChecked(showDesigner);
        opened.clear();

        Button("DragDemo")->click();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].how, QStringLiteral("designer"));
        EXPECT_TRUE(opened[0].report.isNull()); // freed once the designer closed
        EXPECT_EQ(built.pageName, QStringLiteral("Page1"));
        EXPECT_TRUE(built.landscape);
        EXPECT_EQ(built.bandName, QStringLiteral("ReportTitle1"));
        EXPECT_EQ(built.bandTop, 0);
        EXPECT_EQ(built.bandHeight, 300);
        EXPECT_EQ(built.objectClass, QStringLiteral("TDragObjectView"));
        EXPECT_EQ(built.objectName, QStringLiteral("DragObject1"));
        EXPECT_EQ(built.bounds, QRectF(200, 10, 400, 200));

        Button("ResizeDemo")->click();
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[1].how, QStringLiteral("designer"));
        EXPECT_TRUE(opened[1].report.isNull());
        EXPECT_EQ(built.objectClass, QStringLiteral("TfrxTableView"));
        EXPECT_EQ(built.objectName, QStringLiteral("Table1"));
        EXPECT_EQ(built.bounds, QRectF(200, 10, 400, 200));
        // The sizes fill the bounds exactly: 100 + 150 + 150 = 400 across, and 25 + 175 = 200 down
        // in the next check.
        EXPECT_EQ(built.columns, (std::vector<double>{100, 150, 150}));
        EXPECT_EQ(built.rows, (std::vector<double>{25, 175}));
        EXPECT_EQ(built.outerWidth, 2);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DemoWindow, ErrorsAreShownAndTheWindowStaysUsable)
{
    // Records before it throws, so the test can still see which report was passed in. The
    // exception has to be caught on the form's side and reach the error hook as text.
    form->openDesigner = [this](TfrxReport& r, QWidget*) {
        Record("designer", r);
        throw Exception(QStringLiteral("Дизайнер недоступен"));
    };
    Button("ResizeDemo")->click();
    // The check box is on in a new form, so this stored report also goes to the throwing designer
    // opener.
    Button("CustomTextDemo")->click();
    EXPECT_EQ(errors, QStringList({QStringLiteral("Дизайнер недоступен"), QStringLiteral("Дизайнер недоступен")}));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].report.isNull()); // the built report is freed on the error too
    EXPECT_FALSE(opened[1].report.isNull()); // the stored one stays

    // Without the sample database the window opens, says why, and the
    // building demos still work.
    errors.clear();
    // A second form beside the fixture's one. The error hook is shared, so the message from this
    // constructor lands in errors as well.
    TDemoForm without(nullptr, QStringLiteral("/nonexistent/demo.db"));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(without.DataSets().empty());
    int designers = 0;
    // Openers belong to each form, so this one needs its own to avoid a real designer window.
    without.openDesigner = [&](TfrxReport&, QWidget*) { ++designers; };
    // Calls the handler directly; no button click is involved.
    without.ResizeDemoClick();
    EXPECT_EQ(designers, 1);
}

} // namespace
