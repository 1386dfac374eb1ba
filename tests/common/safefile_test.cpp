#include "common/safefile.h"

#include "common/fileutil.h"
#include "support/files.h"
#include "support/tempworkdir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace kelvra;
using kelvra::test::ReadAll;
using kelvra::test::TempWorkDir;
using kelvra::test::WriteAll;

namespace {

// Writes beyond the limit fail with EFBIG, as they would on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace

TEST(SafeFile, ReplacesTheOldFileWhole)
{
    TempWorkDir dir;
    const QString path = dir.file("Kelvra2.CFG");
    WriteAll(path, "old");
    ASSERT_TRUE(WriteFileSafely(path, QByteArray(550, 'n')));
    EXPECT_EQ(ReadAll(path), QByteArray(550, 'n'));
}

TEST(SafeFile, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    // Both a write that fails at once and one small enough to sit in the
    // write buffer until the end must be noticed.
    for (const int size : {550, 200000}) {
        TempWorkDir dir;
        const QString path = dir.file("Kelvra2.CFG");
        WriteAll(path, "old contents");
        bool ok = true;
        {
            FileSizeLimit limit(100);
            ok = WriteFileSafely(path, QByteArray(size, 'n'));
        }
        EXPECT_FALSE(ok) << size;
        EXPECT_EQ(ReadAll(path), "old contents") << size;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
    }
}

TEST(SafeFile, FailedCopyLeavesNoTargetThatLooksWhole)
{
    TempWorkDir dir;
    WriteAll(dir.file("source"), QByteArray(4000, 's'));
    int result = 0;
    {
        FileSizeLimit limit(1000);
        result = CopyFileKeepTime(dir.file("source"), dir.file("target"));
    }
    EXPECT_NE(result, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.file("target")));
}
