/*
 * Builds the demo window at fixed pixel positions and opens reports from its buttons. A
 * stored-report button passes its report name to OpenStoredReport, which loads the report once,
 * keeps it in m_reports and hands it to the designer or the preview. The two building demos make a
 * new report for each click and drop it when the designer returns. Both paths run inside
 * GuardedCall and go through the replaceable function members. The data sets are opened with the
 * window and outlive the kept reports.
 */
#include "demo/Main.h"
#include "cells/BorderParams.h"
#include "demo/DemoCatalogue.h"
#include "demo/DragObjectDemo.h"
#include "host/base/Color.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "host/data/DemoDataSets.h"
#include "host/export/ExportFilters.h"
#include "host/ui/ReportWindows.h"
#include "host/ui/UiErrors.h"
#include "table/TableView.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// A sunken line along the top of its area, the separator beside the two
// headings.
class TBevelLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        // A dark row above a light one gives the sunken look. Only pixel rows 0 and 1 are drawn;
        // the rest of the widget's height stays empty.
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
};

// The size is in pixels, not points, so the text keeps its proportion to the fixed pixel geometry
// whatever the screen's DPI.
QFont PixelFont(const QString& family, int pixelHeight, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

// Creates a widget as a child of the parent, which owns and deletes it, so callers may drop the
// returned pointer. The geometry is relative to the parent, not to the window.
template <class T> T* Place(QWidget* parent, const char* name, QRect geometry)
{
    auto* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

QGroupBox* AddGroup(QWidget* parent, const char* name, const QString& title, QRect geometry)
{
    auto* box = Place<QGroupBox>(parent, name, geometry);
    box->setTitle(title);
    return box;
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect geometry, bool wordWrap)
{
    auto* label = Place<QLabel>(parent, name, geometry);
    label->setText(text);
    label->setWordWrap(wordWrap);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* AddHeading(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    QLabel* label = AddLabel(parent, name, text, geometry, false);
    label->setFont(PixelFont(QStringLiteral("Times New Roman"), 21, true));
    return label;
}

const QString kDataSetText = QStringLiteral("Пример отображения данных из набора данных в табличном виде");

// The three explanations beside the buttons of a "simple" / "repeat" group.
void AddTextTableNotes(QGroupBox* box, const char* names[3])
{
    const QString texts[3] = {QStringLiteral("Пример отрисовки произвольного содержимого ячейки"),
                              QStringLiteral("Пример отрисовки произвольного текста ячеек"), kDataSetText};
    // Each note starts 3 pixels below the top of its button (32, 72, 112). The left edge 183
    // clears the buttons, which end at 24 + 137 = 161, and 183 + 242 = 425 stays inside the
    // narrower group of 441.
    const int tops[3] = {35, 75, 115};
    for (int i = 0; i < 3; ++i)
        AddLabel(box, names[i], texts[i], QRect(183, tops[i], 242, 34), true);
}

} // namespace

TDemoForm::TDemoForm(QWidget* parent, const QString& databaseFile) : QWidget(parent)
{
    openDesigner = [](TfrxReport& report, QWidget* owner) { OpenDesigner(report, owner); };
    showReport = [](TfrxReport& report, QWidget* owner) { ShowReport(report, owner); };
    showMessage = [](QWidget* owner, const QString& text) {
        QMessageBox::information(owner, owner ? owner->windowTitle() : QString(), text);
    };

    setObjectName(QStringLiteral("DemoForm"));
    setWindowTitle(QStringLiteral("Демонстрация табличных компонентов"));
    setFont(PixelFont(QStringLiteral("Arial"), 13));
    QPalette face = palette();
    face.setColor(QPalette::Window, ToQColor(clBtnFace));
    face.setColor(QPalette::WindowText, Qt::black);
    setPalette(face);
    setAutoFillBackground(true);
    resize(934, 614);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        // The size is centred in the part of the screen left free by task bars. With a free area
        // of 1920 x 1040 at the origin, the 934 x 614 window lands at 493, 213.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Sets m_showDesigner, which OpenDemoReport uses without a null test, so it has to run before
    // any report is opened.
    BuildControls();
    m_htmlExport = new TfrxHTMLExport(this);
    m_htmlExport->setObjectName(QStringLiteral("frxHTMLExport1"));
    m_rtfExport = new TfrxRTFExport(this);
    m_rtfExport->setObjectName(QStringLiteral("frxRTFExport1"));

    RegisterDragObjectClass();
    // The data sets open with the window (Customers stays closed); without
    // the sample database the window still works for the building demos.
    GuardedCall(this, [&] {
        // An empty file name selects the default database. If opening throws, the assignment never
        // takes place and m_dataSets stays empty.
        m_dataSets = CreateDemoDataSets(databaseFile.isEmpty() ? DefaultDemoDatabasePath() : databaseFile);
    });
}

TDemoForm::~TDemoForm()
{
    // The reports go before the data sets they refer to.
    m_reports.clear();
    // Member destruction would follow the same order, as m_reports is declared after m_dataSets;
    // the explicit calls keep it even if the declarations are rearranged.
    m_dataSets.clear();
}

// The list may be a temporary: the name, the caption and the handler pointer are copied into the
// button and its connection, and nothing refers to an entry after the call.
void TDemoForm::AddReportButtons(QWidget* parent, std::initializer_list<TReportButton> buttons, int height)
{
    for (const TReportButton& entry : buttons) {
        auto* button = Place<QPushButton>(parent, entry.name, {24, entry.top, 137, height});
        button->setText(QString::fromUtf8(entry.caption));
        connect(button, &QPushButton::clicked, this, entry.handler);
    }
}

// Must run once per window, since a second run would lay a second set of controls over the first.
// Rectangles are left, top, width, height, and those inside a group count from the group's corner.
// The order of creation is also the default Tab order, so moving a block changes keyboard
// navigation.
void TDemoForm::BuildControls()
{
    QGroupBox* aux = AddGroup(this, "GroupBox3", QStringLiteral("Вспомогательные компоненты"), {8, 8, 795, 137});
    auto* drag = Place<QPushButton>(aux, "DragDemo", {16, 35, 153, 34});
    drag->setText(QStringLiteral("Перетаскивание линий"));
    connect(drag, &QPushButton::clicked, this, &TDemoForm::DragDemoClick);
    AddLabel(aux, "Label10",
             QStringLiteral("Демонстрация возможностей компонента TfrxContainerView. При перетаскивании правой "
                            "части компонента отрисовываются линии в текущей позиции мыши. При перетаскивании "
                            "левой части - перемещается сам компонент."),
             {183, 27, 602, 50}, true);
    auto* resize = Place<QPushButton>(aux, "ResizeDemo", {16, 80, 153, 37});
    resize->setText(QStringLiteral("Изменение размеров"));
    connect(resize, &QPushButton::clicked, this, &TDemoForm::ResizeDemoClick);
    AddLabel(aux, "Label11",
             QStringLiteral("Демонстрация возможностей компонента TfrxCustomTableView. Попробуйте перетащить с "
                            "помощью мыши внутренние линии таблицы - разделители строк и столбцов."),
             {183, 83, 602, 34}, true);

    m_showDesigner = Place<QCheckBox>(this, "cbShowDesigner", {8, 155, 161, 17});
    m_showDesigner->setText(QStringLiteral("Показывать дизайнер"));
    m_showDesigner->setChecked(true);

    AddHeading(this, "Label2", QStringLiteral("Компонент TableView"), {16, 186, 206, 24});
    // The separator starts right of the heading, which ends at 16 + 206 = 222, and ends at 240 +
    // 675 = 915. Bevel2 ends at the same 915 (269 + 646), so a changed left edge needs a changed
    // width.
    Place<TBevelLine>(this, "Bevel1", {240, 203, 675, 17});

    QGroupBox* simple = AddGroup(this, "GroupBox1", QStringLiteral("Простой режим"), {8, 226, 441, 159});
    AddReportButtons(simple, {{"CustomDrawDemo", "Отрисовка", &TDemoForm::CustomDrawDemoClick, 32},
                              {"CustomTextDemo", "Текст", &TDemoForm::CustomTextDemoClick, 72},
                              {"CustomDBTextDemo", "База данных", &TDemoForm::CustomDBTextDemoClick, 112}},
                     25);
    // The array is passed on as a plain pointer without its length, so it must hold three names.
    const char* simpleNotes[3] = {"Label1", "Label3", "Label5"};
    AddTextTableNotes(simple, simpleNotes);

    QGroupBox* repeat = AddGroup(this, "GroupBox2", QStringLiteral("Режим повторения таблиц"), {466, 226, 457, 159});
    AddReportButtons(repeat, {{"CustomDrawDemoEx", "Отрисовка ", &TDemoForm::CustomDrawDemoExClick, 32},
                              {"CustomTextDemoEx", "Текст", &TDemoForm::CustomTextDemoExClick, 72},
                              {"CustomDBTextExDemo", "База данных", &TDemoForm::CustomDBTextExDemoClick, 112}},
                     25);
    const char* repeatNotes[3] = {"Label6", "Label7", "Label8"};
    AddTextTableNotes(repeat, repeatNotes);

    AddHeading(this, "Label4", QStringLiteral("Компонент RichTableView"), {16, 394, 247, 24});
    Place<TBevelLine>(this, "Bevel2", {269, 403, 646, 17});

    QGroupBox* rich = AddGroup(this, "GroupBox4", QStringLiteral("Простой режим"), {8, 426, 489, 169});
    // These buttons are 30 high and further apart than in the groups above; the last one ends at
    // 119 + 30 = 149, inside the group's 169.
    AddReportButtons(rich, {{"RichTableDemo", "Форматирование", &TDemoForm::RichTableDemoClick, 32},
                            {"BiolifeReport", "База данных", &TDemoForm::BiolifeReportClick, 75},
                            {"EventsReportBtn", "База данных", &TDemoForm::EventsReportBtnClick, 119}},
                     30);
    // 354 wide would run past the group's right edge (489) and be cut off;
    // the three notes keep inside it.
    AddLabel(rich, "Label9", QStringLiteral("Пример отображения таблицы с заранее заданным форматированием ячеек"),
             {183, 27, 298, 42}, true);
    AddLabel(rich, "Label12", kDataSetText, {183, 71, 298, 42}, true);
    AddLabel(rich, "Label13", kDataSetText, {183, 115, 298, 42}, true);

    QGroupBox* richRepeat = AddGroup(this, "GroupBox5", QStringLiteral("Режим повторения таблиц"), {520, 426, 406, 169});
    AddReportButtons(richRepeat, {{"Button1", "База данных", &TDemoForm::Button1Click, 32}}, 25);
    // This note lies under the button, not beside it: the button ends at 32 + 25 = 57 and the note
    // begins at 63.
    AddLabel(richRepeat, "Label15",
             QStringLiteral("Пример автоматического объединения ячеек. Одинаковые значения в столбце категории "
                            "объединяются вместе."),
             {16, 63, 369, 42}, true);
}

void TDemoForm::OpenDemoReport(TfrxReport& report)
{
    // The box is read at each opening, so a change takes effect with the next click, also for
    // reports already loaded. Nothing is caught here; a direct caller receives the exceptions.
    if (m_showDesigner->isChecked())
        openDesigner(report, this);
    else
        showReport(report, this);
}

void TDemoForm::OpenStoredReport(const QString& reportName)
{
    GuardedCall(this, [&] {
        // Tested before the map is touched, so a name without a resource leaves no entry behind.
        if (!DemoReportExists(reportName)) {
            showMessage(this, MissingDemoReportMessage(reportName));
            return;
        }
        // Indexing inserts a null entry for a new name. If loading then throws, the entry stays
        // null and the next click tries again. After a success, later clicks pass on the same
        // object, in whatever state its last use left it.
        std::unique_ptr<TfrxReport>& report = m_reports[reportName];
        if (!report)
            report = LoadDemoReport(reportName);
        OpenDemoReport(*report);
    });
}

// The ten stored-report handlers differ only in the name they pass. That name must match the
// resource's file name, otherwise the click ends in the message for a missing report.
void TDemoForm::CustomDrawDemoClick()
{
    OpenStoredReport(QStringLiteral("CustomDrawDemoReport"));
}

void TDemoForm::CustomTextDemoClick()
{
    OpenStoredReport(QStringLiteral("CustomTextDemoReport"));
}

void TDemoForm::CustomDBTextDemoClick()
{
    OpenStoredReport(QStringLiteral("CustomDBTextDemoReport"));
}

void TDemoForm::CustomDrawDemoExClick()
{
    OpenStoredReport(QStringLiteral("CustomDrawDemoExReport"));
}

void TDemoForm::CustomTextDemoExClick()
{
    OpenStoredReport(QStringLiteral("CustomTextDemoExReport"));
}

void TDemoForm::CustomDBTextExDemoClick()
{
    OpenStoredReport(QStringLiteral("CustomDBTexDemoExReport"));
}

void TDemoForm::RichTableDemoClick()
{
    OpenStoredReport(QStringLiteral("RichTableDemoReport"));
}

void TDemoForm::BiolifeReportClick()
{
    // Here and in the next two handlers the button is named differently from the report it opens,
    // so go by the string when tracing a click.
    OpenStoredReport(QStringLiteral("RichTableDBReport"));
}

void TDemoForm::EventsReportBtnClick()
{
    OpenStoredReport(QStringLiteral("EventsReport"));
}

void TDemoForm::Button1Click()
{
    OpenStoredReport(QStringLiteral("RichTableRepeatModeReport"));
}

TfrxReport* TDemoForm::LoadedReport(const QString& reportName) const
{
    // Looks up with find, because indexing would add an entry. A null result means either that the
    // report was never asked for or that its loading failed. The form keeps ownership of the
    // returned pointer.
    const auto it = m_reports.find(reportName);
    return it == m_reports.end() ? nullptr : it->second.get();
}

// Page and band are attached to their parents on construction and are not deleted here. Keep the
// returned report for as long as the band pointer is in use.
std::unique_ptr<TfrxReport> TDemoForm::NewDemoReport(TfrxBand*& band)
{
    auto report = std::make_unique<TfrxReport>();
    auto* page = new TfrxReportPage(report.get());
    page->AssignUniqueName();
    page->SetDefaults();
    // Comes after SetDefaults so that the landscape choice is the one that stands.
    page->SetOrientation(poLandscape);
    band = new TfrxReportTitle(page);
    band->AssignUniqueName();
    band->SetTop(0);
    band->SetHeight(300);
    return report;
}

void TDemoForm::OpenNewReportInDesigner(const std::function<void(TfrxBand&)>& addObject)
{
    // The report lives only while its designer is open, whatever happens.
    GuardedCall(this, [&] {
        TfrxBand* band = nullptr;
        const std::unique_ptr<TfrxReport> report = NewDemoReport(band);
        addObject(*band);
        // The report is destroyed as soon as this call returns, so a replacement for openDesigner
        // must finish its work before returning and must not keep the reference.
        openDesigner(*report, this);
    });
}

void TDemoForm::DragDemoClick()
{
    OpenNewReportInDesigner([](TfrxBand& band) {
        auto* object = new TDragObjectView(&band);
        object->AssignUniqueName();
        // The object's middle lies at 200 + 400 / 2 = 400. At scale 1 a press at x = 401 therefore
        // drags the lines, while one at x = 400 still moves the object. Its bottom, 10 + 200 =
        // 210, stays within the band's height of 300.
        object->SetBounds(200, 10, 400, 200);
    });
}

void TDemoForm::ResizeDemoClick()
{
    OpenNewReportInDesigner([](TfrxBand& band) {
        auto* table = new TfrxTableView(&band);
        table->AssignUniqueName();
        table->SetBounds(200, 10, 400, 200);
        // Three columns and two rows give two inner column lines and one inner row line to drag.
        table->SetColumnCount(3);
        table->SetRowCount(2);
        table->OuterBorders()->SetWidth(2);
    });
}
