// fuzz_seeds OUT [REPORTS_DIR]: writes the seed inputs of the fuzz targets
// from the stored demo reports (REPORTS_DIR, by default demo/reports of the
// source tree): OUT/report/NAME.tbr, each file as it is, and
// OUT/report/NAME.prepared, the report prepared with the demo data as the
// report target prepares it; OUT/script/NAME.pas, each report's script;
// OUT/table/NAME-TABLE, each text table's attributes and PropData in the
// table target's input form, with references to other tables pointed at the
// fuzz report's "Sample" table.

#include "FuzzHost.h"
#include "TableInput.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "host/engine/PreparedReport.h"
#include "host/engine/ReportEngine.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cstdio>

namespace {

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

TableInput TableSeed(const QXmlStreamAttributes& attributes)
{
    TableInput seed;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QString name = attribute.name().toString();
        if (name == QLatin1String("PropData"))
            seed.definedProperties = QByteArray::fromHex(attribute.value().toLatin1());
        else if (name == QLatin1String("ColumnSample") || name == QLatin1String("RowSample"))
            seed.attributes.append({name, QStringLiteral("Sample")});
        else if (name != QLatin1String("Name"))
            seed.attributes.append({name, attribute.value().toString()});
    }
    return seed;
}

// The report prepared, in the prepared-report file form.
bool WritePreparedSeed(const QFileInfo& report, const QString& path)
{
    try {
        TfrxReport loaded;
        LoadReportFromFile(loaded, report.filePath());
        AddFuzzDataSets(loaded);
        return WriteFile(path, PrepareReport(loaded)->SaveToXml());
    } catch (const Exception& e) {
        std::fprintf(stderr, "fuzz_seeds: %s: %s\n", qPrintable(report.filePath()), qUtf8Printable(e.Message()));
        return false;
    }
}

// Writes the seeds of one report; false when a file could not be written
// or the report is not well-formed.
bool WriteSeeds(const QFileInfo& report, const QDir& out)
{
    QFile file(report.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz_seeds: cannot read %s\n", qPrintable(report.filePath()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const QString stem = report.completeBaseName();
    bool ok = WriteFile(out.filePath(QStringLiteral("report/%1.tbr").arg(stem)), bytes)
        && WritePreparedSeed(report, out.filePath(QStringLiteral("report/%1.prepared").arg(stem)));
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("TfrxReport")) {
            const QString script = attributes.value(QStringLiteral("ScriptText")).toString();
            if (!script.isEmpty())
                ok &= WriteFile(out.filePath(QStringLiteral("script/%1.pas").arg(stem)), script.toUtf8());
        } else if (xml.name() == QLatin1String("TfrxTableView")) {
            const QString table = attributes.value(QStringLiteral("Name")).toString();
            ok &= WriteFile(out.filePath(QStringLiteral("table/%1-%2").arg(stem, table)),
                            ComposeTableInput(TableSeed(attributes)));
        }
    }
    if (xml.hasError()) {
        std::fprintf(stderr, "fuzz_seeds: %s: %s\n", qPrintable(report.filePath()),
                     qPrintable(xml.errorString()));
        return false;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    StartFuzzHost(&argc, &argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fprintf(stderr, "Usage: fuzz_seeds OUT [REPORTS_DIR]\n");
        return 2;
    }
    const QDir out(arguments[1]);
    const QDir reports(arguments.size() > 2 ? arguments[2]
                                            : QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports"));
    for (const char* target : {"report", "script", "table"})
        if (!out.mkpath(QString::fromLatin1(target))) {
            std::fprintf(stderr, "fuzz_seeds: cannot make %s/%s\n", qPrintable(out.path()), target);
            return 1;
        }
    const QFileInfoList files = reports.entryInfoList({QStringLiteral("*.tbr")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::fprintf(stderr, "fuzz_seeds: no reports in %s\n", qPrintable(reports.path()));
        return 1;
    }
    bool ok = true;
    for (const QFileInfo& file : files)
        ok &= WriteSeeds(file, out);
    return ok ? 0 : 1;
}
