/*
 * Gives engine tests a report built in code, rows to print from it, and an object whose stretching
 * and splitting can be worked out by arithmetic. TestReport makes the report and its page, then
 * bands on the page, then memos or step views on a band, so a test adds them in that order.
 * TMemoryDataSet walks its rows with a cursor that Next moves and Eof compares with the row count.
 * TStepView answers a fixed needed height and hands back the height that no whole step fills,
 * noting its print hooks in one log shared by its instances.
 */
#pragma once
// Test fixtures of the engine: a data set held in memory, a stretchable
// object that logs the engine's hooks and splits in fixed steps, and a
// builder for small reports.

#include "host/base/Rounding.h"
#include "host/core/Band.h"
#include "host/core/ComponentStream.h"
#include "host/core/DataSet.h"
#include "host/core/Filer.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/core/View.h"
#include <QStringList>
#include <memory>
#include <ostream>
#include <vector>

// Readable test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The cursor is an index into the rows: 0 after First, and equal to the row count once the last
// record is passed. An empty set is therefore at Eof from the start.
class TMemoryDataSet : public TfrxDataSet {
    Q_OBJECT
public:
    TMemoryDataSet(const QString& userName, QStringList fields, QList<QVariantList> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows))
    {
        SetUserName(userName);
    }
    void First() override { m_recNo = 0; }
    void Next() override { ++m_recNo; }
    bool Eof() const override { return m_recNo >= m_rows.size(); }
    int RecordCount() const override { return int(m_rows.size()); }
    int RecNo() const override { return m_recNo; }
    QStringList FieldNames() const override { return m_fields; }
    // The records, to change between preparations.
    QList<QVariantList>& Rows() { return m_rows; }
    // An unknown field throws even past the last row, while a known one gives a null QVariant
    // there. A row must hold a value for each field name, as the column is not checked against the
    // row's length.
    QVariant Value(const QString& field) const override
    {
        const qsizetype column = m_fields.indexOf(field);
        if (column < 0)
            throw Exception(QStringLiteral("Unknown field %1").arg(field));
        return m_recNo < m_rows.size() ? m_rows[m_recNo][column] : QVariant();
    }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_recNo = 0;
};

// Needs NeededHeight; splits into whole Steps.  Every hook call is logged;
// the part index and the height of each part are kept as defined properties,
// as the table objects keep their print-time state.
class TStepView : public TfrxStretcheable {
    Q_OBJECT
    Q_PROPERTY(double NeededHeight READ NeededHeight WRITE SetNeededHeight)
    Q_PROPERTY(double Step READ Step WRITE SetStep)
    Q_PROPERTY(TfrxComponent* Buddy READ Buddy WRITE SetBuddy)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,Visible,StretchMode,NeededHeight,Step,Buddy")
public:
    explicit TStepView(TfrxComponent* owner = nullptr) : TfrxStretcheable(owner)
    {
        SetStretchMode(smActualHeight);
    }
    // One list for all instances, living as long as the process: entries of earlier tests stay
    // until a test clears it.
    static QStringList& Log()
    {
        static QStringList log;
        return log;
    }

    double NeededHeight() const { return m_needed; }
    void SetNeededHeight(double value) { m_needed = value; }
    double Step() const { return m_step; }
    void SetStep(double value) { m_step = value; }
    TfrxComponent* Buddy() const { return m_buddy; }
    void SetBuddy(TfrxComponent* value) { m_buddy = value; }

    // It is -1 until the first SplitPart, which makes it 0; PrepareForPrint sets it back.
    int CurrentPart = -1;
    QList<double> SplitHeights;  // the Height each SplitPart was given

    void PrepareForPrint() override
    {
        Log().append(QStringLiteral("%1.PrepareForPrint").arg(Name()));
        CurrentPart = -1;
        SplitHeights.clear();
    }
    void FetchData() override { Log().append(QStringLiteral("%1.FetchData").arg(Name())); }
    double CalcHeight() override
    {
        Log().append(QStringLiteral("%1.CalcHeight").arg(Name()));
        return m_needed;
    }
    // Works on the Height the object has at the time of the call, so the space offered has to be
    // set first.
    double SplitPart() override
    {
        Log().append(QStringLiteral("%1.SplitPart(%2)").arg(Name()).arg(Height()));
        ++CurrentPart;
        SplitHeights.append(Height());
        // Only whole steps fit: a Height of 50 with a Step of 20 takes 2 steps and returns 10 as
        // unused. A Step of 0 takes none and returns the whole Height, which also avoids dividing
        // by zero.
        const int steps = m_step > 0 ? Trunc(Height() / m_step) : 0;
        return Height() - steps * m_step;
    }
    void DrawView(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY) override
    {
        BeginDrawing(canvas, scaleX, scaleY, offsetX, offsetY);
        canvas->TextOut(PixelLeft(), PixelTop(), QStringLiteral("%1 part %2").arg(Name()).arg(CurrentPart));
    }

    void DefineProperties(TFiler& filer) override
    {
        TfrxStretcheable::DefineProperties(filer);
        filer.DefineProperty(
            QStringLiteral("CurrentPart"), [this](TReader& r) { CurrentPart = r.ReadInteger(); },
            [this](TWriter& w) { w.WriteInteger(CurrentPart); }, true);
        // Stored only when it has entries. The reader takes the floats in the order the writer
        // puts them, so the two lambdas have to change together.
        filer.DefineProperty(
            QStringLiteral("SplitHeights"),
            [this](TReader& r) {
                // Reading replaces the list; without this, an object that already holds heights
                // would get the new ones added behind them.
                SplitHeights.clear();
                r.ReadListBegin();
                while (!r.EndOfList())
                    SplitHeights.append(r.ReadFloat());
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (double h : SplitHeights)
                    w.WriteFloat(h);
                w.WriteListEnd();
            },
            !SplitHeights.isEmpty());
    }

private:
    double m_needed = 0;
    double m_step = 0;
    TfrxComponent* m_buddy = nullptr;
};

inline void RegisterEngineTestClasses()
{
    TfrxClassRegistry::Register<TStepView>();
}

// A report with one A4 page whose margins leave a printable area of whole
// report units is not possible in millimetres, so tests read the printable
// height from the page instead of assuming it.
struct TestReport {
    std::unique_ptr<TfrxReport> report = std::make_unique<TfrxReport>();
    TfrxReportPage* page = nullptr;

    TestReport()
    {
        report->SetName(QStringLiteral("TestReport"));
        page = new TfrxReportPage(report.get());
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
    }

    template <class Band> Band* AddBand(const QString& name, double top, double height)
    {
        auto* band = new Band(page);
        band->SetName(name);
        band->SetBounds(0, top, page->PrintableWidth(), height);
        return band;
    }

    static TfrxMemoView* AddMemo(TfrxBand* band, const QString& name, const QString& text,
                                 double top = 0, double height = 20, double left = 0, double width = 300)
    {
        auto* memo = new TfrxMemoView(band);
        memo->SetName(name);
        memo->SetText(text);
        memo->SetBounds(left, top, width, height);
        return memo;
    }

    // The design height is one step while CalcHeight answers needed: needed 300 with step 20
    // starts at 20 and asks for 300.
    static TStepView* AddStepView(TfrxBand* band, const QString& name, double top, double needed,
                                  double step)
    {
        auto* view = new TStepView(band);
        view->SetName(name);
        view->SetBounds(10, top, 200, step);
        view->SetNeededHeight(needed);
        view->SetStep(step);
        return view;
    }
};
