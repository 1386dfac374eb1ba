// Whole-file writes that never leave a half-written file behind: the data
// goes to a new file in the same directory, which replaces the old one only
// after a complete, flushed write.
#pragma once

#include <QByteArray>
#include <QString>

namespace kelvra {

// False when the file could not be written; the old file is then unchanged.
bool WriteFileSafely(const QString& path, const QByteArray& data);

} // namespace kelvra
