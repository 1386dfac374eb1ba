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

// The program's collection with three videos.
inline void MakeCollection(const QString& dir)
{
    Engine e;
    const int s = e.OpenSession(QStringLiteral("VIDEO"));
    if (!e.OpenDatabase(s, QStringLiteral("Kelvra2"), dir + QStringLiteral("/Kelvra2.SC")) ||
        !e.SelectDatabase(s, QStringLiteral("Kelvra2")))
        std::abort();
    const int t = e.OpenTable(s, QStringLiteral("K2TAB"));
    for (const char* title : {"Alien", "Brazil", "Casablanca"}) {
        if (!e.InsertRecord(s, t, QStringLiteral("Title=^%1^,Year=^1984^").arg(QLatin1String(title))))
            std::abort();
    }
    e.CloseSession(s);
}

} // namespace kelvra::fuzz
