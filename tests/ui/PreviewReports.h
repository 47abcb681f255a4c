#pragma once
// Reports in code for the preview tests.

#include "host/base/Color.h"
#include "host/core/Band.h"
#include "host/core/Memo.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include <memory>

// A report of several pages: one data band printed RowCount times, ten
// bands to a page, each a yellow memo.
inline std::unique_ptr<TfrxReport> LongReport(int rows)
{
    auto report = std::make_unique<TfrxReport>();
    report->SetName(QStringLiteral("Long"));
    auto* page = new TfrxReportPage(report.get());
    page->SetDefaults();
    page->SetName(QStringLiteral("Page1"));
    auto* data = new TfrxMasterData(page);
    data->SetName(QStringLiteral("MasterData1"));
    data->SetBounds(0, 20, page->PrintableWidth(), 100);
    data->SetRowCount(rows);
    auto* memo = new TfrxMemoView(data);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetBounds(0, 0, 300, 90);
    memo->SetText(QStringLiteral("Строка"));
    memo->SetAllowExpressions(false);
    memo->SetColor(clYellow);
    return report;
}
