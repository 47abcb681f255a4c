// The checked output file: a write that fails anywhere (in a small write that
// only reaches the disk at the end, in a large one, in a stream of small
// ones) is reported with the file and the reason and never replaces the old
// file; several files written as one replace their old ones all or none.

#include "../support/WriteFailures.h"
#include "host/base/OutputFile.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr rlim_t kLimit = 4096;
const QByteArray kOld = "the good old content\n";

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(PutFileBytes(Path("out.bin"), kOld));
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

struct FailingWrite {
    const char* name;
    std::function<void(TOutputFile&)> write;
};

TEST_F(OutputFileTest, AWriteOverTheLimitKeepsTheOldFileAndSaysWhy)
{
    const FailingWrite cases[] = {
        // Fits every buffer: nothing reaches the disk before the commit.
        {"small", [](TOutputFile& file) { file.Write(QByteArray(kLimit + 100, 's')); }},
        {"large", [](TOutputFile& file) { file.Write(QByteArray(200'000, 'l')); }},
        // A producer writing to the device and ignoring what write returns.
        {"stream", [](TOutputFile& file) {
             for (int i = 0; i < 5000; ++i)
                 file.write("twenty bytes a line\n", 20);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("out.bin");
        try {
            TFileSizeLimit limit(kLimit);
            ASSERT_TRUE(limit.Active());
            TOutputFile file(path);
            c.write(file);
            file.Commit();
            ADD_FAILURE() << "the commit succeeded";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.File(), path);
            EXPECT_EQ(e.Reason(), QStringLiteral("File too large"));
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot write %1: File too large").arg(path));
        }
        EXPECT_TRUE(HoldsBytes(path, kOld));
        EXPECT_EQ(FilesIn(dir.path()), QStringList{"out.bin"}) << "no temporary file is left";
    }
}

TEST_F(OutputFileTest, AFailedWriteIsRememberedAndRefusesWhatFollows)
{
    TFileSizeLimit limit(kLimit);
    ASSERT_TRUE(limit.Active());
    TOutputFile file(Path("out.bin"));
    EXPECT_FALSE(file.Failed());
    EXPECT_EQ(file.write(QByteArray(100'000, 'x')), -1);
    EXPECT_TRUE(file.Failed());
    EXPECT_EQ(file.write("more", 4), -1);
    EXPECT_THROW(file.ThrowIfFailed(), EFileWriteError);
    EXPECT_THROW(file.Write("more"), EFileWriteError);
    EXPECT_THROW(file.Commit(), EFileWriteError);
    EXPECT_FALSE(file.Committed());
    // The temporary file went at the failure, not only with the object.
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"out.bin"});
}

TEST_F(OutputFileTest, ACommittedFileHoldsExactlyWhatWasWritten)
{
    QByteArray expected;
    {
        TOutputFile file(Path("out.bin"));
        for (int i = 0; i < 20'000; ++i) {
            const QByteArray line = QByteArray::number(i) + '\n';
            file.write(line);
            expected += line;
        }
        const QByteArray block(150'000, 'b');
        file.Write(block);
        expected += block;
        EXPECT_TRUE(HoldsBytes(Path("out.bin"), kOld)) << "replaced before the commit";
        file.Commit();
        EXPECT_TRUE(file.Committed());
        file.Commit();  // once is enough; again does nothing
    }
    EXPECT_TRUE(HoldsBytes(Path("out.bin"), expected));

    // Without a commit nothing changes.
    {
        TOutputFile file(Path("out.bin"));
        file.Write("dropped");
    }
    EXPECT_TRUE(HoldsBytes(Path("out.bin"), expected));
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"out.bin"});
}

// What is not a plain file is not replaced by one (a pipe, a device such as
// /dev/null behind a link), and a file that cannot be made says why.
TEST_F(OutputFileTest, OnlyPlainFilesAreWrittenAndAFailureToStartNamesTheFile)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.pdf")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path("pipe.pdf"), Path("link.pdf")));
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {Path("no/such/folder/out.bin"), "No such file or directory"},
        {dir.path(), "it is a folder"},
        {Path("pipe.pdf"), "it is not a regular file"},
        {Path("link.pdf"), "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            TOutputFile file(c.path);
            ADD_FAILURE() << "opened";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot write %1: %2").arg(c.path, QLatin1String(c.reason)));
        }
    }
    TOutputFileGroup group;
    EXPECT_THROW(group.Next(Path("link.pdf")), EFileWriteError);
    EXPECT_FALSE(QFileInfo(Path("pipe.pdf")).isFile());
    EXPECT_EQ(FilesIn(dir.path()), QStringList({"link.pdf", "out.bin", "pipe.pdf"}));
}

// Three files as one output: the third does not fit, so none is replaced.
TEST_F(OutputFileTest, AGroupReplacesAllItsFilesOrNone)
{
    const char* names[] = {"page-1.bin", "page-2.bin", "page-3.bin"};
    for (const char* name : names)
        ASSERT_TRUE(PutFileBytes(Path(name), QByteArray("old ") + name));
    const QByteArray contents[] = {QByteArray(1000, '1'), QByteArray(2000, '2'), QByteArray(kLimit * 3, '3')};
    try {
        TFileSizeLimit limit(kLimit);
        ASSERT_TRUE(limit.Active());
        TOutputFileGroup group;
        for (int i = 0; i < 3; ++i)
            group.Next(Path(names[i])).Write(contents[i]);
        group.Commit();
        ADD_FAILURE() << "the group was committed";
    } catch (const EFileWriteError& e) {
        EXPECT_EQ(e.File(), Path("page-3.bin"));
        EXPECT_EQ(e.Reason(), QStringLiteral("File too large"));
    }
    for (const char* name : names)
        EXPECT_TRUE(HoldsBytes(Path(name), QByteArray("old ") + name)) << name;
    EXPECT_EQ(FilesIn(dir.path()), QStringList({"out.bin", "page-1.bin", "page-2.bin", "page-3.bin"}));

    // Without the limit all three are replaced; a link keeps pointing at the
    // new content and a replaced file keeps its permissions.
    ASSERT_TRUE(QFile::link(Path("page-2.bin"), Path("link.bin")));
    ASSERT_TRUE(QFile::setPermissions(Path("page-1.bin"), QFile::ReadOwner | QFile::WriteOwner));
    {
        TOutputFileGroup group;
        group.Next(Path("page-1.bin")).Write(contents[0]);
        group.Next(Path("link.bin")).Write(contents[1]);
        group.Next(Path("page-3.bin")).Write(contents[2]);
        EXPECT_TRUE(HoldsBytes(Path("page-1.bin"), "old page-1.bin")) << "replaced before the commit";
        group.Commit();
    }
    EXPECT_TRUE(HoldsBytes(Path("page-1.bin"), contents[0]));
    EXPECT_TRUE(HoldsBytes(Path("page-2.bin"), contents[1]));
    EXPECT_TRUE(HoldsBytes(Path("page-3.bin"), contents[2]));
    EXPECT_TRUE(QFileInfo(Path("link.bin")).isSymLink());
    // Owner, group and others; the "user" bits repeat the owner's.
    EXPECT_EQ(QFile::permissions(Path("page-1.bin")) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(FilesIn(dir.path()), QStringList({"link.bin", "out.bin", "page-1.bin", "page-2.bin", "page-3.bin"}));

    // A group given up before its commit leaves nothing behind.
    {
        TOutputFileGroup group;
        group.Next(Path("page-1.bin")).Write("dropped 1");
        group.Next(Path("page-2.bin")).Write("dropped 2");
    }
    EXPECT_TRUE(HoldsBytes(Path("page-1.bin"), contents[0]));
    EXPECT_EQ(FilesIn(dir.path()).size(), 5);
}

} // namespace
