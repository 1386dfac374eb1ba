#include "appstate.h"

#include <QDir>
#include <QFileInfo>

namespace kelvra {

// Names of the working set are spelt in more than one way (Kelvra2.HLP and
// Kelvra2.Hlp); on a case-sensitive file system an existing file is found
// whatever its case, and a new one gets the spelling asked for.
QString PathInDir(const QString& dir, const QString& fileName)
{
    const QString direct = dir + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(direct))
        return direct;
    const QDir d(dir.isEmpty() ? QStringLiteral("/") : dir);
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + entry;
    }
    return direct;
}

QString AppState::WorkFile(const QString& fileName) const
{
    return PathInDir(WorkDir, fileName);
}

} // namespace kelvra
