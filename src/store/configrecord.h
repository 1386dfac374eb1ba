// The settings record kept in Kelvra2.CFG: 550 bytes, little-endian, strings
// as length byte + Windows-1252 characters padded with zeros.
//
// Arrays are indexed by element - 1 (element 1..28 of the field catalogue).
// Readers must not trust stored values: a page size of 0 or 30000, an order
// beyond 28 or a width below 0 are possible in a file and are clamped where
// they are used (see the Effective* helpers).
#pragma once

#include "common/colourset.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace kelvra {

constexpr int kConfigRecordSize = 550;
constexpr int kCustomColourCount = 16;
constexpr int kMinPageSize = 10;
constexpr int kMaxPageSize = 1000;

struct ConfigRecord {
    QString Version;
    std::array<ColourSet, kColourSetCount> ColourSets{};
    std::array<ColourRef, kCustomColourCount> CustomColours{};
    std::array<std::uint8_t, 28> ExportUse{};
    std::array<std::int16_t, 28> ExportOrder{};
    QByteArray SpareText1; // 3 raw bytes as read; always written as ","
    std::array<std::uint8_t, 28> ImportUse{};
    std::array<std::int16_t, 28> ImportOrder{};
    QByteArray SpareText2; // 3 raw bytes as read; always written as ","
    std::array<std::uint8_t, 28> ViewerUse{};
    std::array<std::int16_t, 28> ViewerOrder{};
    std::array<std::int16_t, 28> ViewerWidth{};
    std::int16_t PageSize = 50;
    std::int16_t ReportTopMargin = 1;
    std::int16_t ReportLeftMargin = 3;

    bool operator==(const ConfigRecord&) const = default;
};

// The defaults: version "2.07", grey colour sets, default viewer layout, ...
ConfigRecord DefaultConfig();

// Exactly 550 bytes.
QByteArray EncodeConfig(const ConfigRecord& record);
// Decodes the first 550 bytes; false when fewer are given.
bool DecodeConfig(const QByteArray& bytes, ConfigRecord& record);

// Reads <workDir>/Kelvra2.CFG. An absent, unreadable or short file gives the
// defaults, which are written (SetConfigDefaults). False only when they could
// not be written (the record holds them all the same); *error is then the
// system's errno.
bool LoadConfig(const QString& workDir, ConfigRecord& record, int* error = nullptr);
// Sets Version to "2.07" and writes the record through a new file renamed
// over the old one. False when the file could not be written; the old file
// then stays whole and *error (when given) is the system's errno.
[[nodiscard]] bool SaveConfig(const QString& workDir, ConfigRecord& record, int* error = nullptr);
// Fills the record with the defaults and saves it.
bool SetConfigDefaults(const QString& workDir, ConfigRecord& record, int* error = nullptr);
// What a window says when SaveConfig failed with error: the settings stay in
// force for the run, the file keeps the ones it had.
QString SettingsNotSavedText(const QString& workDir, int error);

// PageSize clamped to 10..1000.
int EffectivePageSize(const ConfigRecord& record);

} // namespace kelvra
