// The formatted model: text margins, formatted segments (thickness, copies,
// their lines), the border parameter sets, formatted cells (defaults, font,
// clearing, copies, bounds) and their stored form inside the cell model.

#include "RichTestSupport.h"
#include "host/base/Errors.h"
#include "host/canvas/Font.h"
#include "host/canvas/Pen.h"
#include "tests/canvas/CanvasTestSupport.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <array>
#include <tuple>

namespace {

// ---------------------------------------------------------------- margins

TEST(richTextMargins, CopyAndClearTouchAllFour)
{
    // Four different values, one of them negative, so a copy that swapped two sides or clamped at
    // zero would show up in the comparison below.
    TTextMargins source;
    source.Left = 1;
    source.Top = -2;
    source.Right = 3;
    source.Bottom = 4;
    TTextMargins copy;
    copy.Assign(&source);
    EXPECT_EQ((std::array{copy.Left, copy.Top, copy.Right, copy.Bottom}), (std::array{1, -2, 3, 4}));
    copy.Clear();
    EXPECT_EQ((std::array{copy.Left, copy.Top, copy.Right, copy.Bottom}), (std::array{0, 0, 0, 0}));
    // A pen is an object of an unrelated class, so Assign has no margins to take from it and must
    // raise EConvertError rather than leave the call without effect.
    TPen unrelated;
    EXPECT_THROW(copy.Assign(&unrelated), EConvertError);
}

// ---------------------------------------------------------------- segments

TEST(richBorder, StartsAsAVisibleBlackSinglePixelCopyLine)
{
    // The list creates its items through the factory it is given. The cast below confirms that
    // AddBorder returned the rich segment type and not the plain one.
    TCellBorderList list(TCollection::FactoryOf<TRichTableViewBorder>());
    auto* border = qobject_cast<TRichTableViewBorder*>(list.AddBorder(2, 3, true));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->Color(), clBlack);
    EXPECT_EQ(border->Mode(), pmCopy);
    EXPECT_EQ(border->Style(), psSolid);
    EXPECT_FALSE(border->Double());
    EXPECT_EQ(border->Width(), 1);
    EXPECT_TRUE(border->Visible());
    EXPECT_FALSE(border->Selected());
    EXPECT_EQ(border->Thickness, 1);
}

// Thickness is decided in a fixed order. A selected segment is 2 whatever else is set, otherwise
// an invisible one is 0, otherwise a double one is three times its width and a single one is just
// its width.
TEST(richBorder, ThicknessFollowsSelectionVisibilityDoubleAndWidth)
{
    struct Case {
        bool selected, visible, isDouble;
        int width;
        int thickness;
    };
    // Double with width 2 gives 3 * 2 = 6, selecting that same segment gives 2, and selected but
    // invisible with width 5 still gives 2. Widths are not clamped, so 0 stays 0 and a double -1
    // becomes -3.
    const Case cases[] = {
        {false, true, false, 1, 1},  {false, true, false, 3, 3},  {false, true, true, 1, 3},
        {false, true, true, 2, 6},   {true, true, true, 2, 2},    {true, false, false, 5, 2},
        {false, false, true, 2, 0},  {false, false, false, 1, 0}, {false, true, false, 0, 0},
        {false, true, true, -1, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " visible " << c.visible << " double "
                                        << c.isDouble << " width " << c.width);
        TRichTableViewBorder border(nullptr);
        // Each setter recomputes, whichever order the values arrive in.
        border.SetWidth(c.width);
        border.SetDouble(c.isDouble);
        border.SetVisible(c.visible);
        border.SetSelected(c.selected);
        EXPECT_EQ(border.Thickness, c.thickness);
        // For the selected rows this drops the thickness to the unselected value and then raises
        // it to 2 again, which shows that nothing is lost by passing through the selected state.
        // For the other rows both calls pass the current value.
        border.SetSelected(false);
        border.SetSelected(c.selected);
        EXPECT_EQ(border.Thickness, c.thickness) << "after selecting again";
    }

    // An equal value changes nothing (not even a thickness set from outside).
    TRichTableViewBorder border(nullptr);
    // Thickness is a plain public field, and 9 is a value the calls below could not produce by
    // recomputing. If it survives, the setters returned early on the equal value. The values
    // passed are the defaults: visible, width 1, single, unselected.
    border.Thickness = 9;
    border.SetVisible(true);
    border.SetWidth(1);
    border.SetDouble(false);
    border.SetSelected(false);
    EXPECT_EQ(border.Thickness, 9);
    // These three values do differ from the defaults, yet thickness does not depend on them, so
    // the setters must not recompute it.
    border.SetColor(clRed);
    border.SetMode(pmXor);
    border.SetStyle(psDot);
    EXPECT_EQ(border.Thickness, 9) << "colour, mode and style are plain values";
}

TEST(richBorder, CopiesCarryPositionAndLineValuesButNotTheSelection)
{
    TRichTableViewBorder source(nullptr);
    source.Column = 4;
    source.Row = 5;
    source.Vertical = true;
    source.Hidden = true;
    source.SetColor(clNavy);
    source.SetMode(pmNotXor);
    source.SetStyle(psDashDot);
    source.SetWidth(2);
    source.SetDouble(true);
    source.SetVisible(true);
    source.SetSelected(true);
    // Guards the point of the test: the selected source is 2 thick, while the same line unselected
    // would be 3 * 2 = 6. A copied thickness can therefore be told apart from one worked out by
    // the target.
    ASSERT_EQ(source.Thickness, 2);

    TRichTableViewBorder copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ((std::tuple{copy.Column, copy.Row, copy.Vertical, copy.Hidden}), (std::tuple{4, 5, true, true}));
    EXPECT_EQ(copy.Color(), clNavy);
    EXPECT_EQ(copy.Mode(), pmNotXor);
    EXPECT_EQ(copy.Style(), psDashDot);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_TRUE(copy.Double());
    EXPECT_FALSE(copy.Selected());
    EXPECT_EQ(copy.Thickness, 6) << "its own thickness, not the selected source's";

    // The opposite direction: the target is selected and the source no longer is. The target keeps
    // its own selection, so its thickness stays at 2 even though the source is now 6.
    TRichTableViewBorder selectedCopy(nullptr);
    selectedCopy.SetSelected(true);
    source.SetSelected(false);
    selectedCopy.Assign(&source);
    EXPECT_TRUE(selectedCopy.Selected());
    EXPECT_EQ(selectedCopy.Thickness, 2);

    // From a plain segment: the position, and the thickness stays its own.
    TCellBorder plain(nullptr);
    plain.Column = 7;
    // Differs from the 6 that copy has at this point, so taking over the thickness of the plain
    // segment would be noticed.
    plain.Thickness = 1;
    copy.Assign(&plain);
    EXPECT_EQ(copy.Column, 7);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(copy.Thickness, 6);
}

TEST(richBorder, SetupPenTakesColourModeAndStyleWithWidthOne)
{
    TRichTableViewBorder border(nullptr);
    border.SetColor(clMaroon);
    border.SetMode(pmMaskPenNot);
    border.SetStyle(psDashDotDot);
    border.SetWidth(4);
    TPen pen;
    // Neither this 3 nor the border's own 4 may end up in the pen. SetupPen has to write 1
    // explicitly, because a wide segment is built from several one-pixel lines, not from one wide
    // stroke.
    pen.SetWidth(3);
    border.SetupPen(&pen);
    EXPECT_EQ(pen.Color(), clMaroon);
    EXPECT_EQ(pen.Mode(), pmMaskPenNot);
    EXPECT_EQ(pen.Style(), psDashDotDot);
    EXPECT_EQ(pen.Width(), 1);
}

// The line groups of a segment: Width 1-pixel lines, the second group 2 x
// Width further on, each from its own start to its own end inclusive.
TEST(richBorder, DrawsItsLineGroupsOnePixelLineAtATime)
{
    // Each row gives the same coordinates to both directions, so the horizontal region is the
    // vertical one with x and y exchanged. The A range belongs to the first line group and the B
    // range to the second.
    struct Case {
        const char* name;
        int width;
        bool isDouble;
        QRegion vertical;   // DrawVertical(x 10, A 5..20, B 8..15)
        QRegion horizontal; // DrawHorizontal(y 10, A 5..20, B 8..15)
    };
    // Double with width 2, vertical: the first group fills x 10 and 11, and the second starts at
    // 10 + 2 * 2 = 14 and fills 14 and 15. Both ends are included, so A 5..20 is 16 pixels long
    // and B 8..15 is 8. With width 0 there are no lines in either group.
    const Case cases[] = {
        {"single", 1, false, Rects({{10, 5, 1, 16}}), Rects({{5, 10, 16, 1}})},
        {"single width 3", 3, false, Rects({{10, 5, 3, 16}}), Rects({{5, 10, 16, 3}})},
        {"double", 1, true, Rects({{10, 5, 1, 16}, {12, 8, 1, 8}}), Rects({{5, 10, 16, 1}, {8, 12, 8, 1}})},
        {"double width 2", 2, true, Rects({{10, 5, 2, 16}, {14, 8, 2, 8}}), Rects({{5, 10, 16, 2}, {8, 14, 8, 2}})},
        {"width 0", 0, true, QRegion(), QRegion()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRichTableViewBorder border(nullptr);
        border.SetWidth(c.width);
        border.SetDouble(c.isDouble);
        // Each direction gets its own canvas, so pixels of one drawing cannot hide missing pixels
        // of the other.
        TImageCanvas vertical(40, 40);
        border.DrawVertical(vertical, 10, 5, 20, 8, 15);
        EXPECT_TRUE(SameRegion(PaintedRegion(vertical.Image(), clWhite), c.vertical));
        TImageCanvas horizontal(40, 40);
        border.DrawHorizontal(horizontal, 10, 5, 20, 8, 15);
        EXPECT_TRUE(SameRegion(PaintedRegion(horizontal.Image(), clWhite), c.horizontal));
    }

    // A group whose end lies before its start draws nothing.
    TRichTableViewBorder border(nullptr);
    border.SetDouble(true);
    TImageCanvas canvas(40, 40);
    // A runs from 20 to 19 and is empty, while B 8..9 is two pixels long. The second group is
    // still drawn at x 10 + 2 * 1 = 12, so an empty first group must not end the drawing early.
    border.DrawVertical(canvas, 10, 20, 19, 8, 9);
    EXPECT_TRUE(SameRegion(PaintedRegion(canvas.Image(), clWhite), Rects({{12, 8, 1, 2}})));
}

TEST(richBorder, DrawsInItsPenModeAndStyle)
{
    // On black, a white xor line turns pixels white and a second pass turns them back. After 0..9
    // and then 5..14, what remains white is 0..4 and 10..14. The segment is single, so the B range
    // of 0..0 is ignored.
    TImageCanvas canvas(30, 10, clBlack);
    TRichTableViewBorder border(nullptr);
    border.SetColor(clWhite);
    border.SetMode(pmXor);
    border.DrawHorizontal(canvas, 2, 0, 9, 0, 0);
    border.DrawHorizontal(canvas, 2, 5, 14, 0, 0); // xor again: 5..9 back to black
    EXPECT_TRUE(SameRegion(PaintedRegion(canvas.Image(), clBlack), Rects({{0, 2, 5, 1}, {10, 2, 5, 1}})));

    TImageCanvas dotted(30, 10);
    border.SetColor(clBlack);
    border.SetMode(pmCopy);
    border.SetStyle(psDot);
    // With a clear brush the gaps of a styled line are left unpainted. Over 0..11 the dots then
    // cover 0..2 and 6..8, which are the two three-pixel rectangles expected below.
    dotted.Brush()->SetStyle(bsClear);
    border.DrawHorizontal(dotted, 2, 0, 11, 0, 0);
    EXPECT_TRUE(SameRegion(PaintedRegion(dotted.Image(), clWhite), Rects({{0, 2, 3, 1}, {6, 2, 3, 1}})));
}

// ---------------------------------------------------------------- parameter sets

struct CountingRichParams {
    TRichBorderParams params;
    int changes = 0;
    CountingRichParams()
    {
        // The handler captures this, so the struct has to stay where it was constructed for as
        // long as params can notify. It also checks that the sender is the set held here, not some
        // other object.
        params.SetOnChange([this](TBorderParams* sender) {
            EXPECT_EQ(sender, &params);
            ++changes;
        });
    }
};

TEST(richBorderParams, ModeAndDoubleNotifyOnlyWhenTheyChange)
{
    CountingRichParams p;
    EXPECT_EQ(p.params.Mode(), pmCopy);
    EXPECT_FALSE(p.params.Double());
    EXPECT_EQ(p.params.Color(), clBlack);
    EXPECT_EQ(p.params.Style(), psSolid);
    EXPECT_TRUE(p.params.Visible());
    EXPECT_EQ(p.params.Width(), 1);
    // Both calls repeat the default values just checked, so the counter has to stay at 0.
    p.params.SetMode(pmCopy);
    p.params.SetDouble(false);
    EXPECT_EQ(p.changes, 0);
    p.params.SetMode(pmNot);
    EXPECT_EQ(p.changes, 1);
    p.params.SetDouble(true);
    EXPECT_EQ(p.changes, 2);
    // The values are no longer the defaults here, which shows that a setter compares with the
    // current value and not with the initial one.
    p.params.SetDouble(true);
    p.params.SetMode(pmNot);
    EXPECT_EQ(p.changes, 2);
}

TEST(richBorderParams, CopiesAllSixFromARichSetAndFourFromAPlainOne)
{
    CountingRichParams source;
    source.params.SetColor(clTeal);
    source.params.SetStyle(psDash);
    source.params.SetVisible(false);
    source.params.SetWidth(3);
    source.params.SetMode(pmMerge);
    source.params.SetDouble(true);

    CountingRichParams target;
    // Six values change, but the copy is reported as a single notification after the handler was
    // installed, not as one per value.
    target.params.Assign(&source.params);
    EXPECT_EQ(target.changes, 1);
    EXPECT_EQ(target.params.Color(), clTeal);
    EXPECT_EQ(target.params.Style(), psDash);
    EXPECT_FALSE(target.params.Visible());
    EXPECT_EQ(target.params.Width(), 3);
    EXPECT_EQ(target.params.Mode(), pmMerge);
    EXPECT_TRUE(target.params.Double());

    // A plain set knows colour, style, visibility and width. Its default width of 1 therefore
    // replaces the 3 copied earlier, while mode and double, which it cannot supply, keep the
    // values from the rich set.
    TBorderParams plain;
    plain.SetColor(clRed);
    target.params.Assign(&plain);
    EXPECT_EQ(target.changes, 2);
    EXPECT_EQ(target.params.Color(), clRed);
    EXPECT_EQ(target.params.Width(), 1);
    EXPECT_EQ(target.params.Mode(), pmMerge) << "a plain set has no mode";
    EXPECT_TRUE(target.params.Double());
}

TEST(richBorderParams, ApplyToStylesASegmentAndItsThicknessButKeepsItsPlaceAndSelection)
{
    TRichBorderParams params;
    params.SetColor(clPurple);
    params.SetStyle(psDot);
    params.SetMode(pmNotCopy);
    params.SetWidth(2);
    params.SetDouble(true);

    TRichTableViewBorder border(nullptr);
    border.Column = 3;
    border.Row = 1;
    border.Vertical = true;
    // ApplyTo must also bring the thickness up to date: double with width 2 gives 3 * 2 = 6. The
    // place was set beforehand so that an overwrite would be seen.
    params.ApplyTo(&border);
    EXPECT_EQ(border.Color(), clPurple);
    EXPECT_EQ(border.Style(), psDot);
    EXPECT_EQ(border.Mode(), pmNotCopy);
    EXPECT_EQ(border.Width(), 2);
    EXPECT_TRUE(border.Double());
    EXPECT_TRUE(border.Visible());
    EXPECT_EQ(border.Thickness, 6);
    EXPECT_EQ((std::tuple{border.Column, border.Row, border.Vertical}), (std::tuple{3, 1, true}));

    // Selected and invisible together separate two outcomes. If ApplyTo dropped the selection the
    // thickness would become 0, and with the selection kept it is 2.
    border.SetSelected(true);
    params.SetVisible(false);
    params.ApplyTo(&border);
    EXPECT_TRUE(border.Selected());
    EXPECT_FALSE(border.Visible());
    EXPECT_EQ(border.Thickness, 2);
}

// ---------------------------------------------------------------- cells

TEST(richCell, StartsWhiteSolidWithoutAFontOfItsOwn)
{
    TRichTableViewCell cell(nullptr);
    EXPECT_EQ(cell.Color, clWhite);
    EXPECT_EQ(cell.Style, bsSolid);
    EXPECT_EQ(cell.FontCharset, 204);
    EXPECT_EQ(cell.FontSize, 0);
    EXPECT_TRUE(cell.FontName.isEmpty());
    EXPECT_EQ(cell.FontColor, clBlack);
    EXPECT_EQ(cell.FontStyles, TFontStyles());
    EXPECT_EQ(cell.HAlign, haLeft);
    EXPECT_EQ(cell.VAlign, vaTop);
    // The flags are joined with or, so a single one that starts out true is enough to fail the
    // check.
    EXPECT_FALSE(cell.WordWrap || cell.Expression || cell.AutoMerge || cell.Expandable || cell.Selected);
    EXPECT_TRUE(cell.Text.isEmpty());
    ASSERT_NE(cell.TextMargins(), nullptr);
    EXPECT_EQ(cell.TextMargins()->Left + cell.TextMargins()->Top + cell.TextMargins()->Right
                  + cell.TextMargins()->Bottom,
              0);
    // Writing the property keeps the cell's own margins.
    TTextMargins other;
    other.Left = 5;
    // The pointer is remembered because the write reports success and yet must neither replace the
    // margins object nor copy values into it. Taking the pointer over would leave the cell
    // referring to a local variable of this test.
    TTextMargins* own = cell.TextMargins();
    EXPECT_TRUE(cell.setProperty("TextMargins", QVariant::fromValue(&other)));
    EXPECT_EQ(cell.TextMargins(), own);
    EXPECT_EQ(own->Left, 0);
}

TEST(richCell, HasAFontOnlyWithBothANameAndASize)
{
    struct Case {
        const char* name;
        int size;
        bool applied;
    };
    // The name and the size are each tried alone. An empty name or a size of 0 means that the cell
    // has no font of its own, whatever its charset, colour and styles say.
    const Case cases[] = {{"", 0, false}, {"Courier New", 0, false}, {"", 12, false}, {"Courier New", 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.name << "\" " << c.size);
        TRichTableViewCell cell(nullptr);
        cell.FontName = QString::fromLatin1(c.name);
        cell.FontSize = c.size;
        // Charset, colour and styles are set in all four rows, including the three where nothing
        // may be applied, to show that they do not make a font by themselves.
        cell.FontCharset = 238;
        cell.FontColor = clRed;
        cell.FontStyles = fsBold | fsUnderline;
        TFont font;
        font.SetName(QStringLiteral("Arial"));
        font.SetSize(8);
        // A snapshot taken before the call. Comparing whole fonts afterwards also catches a
        // partial change, such as the colour being written before the name and size are found
        // incomplete.
        TFont before;
        before.Assign(&font);
        EXPECT_EQ(cell.ApplyFont(&font), c.applied);
        if (!c.applied) {
            EXPECT_TRUE(font == before) << "left unchanged";
            continue;
        }
        EXPECT_EQ(font.Name(), QStringLiteral("Courier New"));
        EXPECT_EQ(font.Size(), 12);
        EXPECT_EQ(font.Charset(), 238);
        EXPECT_EQ(font.Color(), clRed);
        EXPECT_EQ(font.Style(), fsBold | fsUnderline);

        // TakeFont is the reverse of ApplyFont. Passing the font through an untouched cell must
        // give back the same five values that the first cell started with.
        TRichTableViewCell taker(nullptr);
        taker.TakeFont(&font);
        EXPECT_EQ(taker.FontName, cell.FontName);
        EXPECT_EQ(taker.FontSize, 12);
        EXPECT_EQ(taker.FontCharset, 238);
        EXPECT_EQ(taker.FontColor, clRed);
        EXPECT_EQ(taker.FontStyles, fsBold | fsUnderline);
    }
}

// Every value a formatted cell adds, set away from its default.
void Format(TRichTableViewCell& cell)
{
    cell.Color = clYellow;
    cell.Style = bsBDiagonal;
    cell.FontName = QStringLiteral("Times New Roman");
    // Zero is a real charset value here and not a sign for unset: the default is 204, so 0 has to
    // be copied and stored like any other change.
    cell.FontCharset = 0;
    cell.FontSize = 14;
    cell.FontColor = clBlue;
    cell.FontStyles = fsItalic | fsStrikeOut;
    cell.WordWrap = true;
    // Cyrillic letters and angle brackets make the stored form prove that it keeps non-Latin text
    // and markup-like characters intact.
    cell.Text = QStringLiteral("Итого <COLUMN>");
    cell.HAlign = haCenter;
    cell.VAlign = vaBottom;
    cell.Expression = true;
    // Four different numbers, so that exchanged sides are noticed after copying or reading back.
    cell.TextMargins()->Left = 1;
    cell.TextMargins()->Top = 2;
    cell.TextMargins()->Right = 3;
    cell.TextMargins()->Bottom = 4;
    cell.AutoMerge = true;
    cell.Expandable = true;
}

TEST(richCell, ClearingTextOrFormatting)
{
    // The two forms of Clear do not overlap: false empties the text and keeps the formatting, true
    // resets the formatting and keeps the text.
    TRichTableViewCell cell(nullptr);
    Format(cell);
    cell.Clear(false);
    EXPECT_TRUE(cell.Text.isEmpty());
    EXPECT_EQ(cell.Color, clYellow) << "formatting stays";
    EXPECT_EQ(cell.FontSize, 14);

    // The first Clear emptied the text, so the cell is formatted again. Without this the check
    // that Clear(true) keeps the text would have nothing to look at.
    Format(cell);
    cell.Clear(true);
    // An untouched cell supplies the expected values, so this test need not be edited when a
    // default changes.
    const TRichTableViewCell fresh(nullptr);
    EXPECT_EQ(cell.Color, fresh.Color);
    EXPECT_EQ(cell.HAlign, fresh.HAlign);
    EXPECT_EQ(cell.VAlign, fresh.VAlign);
    EXPECT_EQ(cell.WordWrap, fresh.WordWrap);
    EXPECT_EQ(cell.Expression, fresh.Expression);
    EXPECT_EQ(cell.FontName, fresh.FontName);
    EXPECT_EQ(cell.FontCharset, fresh.FontCharset);
    EXPECT_EQ(cell.FontSize, fresh.FontSize);
    EXPECT_EQ(cell.FontColor, fresh.FontColor);
    EXPECT_EQ(cell.FontStyles, fresh.FontStyles);
    EXPECT_EQ(cell.TextMargins()->Left + cell.TextMargins()->Top + cell.TextMargins()->Right
                  + cell.TextMargins()->Bottom,
              0);
    EXPECT_EQ(cell.AutoMerge, fresh.AutoMerge);
    EXPECT_EQ(cell.Text, QStringLiteral("Итого <COLUMN>")) << "text, brush style and Expandable stay";
    EXPECT_EQ(cell.Style, bsBDiagonal);
    EXPECT_TRUE(cell.Expandable);
}

TEST(richCell, CopiesCarryPositionFormattingTextAndBrushStyleButNotTheSelection)
{
    auto grid = MakeRichGrid(2, 2);
    TRichTableViewCell* source = RichCell(*grid, 1, 1);
    Format(*source);
    source->Selected = true;

    // The copy goes into a second grid and starts at another position, so that both the position
    // and the links to border segments have to change.
    auto other = MakeRichGrid(2, 2);
    TRichTableViewCell* copy = RichCell(*other, 0, 0);
    copy->Assign(source);
    EXPECT_EQ((std::tuple{copy->Column, copy->Row}), (std::tuple{1, 1}));
    // The source's segment is looked up by its index in the other grid's border list, which works
    // because both grids have the same 2 x 2 layout. Had the pointer itself been copied, the cell
    // would refer to a segment belonging to the first grid.
    EXPECT_EQ(copy->RightBorders.Items(0), other->Borders().Items(source->RightBorders.Items(0)->Index()))
        << "sides rebound in its own manager";
    EXPECT_EQ(copy->Color, clYellow);
    EXPECT_EQ(copy->Style, bsBDiagonal);
    EXPECT_EQ(copy->FontName, source->FontName);
    EXPECT_EQ(copy->FontCharset, 0);
    EXPECT_EQ(copy->FontSize, 14);
    EXPECT_EQ(copy->FontColor, clBlue);
    EXPECT_EQ(copy->FontStyles, fsItalic | fsStrikeOut);
    EXPECT_TRUE(copy->WordWrap && copy->Expression && copy->AutoMerge && copy->Expandable);
    EXPECT_EQ(copy->Text, source->Text);
    EXPECT_EQ(copy->HAlign, haCenter);
    EXPECT_EQ(copy->VAlign, vaBottom);
    EXPECT_EQ((std::array{copy->TextMargins()->Left, copy->TextMargins()->Top, copy->TextMargins()->Right,
                          copy->TextMargins()->Bottom}),
              (std::array{1, 2, 3, 4}));
    // The margin values were copied, but the object must remain the cell's own. A shared one would
    // let a change in one cell alter the other.
    EXPECT_NE(copy->TextMargins(), source->TextMargins());
    EXPECT_FALSE(copy->Selected);
}

TEST(richCell, BoundsSubtractOwnBordersAndOnlyTheEdgesOnTheRightAndBottom)
{
    auto grid = MakeRichGrid(2, 2);
    grid->Columns().SetSize(0, 30);
    // A fractional size, so that rounding anywhere in the bounds would be visible: the right edge
    // of the grid is 30 + 40.5 = 70.5.
    grid->Columns().SetSize(1, 40.5);
    grid->Rows().SetSize(0, 20);
    grid->Rows().SetSize(1, 25);
    // Every segment 3 pixels thick except the outer right (1) and bottom (2).
    for (int i = 0; i < grid->Borders().Count(); ++i)
        static_cast<TRichTableViewBorder*>(grid->Borders().Items(i))->SetWidth(3);
    // Vertical border 2 lies behind the last of the two columns, so these segments form the outer
    // right edge. The loop below does the same for the bottom edge with horizontal border 2.
    for (int row = 0; row < 2; ++row)
        grid->FindBorder(2, row, true)->SetWidth(1);
    for (int column = 0; column < 2; ++column)
        grid->FindBorder(column, 2, false)->SetWidth(2);
    // Joins both columns of the lower row into one cell, which gives the table below a span wider
    // than a single column.
    TRichTableViewCell* merged = qobject_cast<TRichTableViewCell*>(grid->MergeCells(0, 1, 1, 1));
    ASSERT_NE(merged, nullptr);

    struct Case {
        TRichTableViewCell* cell;
        TCellBounds span;
        TCellTextBounds text;
    };
    // The top left cell touches neither the right nor the bottom edge. Its inner right and bottom
    // stay at 30 and 20, because the segments there are subtracted by the neighbours that start at
    // them.
    TRichTableViewCell* topLeft = RichCell(*grid, 0, 0);
    TRichTableViewCell* topRight = RichCell(*grid, 1, 0);
    // For the top right cell the inner area is 30 + 3 = 33 on the left, 3 at the top, 70.5 - 1 =
    // 69.5 on the right and 20 at the bottom. The margins then give 35, 2, 65.5 and 15. The
    // negative top margin moves the text over the border.
    topRight->TextMargins()->Left = 2;
    topRight->TextMargins()->Top = -1;
    topRight->TextMargins()->Right = 4;
    topRight->TextMargins()->Bottom = 5;
    const Case cases[] = {
        {topLeft, {0, 0, 30, 20}, {3, 3, 30, 20, 3, 3, 30, 20}},
        {topRight, {30, 0, 70.5, 20}, {33, 3, 69.5, 20, 35, 2, 65.5, 15}},
        {merged, {0, 20, 70.5, 45}, {3, 23, 69.5, 43, 3, 23, 69.5, 43}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell->Column << "," << c.cell->Row);
        const TCellBounds span = c.cell->GetCellBounds();
        EXPECT_EQ((std::array{span.Left, span.Top, span.Right, span.Bottom}),
                  (std::array{c.span.Left, c.span.Top, c.span.Right, c.span.Bottom}));
        const TCellTextBounds b = c.cell->GetTextBounds();
        EXPECT_EQ((std::array{b.InnerLeft, b.InnerTop, b.InnerRight, b.InnerBottom}),
                  (std::array{c.text.InnerLeft, c.text.InnerTop, c.text.InnerRight, c.text.InnerBottom}));
        EXPECT_EQ((std::array{b.TextLeft, b.TextTop, b.TextRight, b.TextBottom}),
                  (std::array{c.text.TextLeft, c.text.TextTop, c.text.TextRight, c.text.TextBottom}));
    }

    // A side with segments of different thickness counts the thinnest.
    grid->FindBorder(0, 1, false)->SetWidth(1);
    // The top side of the merged cell now has segments of 1 and 3 pixels. The smaller one counts,
    // so the inner top is 20 + 1 = 21 instead of 23.
    EXPECT_EQ(merged->GetTextBounds().InnerTop, 21);
    // A span beyond the size lists counts as 0 from there.
    grid->Columns().DeleteLast(1);
    // Column 1 has lost its size, so the right edge reads 0 and lies before the left one, which
    // still comes from column 0. Callers cannot rely on Right being at least Left in this state.
    EXPECT_EQ(topRight->GetCellBounds().Right, 0);
    EXPECT_EQ(topRight->GetCellBounds().Left, 30);
}

// ---------------------------------------------------------------- stored form

TEST(richStoredForm, CellsAndSegmentsStoreTheirValuesInOrderBeforeTheirPlace)
{
    auto grid = MakeRichGrid(2, 1);
    Format(*RichCell(*grid, 0, 0));
    TRichTableViewCell* plain = RichCell(*grid, 1, 0);
    // Selection is set on a cell that is otherwise at its defaults, so that a stored selection
    // would stand out in the list of names.
    plain->Selected = true;
    plain->FontCharset = 204;
    TRichTableViewBorder* styled = grid->FindBorder(1, 0, true);
    styled->SetColor(clRed);
    styled->SetMode(pmXor);
    styled->SetStyle(psDash);
    styled->SetDouble(true);
    styled->SetWidth(2);
    styled->SetVisible(false);
    // Selecting changes the thickness of this segment, but neither value is expected in the stored
    // form. It must look like the other unstyled segments below.
    grid->FindBorder(0, 0, false)->SetSelected(true);

    const QByteArray stored = Stored(*grid);
    const QList<QStringList> cells = ItemPropertyNames(stored, QStringLiteral("Cells"));
    ASSERT_EQ(cells.size(), 2);
    // The order is part of the format: the formatting comes first, then the position and the
    // border lists. The margins appear as Bottom, Left, Right, Top, not in the order in which
    // Format sets them.
    EXPECT_EQ(cells[0].join(u' ').toStdString(),
              "Color Style FontName FontCharset FontSize FontColor FontStyles WordWrap Text HAlign VAlign "
              "Expression TextMargins.Bottom TextMargins.Left TextMargins.Right TextMargins.Top AutoMerge "
              "Expandable Column Row LeftBorders TopBorders RightBorders BottomBorders");
    EXPECT_EQ(cells[1].join(u' ').toStdString(), "Column Row LeftBorders TopBorders RightBorders BottomBorders")
        << "defaults, charset 204 and the selection are not stored";

    const QList<QStringList> borders = ItemPropertyNames(stored, QStringLiteral("Borders"));
    ASSERT_EQ(borders.size(), grid->Borders().Count());
    for (int i = 0; i < borders.size(); ++i) {
        // Segments are matched to stored items by index, so the stored list must follow the order
        // of the border list. Six extra names are expected for the styled segment and none for the
        // rest.
        const auto* border = qobject_cast<TRichTableViewBorder*>(grid->Borders().Items(i));
        EXPECT_EQ(borders[i].join(u' ').toStdString(),
                  border == styled ? "Color Mode Style Double Width Visible Column Row Vertical"
                                   : "Column Row Vertical")
            << "segment " << i;
    }

    // Only the margins that are set.
    TRichTableViewCell* margins = RichCell(*grid, 1, 0);
    // A negative margin is a set value and is stored, while the three zero margins are left out.
    // The charset appears now because 0 differs from the default of 204.
    margins->TextMargins()->Right = -2;
    margins->FontCharset = 0;
    EXPECT_EQ(ItemPropertyNames(Stored(*grid), QStringLiteral("Cells"))[1].join(u' ').toStdString(),
              "FontCharset TextMargins.Right Column Row LeftBorders TopBorders RightBorders BottomBorders");
}

TEST(richStoredForm, ReadsBackTheSameModelAndWritesTheSameBytes)
{
    auto grid = MakeRichGrid(3, 2);
    // Merges columns 1 and 2 over both rows, leaving two single cells in column 0. The segments
    // changed below lie between those two cells and on the outer right edge, not inside the merged
    // area.
    grid->MergeCells(1, 0, 2, 1);
    Format(*RichCell(*grid, 0, 1));
    auto* merged = RichCell(*grid, 1, 0);
    merged->Text = QStringLiteral("Объединённая");
    merged->Style = bsClear;
    merged->TextMargins()->Top = 7;
    TRichTableViewBorder* border = grid->FindBorder(0, 1, false);
    border->SetDouble(true);
    border->SetWidth(2);
    border->SetColor(clGreen);
    border->SetMode(pmNot);
    border->SetStyle(psDashDotDot);
    grid->FindBorder(3, 1, true)->SetVisible(false);

    const QByteArray stored = Stored(*grid);
    auto loaded = Loaded<TRichTableViewCellManager>(*grid, stored);
    EXPECT_TRUE(Consistent(*loaded));
    // Writing the loaded model again must give identical bytes. This covers values that have no
    // check of their own below, and also the order in which they are written.
    EXPECT_EQ(Stored(*loaded), stored);
    const TRichTableViewCell* cell = RichCell(*loaded, 0, 1);
    EXPECT_EQ(cell->Style, bsBDiagonal);
    EXPECT_EQ(cell->FontCharset, 0);
    EXPECT_EQ(cell->FontStyles, fsItalic | fsStrikeOut);
    EXPECT_EQ(cell->VAlign, vaBottom);
    EXPECT_EQ(cell->TextMargins()->Bottom, 4);
    EXPECT_EQ(cell->Text, QStringLiteral("Итого <COLUMN>"));
    EXPECT_EQ(RichCell(*loaded, 1, 0)->Text, QStringLiteral("Объединённая"));
    EXPECT_EQ(RichCell(*loaded, 1, 0)->Style, bsClear);
    const TRichTableViewBorder* read = loaded->FindBorder(0, 1, false);
    // Thickness is not among the stored names, so 3 * 2 = 6 has to be recomputed while width and
    // double are read.
    EXPECT_EQ(read->Thickness, 6) << "thickness follows the values read";
    EXPECT_EQ(read->Mode(), pmNot);
    EXPECT_EQ(read->Style(), psDashDotDot);
    // Reading visibility back must recompute as well: a hidden segment left at its initial
    // thickness would report 1 here.
    EXPECT_EQ(loaded->FindBorder(3, 1, true)->Thickness, 0);
}

} // namespace
