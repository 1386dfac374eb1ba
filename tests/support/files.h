// Whole-file reads and writes for test fixtures.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace kelvra::test {

inline void WriteAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

// Empty when the file cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites the middle third of a closed table file with bytes no page
// holds, as a failing disk would; its first page (the schema) stays whole,
// so the file still opens and its reads fail.
inline void DamageMiddleThird(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    const qint64 third = f.size() / 3;
    ASSERT_GT(third, 64 * 1024) << "too small a file to damage a part only";
    ASSERT_TRUE(f.seek(third));
    ASSERT_EQ(f.write(QByteArray(int(third), '\xA5')), third);
}

} // namespace kelvra::test
