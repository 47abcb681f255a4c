// bench_data_rows ROWS [MEMORY_MB] [--postgres]
//
// Opens a data set over a query of ROWS generated rows (a whole number, a
// text of about 40 characters and a fraction), walks it once reading every
// value, and prints the rows, the seconds and the process's peak memory.
// MEMORY_MB is how much of the rows the data set keeps in memory (the rest
// waits in a temporary file); the default is the program's.  With --postgres
// the query runs on the server named by TABELLA_PG_HOST, TABELLA_PG_PORT and
// TABELLA_PG_ADMIN (scripts/postgres-cluster run bench/data/rows_bench.sh),
// otherwise on an empty SQLite file.  One run per process, so that the peak
// memory is that run's.

#include "host/data/DBDataset.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_data_rows ROWS [MEMORY_MB] [--postgres]\n");
        return 2;
    }
    const int rows = args[0].toInt();
    const bool postgres = args.contains(QStringLiteral("--postgres"));
    TfrxQueryLimits limits = TfrxDBDataset::Limits();
    limits.maxRows = std::max(limits.maxRows, rows);
    if (args.size() > 1 && !args[1].startsWith(u'-'))
        limits.memoryBytes = qint64(args[1].toInt()) << 20;
    TfrxDBDataset::SetLimits(limits);

    QTemporaryDir dir;
    TfrxDBDataset ds;
    ds.SetUserName(QStringLiteral("Rows"));
    if (postgres) {
        ds.SetDriverName(QStringLiteral("QPSQL"));
        ds.SetHostName(qEnvironmentVariable("TABELLA_PG_HOST"));
        ds.SetPort(qEnvironmentVariableIntValue("TABELLA_PG_PORT"));
        ds.SetLoginName(qEnvironmentVariable("TABELLA_PG_ADMIN"));
        ds.SetDatabaseName(QStringLiteral("postgres"));
        ds.SetSQL(QStringLiteral("SELECT g AS n, 'record number ' || g || ' of the generated rows' AS label, "
                                 "g * 0.25 AS share FROM generate_series(1, %1) g")
                      .arg(rows));
    } else {
        const QString file = dir.filePath(QStringLiteral("empty.db"));
        {
            // An empty database file to run the query in.
            QFile f(file);
            f.open(QIODevice::WriteOnly);
        }
        ds.SetDatabaseName(file);
        ds.SetSQL(QStringLiteral("WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < %1) "
                                 "SELECT n, 'record number ' || n || ' of the generated rows' AS label, "
                                 "n * 0.25 AS share FROM g")
                      .arg(rows));
    }
    QElapsedTimer clock;
    clock.start();
    qint64 length = 0;
    try {
        for (ds.First(); !ds.Eof(); ds.Next())
            length += ds.Value(QStringLiteral("label")).toString().size() + ds.Value(QStringLiteral("n")).toInt() % 2;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s rows=%d memory_mb=%lld seconds=%.2f peak_rss_mb=%.1f (checksum %lld)\n",
                postgres ? "postgres" : "sqlite", ds.RecordCount(), limits.memoryBytes >> 20,
                clock.elapsed() / 1000.0, usage.ru_maxrss / 1024.0, length);
    return 0;
}
