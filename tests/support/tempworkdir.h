// A fresh temporary working directory per test, removed afterwards.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace kelvra::test {

class TempWorkDir {
public:
    TempWorkDir() : dir_(QDir::tempPath() + QStringLiteral("/kelvra-test-XXXXXX")) {}
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    bool isValid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

} // namespace kelvra::test
