// A small collection in a fresh working directory, opened as the program
// opens it, and a main window stand-in that also records the names of the
// tables it was asked to show.
#pragma once

#include "store/appstate.h"
#include "store/fieldcatalogue.h"
#include "support/qtprinting.h"
#include "support/tempworkdir.h"
#include "support/windowtests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace kelvra::test {

// One row of test data in plain literals. Fields left out at the end of an initialiser stay "", so
// a sample spells out only what a test needs. stars is positional: an empty string keeps its slot
// blank.
struct Video {
    const char* title;
    std::vector<const char*> stars;
    const char* year = "";
    const char* category = "";
    const char* keyWords = "";
    const char* director = "";
    const char* content = "";
    const char* rating = "";
};

// Titles are unique so tests name videos by title.
inline std::vector<Video> SampleVideos()
{
    // The rows differ in details the searches turn on: "horror" beside "Horror", "spacewar" beside
    // "space war", blank star slots between names, and the years 1995, 1954 and 1952, which all
    // contain "95". Tests rely on there being eleven rows, so adding or changing one can alter
    // their expected results.
    return {
        {"Alien", {"Sigourney Weaver"}, "1979", "Horror", "space monster", "Ridley Scott", "Movie", "R"},
        {"Aliens",
         {"Sigourney Weaver", "Michael Biehn"},
         "1986",
         "Horror",
         "space war marines",
         "James Cameron",
         "Movie",
         "R"},
        {"Star Wars",
         {"Mark Hamill", "Harrison Ford"},
         "1977",
         "Science Fiction",
         "space war",
         "George Lucas",
         "Movie",
         "PG"},
        {"The Empire Strikes Back", {"Mark Hamill", "", "Harrison Ford"}, "1980", "Science Fiction", "war space"},
        {"A Star Is Born", {"", "Judy Garland"}, "1954", "Drama"},
        {"100% O'Brien", {}, "1995", "horror", "spacewar"},
        {"Under_score", {}, "2001"},
        {"Adam's Rib", {"Spencer Tracy", "Katharine Hepburn"}, "1949", "Comedy", "", "George Cukor"},
        {"Woman of the Year", {"Katharine Hepburn", "", "", "Spencer Tracy"}, "1942", "Comedy"},
        {"Pat and Mike", {"Spencer Tracy"}, "1952", "Comedy"},
        {"Robert'); DROP TABLE K2TAB;--", {}, "", ""},
    };
}

// Also notes the name each shown table has in the engine.
class FakeMainWindow : public MainWindowStandIn {
public:
    explicit FakeMainWindow(AppState& app) : app_(app) {}
    // The name is read during the call, because a later search may close the handle.
    void ShowTable(int table) override
    {
        MainWindowStandIn::ShowTable(table);
        shownNames.push_back(app_.engine.TableName(app_.Session, table));
    }

    QStringList shownNames; // empty for a handle that was not open

private:
    AppState& app_;
};

class Collection {
public:
    // Each step uses what the one before it set up: session, database, table, order. Failures are
    // reported with EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    Collection()
    {
        app.WorkDir = dir.path();
        app.config = DefaultConfig();
        app.Session = app.engine.OpenSession(QStringLiteral("VIDEO"));
        EXPECT_TRUE(app.engine.OpenDatabase(app.Session, kDatabaseName, dir.file(QStringLiteral("Kelvra2.SC"))));
        EXPECT_TRUE(app.engine.SelectDatabase(app.Session, kDatabaseName));
        app.CollectionTable = app.engine.OpenTable(app.Session, kCollectionTableName);
        EXPECT_NE(app.CollectionTable, 0);
        EXPECT_TRUE(app.engine.SetOrder(app.Session, app.CollectionTable, Order::Title));
    }

    void Add(const Video& v)
    {
        VideoRecord r;
        r.Title = QString::fromUtf8(v.title);
        // Entry i goes to slot i + 1, so a row may name at most four stars. "The Empire Strikes
        // Back" fills Star1 and Star3 and leaves Star2 empty.
        QString* stars[] = {&r.Star1, &r.Star2, &r.Star3, &r.Star4};
        for (size_t i = 0; i < v.stars.size(); ++i)
            *stars[i] = QString::fromUtf8(v.stars[i]);
        r.Year = v.year;
        r.Category = v.category;
        r.KeyWords = v.keyWords;
        r.Director = v.director;
        r.Content = v.content;
        r.Rating = v.rating;
        ASSERT_TRUE(app.engine.InsertRecord(app.Session, app.CollectionTable, AssignmentListOf(r))) << v.title;
    }
    void AddSamples()
    {
        for (const Video& v : SampleVideos())
            Add(v);
    }

    // Titles of a table in its current order.
    QStringList Titles(int table) const
    {
        QStringList titles;
        // Title is the one field asked for, so it is value 0 of each row.
        for (const RowData& row : app.engine.ReadRows(app.Session, table, {}, 1000000, true, {QStringLiteral("Title")}))
            titles << row.fields.value(0);
        return titles;
    }
    // Makes the comparison independent of the table's order. QString's default sort goes by code
    // unit, digits before capitals, so expected lists must be written that way.
    QStringList SearchTitlesSorted() const
    {
        QStringList t = Titles(app.SearchTable);
        t.sort();
        return t;
    }

    // Declared before app and so destroyed after it: the directory outlasts the engine working in
    // it.
    TempWorkDir dir;
    AppState app;
};

} // namespace kelvra::test
