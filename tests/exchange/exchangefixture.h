// A fresh collection per test: session "VIDEO", database Kelvra2 in a
// temporary working directory, K2TAB in order "Title"; engine messages are
// recorded instead of shown.
#pragma once

#include "app/program.h"
#include "store/fieldcatalogue.h"
#include "support/tempworkdir.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace kelvra::test {

// Any outcome other than Opened counts as failure. The working directory is set in the settings
// before the collection is opened there.
inline bool OpenCollection(Program& app, const QString& dir)
{
    app.settings.WorkDir = dir;
    return app.collection.Open(dir) == OpenOutcome::Opened;
}

// Every record of a table in its current order, key first.
inline std::vector<VideoRecord> AllRecords(Program& app, int table)
{
    // The key goes first and fields are numbered from 1, so a field's number is also its index in
    // the row: fields.at(0) is the key and fields.at(9) is field 9.
    QStringList names{QStringLiteral("KTABKey")};
    for (int e = 1; e <= kFieldCount; ++e)
        names << FieldName(e);
    std::vector<VideoRecord> records;
    RecordPosition from;
    for (;;) {
        const auto rows = app.collection.engine().ReadRows(app.collection.Session(), table, from, 500, true, names);
        for (const RowData& row : rows) {
            VideoRecord r;
            r.KTABKey = row.fields.at(0);
            for (int e = 1; e <= kFieldCount; ++e)
                r.SetText(e, row.fields.at(e));
            records.push_back(r);
        }
        // A page of fewer than 500 rows is the last. With exactly 500 records a second, empty page
        // ends the loop, so back() below is not reached with an empty page.
        if (rows.size() < 500)
            return records;
        from = rows.back().position;
    }
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened and an empty file give the same result; tests that need the
    // difference check for the file itself.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Opening for writing empties an existing file, and a partial write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class ExchangeFixture : public ::testing::Test {
protected:
    // The callback is set after the collection is open, so engineMessages holds what is reported
    // from then on.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app.settings.config = DefaultConfig();
        ASSERT_TRUE(OpenCollection(app, dir.path()));
        app.collection.engine().SetErrorCallback([this](const QString& m) { engineMessages << m; });
    }

    // A failed assertion here leaves just this helper; the calling test is marked as failed but
    // runs on.
    void Add(const VideoRecord& r)
    {
        ASSERT_TRUE(app.collection.engine().InsertRecord(app.collection.Session(), app.collection.CollectionTable(),
                                                         AssignmentListOf(r)));
    }

    // Declared before app, so the directory is destroyed after the program that has its collection
    // open there.
    TempWorkDir dir;
    Program app;
    QStringList engineMessages;
};

// A few videos that exercise the line format: quotes, commas, carets,
// line breaks, characters beyond Latin-1, blanks, prices.
inline std::vector<VideoRecord> SampleVideos()
{
    std::vector<VideoRecord> videos(5);
    // Each text field gets its label and the record's number, cut to the field's length, so that
    // values landing in the wrong field or record show up. The price is a number and is set by
    // hand below.
    for (int i = 0; i < 5; ++i)
        for (int e = 1; e <= kFieldCount; ++e)
            if (e != kListPriceElement)
                videos[i].SetText(e, LeftChars(QStringLiteral("%1 %2").arg(DisplayLabel(e)).arg(i), FieldLength(e)));
    videos[0].Title = QStringLiteral("Casablanca");
    videos[0].Year = QStringLiteral("1942");
    videos[0].ListPrice = 12.5;
    videos[1].Title = QStringLiteral("The \"Thin\" Man, Part 2");
    videos[1].Description = QStringLiteral("A summary typed\r\non two lines, with \"quotes\"");
    videos[1].ListPrice = 1234.56;
    videos[2].Title = QStringLiteral("Am\u00e9lie \u2013 \u4e2d\u6587 \U0001F3AC");
    videos[2].Star1 = QString();
    videos[2].KeyWords = QStringLiteral("\"\"\"");
    videos[3].Title = QStringLiteral("\"Quoted\"");
    videos[3].Description = QStringLiteral("Ends with a line break\n");
    videos[3].Miscellaneous = QStringLiteral("Noise Reduction, THX,");
    videos[4].Title = QStringLiteral("Z, last");
    // Doubled for export, the 110 quotes take 220 places, which stays below the cut at 255, so
    // they can come back whole.
    videos[4].Description = QString(110, QLatin1Char('"'));
    return videos;
}

} // namespace kelvra::test
