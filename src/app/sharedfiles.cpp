/*
 * Fills the gaps in a collection directory from the program's installed files. Each listed name is
 * looked up in the work directory and, when absent, read from the shared directory and written
 * across. A failure becomes a message in the returned list and the loop goes on, so one bad file
 * does not hold up the next.
 */
#include "sharedfiles.h"

#include "common/fileutil.h"
#include "common/safefile.h"
#include "common/systemerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvra {

const QStringList& SharedFileNames()
{
    static const QStringList names = {QStringLiteral("Kelvra2.Hlp"), QStringLiteral("PRODUCTS.TXT")};
    return names;
}

QString SharedFilesDir()
{
    // The ".." is resolved as text: a program in /opt/k/bin gives /opt/k/share/kelvra-videos.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kelvra-videos"));
}

QStringList ProvideSharedFiles(const QString& workDir, const QString& sharedDir)
{
    QStringList problems;
    for (const QString& name : SharedFileNames()) {
        if (QFileInfo::exists(PathInDir(workDir, name)))
            continue;
        QFile source(QDir(sharedDir).filePath(name));
        if (!source.open(QIODevice::ReadOnly))
            continue;
        // Both files are small; read whole, they are written like every
        // other working file, so a failed copy leaves no partial file.
        const QByteArray data = source.readAll();
        int error = 0;
        const QString target = workDir + QLatin1Char('/') + name;
        // The read error is tested before writing, because readAll returns whatever it got; a
        // shortened copy would count as present at the next start.
        if (source.error() != QFileDevice::NoError)
            problems << QStringLiteral("The file %1 could not be read: %2.")
                            .arg(QDir::toNativeSeparators(source.fileName()), source.errorString());
        else if (!WriteFileSafely(target, data, &error))
            problems << QStringLiteral("The file %1 could not be copied into %2: %3.")
                            .arg(name, QDir::toNativeSeparators(workDir.isEmpty() ? QStringLiteral("/") : workDir),
                                 SystemErrorText(error));
    }
    return problems;
}

} // namespace kelvra
