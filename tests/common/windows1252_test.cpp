/*
 * Tests three low-level helpers: the conversions between bytes and text, the fixed-offset record
 * readers and writers, and the replacement of a whole file. The tests share no state, as each
 * builds its own bytes or temporary directory. Record contents are compared as hex dumps, so a
 * shifted or wrongly padded byte can be read straight from a failure.
 */
#include "common/recordbytes.h"
#include "common/safefile.h"
#include "common/windows1252.h"

#include "support/tempworkdir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kelvra;

TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeWindows1252(all);
    // Has to stop the test here, as the lookups below use the byte value as an index into the
    // text.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F), QChar(0x0178));
    // Windows-1252 assigns no character to 0x81; passing it through as U+0081 is what lets the
    // full round trip hold.
    EXPECT_EQ(text.at(0x81), QChar(0x0081));
    EXPECT_EQ(text.at(0xE9), QChar(0x00E9));
    EXPECT_EQ(EncodeWindows1252(text), all);
}

TEST(Windows1252, CharactersOutsideTheSetBecomeQuestionMarks)
{
    // A character beyond the BMP is one character, so one '?'.
    EXPECT_EQ(EncodeWindows1252(QString::fromUtf8("a€日😀b")), QByteArray("a\x80??b"));
}

TEST(Utf8Check, AcceptsValidAndRejectsMalformed)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    const QList<Case> cases = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xE9t\xE9", false},        // Windows-1252
        {"\xC3", false},             // cut short
        {"\xC0\xAF", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\x80", false},             // lone continuation
        {"\xE2\x82", false},         // truncated at end
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes.toHex().constData();
}

TEST(RecordBytes, ShortTextsAreCutAndPadded)
{
    QByteArray rec(8, '\xAA');
    WriteShortText(rec, 1, 5, QStringLiteral("abcdefg"));
    // Length byte 05 at offset 1, then five characters; the aa at either end shows that the
    // neighbouring bytes were left alone.
    EXPECT_EQ(rec.toHex(), QByteArray("aa056162636465aa"));
    WriteShortText(rec, 1, 5, QStringLiteral("x"));
    // The zeros replace the "bcde" of the longer text written before.
    EXPECT_EQ(rec.toHex(), QByteArray("aa017800000000aa"));
    rec[1] = char(255); // length beyond the field
    EXPECT_EQ(ReadShortText(rec, 1, 5), QString::fromLatin1("x\0\0\0\0", 5));
    // Offset 5 plus a length byte and five characters needs 11 bytes; the record has 8.
    EXPECT_EQ(ReadShortText(rec, 5, 5), QString()); // field beyond the buffer
}

TEST(RecordBytes, IntegersAreLittleEndianAndBoundsChecked)
{
    QByteArray rec(6, '\0');
    WriteInt16(rec, 0, -2);
    WriteUInt32(rec, 2, 0x00112233);
    EXPECT_EQ(rec.toHex(), QByteArray("feff33221100"));
    EXPECT_EQ(ReadInt16(rec, 0), -2);
    EXPECT_EQ(ReadUInt32(rec, 2), 0x00112233u);
    EXPECT_EQ(ReadInt16(rec, 5), 0);
    WriteUInt32(rec, 4, 1); // would run past the end: ignored
    EXPECT_EQ(rec.size(), 6);
}

TEST(SafeFile, ReplacesWholeAndFailsCleanly)
{
    kelvra::test::TempWorkDir dir;
    const QString path = dir.file("x.bin");
    ASSERT_TRUE(WriteFileSafely(path, "first"));
    // Shorter than "first", so leftovers of the old content would show in the read below.
    ASSERT_TRUE(WriteFileSafely(path, "2"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "2");
    EXPECT_FALSE(WriteFileSafely(dir.file("absent/x.bin"), "data"));
    EXPECT_FALSE(WriteFileSafely(dir.path(), "data")); // a directory is not a file
}
