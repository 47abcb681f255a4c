#pragma once
// The cross-tab report object: a data set summarised with the values of
// the row fields down the side, the values of the column fields across the
// top and the aggregates of the cell fields in each crossing.  At print
// time it aggregates its data set and lays the result out as its formatted
// table, which then draws, exports and is stored like any formatted table.
//
// Field lists are texts, items separated by ";":
//   RowFields, ColumnFields: "Category; Length:desc" (":asc" the default,
//     ":desc", ":data" for the order the values come in; a number after a
//     second colon groups numbers into classes that wide:
//     "Length (cm):asc:50" heads "0–50", "50–100", ...);
//   CellFields: "Length:count; Length:avg:0.0" (sum, count, min, max, avg;
//     an optional display format after a second colon).

#include "crosstab/CrossCellLookParams.h"
#include "crosstab/CrossTabFields.h"
#include "crosstab/CrossTabGridBuilder.h"
#include "crosstab/CrossTabPagePlan.h"
#include "rich/RichTableView.h"

#include <QImage>

class TfrxCrossView : public TfrxRichTableView {
    Q_OBJECT
    Q_PROPERTY(QString RowFields READ RowFields WRITE SetRowFields)
    Q_PROPERTY(QString ColumnFields READ ColumnFields WRITE SetColumnFields)
    Q_PROPERTY(QString CellFields READ CellFields WRITE SetCellFields)
    Q_PROPERTY(bool TotalRow READ TotalRow WRITE SetTotalRow)
    Q_PROPERTY(bool TotalColumn READ TotalColumn WRITE SetTotalColumn)
    Q_PROPERTY(bool GrandTotal READ GrandTotal WRITE SetGrandTotal)
    Q_PROPERTY(QString TotalRowCaption READ TotalRowCaption WRITE SetTotalRowCaption)
    Q_PROPERTY(QString TotalColumnCaption READ TotalColumnCaption WRITE SetTotalColumnCaption)
    Q_PROPERTY(int HeaderColor READ HeaderColor WRITE SetHeaderColor)
    Q_PROPERTY(int TotalColor READ TotalColor WRITE SetTotalColor)
    Q_PROPERTY(TCrossCellLookParams* HeaderLook READ HeaderLook WRITE SetHeaderLook)
    Q_PROPERTY(TCrossCellLookParams* TotalLook READ TotalLook WRITE SetTotalLook)
    Q_PROPERTY(double MinColumnWidth READ MinColumnWidth WRITE SetMinColumnWidth)
    Q_PROPERTY(double MaxColumnWidth READ MaxColumnWidth WRITE SetMaxColumnWidth)
    Q_PROPERTY(double CrossRowHeight READ CrossRowHeight WRITE SetCrossRowHeight)
    Q_PROPERTY(CrossTabEnums::TCrossPageOrder PageOrder READ PageOrder WRITE SetPageOrder)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,InnerBorders,OuterBorders,Font,Frame,ParentFont,"
                             "DataSet,DataSetName,RowFields,ColumnFields,CellFields,TotalRow,TotalColumn,"
                             "GrandTotal,TotalRowCaption,TotalColumnCaption,HeaderLook,TotalLook,"
                             "MinColumnWidth,MaxColumnWidth,CrossRowHeight,PageOrder")
public:
    explicit TfrxCrossView(TfrxComponent* owner = nullptr);
    ~TfrxCrossView() override;

    QString RowFields() const { return m_rowFields; }
    void SetRowFields(const QString& value) { m_rowFields = value; }
    QString ColumnFields() const { return m_columnFields; }
    void SetColumnFields(const QString& value) { m_columnFields = value; }
    QString CellFields() const { return m_cellFields; }
    void SetCellFields(const QString& value) { m_cellFields = value; }
    bool TotalRow() const { return m_totals.TotalRow; }
    void SetTotalRow(bool value) { m_totals.TotalRow = value; }
    bool TotalColumn() const { return m_totals.TotalColumn; }
    void SetTotalColumn(bool value) { m_totals.TotalColumn = value; }
    bool GrandTotal() const { return m_totals.GrandTotal; }
    void SetGrandTotal(bool value) { m_totals.GrandTotal = value; }
    QString TotalRowCaption() const { return m_layout.TotalRowCaption; }
    void SetTotalRowCaption(const QString& value) { m_layout.TotalRowCaption = value; }
    QString TotalColumnCaption() const { return m_layout.TotalColumnCaption; }
    void SetTotalColumnCaption(const QString& value) { m_layout.TotalColumnCaption = value; }
    // The looks of the header cells (field names, header values, the
    // caption row) and of the total cells (total row and column, their
    // captions); stored where they differ from the defaults.  HeaderColor
    // and TotalColor are their fills (not stored of their own).
    TCrossCellLookParams* HeaderLook() const { return m_headerLook; }
    void SetHeaderLook(TCrossCellLookParams*) {}
    TCrossCellLookParams* TotalLook() const { return m_totalLook; }
    void SetTotalLook(TCrossCellLookParams*) {}
    int HeaderColor() const { return m_headerLook->Color(); }
    void SetHeaderColor(int value) { m_headerLook->SetColor(value); }
    int TotalColor() const { return m_totalLook->Color(); }
    void SetTotalColor(int value) { m_totalLook->SetColor(value); }
    double MinColumnWidth() const { return m_layout.MinColumnWidth; }
    void SetMinColumnWidth(double value) { m_layout.MinColumnWidth = value; }
    double MaxColumnWidth() const { return m_layout.MaxColumnWidth; }
    void SetMaxColumnWidth(double value) { m_layout.MaxColumnWidth = value; }
    // A grid wider than the page goes on in pieces of columns with the row
    // headers repeated: all rows of the first columns, then of the next
    // (poDownThenAcross), or the first rows of every piece of columns, then
    // the next rows (poAcrossThenDown).
    TCrossPageOrder PageOrder() const { return m_pageOrder; }
    void SetPageOrder(TCrossPageOrder value) { m_pageOrder = value; }
    double CrossRowHeight() const { return m_layout.RowHeight; }
    void SetCrossRowHeight(double value) { m_layout.RowHeight = value; }

    // The field lists read from their texts; Exception for an unknown
    // sort order or aggregate.
    TCrossTabFields Fields() const;

    QString Description() const override;
    void Assign(const TPersistent* source) override;

    // Aggregates the data set and builds the grid, then captures it as a
    // formatted table does.
    void FetchData() override;
    double CalcHeight() override;
    // Rows that do not fit continue in the next part under the column
    // headers repeated; columns beyond the page width continue in parts of
    // their own under the row headers repeated.
    double SplitPart() override;

    // The grid of the records given (what FetchData does with the data set).
    void BuildGrid(const CrossTabResult& result);

    // The model the designer drew last (none before).
    const TRichTableViewCellManager* DesignSample() const { return m_designSample.get(); }

protected:
    // In the designer, the sample of the header layout (see
    // BuildCrossTabSampleGrid) within the object's box; it is a model of
    // its own, so the grid that prints and is stored stays as it is.
    void DrawTableAt(int left, int top, int right, int bottom) override;

private:
    // The layout the settings make now, and text widths in the object's font.
    TCrossTabLayout CurrentLayout() const;
    TCrossTextWidth TextWidth() const;
    // Shows the header rows and columns with the body rows and columns given.
    void ShowPiece(int firstRow, int lastRow, int firstColumn, int lastColumn);
    double HeaderHeight() const;
    double RowsHeight(int first, int last) const;
    int LastRow() const { return m_full->RowCount() - 1; }
    // What the engine is to count as left of the object (see SplitPart).
    double Remaining() const;

    QString m_rowFields;
    QString m_columnFields;
    QString m_cellFields;
    TCrossTotals m_totals;
    TCrossTabLayout m_layout;
    TCrossCellLookParams* m_headerLook; // child
    TCrossCellLookParams* m_totalLook;  // child
    // What the designer draws; built for each drawing.
    std::unique_ptr<TRichTableViewCellManager> m_designSample;
    // The whole grid of the last aggregation; parts show slices of it.
    std::unique_ptr<TRichTableViewCellManager> m_full;
    TCrossTabGridShape m_shape;
    TCrossPageOrder m_pageOrder = poDownThenAcross;
    std::vector<std::pair<int, int>> m_bands; // body columns of each piece of columns
    double m_padding = 0;                     // more than a page and than all rows
    // The piece SplitPart lays out next: its piece of columns and first body
    // row; across then down, the last row of the pieces of its rows (-1
    // until the first piece of columns has found it).
    int m_band = 0;
    int m_nextRow = 0;
    int m_chunkLast = -1;
};

// The palette picture, drawn: a grid with a shaded header row and column.
QImage CrossViewBitmap();

// Registers the object for report files (the palette entry comes with the
// table objects' registration).
void RegisterCrossViewClasses();
