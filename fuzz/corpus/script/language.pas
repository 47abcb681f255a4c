const Limit = 5;
var
  Counts: array of Integer;
  Total: Extended;
  Names: String;

function Square(X: Integer): Integer;
begin
  Result := X * X;
end;

procedure Fill(var Target: array of Integer; Count: Integer);
var i: Integer;
begin
  SetLength(Target, Count);
  for i := Low(Target) to High(Target) do
    Target[i] := Square(i) mod 7;
end;

procedure Table1OnGetCellText(Sender: TfrxTableView; ACellColumn, ACellRow: Integer; var ACellText: String);
begin
  case ACellColumn of
    0: ACellText := IntToStr(ACellRow) + '.';
    1..2: ACellText := UpperCase(Copy(ACellText, 1, 3)) + FormatFloat('0.00', ACellRow / 3);
  else
    ACellText := QuotedStr(Trim('  ' + ACellText + '  '));
  end;
  if (ACellRow > 1) and not Odd(ACellColumn) then
    ACellText := ACellText + #13#10 + StringOfChar('-', ACellColumn);
end;

procedure Table1OnDrawCell(Sender: TfrxTableView; ACanvas: TCanvas; ACellColumn, ACellRow, Left, Top, Right, Bottom: Integer);
begin
  ACanvas.Brush.Color := clYellow;
  ACanvas.FillRect(Left, Top, Right, Bottom);
  ACanvas.Font.Style := [fsBold];
  ACanvas.TextOut(Left + 2, Top + 2, IntToStr(ACellColumn) + '-' + IntToStr(ACellRow));
end;

begin
  Fill(Counts, Limit);
  Total := 0;
  while Length(Names) < 20 do
    Names := Names + Chr(Ord('A') + Length(Names) mod 26);
  try
    Total := StrToFloat('1.5') * Counts[Limit - 1];
    raise Exception.Create('stop ' + FloatToStr(Total));
  except
    Memo1.Text := ExceptionMessage;
  end;
  repeat
    Total := Total - 1;
  until Total < 0;
  Table1.ColumnCount := Max(2, Min(Limit, 4));
  Memo1.Text := Memo1.Text + ' ' + DateToStr(EncodeDate(2024, 2, 29)) + ' ' + VarToStr(<BioLife."Category">);
end.
