/*
 * Pins the configuration record to an exact 550-byte image and checks how that image moves to and
 * from disk. EncodeConfig and DecodeConfig are tested on bytes in memory, while LoadConfig and
 * SaveConfig run against a file in a temporary directory. The offsets matter because a file of
 * full length is read by position, even when it carries another version string. Loading falls back
 * to DefaultConfig when the file is absent or short, so the defaults are the reference value here.
 */
#include "store/configrecord.h"

#include "support/files.h"
#include "support/tempworkdir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kelvra;
using kelvra::test::ReadAll;
using kelvra::test::TempWorkDir;
using kelvra::test::WriteAll;

TEST(ConfigRecord, DefaultsSitAtTheirByteOffsets)
{
    const QByteArray bytes = EncodeConfig(DefaultConfig());
    ASSERT_EQ(bytes.size(), 550);
    struct Case {
        int offset;
        QByteArray expected;
        const char* what;
    };
    // The blocks follow one another without padding, so an offset is the sum of the sizes before
    // it: 6 bytes of version, then 5 sets of 8 colours at 4 bytes each end at 166, and 16 custom
    // colours end at 230. Byte counts are passed explicitly because the expected bytes contain
    // zeros. The length byte stands in a literal of its own so that the 2 of the version is not
    // read as part of the hex escape.
    const std::vector<Case> cases = {
        {0,
         QByteArray("\x04"
                    "2.07\x00",
                    6),
         "version"},
        {6, QByteArray("\xC0\xC0\xC0\x00", 4), "set 1 background"},
        {10, QByteArray("\xFF\x00\x00\x00", 4), "set 1 major titles: red in the low byte"},
        {6 + 4 * 39, QByteArray("\x7F\x7F\x7F\x00", 4), "set 5 3D dark"},
        {166, QByteArray("\xFF\xFF\xFF\x00", 4), "first custom colour"},
        {226, QByteArray("\xFF\xFF\xFF\x00", 4), "last custom colour"},
        {230, QByteArray(28, '\x01'), "export use"},
        {258, QByteArray("\x01\x00\x02\x00", 4), "export order 1, 2"},
        {312, QByteArray("\x1C\x00", 2), "export order 28"},
        {314, QByteArray("\x01,\x00", 3), "spare text 1"},
        {317, QByteArray(28, '\x01'), "import use"},
        {399, QByteArray("\x1C\x00", 2), "import order 28"},
        {401, QByteArray("\x01,\x00", 3), "spare text 2"},
        {404,
         QByteArray("\x01\x01\x01\x00\x00\x00\x00\x00\x01\x01\x01\x01\x00\x00\x01\x01\x01\x00\x01\x01\x01\x01"
                    "\x00\x00\x00\x00\x00\x00",
                    28),
         "viewer use"},
        {432, QByteArray("\x04\x00\x06\x00", 4), "viewer order 1, 2"},
        {432 + 2 * 16, QByteArray("\x01\x00", 2), "viewer order 17"},
        {432 + 2 * 25, QByteArray(6, '\0'), "viewer order 26..28"},
        {488, QByteArray("\x14\x00", 2), "viewer width 1"},
        {488 + 2 * 20, QByteArray("\x1E\x00", 2), "viewer width 21"},
        {488 + 2 * 25, QByteArray(6, '\0'), "viewer width 26..28"},
        {544, QByteArray("\x32\x00", 2), "page size 50"},
        {546, QByteArray("\x01\x00", 2), "top margin"},
        {548, QByteArray("\x03\x00", 2), "left margin"},
    };
    // Comparing hex text makes a mismatch readable in the failure output.
    for (const Case& c : cases)
        EXPECT_EQ(bytes.mid(c.offset, c.expected.size()).toHex(), c.expected.toHex()) << c.what;
}

TEST(ConfigRecord, DefaultViewerShowsTheDocumentedColumnsLeftToRight)
{
    const ConfigRecord r = DefaultConfig();
    std::vector<std::pair<int, int>> shown; // (order, element)
    // Elements are numbered from 1 but the arrays from 0, hence e - 1.
    for (int e = 1; e <= 28; ++e) {
        if (r.ViewerUse[e - 1] == 1)
            shown.emplace_back(r.ViewerOrder[e - 1], e);
    }
    // Pairs compare by their first member, so this sorts by display order: element 17 has order 1
    // and comes first, element 1 has order 4 and comes fourth.
    std::sort(shown.begin(), shown.end());
    std::vector<int> elements;
    for (auto [order, element] : shown)
        elements.push_back(element);
    // Media Num, Start, Stop, Title, Year, Actor 1, Actor 2, Play Time,
    // Rating, Category, Pers Rating, Description, Content, Format.
    EXPECT_EQ(elements, (std::vector<int>{17, 19, 20, 1, 9, 2, 3, 10, 11, 12, 16, 21, 22, 15}));
}

TEST(ConfigRecord, EveryFieldSurvivesEncodeAndDecode)
{
    ConfigRecord r = DefaultConfig();
    r.Version = QStringLiteral("1.5é");
    // Using the last slot of an array would reveal a length or offset that is one off. The values
    // -5 and 300 further down need the sign and the high byte of a 16-bit field.
    r.ColourSets[4][7] = 0x00123456;
    r.CustomColours[15] = 0x00ABCDEF;
    r.ExportUse[27] = 0;
    r.ExportOrder[27] = -5;
    r.ImportUse[0] = 0;
    r.ImportOrder[0] = 300;
    r.ViewerUse[27] = 1;
    r.ViewerOrder[27] = 26;
    r.ViewerWidth[27] = 99;
    r.PageSize = 1000;
    r.ReportTopMargin = 7;
    r.ReportLeftMargin = -2;
    ConfigRecord back;
    ASSERT_TRUE(DecodeConfig(EncodeConfig(r), back));
    EXPECT_EQ(back, r);
    // Byte 0 holds the length, so the fourth character is at index 4. In UTF-8 it would take two
    // bytes.
    EXPECT_EQ(EncodeConfig(r).at(4), '\xE9'); // stored as Windows-1252
}

TEST(ConfigRecord, SpareTextsAreWrittenAsCommaWhateverWasRead)
{
    QByteArray bytes = EncodeConfig(DefaultConfig());
    // A length byte of 200 and a text of two semicolons must both decode without failing, and
    // neither may come back out of the encoder.
    bytes.replace(314, 3, QByteArray("\xC8\x2C\x00", 3));
    bytes.replace(401, 3, QByteArray("\x02;;", 3));
    ConfigRecord r;
    ASSERT_TRUE(DecodeConfig(bytes, r));
    const QByteArray written = EncodeConfig(r);
    EXPECT_EQ(written.mid(314, 3), QByteArray("\x01,\x00", 3));
    EXPECT_EQ(written.mid(401, 3), QByteArray("\x01,\x00", 3));
}

TEST(ConfigRecord, MissingFileGivesDefaultsAndWritesThem)
{
    TempWorkDir dir;
    ConfigRecord r;
    // A value unlike the default shows that LoadConfig overwrites what the caller's record held.
    r.PageSize = 77;
    LoadConfig(dir.path(), r);
    EXPECT_EQ(r, DefaultConfig());
    const QByteArray written = ReadAll(dir.file("Kelvra2.CFG"));
    EXPECT_EQ(written.size(), 550);
    EXPECT_EQ(written, EncodeConfig(DefaultConfig()));
}

TEST(ConfigRecord, ShortFileIsReplacedByDefaults)
{
    TempWorkDir dir;
    ConfigRecord custom = DefaultConfig();
    custom.PageSize = 200;
    // One byte short of 550. The page size of 200 lies at offset 544, within the bytes that
    // remain, so a loader that took what it could get would return 200 instead of 50.
    WriteAll(dir.file("Kelvra2.CFG"), EncodeConfig(custom).left(549));
    ConfigRecord r;
    LoadConfig(dir.path(), r);
    EXPECT_EQ(r.PageSize, 50);
    EXPECT_EQ(ReadAll(dir.file("Kelvra2.CFG")), EncodeConfig(DefaultConfig()));
}

TEST(ConfigRecord, OtherVersionIsReadUnchangedAndSavedAsCurrent)
{
    TempWorkDir dir;
    ConfigRecord old = DefaultConfig();
    old.Version = QStringLiteral("1.00");
    old.PageSize = 123;
    const QByteArray bytes = EncodeConfig(old);
    // A differently spelt name is the same file.
    WriteAll(dir.file("KELVRA2.cfg"), bytes);
    ConfigRecord r;
    LoadConfig(dir.path(), r);
    // Loading neither converts the record nor rewrites the file; the version changes at the save
    // below.
    EXPECT_EQ(r, old);
    EXPECT_EQ(ReadAll(dir.file("KELVRA2.cfg")), bytes);

    // SaveConfig puts the current version into the caller's record as well as the file, and writes
    // under the spelling already present in the directory.
    ASSERT_TRUE(SaveConfig(dir.path(), r));
    EXPECT_EQ(r.Version, "2.07");
    EXPECT_EQ(ReadAll(dir.file("KELVRA2.cfg")).left(6), QByteArray("\x04"
                                                                   "2.07\x00",
                                                                   6));
    EXPECT_FALSE(QFile::exists(dir.file("Kelvra2.CFG")));
}

TEST(ConfigRecord, OutOfRangeValuesAreReadSafely)
{
    QByteArray bytes = EncodeConfig(DefaultConfig());
    bytes[0] = char(200); // length byte beyond the 5-character field
    ConfigRecord r;
    ASSERT_TRUE(DecodeConfig(bytes, r));
    // The length is cut to the 5 bytes of the field, so the padding zero becomes part of the text.
    // The explicit size keeps that zero in the expected string too.
    EXPECT_EQ(r.Version, QString::fromLatin1("2.07\0", 5));

    struct Case {
        std::int16_t stored;
        int effective;
    };
    // The stored number stays as it is and is limited to 10..1000 when asked for: -1 gives 10 and
    // 30000 gives 1000.
    for (const Case c : {Case{0, 10}, Case{9, 10}, Case{10, 10}, Case{1000, 1000}, Case{30000, 1000}, Case{-1, 10}}) {
        r.PageSize = c.stored;
        EXPECT_EQ(EffectivePageSize(r), c.effective) << c.stored;
    }
}

TEST(ConfigRecord, SaveIntoMissingDirectoryFailsQuietly)
{
    TempWorkDir dir;
    ConfigRecord r = DefaultConfig();
    r.PageSize = 99;
    EXPECT_FALSE(SaveConfig(dir.file("absent"), r));
    EXPECT_EQ(r.PageSize, 99);
    LoadConfig(dir.file("absent"), r); // defaults, not written, no crash
    EXPECT_EQ(r, DefaultConfig());
}
