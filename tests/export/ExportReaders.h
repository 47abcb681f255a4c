#pragma once
// Programs that read exported files back in the tests, none of them ours:
// a headless browser for HTML, openpyxl for XLSX, LibreOffice for RTF.  Each
// returns what it read, or an empty value with Problem set.

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>

struct TReaderRun {
    QByteArray output;
    QString problem;
};

inline TReaderRun RunReader(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, arguments);
    TReaderRun run;
    if (!process.waitForStarted(10000)) {
        run.problem = QStringLiteral("%1 did not start: %2").arg(program, process.errorString());
        return run;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.problem = QStringLiteral("%1 did not finish").arg(program);
        return run;
    }
    run.output = process.readAllStandardOutput();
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
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                            : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Chromium loads Page and prints the DOM once its scripts ran.
inline TReaderRun DumpDom(const QString& page)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        return {{}, QStringLiteral("chromium is not installed")};
    QTemporaryDir profile;
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path(),
                          QStringLiteral("--virtual-time-budget=5000"), QStringLiteral("--dump-dom")};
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
    QTemporaryDir profile;
    return RunReader(office, {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                              QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), folder, file});
}
