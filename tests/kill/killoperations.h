// The pieces of work the kill tests end midway, as the program does them,
// with the files they start from.
#pragma once

#include <QString>

namespace kelvra {
class Collection;
struct Settings;
} // namespace kelvra

namespace kelvra::kill {

// Operations: "pack", "report" (Send Report to File over report.txt),
// "replace" and "append" (the report editor's Update), "settings", "import"
// (import.txt) and "conversion". False when the work failed.
bool RunOperation(const QString& operation, Collection& collection, Settings& settings);

// Writes the files every operation starts from into the working directory
// dir: a collection of kVideos videos, kDeleted of them deleted, the default
// settings and reports, an existing report.txt, import.txt with kImportLines
// lines, and with oldCollection an old collection of kOldVideos videos.
inline constexpr int kVideos = 30;
inline constexpr int kDeleted = 5;
inline constexpr int kImportLines = 2500;
inline constexpr int kOldVideos = 40;
bool MakeStartingFiles(const QString& dir, bool oldCollection);

} // namespace kelvra::kill
