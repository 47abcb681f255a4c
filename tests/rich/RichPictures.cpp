// Pictures of drawn formatted tables for looking at them (not a test):
// rich_pictures DIR writes a table with double lines, merged cells, fills
// and hatches at 1:1 (also magnified 4 times, to see the joins pixel by
// pixel) and at 2x zoom, the same table as PDF, and the table as the
// editor shows it (guides, a selected cell and selected segments).

#include "host/canvas/ImageCanvas.h"
#include "host/canvas/PrinterCanvas.h"
#include "SampleTable.h"
#include "rich/frxRichTableViewClasses.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

QSize Extent(const TRichTableViewCellManager& table, double scale)
{
    return QSize(int(table.Columns().SumSizes(table.ColumnCount()) * scale) + 1,
                 int(table.Rows().SumSizes(table.RowCount()) * scale) + 1);
}

void Save(const QImage& image, const QString& path)
{
    image.save(path);
    std::printf("%s\n", qPrintable(path));
}

QImage Drawn(TRichTableViewCellManager& table, double scale)
{
    const QSize extent = Extent(table, scale);
    TImageCanvas canvas(extent.width() + 20, extent.height() + 20);
    table.PaintTable(canvas, 10, 10, 10 + extent.width(), 10 + extent.height(), scale, scale);
    return canvas.Image();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: rich_pictures DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());

    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(9);
    std::unique_ptr<TRichTableViewCellManager> table = MakeSampleTable(true);
    table->SetDefaultFont(&font);
    const QImage plain = Drawn(*table, 1);
    Save(plain, dir.filePath(QStringLiteral("table-1x.png")));
    Save(plain.scaled(plain.size() * 4), dir.filePath(QStringLiteral("table-1x-magnified.png")));
    Save(Drawn(*table, 2), dir.filePath(QStringLiteral("table-2x.png")));
    {
        TfrxPrinterCanvas pdf(dir.filePath(QStringLiteral("table.pdf")));
        const QSize extent = Extent(*table, 1);
        table->PaintTable(pdf, 10, 10, 10 + extent.width(), 10 + extent.height(), 1, 1);
        pdf.EndDoc();
    }
    std::printf("%s\n", qPrintable(dir.filePath(QStringLiteral("table.pdf"))));

    // The editor's view: inner lines of one row hidden (guides), a selected
    // cell and selected segments at the corners.
    table->SetEditorMode(true);
    for (int c = 0; c < 4; ++c)
        table->FindBorder(c, 4, false)->SetVisible(false);
    qobject_cast<TRichTableViewCell*>(table->GetCell(3, 2, cfVisible))->Selected = true;
    table->FindBorder(0, 0, true)->SetSelected(true);
    table->FindBorder(3, 5, false)->SetSelected(true);
    table->FindBorder(2, 4, true)->SetSelected(true);
    const QImage editor = Drawn(*table, 1);
    Save(editor.scaled(editor.size() * 3), dir.filePath(QStringLiteral("editor-magnified.png")));
    return 0;
}
