#pragma once
// Bands: horizontal strips of a page that the engine prints in order.  A
// band's Top is its place on the design page (or the prepared page); the
// objects on it are its children, positioned relative to it.

#include "host/core/Component.h"
#include "host/core/PrintEvents.h"

class TfrxDataSet;
class TfrxView;

// OnBeforePrint and OnAfterPrint: PrintEvents.h.
class TfrxBand : public TfrxComponent, public TfrxPrintEventHandlers {
    Q_OBJECT
    Q_PROPERTY(bool Stretched READ Stretched WRITE SetStretched)
    Q_PROPERTY(bool AllowSplit READ AllowSplit WRITE SetAllowSplit)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString OnBeforePrint READ OnBeforePrint WRITE SetOnBeforePrint)
    Q_PROPERTY(QString OnAfterPrint READ OnAfterPrint WRITE SetOnAfterPrint)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,Stretched,AllowSplit,Visible,OnBeforePrint,"
                             "OnAfterPrint")
    Q_CLASSINFO("EventType:OnBeforePrint", "TfrxNotifyEvent")
    Q_CLASSINFO("EventType:OnAfterPrint", "TfrxNotifyEvent")
public:
    explicit TfrxBand(TfrxComponent* owner = nullptr);

    // A stretched band grows to the bottom of its lowest stretchable object.
    bool Stretched() const { return m_stretched; }
    void SetStretched(bool value) { m_stretched = value; }
    // Objects on a band that may split continue on the next page.
    bool AllowSplit() const { return m_allowSplit; }
    void SetAllowSplit(bool value) { m_allowSplit = value; }
    // A hidden band is left out when the report is prepared (its
    // OnBeforePrint still runs and may show it for one print).
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }

    QList<TfrxView*> Views() const;

private:
    bool m_stretched = false;
    bool m_allowSplit = false;
    bool m_visible = true;
};

class TfrxReportTitle : public TfrxBand {
    Q_OBJECT
public:
    explicit TfrxReportTitle(TfrxComponent* owner = nullptr) : TfrxBand(owner) {}
};

class TfrxReportSummary : public TfrxBand {
    Q_OBJECT
public:
    explicit TfrxReportSummary(TfrxComponent* owner = nullptr) : TfrxBand(owner) {}
};

class TfrxPageHeader : public TfrxBand {
    Q_OBJECT
public:
    explicit TfrxPageHeader(TfrxComponent* owner = nullptr) : TfrxBand(owner) {}
};

class TfrxPageFooter : public TfrxBand {
    Q_OBJECT
public:
    explicit TfrxPageFooter(TfrxComponent* owner = nullptr) : TfrxBand(owner) {}
};

// Printed before its master data band.
class TfrxHeader : public TfrxBand {
    Q_OBJECT
public:
    explicit TfrxHeader(TfrxComponent* owner = nullptr) : TfrxBand(owner) {}
};

// Printed after its master data band.
class TfrxFooter : public TfrxBand {
    Q_OBJECT
public:
    explicit TfrxFooter(TfrxComponent* owner = nullptr) : TfrxBand(owner) {}
};

class TfrxDataBand : public TfrxBand {
    Q_OBJECT
    Q_MOC_INCLUDE("host/core/DataSet.h")
    Q_PROPERTY(TfrxDataSet* DataSet READ DataSet WRITE SetDataSet STORED false)
    Q_PROPERTY(QString DataSetName READ DataSetName WRITE SetDataSetName)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,Stretched,AllowSplit,Visible,OnBeforePrint,"
                             "OnAfterPrint,DataSet,DataSetName,RowCount")
public:
    explicit TfrxDataBand(TfrxComponent* owner = nullptr);

    TfrxDataSet* DataSet() const;
    void SetDataSet(TfrxDataSet* value);
    QString DataSetName() const { return m_dataSetName; }
    void SetDataSetName(const QString& value) { m_dataSetName = value; }
    // Without a data set the band prints RowCount times.
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int value) { m_rowCount = value; }

private:
    QString m_dataSetName;
    int m_rowCount = 0;
};

class TfrxMasterData : public TfrxDataBand {
    Q_OBJECT
public:
    explicit TfrxMasterData(TfrxComponent* owner = nullptr) : TfrxDataBand(owner) {}
};
