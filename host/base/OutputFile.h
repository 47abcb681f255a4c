#pragma once
// Writing files so that a failed write is never taken for success.
//
// A TOutputFile writes into a temporary file beside its target and replaces
// the target only in Commit, after every byte reached the file system: each
// write, the last flush and the sync to disk are checked.  Any failure
// (a full disk, a file-size limit, a missing folder, no permission) throws
// EFileWriteError "Cannot write FILE: REASON" and the target keeps its old
// content byte for byte.  An output file that is not committed is dropped.
// Only plain files are replaced: a folder, a pipe or a device is refused.
//
// The file is a QIODevice, so producers that write as they go (an image
// writer, a PDF writer) write straight into it.  They cannot be interrupted
// by an exception, so a failed write is remembered, refuses what follows,
// and is thrown by ThrowIfFailed or Commit:
//
//   TOutputFile file(path);
//   QPdfWriter writer(&file);  ...draw a page...  file.ThrowIfFailed();  ...
//   file.Commit();
//
// TOutputFileGroup writes several files as one output: none replaces its
// target before all are written.

#include "host/base/Errors.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QSaveFile>
#include <QString>
#include <memory>
#include <vector>

class TOutputFile : public QIODevice {
public:
    // Starts writing Path; throws EFileWriteError when it cannot be created.
    // Messages name the file ShownName (Path when empty).
    explicit TOutputFile(const QString& path, const QString& shownName = {});
    ~TOutputFile() override;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // The file the output replaces.
    const QString& Path() const { return m_path; }

    // Appends Data; throws EFileWriteError at a failure.
    void Write(QByteArrayView data);
    // True once a write failed.
    bool Failed() const { return !m_failure.isEmpty(); }
    // Throws EFileWriteError when any write so far failed.
    void ThrowIfFailed() const;
    // Writes what is buffered, syncs it to disk and replaces Path.  Throws
    // EFileWriteError (and drops the output) when any of it fails.
    void Commit();
    bool Committed() const { return m_committed; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool WriteThrough(const char* data, qint64 size);
    void Fail(const QString& reason);
    [[noreturn]] void Throw() const;

    QString m_path;
    QString m_shownName;
    QSaveFile m_file;
    QByteArray m_buffer;
    QString m_failure;  // the reason of the first failed write
    bool m_committed = false;
};

// Writes Data as the whole content of Path (see TOutputFile).
void WriteWholeFile(const QString& path, QByteArrayView data);

// Several files written one after the other as one output.  Each is written
// to a hidden file beside its target; Commit moves them all over their
// targets, so a failure while writing any of them leaves every target as it
// was.
class TOutputFileGroup {
public:
    TOutputFileGroup() = default;
    ~TOutputFileGroup();
    TOutputFileGroup(const TOutputFileGroup&) = delete;
    TOutputFileGroup& operator=(const TOutputFileGroup&) = delete;

    // The next file, to be written before the one after it is asked for;
    // the file asked for before is committed to its hidden place first.
    TOutputFile& Next(const QString& path);
    // Moves the written files over their targets (a rename each, which
    // needs no space; should one fail, the files before it are already
    // replaced).  Throws EFileWriteError naming the file that failed.
    void Commit();

private:
    struct Staged {
        QString staged;     // the hidden file written
        QString target;     // the file it replaces, links followed
        QString shownName;  // the file as it was asked for
    };
    void CommitCurrent();

    std::unique_ptr<TOutputFile> m_current;
    QString m_currentTarget;
    QString m_currentName;
    std::vector<Staged> m_staged;
    size_t m_moved = 0;  // staged files already moved over their targets
};
