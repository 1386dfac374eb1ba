// A small collection in a fresh working directory, opened as the program
// opens it, and a main window stand-in that also records the names of the
// tables it was asked to show.
#pragma once

#include "app/program.h"
#include "store/fieldcatalogue.h"
#include "support/qtprinting.h"
#include "support/tempworkdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace kelvra::test {

// Filled by position, so a row may stop early and leave the later fields as empty text. A star's
// place counts: an empty string keeps its slot, so {"Mark Hamill", "", "Harrison Ford"} puts Ford
// third.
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
    // Eleven videos. The expected titles and record counts in the search tests rest on this exact
    // set, so a new row means checking them again. Small differences matter: "Horror" and "horror"
    // differ in case, and "spacewar" holds both words without a gap.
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

class SearchCollection {
public:
    // A constructor cannot use ASSERT macros, as they return from the function, so a failed open
    // is only recorded and the test runs on.
    SearchCollection()
    {
        app.settings.WorkDir = dir.path();
        app.settings.config = DefaultConfig();
        EXPECT_EQ(app.collection.Open(dir.path()), OpenOutcome::Opened);
    }

    // Star number i goes into field Star(i+1), so a video may name at most four stars. A failed
    // insert ends this call but not the caller's loop.
    void Add(const Video& v)
    {
        VideoRecord r;
        r.Title = QString::fromUtf8(v.title);
        QString* stars[] = {&r.Star1, &r.Star2, &r.Star3, &r.Star4};
        for (size_t i = 0; i < v.stars.size(); ++i)
            *stars[i] = QString::fromUtf8(v.stars[i]);
        r.Year = v.year;
        r.Category = v.category;
        r.KeyWords = v.keyWords;
        r.Director = v.director;
        r.Content = v.content;
        r.Rating = v.rating;
        ASSERT_TRUE(app.collection.engine().InsertRecord(app.collection.Session(), app.collection.CollectionTable(),
                                                         AssignmentListOf(r)))
            << v.title;
    }
    void AddSamples()
    {
        for (const Video& v : SampleVideos())
            Add(v);
    }

    // Titles of a table in its current order.
    QStringList Titles(int table) const
    {
        // Title is the one field asked for, so value 0 of a row is its title.
        QStringList titles;
        for (const RowData& row : app.collection.engine().ReadRows(app.collection.Session(), table, {}, 1000000, true,
                                                                   {QStringLiteral("Title")}))
            titles << row.fields.value(0);
        return titles;
    }
    // Makes the comparison independent of the table's order. The sort is by character code, so
    // expected lists put digits before letters.
    QStringList SearchTitlesSorted() const
    {
        QStringList t = Titles(app.collection.SearchTable());
        t.sort();
        return t;
    }

    // Declared before app, so the directory exists before the program and is destroyed after it.
    TempWorkDir dir;
    Program app;
};

} // namespace kelvra::test
