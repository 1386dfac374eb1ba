#include "common/safefile.h"

#include "common/fileutil.h"
#include "common/systemerror.h"
#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/tempworkdir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace kelvra;
using kelvra::test::FileSizeLimit;
using kelvra::test::ReadAll;
using kelvra::test::TempWorkDir;
using kelvra::test::WriteAll;

TEST(SafeFile, ReplacesTheOldFileWhole)
{
    TempWorkDir dir;
    const QString path = dir.file("Kelvra2.CFG");
    WriteAll(path, "old");
    ASSERT_TRUE(WriteFileSafely(path, QByteArray(550, 'n')));
    EXPECT_EQ(ReadAll(path), QByteArray(550, 'n'));
}

// The new file is synced whole, before it replaces the old one; a sync that
// fails (a disk that could not keep the data) keeps the old file.
TEST(SafeFile, TheNewFileIsSyncedWholeBeforeItReplacesTheOldOne)
{
    TempWorkDir dir;
    const QString path = dir.file("Kelvra2.CFG");
    WriteAll(path, "old");
    const QByteArray data(550, 'n');
    int syncs = 0;
    const FileSync watch = [&](int fd) {
        ++syncs;
        EXPECT_EQ(::lseek(fd, 0, SEEK_END), data.size()) << "everything written reaches the sync";
        EXPECT_EQ(ReadAll(path), "old") << "the old file stands until the new one is synced";
        return ::fsync(fd);
    };
    ASSERT_TRUE(WriteFileSafely(path, data, nullptr, watch));
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(ReadAll(path), data);

    int error = 0;
    const FileSync failing = [](int) {
        errno = EIO;
        return -1;
    };
    EXPECT_FALSE(WriteFileSafely(path, "newer", &error, failing));
    EXPECT_EQ(error, EIO);
    EXPECT_EQ(ReadAll(path), data);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

TEST(SafeFile, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    // Both a write that fails at once and one small enough to sit in the
    // write buffer until the end must be noticed.
    for (const int size : {550, 200000}) {
        // A new directory for each size keeps the file count at the end independent of the round
        // before.
        TempWorkDir dir;
        const QString path = dir.file("Kelvra2.CFG");
        WriteAll(path, "old contents");
        bool ok = true;
        int error = 0;
        {
            FileSizeLimit limit(100);
            ok = WriteFileSafely(path, QByteArray(size, 'n'), &error);
        }
        EXPECT_FALSE(ok) << size;
        EXPECT_EQ(SystemErrorText(error), "the disk is full") << size;
        EXPECT_EQ(ReadAll(path), "old contents") << size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
    }
}

TEST(SafeFile, FailedCopyLeavesNoTargetThatLooksWhole)
{
    TempWorkDir dir;
    // The source is written before the limit applies; its 4000 bytes exceed the 1000 allowed for
    // the copy.
    WriteAll(dir.file("source"), QByteArray(4000, 's'));
    int result = 0;
    {
        FileSizeLimit limit(1000);
        result = CopyFileKeepTime(dir.file("source"), dir.file("target"));
    }
    // Zero stands for success here, unlike the bool of WriteFileSafely.
    EXPECT_NE(result, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file("target")));
}

// The streaming form: pieces reach the named file only at the commit, and a
// full disk met midway or at the end keeps the old file and says why.
TEST(SafeFileStream, PiecesReplaceTheOldFileOnlyWhenCommitted)
{
    TempWorkDir dir;
    const QString path = dir.file("report.pdf");
    WriteAll(path, "old");
    {
        SafeFileStream stream(path);
        ASSERT_TRUE(stream.Begin());
        EXPECT_EQ(stream.write("first "), 6);
        EXPECT_EQ(stream.write(QByteArray(100000, 'x')), 100000);
        EXPECT_EQ(ReadAll(path), "old") << "nothing shows before the commit";
    }
    EXPECT_EQ(ReadAll(path), "old") << "a stream not committed is thrown away";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    SafeFileStream stream(path);
    ASSERT_TRUE(stream.Begin());
    stream.write("first ");
    stream.write("second");
    ASSERT_TRUE(stream.Commit());
    EXPECT_EQ(ReadAll(path), "first second");
    EXPECT_EQ(stream.Error(), 0);
}

TEST(SafeFileStream, AFullDiskKeepsTheOldFileAndSaysSo)
{
    // Pieces too large for the write buffer fail as they are written; small
    // ones only when the stream is committed.
    for (const int piece : {200000, 30}) {
        TempWorkDir dir;
        const QString path = dir.file("report.pdf");
        WriteAll(path, "old contents");
        SafeFileStream stream(path);
        ASSERT_TRUE(stream.Begin());
        bool committed = true;
        {
            FileSizeLimit limit(100);
            for (int i = 0; i < 10; ++i)
                stream.write(QByteArray(piece, 'n'));
            committed = stream.Commit();
        }
        EXPECT_FALSE(committed) << piece;
        EXPECT_EQ(SystemErrorText(stream.Error()), "the disk is full") << piece;
        EXPECT_EQ(ReadAll(path), "old contents") << piece;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
    }
    SafeFileStream nowhere(QDir(TempWorkDir().path()).filePath("missing/report.pdf"));
    EXPECT_FALSE(nowhere.Begin());
    EXPECT_NE(nowhere.Error(), 0);
}
