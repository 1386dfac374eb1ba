/*
 * Checks that exported lines and files from other programs are read into the right values, and
 * that the export writes its lines in the agreed form. Most reader tests pass literal bytes
 * through ReadAll, which starts a reader, draws lines until it gives no more and returns them for
 * comparison. Two tests build their input with AppendExportLine, so writer and reader are checked
 * against each other. Another feeds the reader from a device that cannot seek. The last three look
 * at the written line alone: its quoting, its trimming and its cut at 255 characters.
 */
#include "exchange/delimitedreader.h"
#include "exchange/exportline.h"
#include "support/sequentialdevice.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

using Lines = std::vector<std::vector<QString>>;

// Start must come before the first ReadLine, and the Windows-1252 count is taken after the last
// line, when it covers the whole input. maxValues is the number of columns kept from a line.
Lines ReadAll(const QByteArray& bytes, int maxValues, qint64* windows1252Lines = nullptr)
{
    // QBuffer takes a pointer to an array it may change and reads from that array itself, so the
    // copy is declared before the buffer and outlives it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    DelimitedReader reader(buffer, maxValues);
    EXPECT_TRUE(reader.Start());
    Lines lines;
    std::vector<QString> values;
    while (reader.ReadLine(values))
        lines.push_back(values);
    // The loop ends on the first false from ReadLine; this makes sure that it was the end of the
    // input and not a failed read.
    EXPECT_FALSE(reader.Failed());
    if (windows1252Lines)
        *windows1252Lines = reader.Windows1252Lines();
    return lines;
}

// The bytes are a QByteArray and not a plain literal, because some inputs hold NULs and others are
// put together from repeated characters.
struct HostileCase {
    const char* name;
    QByteArray bytes;
    int maxValues;
    Lines expected;
};

// Every byte of a literal that holds NULs, without its terminator.
template <std::size_t N> QByteArray Bytes(const char (&literal)[N])
{
    // N counts the terminator too: for "a\0b" it is 4, and 3 bytes are kept. Without the explicit
    // length QByteArray would stop at the first NUL and keep just "a".
    return QByteArray(literal, N - 1);
}

QString Repeat(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

} // namespace

TEST(DelimitedReader, HostileFiles)
{
    const QString x255 = Repeat('x', 255);
    // An opening quote with no usable closing quote ends at its line end, so the damage stays
    // within one line: in "closing quote too far" the value is "a", and the 300 x's become a line
    // of their own, cut to 255. A value beyond the columns is dropped but still parsed: the line
    // break inside "x,\r\ny" does not start a new line, and "d" does. Of the control characters,
    // NUL, tab and 0x01 vanish while 0x7F stays.
    const std::vector<HostileCase> cases = {
        {"empty file", "", 3, {}},
        {"only blank lines", "\r\n\r\n\n", 3, {{""}, {""}, {""}}},
        {"no final line end", "\"a\",\"b\"", 3, {{"a", "b"}}},
        {"final line end adds no line", "\"a\"\r\n", 3, {{"a"}}},
        {"CR LF, LF and CR ends", "\"a\"\r\n\"b\"\n\"c\"\r\"d\"", 1, {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"", 2, {{"say \"hi\"", "\""}}},
        {"empty quoted values", "\"\",\"\",\"x\"", 3, {{"", "", "x"}}},
        {"unclosed quote at the end", "\"a\",\"abc", 2, {{"a", "abc"}}},
        {"unclosed quote before a line", "\"abc\r\n\"d\",\"e\"\r\n", 2, {{"abc"}, {"d", "e"}}},
        {"malformed quote", "\"abc\"x,\"d\"", 2, {{"abcx", "d"}}},
        {"quote inside a bare value", "ab\"c,d", 2, {{"ab\"c", "d"}}},
        {"line break inside quotes", "\"one\r\ntwo\",\"b\"\r\n\"c\"", 2, {{"one\r\ntwo", "b"}, {"c"}}},
        {"LF inside quotes", "\"one\ntwo\"\n\"c\"", 1, {{"one\ntwo"}, {"c"}}},
        {"closing quote too far", QByteArray("\"a\r\n") + QByteArray(300, 'x') + "\"", 1, {{"a"}, {x255}}},
        {"more values than columns", "\"a\",\"b\",\"x,\r\ny\",z\r\n\"d\"", 2, {{"a", "b"}, {"d"}}},
        {"fewer values than columns", "\"a\"\r\n\"b\",\"c\"", 3, {{"a"}, {"b", "c"}}},
        {"10,000 characters quoted", "\"" + QByteArray(10000, 'x') + "\",\"b\"", 2, {{x255, "b"}}},
        {"10,000 characters bare", QByteArray(10000, 'x') + ",b", 2, {{x255, "b"}}},
        {"NUL and control characters", Bytes("a\0b\tc,\"d\x01\x7f\""), 2, {{"abc", "d\x7f"}}},
        {"end-of-file mark", "\"a\"\r\n\x1a\"b\"\r\n", 1, {{"a"}}},
        {"byte-order mark", "\xEF\xBB\xBF\"Title\",\"1942\"", 2, {{"Title", "1942"}}},
        {"spreadsheet form",
         "Casablanca,1942,12.5\r\n\"Gone, with\",1939,\r\n",
         3,
         {{"Casablanca", "1942", "12.5"}, {"Gone, with", "1939", ""}}},
        {"blanks around quotes", "  \"a,b\"  , c ", 2, {{"a,b  ", " c "}}},
    };
    for (const HostileCase& c : cases) {
        // Names the case in a failure message, which would otherwise show just the loop's line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(c.bytes, c.maxValues), c.expected);
    }
}

// Each line is read in its own set: valid UTF-8 as UTF-8, anything else as
// Windows-1252, so one bad line spoils no other.
TEST(DelimitedReader, CharacterSetOfEachLine)
{
    const QString e = QStringLiteral("\u00e9");
    // maxValues stands last with a default so that the cases can leave it out; the one about a
    // dropped value sets it to 1.
    struct Case {
        const char* name;
        QByteArray bytes;
        Lines expected;
        qint64 windows1252Lines;
        int maxValues = 2;
    };
    // The bytes 0x93, 0x94 and 0x80 must come out as curly quotes and the euro sign, which tells
    // Windows-1252 from Latin-1, where they are control characters. A line with a quoted break is
    // judged as a whole and counted once: C3 A9, CR LF, E9 turns into three accented or sign
    // characters around the break, while the next line is UTF-8 again.
    const std::vector<Case> cases = {
        {"UTF-8 file with one bad line",
         "\"Caf\xc3\xa9\"\r\n\"Caf\xe9\"\r\n\"\xe2\x80\x9cq\xe2\x80\x9d\"\r\n",
         {{"Caf" + e}, {"Caf" + e}, {QStringLiteral("\u201cq\u201d")}},
         1},
        {"Windows-1252 file",
         "\"Caf\xe9\",\"\x93q\x94\"\r\n\"\x80\"\r\n",
         {{"Caf" + e, QStringLiteral("\u201cq\u201d")}, {QStringLiteral("\u20ac")}},
         2},
        {"byte-order mark", "\xEF\xBB\xBF\"Caf\xc3\xa9\"\r\n\"x\"\r\n", {{"Caf" + e}, {"x"}}, 0},
        {"byte-order mark and a bad line", "\xEF\xBB\xBF\"\xc3\xa9\"\r\n\"\xe9\"", {{e}, {e}}, 1},
        // A sequence cut by a comma or a line end is no UTF-8 either.
        {"sequence cut by a comma", "\"\xc3\",\"\xa9\"", {{QStringLiteral("\u00c3"), QStringLiteral("\u00a9")}}, 1},
        {"mixed lines in a quoted line break",
         "\"\xc3\xa9\r\n\xe9\"\r\n\"\xc3\xa9\"",
         {{QStringLiteral("\u00c3\u00a9\r\n\u00e9")}, {e}},
         1},
        // A bad byte in a value beyond the columns still makes the line one
        // of Windows-1252.
        {"bad byte in a dropped value", "\"\xc3\xa9\",\"\xe9\"", {{QStringLiteral("\u00c3\u00a9")}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No count can be -1, so a value that was not filled in would fail the comparison below.
        qint64 windows1252Lines = -1;
        EXPECT_EQ(ReadAll(c.bytes, c.maxValues, &windows1252Lines), c.expected);
        EXPECT_EQ(windows1252Lines, c.windows1252Lines);
    }
    // The 255-character cut counts the characters of the line's set.
    QByteArray wide = "\"";
    for (int i = 0; i < 300; ++i)
        wide += "\xc3\xa9";
    // Read as UTF-8, the 600 bytes are 300 characters, of which 255 stay. The byte 0xFF cannot
    // occur in UTF-8. In the second check it stands after those 600 bytes, far past the cut, and
    // still decides the set for the part that is kept.
    EXPECT_EQ(ReadAll(wide + "\"", 1)[0][0], QString(255, QChar(0xe9)));
    // Of a Windows-1252 line, 255 bytes: 127 pairs and the first of the next.
    EXPECT_EQ(ReadAll(wide + "\xff\"", 1)[0][0], QStringLiteral("\u00c3\u00a9").repeated(127) + QChar(0xc3));
}

// Every value written by the export reads back as its trimmed text, also
// across the reader's buffer boundaries and with line breaks in values.
TEST(DelimitedReader, ReadsBackEveryExportedLine)
{
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator random(42);
    // The last character takes two UTF-16 units, so the alphabet has 12 places for 11 characters,
    // and a pick can land on either half of the pair.
    const QString alphabet = QStringLiteral("ab ,\"\r\n^\u00e9\u4e2d\U0001F600");
    std::vector<QStringList> written;
    QByteArray file;
    for (int line = 0; line < 20000; ++line) {
        QStringList values;
        for (int v = 0; v < 4; ++v) {
            QString text;
            const int length = random.bounded(40);
            for (int i = 0; i < length; ++i) {
                const int pick = random.bounded(int(alphabet.size()));
                text += alphabet.at(pick);
                // A pick of the first half adds the second as well, and a pick of the second half
                // alone is taken back. The text therefore holds whole pairs, as a lone half has no
                // UTF-8 form and could not come back.
                if (alphabet.at(pick).isHighSurrogate())
                    text += alphabet.at(pick + 1);
                else if (alphabet.at(pick).isLowSurrogate())
                    text.chop(1);
            }
            values << text;
        }
        written.push_back(values);
        AppendExportLine(file, values);
    }
    const Lines lines = ReadAll(file, 4);
    // A line break inside a value that was taken for a line end would show here first, as a
    // surplus of lines.
    ASSERT_EQ(lines.size(), written.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 4u) << i;
        // QuotedValueText gives the text as it stands between the outer quotes, with inner quotes
        // doubled. Turning each double back into one quote gives what the reader should return.
        for (int v = 0; v < 4; ++v)
            ASSERT_EQ(lines[i][v], QuotedValueText(written[i][v]).replace(QStringLiteral("\"\""), QStringLiteral("\"")))
                << "line " << i << " value " << v;
    }
}

TEST(DelimitedReader, SequentialDeviceInSmallPieces)
{
    QByteArray file;
    std::vector<QStringList> written;
    // The first line takes 31 bytes, which is no multiple of 7, so the piece boundary moves from
    // line to line and also falls inside CR LF pairs and doubled quotes.
    for (int i = 0; i < 3000; ++i) {
        const QStringList values{QStringLiteral("Video %1").arg(i), QStringLiteral("two\r\nlines, \"%1\"").arg(i)};
        written.push_back(values);
        AppendExportLine(file, values);
    }
    kelvra::test::SequentialDevice device(file, 7); // a few bytes at a time
    DelimitedReader reader(device, 2);
    ASSERT_TRUE(reader.Start());
    std::vector<QString> values;
    std::size_t n = 0;
    while (reader.ReadLine(values)) {
        // Stops the test if the reader gives too many lines, before written is indexed past its
        // end.
        ASSERT_LT(n, written.size());
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        ASSERT_EQ(values, (std::vector<QString>{written[n][0], written[n][1]}));
        ++n;
    }
    EXPECT_EQ(n, written.size());

    // The whole input is six bytes with no line end, and the device cannot be read a second time,
    // so the choice of Windows-1252 has to work on bytes already taken in.
    kelvra::test::SequentialDevice latin("\"Caf\xe9\"", 7);
    DelimitedReader old(latin, 1);
    ASSERT_TRUE(old.Start());
    ASSERT_TRUE(old.ReadLine(values));
    EXPECT_EQ(values[0], QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(old.Windows1252Lines(), 1);
}

TEST(ExportLine, QuotesEveryValue)
{
    QByteArray line;
    AppendExportLine(line, {QStringLiteral("Casablanca"), QStringLiteral("1942")});
    EXPECT_EQ(line, QByteArray("\"Casablanca\",\"1942\"\r\n"));
    // AppendExportLine adds to what the array holds, so the first line has to go before the second
    // check.
    line.clear();
    // Blanks alone are trimmed to nothing, and a null string counts as empty: both are written as
    // a pair of quotes, so the number of values stays the same.
    AppendExportLine(line, {QStringLiteral("   "), QStringLiteral("  The \"Thin\" Man  "), QString()});
    EXPECT_EQ(line, QByteArray("\"\",\"The \"\"Thin\"\" Man\",\"\"\r\n"));
}

TEST(ExportLine, Utf8ValuesGiveTheSameLineAsTexts)
{
    const QStringList values = {QStringLiteral("Casablanca"),
                                QString(),
                                QStringLiteral("  padded  "),
                                QStringLiteral("The \"Thin\" Man"),
                                QString::fromUtf8("Amélie 🎬 ünïcode"),
                                QString(300, QLatin1Char('x')),
                                QString(200, QLatin1Char('"')),
                                QString(140, QChar(0x00E9)), // 280 bytes, 140 characters: kept whole
                                QStringLiteral("12.5")};
    std::vector<QByteArray> utf8;
    for (const QString& v : values)
        utf8.push_back(v.toUtf8());
    // The views own no bytes. They are built after utf8 is complete, since they must stay valid
    // until the line is written, and utf8 outlives them.
    std::vector<std::string_view> views;
    for (const QByteArray& b : utf8)
        views.emplace_back(b.constData(), size_t(b.size()));
    QByteArray fromTexts, fromUtf8;
    AppendExportLine(fromTexts, values);
    AppendExportLine(fromUtf8, views);
    EXPECT_EQ(fromUtf8, fromTexts);
}

TEST(ExportLine, CutsAt255WithoutSplittingAPair)
{
    EXPECT_EQ(QuotedValueText(QString(300, QLatin1Char('x'))).size(), 255);
    // 127 doubled quotes fill 254 places; the 128th would not fit whole.
    EXPECT_EQ(QuotedValueText(QString(200, QLatin1Char('"'))), QString(254, QLatin1Char('"')));
    // QString can repeat just a single UTF-16 unit, so 300 blanks are made first and each is
    // replaced by the two-unit character.
    const QString emoji = QString(300, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("\U0001F600"));
    EXPECT_EQ(QuotedValueText(emoji).size(), 510); // 255 characters of two units each
}
