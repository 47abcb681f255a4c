/*
 * Runs outside programs on exported files and hands back what they read. RunReader starts a
 * process, waits for it within time limits and turns a failure into a problem text; the other
 * functions choose the program and its arguments and pass its result on. ReadWorkbook goes one
 * step further: it runs a Python script that prints the workbook as JSON and parses that, and Find
 * then searches one of the resulting sheets. Callers should look at the problem text first, since
 * an empty result can also come from a failed run.
 */
#pragma once
// Programs that read exported files back in the tests, none of them ours:
// a headless browser for HTML, openpyxl for XLSX, LibreOffice for RTF.  Each
// returns what it read, or an empty value with Problem set.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>

// An empty problem means success. Output can be filled even with a problem set, because it is read
// before the exit code is judged.
struct TReaderRun {
    QByteArray output;
    QString problem;
};

inline TReaderRun RunReader(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    TReaderRun run;
    // Starting has its own limit of 10 seconds, so a program that is missing is reported at once
    // instead of after the long timeout.
    if (!process.waitForStarted(10000)) {
        run.problem = QStringLiteral("%1 did not start: %2").arg(program, process.errorString());
        return run;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while its
        // program still runs.
        process.waitForFinished();
        run.problem = QStringLiteral("%1 did not finish").arg(program);
        return run;
    }
    run.output = process.readAllStandardOutput();
    // The exit status comes first because the exit code means nothing after a crash. Of the error
    // output the last 2000 bytes are kept, where the cause usually stands.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        run.problem = QStringLiteral("%1 failed (%2): %3")
                          .arg(program)
                          .arg(process.exitCode())
                          .arg(QString::fromLocal8Bit(process.readAllStandardError().right(2000)));
    return run;
}

// Debian's interpreter, which has python3-openpyxl, before any other on PATH.
inline QString DebianPython()
{
    // If neither place has an interpreter the result is empty, and RunReader then reports that the
    // program did not start.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                            : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Chromium loads Page and prints the DOM once its scripts ran.
inline TReaderRun DumpDom(const QString& page)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        return {{}, QStringLiteral("chromium is not installed")};
    // A fresh profile keeps the run apart from the user's own browser and its settings. The folder
    // must outlive the run, which it does as RunReader returns only after the process has ended.
    QTemporaryDir profile;
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path(),
                          QStringLiteral("--virtual-time-budget=5000"), QStringLiteral("--dump-dom")};
    // Chromium refuses to start as root with its sandbox on, which is the usual case in a
    // container.
    if (geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    arguments << QStringLiteral("file://") + page;
    return RunReader(chromium, arguments);
}

// LibreOffice converts File to Format ("txt", "pdf") in Folder.
inline TReaderRun ConvertWithOffice(const QString& file, const QString& format, const QString& folder)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        return {{}, QStringLiteral("LibreOffice is not installed")};
    // With a profile of its own the conversion does not hand its work to a LibreOffice that is
    // already running. The result takes the name of the source with the new extension: a.rtf
    // converted to pdf is a.pdf in folder.
    QTemporaryDir profile;
    return RunReader(office, {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                              QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), folder, file});
}

// --- XLSX in openpyxl: every worksheet as JSON ---------------------------

inline const char* const kXlsxDump = R"(
import json, sys, zipfile, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
def rgb(color):
    value = getattr(color, 'rgb', None)
    return value if isinstance(value, str) else None
def side(s):
    return [s.style, rgb(s.color)]
out = []
for sheet in book.worksheets:
    cells = {}
    for row in sheet.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            cells[c.coordinate] = {
                'value': c.value, 'type': c.data_type,
                'font': [c.font.name, c.font.sz, bool(c.font.b), bool(c.font.i)],
                'fill': rgb(c.fill.fgColor) if c.fill.fill_type == 'solid' else None,
                'left': side(c.border.left), 'right': side(c.border.right),
                'top': side(c.border.top), 'bottom': side(c.border.bottom),
                'align': [c.alignment.horizontal, c.alignment.vertical, bool(c.alignment.wrap_text)]}
    out.append({'title': sheet.title, 'merged': sorted(str(r) for r in sheet.merged_cells.ranges),
                'cells': cells,
                'breaks': [b.id for b in sheet.row_breaks.brk]})
media = [n for n in zipfile.ZipFile(sys.argv[1]).namelist() if n.startswith('xl/media/')]
print(json.dumps({'sheets': out, 'images': len(media)}))
)";

// The worksheets; Images receives the number of images in the workbook.
inline QJsonArray ReadWorkbook(const QString& path, QString& problem, int* images = nullptr)
{
    // With -c the script itself is the program, so the path that follows is its sys.argv[1].
    const TReaderRun run = RunReader(DebianPython(), {QStringLiteral("-c"), QString::fromLatin1(kXlsxDump), path});
    problem = run.problem;
    // Output that is not valid JSON parses to an empty object, which gives no sheets and 0 images;
    // problem tells this from an empty workbook.
    const QJsonObject book = QJsonDocument::fromJson(run.output).object();
    if (images)
        *images = book[QLatin1String("images")].toInt();
    return book[QLatin1String("sheets")].toArray();
}

// The coordinate of the cell holding Value.
inline QString Find(const QJsonObject& sheet, const QJsonValue& value)
{
    // The keys come in text order, so of several cells with the same value A10 is found before A2.
    // Types count too: the number 5 does not match the text "5". No match gives an empty string.
    const QJsonObject cells = sheet[QLatin1String("cells")].toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.value()[QLatin1String("value")] == value)
            return it.key();
    return {};
}
