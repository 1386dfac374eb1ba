// A collection gets the shipped help file and PRODUCTS.TXT when it lacks
// them, and keeps its own when it has them.
#include "app/sharedfiles.h"

#include "support/tempworkdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kelvra;
using kelvra::test::TempWorkDir;

namespace {

// A failed ASSERT leaves only this helper: the test is marked as failed, but its caller runs on.
void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The marker text keeps a missing file apart from an empty one, which would read as an empty
// array.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

// A folder that holds both shipped files, made anew for each test.
struct Shipped {
    TempWorkDir dir;
    Shipped()
    {
        Write(dir.file("Kelvra2.Hlp"), "<html>help</html>");
        Write(dir.file("PRODUCTS.TXT"), "Other products\r\n");
    }
};

} // namespace

TEST(SharedFiles, NewCollectionGetsBothAndAnExistingOneKeepsItsOwnWhateverTheirCase)
{
    Shipped shipped;
    TempWorkDir fresh;
    EXPECT_TRUE(ProvideSharedFiles(fresh.path(), shipped.dir.path()).isEmpty());
    EXPECT_EQ(Read(fresh.file("Kelvra2.Hlp")), "<html>help</html>");
    EXPECT_EQ(Read(fresh.file("PRODUCTS.TXT")), "Other products\r\n");

    TempWorkDir existing;
    // Both names differ from the shipped ones only in case. Where file names are case-sensitive, a
    // search for the exact name would miss them and add second copies; the listing below must
    // therefore show just these two.
    Write(existing.file("KELVRA2.HLP"), "own help");
    Write(existing.file("products.txt"), "own products");
    EXPECT_TRUE(ProvideSharedFiles(existing.path(), shipped.dir.path()).isEmpty());
    EXPECT_EQ(QDir(existing.path()).entryList(QDir::Files), QStringList({"KELVRA2.HLP", "products.txt"}));
    EXPECT_EQ(Read(existing.file("KELVRA2.HLP")), "own help");
}

TEST(SharedFiles, NothingShippedIsNoFaultAndACopyThatCannotBeWrittenSaysWhy)
{
    TempWorkDir work;
    // The source folder does not exist: no problem is reported, and nothing is left in the
    // collection.
    EXPECT_TRUE(ProvideSharedFiles(work.path(), work.file("no-such-folder")).isEmpty());
    EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());

    Shipped shipped;
    // This folder is never made, so both copies fail and each gives its own message, the help
    // file's first.
    const QString gone = work.file("gone");
    const QStringList problems = ProvideSharedFiles(gone, shipped.dir.path());
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[0].toStdString(),
              QStringLiteral("The file Kelvra2.Hlp could not be copied into %1: the folder does not exist.")
                  .arg(QDir::toNativeSeparators(gone))
                  .toStdString());
}
