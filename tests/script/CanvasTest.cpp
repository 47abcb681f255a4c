// The drawing handlers of the demo reports against the real image canvas:
// colours reach the pixels, and assigning the sender's font copies it into
// the canvas's own font object.

#include "DemoScripts.h"
#include "FakeObjects.h"
#include "host/canvas/ImageCanvas.h"
#include "host/script/PascalScript.h"
#include <gtest/gtest.h>

namespace {

// A report object with a real font, as the table objects have.
class FontedSender : public QObject {
    Q_OBJECT
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
public:
    TFont* Font() const { return m_font; }
    void SetFont(TFont* value) { m_font->Assign(value); }

private:
    TFont* m_font = new TFont(this);
};

TEST(ScriptCanvas, CellHandlersPaintTheImage)
{
    FakeContext context;
    FontedSender sender;
    TImageCanvas canvas(40, 40);
    auto script = CreatePascalScript(context);
    script->Compile(QString::fromUtf8(demo::kCustomDrawDemoReport));
    const struct {
        int column, row;
        TColor colour;
    } cells[] = {{0, 0, clYellow}, {1, 0, clYellow}, {0, 1, clYellow}, {1, 1, clGreen}};
    for (const auto& cell : cells) {
        const int l = cell.column * 20, t = cell.row * 20;
        QVariantList params = DrawCellParams(&sender, &canvas, cell.column, cell.row, l, t, l + 20, t + 20);
        script->Call(QStringLiteral("Table1OnDrawCell"), params);
        EXPECT_EQ(canvas.Pixel(l + 10, t + 10), cell.colour) << cell.column << "," << cell.row;
        EXPECT_EQ(canvas.Pixel(l, t), clBlack); // the pen outline
    }
}

TEST(ScriptCanvas, FontAssignmentCopiesIntoTheCanvasFont)
{
    FakeContext context;
    FontedSender sender;
    sender.Font()->SetName(QStringLiteral("Times New Roman"));
    sender.Font()->SetSize(14);
    sender.Font()->SetStyle(fsBold);
    TImageCanvas canvas(40, 40);
    TFont* const canvasFont = canvas.Font();
    auto script = CreatePascalScript(context);
    script->Compile(QStringLiteral(
        "procedure P(Sender: TfrxTableView; ACanvas: TCanvas);\n"
        "begin\n  ACanvas.Font := Sender.Font;\n  ACanvas.Font.Style := ACanvas.Font.Style + [fsItalic];\n"
        "  ACanvas.Brush.Style := bsClear;\n  ACanvas.Brush.Color := clRed;\n"
        "  ACanvas.Pen.Style := psDot;\nend;\nbegin end."));
    QVariantList params{ObjectArg(&sender), ObjectArg(&canvas)};
    script->Call(QStringLiteral("P"), params);
    EXPECT_EQ(canvas.Font(), canvasFont);
    EXPECT_EQ(canvasFont->Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(canvasFont->Size(), 14);
    EXPECT_EQ(canvasFont->Style(), TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(sender.Font()->Style(), TFontStyles(fsBold)); // the copy changed, not the source
    EXPECT_EQ(canvas.Brush()->Style(), bsSolid);            // a colour on a clear brush makes it solid
    EXPECT_EQ(canvas.Pen()->Style(), psDot);
}

} // namespace

#include "CanvasTest.moc"
