// The text target's file past the sizes where it asks the system to start
// writing: whole when it fits, and the old file kept when the disk fills.
#include "reports/textfiletarget.h"

#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/tempworkdir.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kLines = 400000; // some 40 MB: several steps of the writeback

QString LineOf(int i)
{
    return QStringLiteral("%1 ").arg(i, 8, 10, QLatin1Char('0')) + QString(88, QChar(u'\u00E9'));
}

// Writes every line; false when the file was not committed.
bool WriteLines(TextFileTarget& target)
{
    if (!target.Open())
        return false;
    for (int i = 0; i < kLines; ++i)
        target.WriteLine(LineOf(i));
    return target.Commit();
}

} // namespace

TEST(TextFileTarget, ALongFileIsWrittenWhole)
{
    TempWorkDir dir;
    const QString path = dir.file("long.txt");
    TextFileTarget target(path);
    ASSERT_TRUE(WriteLines(target)) << target.Error().toStdString();
    QCryptographicHash expected(QCryptographicHash::Sha1);
    for (int i = 0; i < kLines; ++i)
        expected.addData((LineOf(i) + '\n').toUtf8());
    EXPECT_EQ(QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha1), expected.result());
}

TEST(TextFileTarget, AFullDiskPastTheFirstWritebackKeepsTheOldFile)
{
    TempWorkDir dir;
    const QString path = dir.file("long.txt");
    WriteAll(path, "the old report\n");
    TextFileTarget target(path);
    {
        const FileSizeLimit limit(24 * 1024 * 1024);
        EXPECT_FALSE(WriteLines(target));
    }
    EXPECT_FALSE(target.Error().isEmpty());
    EXPECT_EQ(ReadAll(path), "the old report\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"long.txt"});
}
