// One exported line: every value in double quotes, separated by commas,
// ended by CR LF, with no header line and nothing after the last value.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string_view>
#include <vector>

namespace kelvra {

// A value as it stands between its quotes: double quotes doubled, blanks
// around it trimmed, at most 255 characters, never cutting a doubled pair.
QString QuotedValueText(const QString& text);

// Appends the line of one record, in UTF-8, to out.
void AppendExportLine(QByteArray& out, const QStringList& values);
// The same from values already in UTF-8 (as the engine holds them).
void AppendExportLine(QByteArray& out, const std::vector<std::string_view>& values);

} // namespace kelvra
