// Files that come with the program rather than with a collection: the help
// file and the text of Help, Other Products. They are installed in
// share/kelvra-videos beside the program's bin folder (the build tree keeps
// the same layout), and a collection directory that lacks one gets a copy.
#pragma once

#include <QString>
#include <QStringList>

namespace kelvra {

// The names the program ships, as they are written into a collection.
const QStringList& SharedFileNames();

// share/kelvra-videos beside the folder of the running program.
QString SharedFilesDir();

// Copies each shipped file that workDir lacks (names compared without
// regard to case) from sharedDir into workDir. A file that sharedDir does not
// hold is passed over: the program then runs without it, as it did before it
// was installed. Returns a message for every copy that could not be written,
// with the system's reason.
QStringList ProvideSharedFiles(const QString& workDir, const QString& sharedDir);

} // namespace kelvra
