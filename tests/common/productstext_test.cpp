/*
 * Checks how a products file becomes the lines of the text box: decoding, line splitting, the 255
 * character cut and the limit on the total. LoadProductsText returns a status together with the
 * lines, a flag for shortened text and an error text. The total counts two characters per line
 * end, whatever the file uses, so the tests build files whose size in the box is known. Files that
 * cannot be opened and files that open but fail to read must give different statuses.
 */
#include "common/productstext.h"

#include "support/files.h"
#include "support/tempworkdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kelvra {
namespace {

using test::TempWorkDir;

// One file content and the lines expected from it; what names the case in a failure message.
struct LinesCase {
    const char* what;
    QByteArray bytes;
    QStringList lines;
};

QString Repeat(const QString& s, int n)
{
    return s.repeated(n);
}

TEST(ProductsText, LinesAsTheTextBoxShowsThem)
{
    const QString e = QStringLiteral("\u00E9"), euro = QStringLiteral("\u20AC");
    // The cut counts characters, not bytes: 300 two-byte letters fill 600 bytes and still yield
    // 255 letters. The rest of a long line is dropped and does not become a new line. In the
    // Windows-1252 case, E9 followed by a line feed is not valid UTF-8, so the byte is read as a
    // single character.
    const LinesCase cases[] = {
        {"empty file", "", {}},
        {"lines with line feeds", "one\ntwo\n", {"one", "two"}},
        {"carriage returns and line feeds", "one\r\ntwo\r\n", {"one", "two"}},
        {"last line without a line end", "one\ntwo", {"one", "two"}},
        {"empty lines kept", "\n\nthree\n", {"", "", "three"}},
        {"a line of 300 characters shows its first 255",
         QByteArray(300, 'x') + "\nnext\n",
         {QString(255, 'x'), "next"}},
        {"a long line of two-byte characters", Repeat(e, 300).toUtf8() + "\n", {Repeat(e, 255)}},
        {"a very long line of three-byte characters", Repeat(euro, 5000).toUtf8(), {Repeat(euro, 255)}},
        {"a line longer than the read buffer", QByteArray(10000, 'y') + "\nz", {QString(255, 'y'), "z"}},
        {"Windows-1252 where not UTF-8", "caf\xE9\n", {QStringLiteral("caf\u00E9")}},
        {"byte-order mark dropped", "\xEF\xBB\xBFhello\n", {"hello"}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkDir dir;
        test::WriteAll(dir.file("PRODUCTS.TXT"), c.bytes);
        const ProductsText t = LoadProductsText(dir.file("PRODUCTS.TXT"));
        EXPECT_EQ(t.status, ProductsLoad::Loaded);
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_FALSE(t.cut);
    }
}

TEST(ProductsText, AFileOverTheLimitIsCutAtALineEndAndSaysSo)
{
    // 40 characters and a line end each: 42 in the text box.
    QByteArray bytes;
    QStringList all;
    for (int i = 0; i < 1000; ++i) {
        // The number is padded to four digits and the line filled with dots to 40 characters, so
        // all lines are equally long and still distinct.
        const QString line = QStringLiteral("Line %1 ").arg(i, 4, 10, QLatin1Char('0')).leftJustified(40, '.');
        all << line;
        bytes += line.toUtf8() + "\r\n";
    }
    TempWorkDir dir;
    test::WriteAll(dir.file("PRODUCTS.TXT"), bytes);
    const ProductsText t = LoadProductsText(dir.file("PRODUCTS.TXT"));
    ASSERT_EQ(t.status, ProductsLoad::Loaded);
    EXPECT_TRUE(t.cut);
    ASSERT_GE(t.lines.size(), 2);
    EXPECT_EQ(t.lines.constLast(), ProductsCutNote());
    // Leaves off the note, so what remains can be compared with the start of the original list.
    const QStringList shown = t.lines.mid(0, t.lines.size() - 1);
    EXPECT_EQ(shown, all.mid(0, shown.size())) << "whole lines, in order";
    int total = 0;
    for (const QString& line : t.lines)
        total += line.size() + 2;
    EXPECT_LE(total, kProductsTextLimit);
    // Together with the check above this pins the cut exactly: the text and its note fit, and one
    // more line of 40 + 2 characters would not. All 1000 lines would need 42000.
    EXPECT_GT(total + 42, kProductsTextLimit) << "no room was left for one more line";
    EXPECT_TRUE(ProductsCutNote().contains("30000"));
    EXPECT_TRUE(t.Text().endsWith(ProductsCutNote() + "\n"));
}

TEST(ProductsText, ExactlyTheLimitIsShownWhole)
{
    // 300 lines of 98 characters and a line end: 30000 in the text box.
    QByteArray bytes;
    // The file has a single byte per line end, yet each line counts as 98 + 2 = 100, and 300 of
    // them reach 30000 exactly.
    for (int i = 0; i < 300; ++i)
        bytes += QByteArray(98, char('a' + i % 26)) + "\n";
    TempWorkDir dir;
    test::WriteAll(dir.file("PRODUCTS.TXT"), bytes);
    const ProductsText t = LoadProductsText(dir.file("PRODUCTS.TXT"));
    EXPECT_FALSE(t.cut);
    EXPECT_EQ(t.lines.size(), 300);

    // The file already used the whole limit, so a single letter forces the cut, and the note must
    // find room by displacing earlier lines.
    test::WriteAll(dir.file("PRODUCTS.TXT"), bytes + "z");
    const ProductsText over = LoadProductsText(dir.file("PRODUCTS.TXT"));
    EXPECT_TRUE(over.cut) << "one character more does not fit";
    EXPECT_EQ(over.lines.constLast(), ProductsCutNote());
}

TEST(ProductsText, WhatCannotBeOpenedOrRead)
{
    TempWorkDir dir;
    const QString path = dir.file("PRODUCTS.TXT");
    // All cases share one path, so each obstacle is removed before the next is made; the ASSERTs
    // stop the test if that fails.
    EXPECT_EQ(LoadProductsText(path).status, ProductsLoad::NotOpened) << "absent";

    ASSERT_TRUE(QDir(dir.path()).mkdir("PRODUCTS.TXT"));
    EXPECT_EQ(LoadProductsText(path).status, ProductsLoad::NotOpened) << "a directory of that name";
    ASSERT_TRUE(QDir(dir.path()).rmdir("PRODUCTS.TXT"));

    // A pipe nobody writes to would keep an open for reading waiting for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(LoadProductsText(path).status, ProductsLoad::NotOpened) << "a pipe";
    ASSERT_TRUE(QFile::remove(path));

    // Opens as a regular file, even for root, but every read of it fails.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));
    const ProductsText failed = LoadProductsText(path);
    EXPECT_EQ(failed.status, ProductsLoad::ReadFailed);
    EXPECT_FALSE(failed.error.isEmpty());
    // A failed read hands back no partial text, just the reason in error.
    EXPECT_TRUE(failed.lines.isEmpty());
}

} // namespace
} // namespace kelvra
