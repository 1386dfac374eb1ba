// Small file helpers of the start-up and end steps.
#pragma once

#include <QString>

namespace kelvra {

// dir + "/" + name. Names of the working set are spelt in more than one way
// (Kelvra2.HLP and Kelvra2.Hlp), so an existing entry of dir whose name
// differs only in case is found under its own spelling; a new file gets the
// spelling asked for.
QString PathInDir(const QString& dir, const QString& fileName);

// Deletes the file; every error, an absent file included, is ignored.
void DeleteFileQuietly(const QString& path);

// Copies source to target and gives the target the source's modification
// time. Returns 0, or the nonzero QFileDevice::FileError of the step that
// failed: opening the source, creating the target, or reading or writing in
// between. The copy is made under a temporary name and renamed to target only
// when complete, so a failed copy never leaves a target that looks whole (an
// older target then stays as it was).
int CopyFileKeepTime(const QString& source, const QString& target);

} // namespace kelvra
