#include "host/base/OutputFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace {

// Small writes gather here; the file below is unbuffered so that every
// write to it is checked where it happens.
constexpr qsizetype kBufferSize = 64 * 1024;

QString ErrorText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// The file a write to Path ends in: symbolic links are followed, as the save
// file does, so a link keeps pointing at the new content.
QString FollowLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// A device or a pipe would be replaced by a plain file (even /dev/null, for
// root), so only plain files are replaced.
void RefuseAllButPlainFiles(const QString& path, const QString& shownName)
{
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        throw EFileWriteError(shownName, existing.isDir() ? QStringLiteral("it is a folder")
                                                          : QStringLiteral("it is not a regular file"));
}

} // namespace

TOutputFile::TOutputFile(const QString& path, const QString& shownName)
    : m_path(path), m_shownName(shownName.isEmpty() ? path : shownName), m_file(path)
{
    RefuseAllButPlainFiles(path, m_shownName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileWriteError(m_shownName, m_file.errorString());
    m_buffer.reserve(kBufferSize);
    QIODevice::open(QIODevice::WriteOnly);
}

// An uncommitted save file removes its temporary file when it is destroyed.
TOutputFile::~TOutputFile() = default;

void TOutputFile::Write(QByteArrayView data)
{
    if (write(data.data(), data.size()) == data.size())
        return;
    if (!Failed())
        Fail(QStringLiteral("the output is closed"));
    Throw();
}

void TOutputFile::ThrowIfFailed() const
{
    if (Failed())
        Throw();
}

void TOutputFile::Commit()
{
    if (m_committed)
        return;
    ThrowIfFailed();
    if (!WriteThrough(m_buffer.constData(), m_buffer.size()))
        Throw();
    m_buffer.clear();
    // The save file syncs too but does not look at the result; file systems
    // that allocate late (network, quotas) report a full disk only here.
    if (::fsync(m_file.handle()) != 0) {
        const int error = errno;
        if (error != EINVAL && error != EROFS) {
            Fail(ErrorText(error));
            Throw();
        }
    }
    if (!m_file.commit()) {
        Fail(m_file.errorString());
        Throw();
    }
    m_committed = true;
    QIODevice::close();
}

qint64 TOutputFile::readData(char*, qint64)
{
    return -1;
}

qint64 TOutputFile::writeData(const char* data, qint64 size)
{
    if (Failed() || m_committed)
        return -1;
    if (m_buffer.size() + size > kBufferSize) {
        if (!WriteThrough(m_buffer.constData(), m_buffer.size()))
            return -1;
        m_buffer.clear();
    }
    if (size >= kBufferSize) {
        if (!WriteThrough(data, size))
            return -1;
    } else {
        m_buffer.append(data, size);
    }
    return size;
}

bool TOutputFile::WriteThrough(const char* data, qint64 size)
{
    while (size > 0) {
        // A write cut short (a size limit reached) returns what it wrote
        // without an error; the next one fails and says why.
        const qint64 written = m_file.write(data, size);
        if (written <= 0) {
            Fail(m_file.error() != QFileDevice::NoError ? m_file.errorString() : QStringLiteral("write failed"));
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

void TOutputFile::Fail(const QString& reason)
{
    if (Failed())
        return;
    m_failure = reason;
    m_buffer.clear();
    // Free the space at once (the disk may be full): a cancelled save file
    // removes its temporary file on commit.
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit();
    }
}

void TOutputFile::Throw() const
{
    throw EFileWriteError(m_shownName, m_failure);
}

void WriteWholeFile(const QString& path, QByteArrayView data)
{
    TOutputFile file(path);
    file.Write(data);
    file.Commit();
}

TOutputFileGroup::~TOutputFileGroup()
{
    for (size_t i = m_moved; i < m_staged.size(); ++i)
        QFile::remove(m_staged[i].staged);
}

TOutputFile& TOutputFileGroup::Next(const QString& path)
{
    CommitCurrent();
    const QString target = FollowLinks(path);
    RefuseAllButPlainFiles(target, path);
    const QFileInfo info(target);
    const QString staged = info.dir().filePath(
        QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    m_current = std::make_unique<TOutputFile>(staged, path);
    m_currentTarget = target;
    m_currentName = path;
    return *m_current;
}

void TOutputFileGroup::CommitCurrent()
{
    if (!m_current)
        return;
    m_current->Commit();
    m_staged.push_back({m_current->Path(), m_currentTarget, m_currentName});
    m_current.reset();
}

void TOutputFileGroup::Commit()
{
    CommitCurrent();
    for (; m_moved < m_staged.size(); ++m_moved) {
        const Staged& file = m_staged[m_moved];
        // A replaced file keeps its permissions, as with a single file.
        if (QFile::exists(file.target))
            QFile::setPermissions(file.staged, QFile::permissions(file.target));
        if (std::rename(QFile::encodeName(file.staged).constData(), QFile::encodeName(file.target).constData()) != 0) {
            const int error = errno;
            throw EFileWriteError(file.shownName, ErrorText(error));
        }
    }
}
