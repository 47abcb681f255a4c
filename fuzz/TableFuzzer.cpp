// Feeds arbitrary published and defined properties (TableInput.h) to a text
// table on a report band, as a report file or a paste would: the table is
// read, written, read again in its place and written again, and the two
// writings must be the same bytes; then it is drawn, as printed and as
// designed.  The report holds a second table called "Sample" for ColumnSample
// and RowSample to refer to, and the demo data sets.  Bad properties may only
// end in an Exception.

#include "FuzzHost.h"
#include "TableInput.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "table/TableView.h"
#include <cstdint>
#include <memory>

namespace {

struct TableFixture {
    TfrxReport report;
    TfrxBand* band;

    TableFixture()
    {
        auto* page = new TfrxReportPage(&report);
        page->SetName(QStringLiteral("Page1"));
        band = new TfrxMasterData(page);
        band->SetName(QStringLiteral("MasterData1"));
        band->SetBounds(0, 20, 718, 120);
        auto* sample = new TfrxTableView(band);
        sample->SetName(QStringLiteral("Sample"));
        sample->SetBounds(0, 0, 300, 60);
        sample->SetColumnCount(3);
        sample->SetRowCount(2);
        sample->SetColumnWidth(0, 50);
        sample->SetRowHeight(1, 40);
        AddFuzzDataSets(report);
    }

    // The table read from Xml onto the band; nullptr when it does not load.
    TfrxTableView* Load(const QByteArray& xml) const
    {
        std::unique_ptr<TfrxComponent> component(LoadComponentFromXml(xml, band));
        auto* table = qobject_cast<TfrxTableView*>(component.get());
        if (!table)
            FuzzFailure(QStringLiteral("a text table element loaded as another class"));
        component.release();
        return table;
    }
};

void Draw(TfrxTableView& table)
{
    TImageCanvas canvas(640, 400);
    table.DrawView(&canvas, 1.0, 1.0, 10, 10);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TableInput input = ParseTableInput(QByteArrayView(data, qsizetype(size)));
    TableFixture fixture;
    TfrxTableView* table = nullptr;
    try {
        table = fixture.Load(TableElementXml(input));
    } catch (const Exception& e) {
        NoteError("load", e);
        return 0;
    }
    // Read back in the same report: a table stores the identity of the
    // report it is in, a number of this process.
    const QByteArray written = SaveComponentToXml(*table);
    delete table;
    try {
        table = fixture.Load(written);
    } catch (const Exception& e) {
        FuzzFailure(QStringLiteral("a table writes what it cannot read: %1\n%2")
                        .arg(e.Message(), QString::fromUtf8(written)));
    }
    const QByteArray rewritten = SaveComponentToXml(*table);
    if (rewritten != written)
        FuzzFailure(QStringLiteral("a table read back writes other bytes:\n%1\n---\n%2")
                        .arg(QString::fromUtf8(written), QString::fromUtf8(rewritten)));
    try {
        Draw(*table);
        table->SetDesigning(true);
        Draw(*table);
    } catch (const Exception& e) {
        // The table's own errors (a bad sample, an event the script lacks).
        NoteError("draw", e);
    }
    return 0;
}
