// The printing benchmark: builds the workload (PrintWorkload.h) for each
// record count, runs `tabella render` on every variant and the raw
// QPdfWriter program on the same data, each as a child process, and reports
// wall time, peak resident memory of the whole child (wait4), pages per
// second and the time per record, with each run's time beside the raw
// program's of the same round.
//
//   bench_print [--records 1000,10000,50000] [--variants table,memo,repeat,memos]
//               [--tabella NAME=PATH]... [--runs N] [--check] [--work DIR]
//               [--write-only]
//
// --tabella may be given several times to compare builds side by side in one
// run (default: the tabella beside this program).  --runs repeats every
// measurement round and keeps the fastest time and the highest peak.  --check
// compares the words on every page of each PDF with the raw program's pages.
// --write-only writes the report files (VARIANT.tbr) and the databases
// (recordsN.db) into --work and runs nothing.

#include "PrintWorkload.h"
#include "host/base/Errors.h"
#include "host/engine/HostInit.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

// POSIX leaves this declaration to the program. RunChild hands it to the children, which therefore
// inherit the QT_QPA_PLATFORM value that main sets.
extern char** environ;

using namespace PrintWorkload;

namespace {

// The name goes into the table, the output and log file names and the keys of the results, so
// builds compared in one run need different names.
struct Program {
    QString name;
    QString path;
};

struct Options {
    QList<int> records{1000, 10000, 50000};
    QStringList variants = Variants();
    std::vector<Program> tabellas;
    int runs = 1;
    bool check = false;
    bool writeOnly = false;
    QString work;
};

// The exit code is 0 for success, the child's own code when it exits with another, or 128 plus the
// signal number when a signal ended it.
struct Measure {
    double seconds = 0;
    double peakMb = 0;
    int exitCode = 0;
};

// Ends the program with status 2. It serves bad arguments as well as failures while running, such
// as a child that cannot be started or a database that cannot be written.
[[noreturn]] void Usage(const QString& message)
{
    std::fprintf(stderr, "bench_print: %s\n", qPrintable(message));
    std::exit(2);
}

Options ParseOptions(const QStringList& args)
{
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the argument after the current one and moves the index onto it, so the loop's own
        // step then passes it: for "--runs 3" at index 1 it returns args[2], and parsing goes on
        // at index 3.
        auto value = [&] {
            if (i + 1 >= args.size())
                Usage(a + QStringLiteral(" needs a value"));
            return args[++i];
        };
        if (a == QLatin1String("--records")) {
            options.records.clear();
            for (const QString& n : value().split(QLatin1Char(','))) {
                bool ok = false;
                options.records.append(n.toInt(&ok));
                // Zero is refused along with text that is no number, because the time per record
                // is later divided by this count.
                if (!ok || options.records.back() < 1)
                    Usage(QStringLiteral("bad record count \"%1\"").arg(n));
            }
        } else if (a == QLatin1String("--variants")) {
            options.variants = value().split(QLatin1Char(','));
            for (const QString& v : options.variants)
                if (!Variants().contains(v))
                    Usage(QStringLiteral("unknown variant \"%1\"").arg(v));
        } else if (a == QLatin1String("--tabella")) {
            const QString spec = value();
            // Only the first "=" separates, so a path may hold further ones: "new=/a=b" gives the
            // name "new" and the path "/a=b". Without any "=" the whole value is the path.
            const qsizetype eq = spec.indexOf(QLatin1Char('='));
            options.tabellas.push_back(eq < 0 ? Program{QStringLiteral("tabella"), spec}
                                              : Program{spec.left(eq), spec.mid(eq + 1)});
        } else if (a == QLatin1String("--runs")) {
            // Text that is no number converts to 0, which the lower bound turns into one run.
            options.runs = std::max(1, value().toInt());
        } else if (a == QLatin1String("--check")) {
            options.check = true;
        } else if (a == QLatin1String("--write-only")) {
            options.writeOnly = true;
        } else if (a == QLatin1String("--work")) {
            options.work = value();
        } else {
            Usage(QStringLiteral("unknown argument \"%1\"").arg(a));
        }
    }
    // The default is filled in here, not in Options, because it needs the application's directory
    // and must apply only when no --tabella was given.
    if (options.tabellas.empty())
        options.tabellas.push_back(
            {QStringLiteral("tabella"), QCoreApplication::applicationDirPath() + QStringLiteral("/tabella")});
    return options;
}

// Runs Program with Arguments as a child, its output into Log, and measures
// its wall time and its own peak resident memory.  A child's peak starts at
// the resident size of the memory it was started from (the kernel carries the
// high-water mark over the exec): a vfork-style spawn would hand it this
// program's own peak (which the page check grows), so the child is forked
// after the memory freed here went back, and starts from what is in use.
Measure RunChild(const QString& program, const QStringList& arguments, const QString& log)
{
    std::vector<QByteArray> storage{program.toLocal8Bit()};
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const QByteArray logPath = log.toLocal8Bit();
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        const int fd = open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    if (pid < 0)
        Usage(QStringLiteral("cannot run %1").arg(program));
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    Measure m;
    m.seconds = std::chrono::duration<double>(end - start).count();
    m.peakMb = usage.ru_maxrss / 1024.0;
    m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m;
}

// The words of each page of a PDF (pdftotext), sorted within the page.
QList<QStringList> PageWords(const QString& pdf)
{
    // With "-" as its output file pdftotext writes to standard output, which is collected here.
    // The wait has no time limit, as a large PDF may take long. If the tool cannot start, the
    // output is empty and the result has no pages.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(-1);
    QList<QStringList> pages;
    for (const QString& page : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'))) {
        QStringList words = page.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Two programs may write the same page's texts in a different order. Sorting leaves only
        // the words and how often each occurs to be compared.
        words.sort();
        pages.append(words);
    }
    // pdftotext ends each page with a form feed, so splitting "a\fb\f" gives a third, empty entry,
    // dropped here. Blank pages at the very end go with it, while those in between stay and keep
    // the page numbers right.
    while (!pages.isEmpty() && pages.back().isEmpty())
        pages.removeLast();
    return pages;
}

// "" when the PDFs show the same words page by page, else the first difference.
QString ComparePages(const QString& pdf, const QString& expected)
{
    const QList<QStringList> a = PageWords(pdf);
    const QList<QStringList> b = PageWords(expected);
    // Equal page counts are also what lets the loop below index both lists with one number.
    if (a.size() != b.size())
        return QStringLiteral("%1 pages, expected %2").arg(a.size()).arg(b.size());
    for (qsizetype p = 0; p < a.size(); ++p)
        if (a[p] != b[p])
            return QStringLiteral("page %1 differs (%2 words, expected %3)").arg(p + 1).arg(a[p].size()).arg(b[p].size());
    return {};
}

// Reads the count from the output of pdfinfo, where "Pages:" stands on a line of its own among
// others; the multiline option lets the pattern match there. Returns -1 when no such line is
// found.
int PdfPages(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(-1);
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto match = pages.match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void Keep(Measure& best, const Measure& m, int run)
{
    // The first run is taken as it is, because the initial 0 seconds could never be beaten. Times
    // of 2.0, 1.5 and 1.8 keep 1.5, and peaks of 100, 120 and 110 keep 120, so the two figures may
    // come from different rounds.
    if (run == 0 || m.seconds < best.seconds)
        best.seconds = m.seconds;
    best.peakMb = std::max(best.peakMb, m.peakMb);
    // A failure sticks: a later successful run does not reset the code, so one failed round marks
    // the whole row.
    if (m.exitCode != 0)
        best.exitCode = m.exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InitializeHost();
    // Needs the application object, which supplies both the arguments and the directory of the
    // default tabella.
    const Options options = ParseOptions(app.arguments());
    // Deleted with its contents when main returns. Files are left for inspection only when --work
    // names another directory.
    QTemporaryDir temporary;
    const QString work = options.work.isEmpty() ? temporary.path() : options.work;
    QDir().mkpath(work);
    const QString raw = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_raw_pdf");
    try {
        // The reports do not depend on the record count, so each variant is written once; only the
        // databases are written per count.
        for (const QString& variant : options.variants)
            WriteReport(variant, QStringLiteral("%1/%2.tbr").arg(work, variant));
    } catch (const Exception& e) {
        Usage(e.Message());
    }

    if (options.writeOnly) {
        if (options.work.isEmpty())
            Usage(QStringLiteral("--write-only needs --work DIR"));
        try {
            for (int records : options.records)
                WriteRecords(records, QStringLiteral("%1/records%2.db").arg(work).arg(records));
        } catch (const Exception& e) {
            Usage(e.Message());
        }
        return 0;
    }
    std::printf("%-7s %8s %-10s %6s %9s %8s %8s %9s %7s %s\n", "variant", "records", "program", "pages", "wall s",
                "peak MB", "pages/s", "us/record", "x raw", "check");
    for (int records : options.records) {
        const QString db = QStringLiteral("%1/records%2.db").arg(work).arg(records);
        try {
            WriteRecords(records, db);
        } catch (const Exception& e) {
            Usage(e.Message());
        }
        // The variants are grouped by the raw program's layout that matches them, so each is
        // compared with a raw run of its own layout. A layout none of the chosen variants uses is
        // skipped, and its raw run with it.
        for (const QString& layout : {QStringLiteral("grid"), QStringLiteral("list")}) {
            QStringList variants;
            for (const QString& v : options.variants)
                if (RawLayoutOf(v) == layout)
                    variants.append(v);
            if (variants.isEmpty())
                continue;
            const QString rawPdf = QStringLiteral("%1/raw-%2-%3.pdf").arg(work, layout).arg(records);
            Measure rawBest;
            // Looking up a missing key creates a zeroed Measure, which is the state Keep expects
            // at run 0.
            std::map<QString, Measure> best;  // "variant/program"
            for (int run = 0; run < options.runs; ++run) {
                // One round: the raw program and then every program on every
                // variant, so each comparison is made side by side.
                Keep(rawBest, RunChild(raw, {layout, db, rawPdf}, work + QStringLiteral("/raw.log")), run);
                for (const QString& variant : variants)
                    for (const Program& t : options.tabellas) {
                        // The name has no run number, so each round writes over the last one and
                        // the checks below read the PDF of the final round. The same pattern is
                        // built again there and must stay equal to this one.
                        const QString out = QStringLiteral("%1/%2-%3-%4.pdf").arg(work, variant, t.name).arg(records);
                        const QStringList args{QStringLiteral("render"),
                                               QStringLiteral("%1/%2.tbr").arg(work, variant),
                                               QStringLiteral("-o"),
                                               out,
                                               QStringLiteral("--db"),
                                               db};
                        Keep(best[variant + QLatin1Char('/') + t.name],
                             RunChild(t.path, args, QStringLiteral("%1/%2-%3.log").arg(work, variant, t.name)), run);
                    }
            }
            const int rawPages = PdfPages(rawPdf);
            // Prints one row from the kept figures; the page count is read from the PDF itself.
            // With 1,000 records in 0.50 s the time per record is 500 us, and if the raw program
            // took 0.25 s the ratio is 2.00.
            auto report = [&](const QString& variant, const QString& name, const Measure& m, const QString& pdf,
                              const QString& check) {
                const int pages = PdfPages(pdf);
                std::printf("%-7s %8d %-10s %6d %9.2f %8.1f %8.0f %9.1f %7.2f %s\n", qPrintable(variant), records,
                            qPrintable(name), pages, m.seconds, m.peakMb, pages / m.seconds, m.seconds * 1e6 / records,
                            m.seconds / rawBest.seconds, qPrintable(check));
            };
            report(layout, QStringLiteral("raw"), rawBest, rawPdf, QString());
            for (const QString& variant : variants)
                for (const Program& t : options.tabellas) {
                    const Measure& m = best[variant + QLatin1Char('/') + t.name];
                    const QString out = QStringLiteral("%1/%2-%3-%4.pdf").arg(work, variant, t.name).arg(records);
                    QString check;
                    // The order matters: after a failure the PDF may be missing or incomplete, so
                    // the exit code is tested first. The page count is compared even without
                    // --check, while the slower comparison of words waits for that option.
                    if (m.exitCode != 0)
                        check = QStringLiteral("FAILED with exit code %1 (see %2/%3-%4.log)")
                                    .arg(m.exitCode)
                                    .arg(work, variant, t.name);
                    else if (PdfPages(out) != rawPages)
                        check = QStringLiteral("pages differ from raw (%1)").arg(rawPages);
                    else if (options.check)
                        check = ComparePages(out, rawPdf);
                    // Still empty here means that nothing above found a difference. Without
                    // --check the column stays blank, since the words were not compared.
                    if (check.isEmpty() && options.check)
                        check = QStringLiteral("same words page by page");
                    report(variant, t.name, m, out, check);
                }
            // Output to a pipe or file is buffered, so this shows the finished rows before the
            // next, possibly long, group of runs starts.
            std::fflush(stdout);
        }
    }
    return 0;
}
