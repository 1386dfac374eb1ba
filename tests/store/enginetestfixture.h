// A fresh collection (Kelvra2 / K2TAB) in a temporary working directory.
#pragma once

#include "store/engine.h"
#include "store/fieldcatalogue.h"

#include "support/tempworkdir.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace kelvra::test {

// Gives each test an engine with an open session and a table in a temporary directory. SetUp
// configures the engine and then calls Open, which fills in session and table; Add, Walk and
// WalkBack work through those two. Counter and SetCounter bypass the engine and touch the first
// four bytes of K2TAB.DBB directly.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before Open, so that errors reported while opening are collected too.
        engine.SetErrorCallback([this](const QString& m) { errors << m; });
        // The common order of all languages, whatever the machine's locale.
        engine.SetCollationLocale(QString());
        Open();
    }

    void Open()
    {
        // An ASSERT returns from Open only. In SetUp a failure keeps the test body from running;
        // after Reopen the test goes on.
        session = engine.OpenSession(QStringLiteral("VIDEO"));
        ASSERT_NE(session, 0);
        ASSERT_TRUE(engine.OpenDatabase(session, QStringLiteral("Kelvra2"), dir.file(QStringLiteral("Kelvra2.SC"))));
        ASSERT_TRUE(engine.SelectDatabase(session, QStringLiteral("Kelvra2")));
        table = engine.OpenTable(session, QStringLiteral("K2TAB"));
        ASSERT_NE(table, 0);
        ASSERT_TRUE(engine.SetOrder(session, table, QStringLiteral("Title")));
    }

    void Reopen()
    {
        engine.CloseSession(session);
        Open();
    }

    bool Add(const QString& title, const QString& more = {})
    {
        // Add("Heat", "Year=^1995^") sends Title=^Heat^,Year=^1995^. The title goes in unchanged,
        // so it must hold no caret.
        QString list = QStringLiteral("Title=^") + title + QLatin1Char('^');
        if (!more.isEmpty())
            list += QLatin1Char(',') + more;
        return engine.InsertRecord(session, table, list);
    }

    // Field values of every record, walking the current order forward.
    QStringList Walk(const QString& field = QStringLiteral("Title"), int t = 0)
    {
        // 0 stands for the fixture's own table. The walk moves that table's current record.
        t = t ? t : table;
        QStringList out;
        for (bool ok = engine.FirstRecord(session, t); ok; ok = engine.NextRecord(session, t))
            out << engine.GetFieldText(session, t, field);
        return out;
    }
    QStringList WalkBack(const QString& field = QStringLiteral("Title"), int t = 0)
    {
        t = t ? t : table;
        QStringList out;
        // Prepending undoes the backward direction, so the result compares directly with Walk's.
        for (bool ok = engine.LastRecord(session, t); ok; ok = engine.PrevRecord(session, t))
            out.prepend(engine.GetFieldText(session, t, field));
        return out;
    }

    std::int32_t Counter() const
    {
        QFile f(dir.file(QStringLiteral("K2TAB.DBB")));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray b = f.read(4);
        if (b.size() != 4)
            return -1;
        // Lowest byte first: 2C 01 00 00 gives 300. Without the uint8_t step a signed char of 0x80
        // or more would spread its sign over the higher bytes.
        return std::int32_t(std::uint32_t(std::uint8_t(b[0])) | std::uint32_t(std::uint8_t(b[1])) << 8 |
                            std::uint32_t(std::uint8_t(b[2])) << 16 | std::uint32_t(std::uint8_t(b[3])) << 24);
    }
    // Rewrites the first four bytes in place, as the key reset does.
    void SetCounter(std::int32_t v) const
    {
        QFile f(dir.file(QStringLiteral("K2TAB.DBB")));
        // ReadWrite keeps the bytes after the fourth; WriteOnly alone would truncate the file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const auto u = std::uint32_t(v);
        const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
        ASSERT_EQ(f.write(b, 4), 4);
    }

    TempWorkDir dir;
    Engine engine;
    QStringList errors;
    int session = 0;
    int table = 0;
};

} // namespace kelvra::test
