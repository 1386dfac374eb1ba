// A small collection made once per run; each input starts from a fresh copy
// of its files, so that what one input wrote never reaches the next.
#pragma once

#include "fuzzsupport.h"

#include "store/engine.h"

#include <QDir>

#include <functional>

namespace kelvra::fuzz {

class CollectionTemplate {
public:
    // make fills the template directory (given) with the collection's files.
    explicit CollectionTemplate(const std::function<void(const QString& dir)>& make)
        : template_(ScratchFile(QStringLiteral("template"))), work_(ScratchFile(QStringLiteral("work")))
    {
        QDir().mkpath(template_);
        make(template_);
    }

    // The working directory, holding a copy of the template's files only.
    const QString& Fresh()
    {
        QDir(work_).removeRecursively();
        QDir().mkpath(work_);
        for (const QString& name : QDir(template_).entryList(QDir::Files)) {
            if (!QFile::copy(template_ + QLatin1Char('/') + name, work_ + QLatin1Char('/') + name))
                std::abort();
        }
        return work_;
    }

private:
    QString template_;
    QString work_;
};

// Opens session, the database whose catalogue is dir/<database>.SC and its
// table; the table's handle, or 0 when a step failed.
inline int OpenTableIn(Engine& e, int session, const QString& dir, const QString& database, const QString& table)
{
    if (!e.OpenDatabase(session, database, dir + QLatin1Char('/') + database + QStringLiteral(".SC")) ||
        !e.SelectDatabase(session, database))
        return 0;
    return e.OpenTable(session, table);
}

// The program's collection with three videos.
inline void MakeCollection(const QString& dir)
{
    Engine e;
    const int s = e.OpenSession(QStringLiteral("VIDEO"));
    const int t = OpenTableIn(e, s, dir, QStringLiteral("Kelvra2"), QStringLiteral("K2TAB"));
    if (t == 0)
        std::abort();
    for (const char* title : {"Alien", "Brazil", "Casablanca"}) {
        if (!e.InsertRecord(s, t, QStringLiteral("Title=^%1^,Year=^1984^").arg(QLatin1String(title))))
            std::abort();
    }
    e.CloseSession(s);
}

} // namespace kelvra::fuzz
