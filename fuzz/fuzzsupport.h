// What the fuzz targets share: a scratch directory for the readers that take
// a file, and the input as bytes or text.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace kelvra::fuzz {

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// One directory for the whole run, removed when the process ends normally;
// KELVRA_FUZZ_SCRATCH names one to keep instead (to look at what a target
// made).
inline const QString& ScratchDir()
{
    static const QString path = [] {
        const QString kept = qEnvironmentVariable("KELVRA_FUZZ_SCRATCH");
        if (!kept.isEmpty()) {
            QDir().mkpath(kept);
            return kept;
        }
        static QTemporaryDir dir;
        if (!dir.isValid())
            std::abort();
        return dir.path();
    }();
    return path;
}

inline QString ScratchFile(const QString& name)
{
    return ScratchDir() + QLatin1Char('/') + name;
}

inline void WriteScratch(const QString& name, const QByteArray& bytes)
{
    QFile file(ScratchFile(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

} // namespace kelvra::fuzz
