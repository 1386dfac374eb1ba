// A collection in a fresh temporary working directory, opened the way the
// program's start-up opens it: session "VIDEO", database Kelvra2 with its
// catalogue Kelvra2.SC in the directory, table K2TAB in order "Title", and
// the default settings record.
//
// Generated videos are titled "Video 00001", "Video 00002", ... so that the
// title order is the order of creation.
#pragma once

#include "support/tempworkdir.h"

#include "app/program.h"

#include <QString>

namespace kelvra::test {

class CollectionFixture {
public:
    explicit CollectionFixture(int videos = 0);
    ~CollectionFixture();
    CollectionFixture(const CollectionFixture&) = delete;
    CollectionFixture& operator=(const CollectionFixture&) = delete;

    // Whether the collection could be opened.
    bool ok() const { return ok_; }
    // Adds count generated videos numbered from first (1-based).
    bool AddVideos(int first, int count);
    static QString TitleOf(int number);
    // The title of the collection's current record.
    QString CurrentTitle() const;
    std::int64_t Count() const;

    TempWorkDir dir;
    Program app;

private:
    bool ok_ = false;
};

} // namespace kelvra::test
