#pragma once
// Fixtures of the table tests: a script engine that records every event
// raised and answers with handlers the test gives, an engine whose running
// flag the test sets, and a report with one text table on a title band.

#include "host/core/Band.h"
#include "host/core/DataSet.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "host/core/ScriptInterface.h"
#include "table/CurrentReport.h"
#include "table/TableView.h"
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct RecordedCall {
    QString name;
    QVariantList params; // as passed in, before the handler ran
};

// Handlers and the record of calls, shared by every fake script made while
// a FakeScripting fixture lives.
struct FakeScriptState {
    std::map<QString, std::function<void(QVariantList&)>> handlers;
    std::vector<RecordedCall> calls;

    std::vector<RecordedCall> CallsOf(const QString& name) const
    {
        std::vector<RecordedCall> result;
        for (const RecordedCall& call : calls)
            if (call.name == name)
                result.push_back(call);
        return result;
    }
};

class FakeScript : public IReportScript {
public:
    explicit FakeScript(FakeScriptState& state) : m_state(state) {}
    void Compile(const QString&) override {}
    void RunMain() override {}
    bool HasProcedure(const QString& name) const override { return m_state.handlers.count(name) > 0; }
    void Call(const QString& name, QVariantList& params) override
    {
        m_state.calls.push_back({name, params});
        m_state.handlers.at(name)(params);
    }
    QVariant Evaluate(const QString&) override { return {}; }

private:
    FakeScriptState& m_state;
};

class FakeEngine : public IReportEngine {
public:
    bool running = false;
    double pageWidth = 718.11;
    bool Running() const override { return running; }
    double PageWidth() const override { return pageWidth; }
    QVariant SystemVariable(const QString&) const override { return {}; }
};

// A data set named "Records" of Count records, whose one field N is the
// record number.
class TRecords : public TfrxDataSet {
    Q_OBJECT
public:
    explicit TRecords(int count) : m_count(count) { SetUserName(QStringLiteral("Records")); }
    void First() override { m_recNo = 0; }
    void Next() override { ++m_recNo; }
    bool Eof() const override { return m_recNo >= m_count; }
    int RecordCount() const override { return m_count; }
    int RecNo() const override { return m_recNo; }
    QStringList FieldNames() const override { return {QStringLiteral("N")}; }
    QVariant Value(const QString&) const override { return m_recNo; }

private:
    int m_count;
    int m_recNo = 0;
};

// A band that stretches and may split, and on it a repeated table of 50
// copies of 200 x 100 in two page columns, 10 apart down the page: the
// engine splits it over pages.
inline void SetUpSplittingTable(TfrxBand& band, TfrxTableView& table)
{
    band.SetStretched(true);
    band.SetAllowSplit(true);
    table.SetBounds(0, 0, 200, 100);
    table.Columns().SetSize(0, 200);
    table.Rows().SetSize(0, 100);
    table.SetStretchMode(smMaxHeight);
    table.RepeatMode()->SetEnabled(true);
    table.RepeatMode()->SetTableColumnCount(2);
    table.RepeatMode()->SetRecordCount(50);
    table.RepeatMode()->SetVerticalOffset(10);
}

// Installs the fake script for the lifetime of the fixture and puts one text
// table on the title band of a fresh report.
class TableFixture : public testing::Test {
protected:
    TableFixture()
    {
        m_previousFactory = GetReportScriptFactory();
        SetReportScriptFactory([this](IScriptContext&) { return std::make_unique<FakeScript>(script); });
        report = std::make_unique<TfrxReport>();
        report->SetEngine(&engine);
        page = new TfrxReportPage(report.get());
        page->SetDefaults();
        band = new TfrxReportTitle(page);
        band->SetBounds(0, 0, 718.11, 200);
        table = new TfrxTableView(band);
        table->SetName(QStringLiteral("Table1"));
    }
    ~TableFixture() override
    {
        report.reset();
        SetReportScriptFactory(m_previousFactory);
    }

    void On(const QString& name, std::function<void(QVariantList&)> handler)
    {
        script.handlers[name] = std::move(handler);
    }

    FakeScriptState script;
    FakeEngine engine;
    std::unique_ptr<TfrxReport> report;
    TfrxReportPage* page = nullptr;
    TfrxReportTitle* band = nullptr;
    TfrxTableView* table = nullptr;

private:
    ReportScriptFactory m_previousFactory;
};
