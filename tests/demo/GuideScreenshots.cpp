// The pictures of docs/user-guide.md (not a test): guide_screenshots DIR
// builds the guide's report step by step in the real designer over a small
// SQLite file of its own (DIR/books/books.db), saving a picture of each
// step, the preview of the result with its PNG export and the repeated
// formatted table, and leaves the report beside the database.  scripts/guide-screenshots runs it under
// a virtual display and puts the pictures into docs/images.

#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/ReportFile.h"
#include "host/data/SqliteDataSets.h"
#include "host/engine/HostInit.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include "host/ui/DataTree.h"
#include "host/ui/DesignWorkspace.h"
#include "host/ui/DesignerSettings.h"
#include "host/ui/ObjectInspector.h"
#include "host/ui/PreviewWindow.h"
#include "host/ui/ReportDesigner.h"
#include "host/ui/QtTranslations.h"
#include "host/ui/ReportTree.h"
#include "host/ui/ScriptEditor.h"
#include "host/ui/SizeListDialog.h"
#include "integration/TableRegistration.h"
#include "rich/RichTableView.h"
#include "table/TableView.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QInputDialog>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <stdexcept>

namespace {

void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString g_dir;

// The window as the screen shows it, with any dialog over it.
void Shot(QWidget& window, const char* name)
{
    Pause(400);
    const QString path = g_dir + QLatin1Char('/') + QLatin1String(name);
    const QRect frame = window.frameGeometry();
    QPixmap picture = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (picture.isNull())
        picture = window.grab();
    picture.save(path);
    std::printf("%s\n", qPrintable(path));
}

void Exec(QSqlQuery& query, const QString& sql)
{
    if (!query.exec(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
}

// The reader's own data: a table of books.
void WriteDatabase(const QString& file)
{
    QFile::remove(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("guide"));
        db.setDatabaseName(file);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery query(db);
        Exec(query, QStringLiteral("CREATE TABLE Books (Title TEXT, Author TEXT, Year INTEGER, Price REAL)"));
        const char* rows[] = {
            "('Мастер и Маргарита', 'М. Булгаков', 1967, 540)", "('Белая гвардия', 'М. Булгаков', 1925, 420)",
            "('Пикник на обочине', 'А. и Б. Стругацкие', 1972, 380)", "('Понедельник начинается в субботу', "
            "'А. и Б. Стругацкие', 1965, 395)",
            "('Двенадцать стульев', 'И. Ильф, Е. Петров', 1928, 460)", "('Золотой телёнок', 'И. Ильф, Е. Петров', 1931, "
            "450)",
            "('Тихий Дон', 'М. Шолохов', 1940, 990)", "('Доктор Живаго', 'Б. Пастернак', 1957, 610)",
        };
        for (const char* row : rows)
            Exec(query, QStringLiteral("INSERT INTO Books VALUES ") + QString::fromUtf8(row));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("guide"));
}

// Chooses Answer in the input dialog that opens next, after its picture.
void AnswerNextDialog(QWidget& window, const QString& answer, const char* shot)
{
    QTimer::singleShot(600, [&window, answer, shot] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->setTextValue(answer);
        Shot(window, shot);
        dialog->accept();
    });
}

// The dock holding Widget comes to the front of its tabs.
void RaiseDock(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* dock = qobject_cast<QDockWidget*>(w)) {
            dock->raise();
            return;
        }
}

TfrxMemoView* AddMemo(TfrxBand* band, const QString& text, double left, double top, double width, double height)
{
    auto* memo = new TfrxMemoView(band);
    memo->AssignUniqueName();
    memo->SetText(text);
    memo->SetBounds(left, top, width, height);
    return memo;
}

const char* kScript = R"(procedure BooksTableOnGetCellData(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  // Runs while the report is prepared, with Books on the record of this copy.
  case ACellColumn of
    0: ACellText := <Books."Title">;
    1: ACellText := <Books."Author">;
    2: ACellText := IntToStr(<Books."Year">);
    3: ACellText := FloatToStr(<Books."Price">);
  end;
end;

procedure BooksTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  // Runs while a page is drawn: reshapes the captured text only.
  if ACellColumn = 3 then
    ACellText := ACellText + ' ₽';
end;

begin
end.
)";

// Accepts the dialog that opens next, after its picture; then the next
// step, if any, the same way.
void AcceptDialogs(QWidget& window, QList<const char*> shots)
{
    if (shots.isEmpty())
        return;
    QTimer::singleShot(800, [&window, shots]() mutable {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == &window)
            return;
        Shot(window, shots.takeFirst());
        AcceptDialogs(window, shots);
        if (auto* d = qobject_cast<QDialog*>(dialog))
            d->accept();
    });
}

// The preview; with ReportFile, also its PNG export as a user goes through it.
void ShowPreview(TfrxReport& report, const char* shot, const QString& reportFile = {})
{
    const auto prepared = PrepareReport(report);
    TPreviewWindow preview(*prepared);
    preview.resize(1000, 760);
    preview.show();
    preview.SetZoomMode(TPreviewWindow::ZoomMode::Percent, 100);
    Shot(preview, shot);
    if (reportFile.isEmpty())
        return;
    preview.SetReportFile(reportFile);
    AcceptDialogs(preview, {"guide-12-export-file.png", "guide-13-png-resolution.png"});
    for (QAction* action : preview.ToolBar()->actions())
        if (action->text() == QStringLiteral("PNG…"))
            action->trigger();
    Shot(preview, "guide-14-exported.png");
}

// From a new report to a printed table: the data band and its data set,
// fields dropped as memos, a text table typed to size, its events, the
// preview.
void GuideReport(const QString& database)
{
    TfrxReport report;
    TReportDesigner::AddDefaultPage(report);
    auto dataSets = CreateSqliteTableDataSets(database);
    for (const auto& ds : dataSets)
        report.AddDataSet(ds.get());

    TReportDesigner designer(report);
    designer.SetFileName(g_dir + QStringLiteral("/books/books.tbr"));
    designer.resize(1180, 780);
    designer.show();
    Pause(200);
    designer.ZoomToPageWidth();
    RaiseDock(designer.DataTree());
    for (int i = 0; i < designer.DataTree()->topLevelItemCount(); ++i)
        designer.DataTree()->topLevelItem(i)->setExpanded(true);
    Shot(designer, "guide-01-new-report.png");

    TfrxBand* title = designer.InsertBand(&TfrxReportTitle::staticMetaObject);
    TfrxMemoView* heading = AddMemo(title, QStringLiteral("Книги"), 0, 4, 300, 26);
    heading->Font()->SetHeight(-18);
    heading->Font()->SetStyle(fsBold);
    designer.RecordEdit();
    AnswerNextDialog(designer, QStringLiteral("Books"), "guide-02-data-band.png");
    TfrxBand* data = designer.InsertBand(&TfrxMasterData::staticMetaObject);
    if (!data)
        throw std::runtime_error("no data band");

    // Fields from the data tree, as dropping them does.
    TDesignWorkspace* ws = designer.Workspace();
    const double y = data->AbsTop() + 2;
    // Each memo is as wide as its field's name; typed wider, as the
    // guide says, and the band made lower.
    const struct {
        const char* field;
        double left, width;
    } drops[] = {{"Title", 0, 280}, {"Author", 300, 190}};
    for (const auto& d : drops) {
        TfrxComponent* memo = ws->DropField(ws->ToWidget(QPointF(data->AbsLeft() + d.left, y)),
                                            QStringLiteral("Books"), QString::fromUtf8(d.field));
        if (!memo)
            throw std::runtime_error("a field was not dropped");
        designer.Inspector()->WriteProperty(QStringLiteral("Width"), d.width);
    }
    ws->SetSelection({data});
    designer.Inspector()->WriteProperty(QStringLiteral("Height"), 22.0);
    RaiseDock(designer.DataTree());
    Shot(designer, "guide-03-fields.png");
    ShowPreview(report, "guide-04-fields-preview.png");

    // The memos give way to a text table of four columns.
    ws->ClearSelection();
    for (TfrxComponent* c : data->Objects())
        delete c;
    designer.RecordEdit();
    auto* table = new TfrxTableView(data);
    table->SetName(QStringLiteral("BooksTable"));
    table->SetColumnCount(4);
    table->SetRowCount(1);
    const QList<double> widths{280, 190, 80, 100};
    table->SetSizeList(QStringLiteral("Columns"), widths);
    table->SetSizeList(QStringLiteral("Rows"), {24});
    table->SetBounds(0, 0, 650, 24);
    table->SetOnGetCellData(QStringLiteral("BooksTableOnGetCellData"));
    table->SetOnGetCellText(QStringLiteral("BooksTableOnGetCellText"));
    designer.RecordEdit();
    ws->SetSelection({table});
    designer.Inspector()->SelectProperty(QStringLiteral("Columns"));
    {
        TSizeListDialog sizes(QStringLiteral("Columns"), widths, DesignerSettings::LengthUnit(), &designer);
        sizes.show();
        sizes.move(designer.frameGeometry().center() - sizes.rect().center());
        Shot(designer, "guide-05-column-widths.png");
    }
    designer.ScriptPage()->SetText(QString::fromUtf8(kScript));
    designer.CheckScript();
    designer.Inspector()->Tabs()->setCurrentIndex(1);
    designer.ShowScript();
    Shot(designer, "guide-06-script.png");
    designer.ShowPage(0);
    RaiseDock(designer.ReportTree());
    Shot(designer, "guide-07-table.png");
    report.SetScriptText(QString::fromUtf8(kScript));
    SaveReportToFile(report, designer.FileName());
    ShowPreview(report, "guide-08-preview.png", designer.FileName());
    designer.SetModified(false);
    for (const auto& ds : dataSets)
        report.RemoveDataSet(ds.get());
}

// A formatted table repeated over the records, two copies side by side:
// the fields dropped onto its cells.
void RepeatedTable(const QString& database)
{
    TfrxReport report;
    TfrxReportPage* page = TReportDesigner::AddDefaultPage(report);
    auto dataSets = CreateSqliteTableDataSets(database);
    for (const auto& ds : dataSets)
        report.AddDataSet(ds.get());
    auto* title = new TfrxReportTitle(page);
    title->SetName(QStringLiteral("ReportTitle1"));
    title->SetBounds(0, 0, page->PrintableWidth(), 120);
    auto* table = new TfrxRichTableView(title);
    table->SetName(QStringLiteral("Cards"));
    table->SetColumnCount(2);
    table->SetRowCount(3);
    table->SetSizeList(QStringLiteral("Columns"), {90, 240});
    table->SetSizeList(QStringLiteral("Rows"), {24, 24, 24});
    table->SetBounds(0, 10, 330, 72);
    table->SetDataSetName(QStringLiteral("Books"));
    table->RepeatMode()->SetEnabled(true);
    table->RepeatMode()->SetTableColumnCount(2);
    table->RepeatMode()->SetHorizontalOffset(20);
    table->RepeatMode()->SetVerticalOffset(12);
    const char* captions[] = {"Книга", "Автор", "Год"};
    for (int row = 0; row < 3; ++row) {
        TRichTableViewCell* cell = table->GetCell(0, row);
        cell->Text = QString::fromUtf8(captions[row]);
        cell->Color = clSilver;
        cell->FontStyles = fsBold;
    }

    TReportDesigner designer(report);
    designer.resize(1180, 780);
    designer.show();
    Pause(200);
    designer.ZoomToPageWidth();
    TDesignWorkspace* ws = designer.Workspace();
    const char* fields[] = {"Title", "Author", "Year"};
    for (int row = 0; row < 3; ++row)
        ws->DropField(ws->ToWidget(QPointF(table->AbsLeft() + 150, table->AbsTop() + 24 * row + 12)),
                      QStringLiteral("Books"), QString::fromUtf8(fields[row]));
    ws->SetSelection({table});
    designer.Inspector()->SelectProperty(QStringLiteral("RepeatMode.TableColumnCount"));
    Shot(designer, "guide-09-repeat-design.png");
    ShowPreview(report, "guide-10-repeat-preview.png");
    designer.SetModified(false);
    for (const auto& ds : dataSets)
        report.RemoveDataSet(ds.get());
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    g_dir = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    QDir().mkpath(g_dir);
    // The designer's defaults, whatever the user chose.
    QTemporaryDir settings;
    DesignerSettings::UseFile(settings.filePath(QStringLiteral("designer.conf")));
    // Qt's own dialogs in Russian, as tabella design and preview show them.
    LoadQtTranslations();
    InitializeHost();
    InitializeTableObjects();
    try {
        // The reader's folder: the report and its data, apart from the pictures.
        QDir(g_dir).mkpath(QStringLiteral("books"));
        const QString database = g_dir + QStringLiteral("/books/books.db");
        WriteDatabase(database);
        GuideReport(database);
        RepeatedTable(database);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "guide_screenshots: %s\n", e.what());
        FinalizeTableObjects();
        return 1;
    }
    FinalizeTableObjects();
    return 0;
}
