// Where a test saves a window's picture for a person to look at: the folder
// named by KELVRA_SCREENSHOTS when that is set (to keep a run's pictures),
// else the test's own temporary directory.
#pragma once

#include <QDir>
#include <QString>

namespace kelvra::test {

inline QString ScreenshotPath(const QString& tempDir, const QString& name)
{
    const QString folder = qEnvironmentVariable("KELVRA_SCREENSHOTS", tempDir);
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

} // namespace kelvra::test
