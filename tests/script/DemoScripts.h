/*
 * Holds Pascal report scripts as raw string literals, each a set of table event handlers followed
 * by an empty main block. Running a main block therefore does nothing by itself: the work happens
 * when a table raises an event and the handler of that name is called. Handlers answer either by
 * drawing on the canvas they receive or by assigning to their var parameters, and a var parameter
 * left alone keeps the value it came in with. Whatever stands between the raw string delimiters is
 * script text, including its line breaks.
 */
#pragma once
// The scripts of the stored demo reports, as report authors wrote them.

namespace demo {

// The sum of the two indices picks the colour: cells (0,0), (1,0) and (0,1) give at most 1 and
// turn yellow, while (1,1) or (2,0) give 2 and turn green. The brush has to be set before
// Rectangle, which fills with the current brush.
inline const char* const kCustomDrawDemoReport = R"(procedure Table1OnDrawCell(Sender: TfrxTableView; ACanvas: TCanvas;ACellColumn,
  ACellRow: Integer; ACellLeft, ACellTop, ACellRight, ACellBottom: Integer);
begin
  if ACellRow + ACellColumn > 1 then
    ACanvas.Brush.Color := clGreen
  else
    ACanvas.Brush.Color := clYellow;
  ACanvas.Rectangle(ACellLeft, ACellTop, ACellRight, ACellBottom);
end;
begin
end.
)";

// The text is column first, then row, so column 2 of row 5 reads '2-5'. The second handler changes
// alignment alone and leaves WordWrap and Font as they were passed.
inline const char* const kCustomTextDemoReport = R"(procedure frxTableView1OnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  ACellText := IntToStr(ACellColumn) + '-' + IntToStr(ACellRow);
end;
procedure frxTableView1OnDrawCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String;
  var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);
begin
  HAlign := haCenter;
  VAlign := vaCenter;
end;
begin
end.
)";

// Header and data handlers use the same column numbers, so a column moved in one must be moved in
// the other. Neither case has an else branch: column 3 or higher keeps its incoming text. The
// field is "Common_Name" with an underscore, although its caption has a space.
inline const char* const kCustomDBTextDemoReport = R"(procedure HeaderTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  case ACellColumn of
    0: ACellText := 'Category';
    1: ACellText := 'Species Name';
    2: ACellText := 'Common Name';
  end
end;
procedure DataTableOnGetCellData(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  case ACellColumn of
    0: ACellText := <BioLife query."Category">;
    1: ACellText := <BioLife query."Species Name">;
    2: ACellText := <BioLife query."Common_Name">;
  end
end;
procedure TableOnDrawCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);
begin
  HAlign := haCenter;
  VAlign := vaCenter;
end;
begin
end.
)";

// Draws the same colours, then labels the cell by index sum: (0,0) shows the table part, (0,1) and
// (1,0) show the table position, and (1,1) shows 'Cell:1-1'. The text comes after Rectangle, which
// would otherwise paint over it. The row count handler takes one row off the incoming count, and
// does so just for part 1 in page column 0.
inline const char* const kCustomDrawDemoExReport = R"(procedure Table1OnDrawCell(Sender: TfrxTableView; ACanvas: TCanvas;ACellColumn,
  ACellRow: Integer; ACellLeft, ACellTop, ACellRight, ACellBottom: Integer);
begin
  if ACellRow + ACellColumn > 1 then
    ACanvas.Brush.Color := clGreen
  else
    ACanvas.Brush.Color := clYellow;
  ACanvas.Rectangle(ACellLeft, ACellTop, ACellRight, ACellBottom);
  ACanvas.Font := Sender.Font;
  if (ACellColumn = 0) and (ACellRow = 0) then
    ACanvas.TextOut(ACellLeft+3, ACellTop+2, 'Part:'+IntToStr(Sender.CurrentTablePart))
  else
  if (ACellColumn + ACellRow = 1) then
    ACanvas.TextOut(ACellLeft+3, ACellTop+2, 'Table:'+IntToStr(Sender.CurrentTableColumn)+'-'+IntToStr(Sender.CurrentTableRow))
  else
    ACanvas.TextOut(ACellLeft+3, ACellTop+2, 'Cell:'+IntToStr(ACellColumn)+'-'+IntToStr(ACellRow))
end;
procedure frxTableView1OnGetPageRowCount(Sender: TfrxTableView; PartNumber: Integer; PageColumnIndex: Integer; var PageRowCount: Integer);
begin
  if (PartNumber = 1) and (PageColumnIndex = 0) then PageRowCount := PageRowCount - 1;
end;
begin
end.
)";

// Both arrays have twelve entries indexed from 0, so CurrentTableRow must stay within 0..11.
// DataTable makes each row as wide as its income and writes the amount in the last column: row 0
// has income 5, so column index 4 shows '50'. DataTable2 spreads the amount over the days of the
// month, 50 / 31 giving about 1.6 for row 0. DaysInMonth counts months from 1, hence the + 1, and
// the row for February gets 28 or 29 columns depending on the current year.
inline const char* const kCustomTextDemoExReport = R"(var
  Month: array of String = ['Январь', 'Февраль', 'Март', 'Апрель', 'Май', 'Июнь',
    'Июль', 'Август', 'Сентябрь', 'Октябрь', 'Ноябрь', 'Декабрь'];
  Income: array of Integer = [5,4,7,3,6,2,3,4,9,6,2,10];
procedure MonthNameTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  ACellText := '  ' + Month[Sender.CurrentTableRow];
end;
procedure MonthNameTableOnDrawCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);
begin
  VAlign := vaCenter;
end;
procedure DataTableOnGetPageColumnCount(Sender: TfrxTableView; PartNumber: Integer; PageRowIndex: Integer; var PageColumnCount: Integer);
begin
  PageColumnCount := Income[Sender.CurrentTableRow]
end;
procedure DataTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  if Sender.CurrentTableColumn + 1 = Income[Sender.CurrentTableRow] then
    ACellText := IntToStr(Income[Sender.CurrentTableRow]*10)
end;
procedure DataTableOnDrawCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);
begin
  HAlign := haCenter;
  VAlign := vaCenter;
end;
procedure DayNumberTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  ACellText := IntToStr(ACellColumn+1)
end;
procedure DataTable2OnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  ACellText := FormatFloat('0.#', Income[Sender.CurrentTableRow]*10/ DaysInMonth(YearOf(Date), Sender.CurrentTableRow+1))
end;
procedure DataTable2OnGetPageColumnCount(Sender: TfrxTableView; PartNumber: Integer; PageRowIndex: Integer; var PageColumnCount: Integer);
begin
  PageColumnCount := DaysInMonth(YearOf(Date), Sender.CurrentTableRow+1);
end;
begin
end.
)";

// Here column 1 is the common name and column 2 the species name, the reverse of
// kCustomDBTextDemoReport. The order of the case labels has no effect; the numbers decide, and
// they agree between the header and data handlers.
inline const char* const kCustomDBTexDemoExReport = R"(procedure HeaderTableOnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  case ACellColumn of
    1: ACellText := 'Common Name';
    2: ACellText := 'Species Name';
    0: ACellText := 'Category';
  end
end;
procedure TableOnDrawCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; ACellText: String; var HAlign: TfrxHAlign; var VAlign: TfrxVAlign; var WordWrap: Boolean; var Font: TFont);
begin
  HAlign := haCenter;
  VAlign := vaCenter;
end;
procedure DataTableOnGetCellData(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  case ACellColumn of
    1: ACellText := <BioLife query."Common_Name">;
    2: ACellText := <BioLife query."Species Name">;
    0: ACellText := <BioLife query."Category">;
  end
end;
begin
end.
)";

// The four formatted-table reports carry an empty script.
inline const char* const kEmptyScript = "begin\nend.\n";

} // namespace demo
