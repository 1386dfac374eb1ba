/*
 * Converts the settings record to and from a fixed byte image and keeps that image on disk.
 * EncodeConfig and DecodeConfig use the same offsets, so a change to one needs its counterpart in
 * the other. LoadConfig goes from file to record and falls back to SetConfigDefaults, which fills
 * the record and hands it to SaveConfig. Stored numbers are taken over unchecked;
 * EffectivePageSize limits the page size at the time of use.
 */
#include "store/configrecord.h"

#include "common/fileutil.h"
#include "common/recordbytes.h"
#include "common/safefile.h"
#include "common/systemerror.h"
#include "common/version.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace kelvra {

namespace {

const QString kConfigFileName = QStringLiteral("Kelvra2.CFG");
const QString kCurrentVersion = VersionText();

namespace Offset {
// Each offset is the one before plus the size of its field, without gaps: 28 use bytes from 230
// end at 258, and 28 orders of two bytes from there end at 314. The last field ends at 548 + 2 =
// 550, the record size. Moving one would make existing files read wrongly.
constexpr int Version = 0;
constexpr int ColourSets = 6;
constexpr int CustomColours = 166;
constexpr int ExportUse = 230;
constexpr int ExportOrder = 258;
constexpr int SpareText1 = 314;
constexpr int ImportUse = 317;
constexpr int ImportOrder = 345;
constexpr int SpareText2 = 401;
constexpr int ViewerUse = 404;
constexpr int ViewerOrder = 432;
constexpr int ViewerWidth = 488;
constexpr int PageSize = 544;
constexpr int ReportTopMargin = 546;
constexpr int ReportLeftMargin = 548;
} // namespace Offset

// Characters only; with the length byte the version takes the 6 bytes before ColourSets.
constexpr int kVersionCapacity = 5;
constexpr int kSpareTextSize = 3;

// Elements 1..25; 26..28 stay 0.
constexpr std::array<std::int16_t, 25> kViewerOrder = {4,  6,  7,  15, 16, 17, 18, 19, 5,  8,  9,  10, 20,
                                                       21, 14, 11, 1,  22, 2,  3,  12, 13, 23, 24, 25};
constexpr std::array<std::int16_t, 25> kViewerWidth = {20, 12, 12, 12, 12, 12, 12, 9,  4, 4, 5, 8, 4,
                                                       5,  5,  8,  4,  4,  4,  4,  30, 7, 3, 3, 3};
// Element numbers counted from 1, not array indexes.
constexpr std::array<int, 14> kViewerShown = {1, 2, 3, 9, 10, 11, 12, 15, 16, 17, 19, 20, 21, 22};

QByteArray DefaultSpareText()
{
    // Length byte 1, the comma and one zero of padding. The size is passed because the text would
    // otherwise end before its trailing zero.
    return QByteArray("\x01,\x00", kSpareTextSize);
}

template <std::size_t N> void WriteBytes(QByteArray& out, int offset, const std::array<std::uint8_t, N>& values)
{
    for (std::size_t i = 0; i < N; ++i)
        WriteUInt8(out, offset + int(i), values[i]);
}

template <std::size_t N> void WriteShorts(QByteArray& out, int offset, const std::array<std::int16_t, N>& values)
{
    // Two bytes a value: element 28 of ExportOrder has i = 27 and lies at 258 + 54 = 312, right
    // before SpareText1.
    for (std::size_t i = 0; i < N; ++i)
        WriteInt16(out, offset + 2 * int(i), values[i]);
}

template <std::size_t N> void ReadBytes(const QByteArray& in, int offset, std::array<std::uint8_t, N>& values)
{
    for (std::size_t i = 0; i < N; ++i)
        values[i] = ReadUInt8(in, offset + int(i));
}

template <std::size_t N> void ReadShorts(const QByteArray& in, int offset, std::array<std::int16_t, N>& values)
{
    for (std::size_t i = 0; i < N; ++i)
        values[i] = ReadInt16(in, offset + 2 * int(i));
}

} // namespace

ConfigRecord DefaultConfig()
{
    ConfigRecord r;
    r.Version = kCurrentVersion;
    const ColourSet defaultSet = {0xC0C0C0, 0x0000FF, 0x000000, 0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0x7F7F7F};
    r.ColourSets.fill(defaultSet);
    r.CustomColours.fill(0xFFFFFF);
    r.ExportUse.fill(1);
    r.ImportUse.fill(1);
    // Each element starts at its own number, from 1 at index 0 to 28 at index 27.
    for (int i = 0; i < 28; ++i) {
        r.ExportOrder[i] = std::int16_t(i + 1);
        r.ImportOrder[i] = std::int16_t(i + 1);
    }
    r.SpareText1 = DefaultSpareText();
    r.SpareText2 = DefaultSpareText();
    r.ViewerUse.fill(0);
    for (int element : kViewerShown)
        r.ViewerUse[element - 1] = 1;
    // The default tables cover 25 of the 28 elements, so the zeros filled in here are what the
    // last three keep.
    r.ViewerOrder.fill(0);
    r.ViewerWidth.fill(0);
    std::copy(kViewerOrder.begin(), kViewerOrder.end(), r.ViewerOrder.begin());
    std::copy(kViewerWidth.begin(), kViewerWidth.end(), r.ViewerWidth.begin());
    r.PageSize = 50;
    r.ReportTopMargin = 1;
    r.ReportLeftMargin = 3;
    return r;
}

QByteArray EncodeConfig(const ConfigRecord& r)
{
    // Starts at full size and zeroed, so the fields can be written in place by offset. The
    // replacements of the spare texts put 3 bytes over 3 and keep the length.
    QByteArray out(kConfigRecordSize, '\0');
    WriteShortText(out, Offset::Version, kVersionCapacity, r.Version);
    for (int s = 0; s < kColourSetCount; ++s) {
        // The sets lie one after another. With eight colours to a set, colour 2 of set 1, both
        // counted from 0, is at 6 + 4 * (8 + 2) = 46.
        for (int c = 0; c < kColoursPerSet; ++c)
            WriteUInt32(out, Offset::ColourSets + 4 * (s * kColoursPerSet + c), r.ColourSets[s][c]);
    }
    for (int c = 0; c < kCustomColourCount; ++c)
        WriteUInt32(out, Offset::CustomColours + 4 * c, r.CustomColours[c]);
    WriteBytes(out, Offset::ExportUse, r.ExportUse);
    WriteShorts(out, Offset::ExportOrder, r.ExportOrder);
    // The spare texts hold "," in every file written, whatever was read.
    out.replace(Offset::SpareText1, kSpareTextSize, DefaultSpareText());
    WriteBytes(out, Offset::ImportUse, r.ImportUse);
    WriteShorts(out, Offset::ImportOrder, r.ImportOrder);
    out.replace(Offset::SpareText2, kSpareTextSize, DefaultSpareText());
    WriteBytes(out, Offset::ViewerUse, r.ViewerUse);
    WriteShorts(out, Offset::ViewerOrder, r.ViewerOrder);
    WriteShorts(out, Offset::ViewerWidth, r.ViewerWidth);
    WriteInt16(out, Offset::PageSize, r.PageSize);
    WriteInt16(out, Offset::ReportTopMargin, r.ReportTopMargin);
    WriteInt16(out, Offset::ReportLeftMargin, r.ReportLeftMargin);
    return out;
}

bool DecodeConfig(const QByteArray& bytes, ConfigRecord& r)
{
    // Tested before the first assignment, so r is left untouched when the input is too short.
    // Bytes beyond the record size are ignored.
    if (bytes.size() < kConfigRecordSize)
        return false;
    r.Version = ReadShortText(bytes, Offset::Version, kVersionCapacity);
    for (int s = 0; s < kColourSetCount; ++s) {
        for (int c = 0; c < kColoursPerSet; ++c)
            r.ColourSets[s][c] = ReadUInt32(bytes, Offset::ColourSets + 4 * (s * kColoursPerSet + c));
    }
    for (int c = 0; c < kCustomColourCount; ++c)
        r.CustomColours[c] = ReadUInt32(bytes, Offset::CustomColours + 4 * c);
    ReadBytes(bytes, Offset::ExportUse, r.ExportUse);
    ReadShorts(bytes, Offset::ExportOrder, r.ExportOrder);
    // Kept as read, so two records can compare unequal by these bytes alone although EncodeConfig
    // writes the same for both.
    r.SpareText1 = bytes.mid(Offset::SpareText1, kSpareTextSize);
    ReadBytes(bytes, Offset::ImportUse, r.ImportUse);
    ReadShorts(bytes, Offset::ImportOrder, r.ImportOrder);
    r.SpareText2 = bytes.mid(Offset::SpareText2, kSpareTextSize);
    ReadBytes(bytes, Offset::ViewerUse, r.ViewerUse);
    ReadShorts(bytes, Offset::ViewerOrder, r.ViewerOrder);
    ReadShorts(bytes, Offset::ViewerWidth, r.ViewerWidth);
    r.PageSize = ReadInt16(bytes, Offset::PageSize);
    r.ReportTopMargin = ReadInt16(bytes, Offset::ReportTopMargin);
    r.ReportLeftMargin = ReadInt16(bytes, Offset::ReportLeftMargin);
    return true;
}

bool LoadConfig(const QString& workDir, ConfigRecord& record, int* error)
{
    QFile file(PathInDir(workDir, kConfigFileName));
    if (file.open(QIODevice::ReadOnly)) {
        // Reads no more than one record, so a longer file is accepted by its beginning; a shorter
        // one fails in DecodeConfig. The version read is not compared with the current one.
        const QByteArray bytes = file.read(kConfigRecordSize);
        file.close();
        if (DecodeConfig(bytes, record))
            return true;
    }
    // Also replaces a file that exists but could not be opened or was too short, so its former
    // content is lost once the write succeeds.
    return SetConfigDefaults(workDir, record, error);
}

bool SaveConfig(const QString& workDir, ConfigRecord& record, int* error)
{
    // Changes the caller's record too, and does so even when the write then fails.
    record.Version = kCurrentVersion;
    return WriteFileSafely(PathInDir(workDir, kConfigFileName), EncodeConfig(record), error);
}

bool SetConfigDefaults(const QString& workDir, ConfigRecord& record, int* error)
{
    // Filled before saving, so the caller has a complete record whatever the write returns.
    record = DefaultConfig();
    return SaveConfig(workDir, record, error);
}

QString SettingsNotSavedText(const QString& workDir, int error)
{
    // Both values go into a single arg call: with two chained calls, a "%2" inside the path would
    // be taken for the second placeholder.
    return QStringLiteral("The settings file %1 could not be written: %2.  The new settings are used until the "
                          "program ends.")
        .arg(QDir::toNativeSeparators(PathInDir(workDir, kConfigFileName)), SystemErrorText(error));
}

int EffectivePageSize(const ConfigRecord& record)
{
    // A stored 0 gives 10 and 30000 gives 1000, while the record keeps its value. The explicit int
    // is needed because PageSize is 16 bits wide and the limits are int.
    return std::clamp<int>(record.PageSize, kMinPageSize, kMaxPageSize);
}

} // namespace kelvra
