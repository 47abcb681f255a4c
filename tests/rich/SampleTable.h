/*
 * Builds a fixed table of 4 columns and 5 rows and hands its ownership to the caller. The counts
 * come first because the sizes, borders, merges and cell lookups that follow all address existing
 * columns and rows. Structure and fills are the same for both values of the flag, which only
 * decides whether the text part runs.
 */
#pragma once
// A formatted table as a report author would make one: a merged title
// under a double line of width 2, a heading row, a double line between the
// first column and the rest, a merged 2 x 2 block, fills, and (when asked)
// texts and hatched cells.  The outer lines are double.

#include "host/canvas/Font.h"
#include "rich/RichTableViewCellManager.h"

#include <memory>

inline std::unique_ptr<TRichTableViewCellManager> MakeSampleTable(bool textsAndHatches)
{
    auto table = std::make_unique<TRichTableViewCellManager>();
    table->SetColumnCount(4);
    table->SetRowCount(5);
    const double widths[] = {90, 70, 70, 80};
    // With the column widths above, the whole grid measures 310 by 130.
    const double heights[] = {30, 24, 24, 24, 28};
    for (int c = 0; c < 4; ++c)
        table->Columns().SetSize(c, widths[c]);
    for (int r = 0; r < 5; ++r)
        table->Rows().SetSize(r, heights[r]);
    table->OuterBorders()->SetDouble(true);
    table->InnerBorders()->SetColor(RGBColor(64, 64, 64));

    // Takes column, then row. The cast yields null for a cell of another class, and callers use
    // the result unchecked.
    const auto cell = [&](int c, int r) {
        return qobject_cast<TRichTableViewCell*>(table->GetCell(c, r, cfVisible));
    };
    auto* title = qobject_cast<TRichTableViewCell*>(table->MergeCells(0, 0, 3, 0));
    title->Color = RGBColor(255, 240, 200);
    for (int c = 0; c < 4; ++c) {
        // False picks the horizontal line above row 1; the call with true further down picks the
        // vertical line left of column 1. That second loop starts at row 1 because the merged
        // title covers row 0.
        TRichTableViewBorder* line = table->FindBorder(c, 1, false);
        line->SetDouble(true);
        line->SetWidth(2);
        line->SetColor(clNavy);
        cell(c, 1)->Color = RGBColor(220, 230, 255);
    }
    for (int r = 1; r < 5; ++r)
        table->FindBorder(1, r, true)->SetDouble(true);
    // Corners are given as column, row, column, row: columns 1 to 2, rows 2 to 3.
    auto* block = qobject_cast<TRichTableViewCell*>(table->MergeCells(1, 2, 2, 3));
    block->Color = RGBColor(200, 255, 200);
    cell(3, 3)->Style = bsClear;
    cell(3, 3)->Color = RGBColor(255, 255, 160);
    if (!textsAndHatches)
        return table;

    title->Text = QStringLiteral("Отчёт по складу");
    title->HAlign = haCenter;
    title->VAlign = vaCenter;
    title->FontName = QStringLiteral("Arial");
    title->FontSize = 11;
    title->FontStyles = fsBold;
    const char* heads[] = {"Товар", "Кол-во", "Цена", "Сумма"};
    for (int c = 0; c < 4; ++c) {
        // The narrow literals hold Cyrillic as UTF-8, so they are decoded as such.
        cell(c, 1)->Text = QString::fromUtf8(heads[c]);
        cell(c, 1)->HAlign = haCenter;
    }
    block->Text = QStringLiteral("объединены 2 × 2");
    block->WordWrap = true;
    block->HAlign = haCenter;
    block->VAlign = vaCenter;
    cell(0, 2)->Text = QStringLiteral("Клей");
    cell(0, 2)->Style = bsCross;
    cell(0, 2)->Color = clRed;
    cell(0, 3)->Text = QStringLiteral("Гвозди");
    cell(0, 3)->Style = bsDiagCross;
    cell(0, 3)->Color = clBlue;
    cell(3, 2)->Text = QStringLiteral("1 234,50");
    cell(3, 2)->HAlign = haRight;
    cell(3, 2)->TextMargins()->Right = 4;
    cell(3, 3)->Text = QStringLiteral("bsClear");
    cell(0, 4)->Text = QStringLiteral("Итого");
    cell(3, 4)->Text = QStringLiteral("9 999,00");
    cell(3, 4)->HAlign = haRight;
    cell(3, 4)->VAlign = vaBottom;
    return table;
}
