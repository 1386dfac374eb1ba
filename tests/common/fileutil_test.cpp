/*
 * Exercises the quiet delete and the copy that keeps a file's time, on real files in a temporary
 * directory. A copy returns 0 for success and another value for failure. Failure cases also look
 * at the target afterwards, since a failed copy must neither create one nor damage one that
 * exists.
 */
#include "common/fileutil.h"

#include "support/files.h"
#include "support/tempworkdir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kelvra;
using kelvra::test::ReadAll;
using kelvra::test::TempWorkDir;
using kelvra::test::WriteAll;

TEST(FileUtil, DeleteFileQuietlyIgnoresEveryError)
{
    TempWorkDir dir;
    WriteAll(dir.file("a"), "x");
    DeleteFileQuietly(dir.file("a"));
    EXPECT_FALSE(QFile::exists(dir.file("a")));
    // The file is already gone here; this call and the two after it pass if they simply return.
    DeleteFileQuietly(dir.file("a"));
    DeleteFileQuietly(dir.file("no/such/dir"));
    DeleteFileQuietly(QString());
}

TEST(FileUtil, CopyKeepsContentAndModificationTime)
{
    TempWorkDir dir;
    QByteArray data;
    for (int i = 0; i < 200000; ++i)
        data.append(char(i * 7));
    WriteAll(dir.file("src.dbf"), data);
    const QDateTime stamp = QDateTime::fromString("1995-03-04T05:06:07Z", Qt::ISODate);
    {
        // The inner scope closes the file before the copy starts, so its time is settled by then.
        QFile f(dir.file("src.dbf"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // The target exists with other content, so the copy has to replace it and not append to it.
    WriteAll(dir.file("dst.dbf"), "older and longer content of the target");
    EXPECT_EQ(CopyFileKeepTime(dir.file("src.dbf"), dir.file("dst.dbf")), 0);
    EXPECT_EQ(ReadAll(dir.file("dst.dbf")), data);
    EXPECT_EQ(QFileInfo(dir.file("dst.dbf")).lastModified().toUTC(), stamp);

    // With no bytes to transfer, a target must still be created.
    WriteAll(dir.file("empty"), "");
    EXPECT_EQ(CopyFileKeepTime(dir.file("empty"), dir.file("empty2")), 0);
    EXPECT_TRUE(QFile::exists(dir.file("empty2")));
}

TEST(FileUtil, CopyFailuresAreReportedAndLeaveNoTarget)
{
    TempWorkDir dir;
    EXPECT_NE(CopyFileKeepTime(dir.file("absent"), dir.file("dst")), 0);
    EXPECT_FALSE(QFile::exists(dir.file("dst")));

    WriteAll(dir.file("src"), "data");
    EXPECT_NE(CopyFileKeepTime(dir.file("src"), dir.file("no/dir/dst")), 0);

    // Opens, then fails on the first read (nothing is mapped at address 0).
    WriteAll(dir.file("dst"), "old");
    EXPECT_NE(CopyFileKeepTime("/proc/self/mem", dir.file("dst")), 0);
    // The source opened but could not be read, and the old target must come through untouched.
    EXPECT_EQ(ReadAll(dir.file("dst")), "old");
    // A directory as source counts as a failure too, and here no target existed that could remain.
    EXPECT_NE(CopyFileKeepTime(dir.path(), dir.file("dst2")), 0);
    EXPECT_FALSE(QFile::exists(dir.file("dst2")));
}
