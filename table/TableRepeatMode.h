#pragma once
// The repeat settings of a table: whether it prints one copy of its grid per
// record or repetition, and how the copies are laid out on the page.

#include "host/base/Persistent.h"
#include "table/TableEnums.h"

class TTableRepeatMode : public TPersistent {
    Q_OBJECT
    Q_PROPERTY(int TableColumnCount READ TableColumnCount WRITE SetTableColumnCount)
    Q_PROPERTY(int TableRowCount READ TableRowCount WRITE SetTableRowCount)
    Q_PROPERTY(TableViewEnums::TTableRepeatDirection Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(double HorizontalOffset READ HorizontalOffset WRITE SetHorizontalOffset)
    Q_PROPERTY(double VerticalOffset READ VerticalOffset WRITE SetVerticalOffset)
    Q_PROPERTY(int RecordCount READ RecordCount WRITE SetRecordCount)
    Q_CLASSINFO("Published", "TableColumnCount,TableRowCount,Direction,Enabled,HorizontalOffset,"
                             "VerticalOffset,RecordCount")
    Q_CLASSINFO("AlwaysStored", "HorizontalOffset,VerticalOffset")
    // The designer's inspector shows these in the author's length unit.
    Q_CLASSINFO("Lengths", "HorizontalOffset,VerticalOffset")
public:
    explicit TTableRepeatMode(QObject* parent = nullptr);

    // Page columns (rows) of copies per part; 0 = derived from the page.
    int TableColumnCount() const { return m_tableColumnCount; }
    void SetTableColumnCount(int value) { m_tableColumnCount = value; }
    int TableRowCount() const { return m_tableRowCount; }
    void SetTableRowCount(int value) { m_tableRowCount = value; }
    TTableRepeatDirection Direction() const { return m_direction; }
    void SetDirection(TTableRepeatDirection value) { m_direction = value; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value) { m_enabled = value; }
    // Gaps between page columns and page rows, in report units.
    double HorizontalOffset() const { return m_horizontalOffset; }
    void SetHorizontalOffset(double value) { m_horizontalOffset = value; }
    double VerticalOffset() const { return m_verticalOffset; }
    void SetVerticalOffset(double value) { m_verticalOffset = value; }
    // Copies to capture; with a data set the most records, 0 = all.
    int RecordCount() const { return m_recordCount; }
    void SetRecordCount(int value) { m_recordCount = value; }

    void Assign(const TPersistent* source) override;

private:
    int m_tableColumnCount = 0;
    int m_tableRowCount = 0;
    TTableRepeatDirection m_direction = rdVertical;
    bool m_enabled = false;
    double m_horizontalOffset = 0;
    double m_verticalOffset = 0;
    int m_recordCount = 0;
};
