/*
 * Builds a collection for tests, fills it with generated records and closes it again. The
 * constructor opens session, database and table in that order and records the outcome in ok_. The
 * destructor releases them in reverse, starting from the tables.
 */
#include "support/collectionfixture.h"

#include "store/fieldcatalogue.h"

namespace kelvra::test {

CollectionFixture::CollectionFixture(int videos)
{
    app.WorkDir = dir.path();
    app.config = DefaultConfig();
    Engine& e = app.engine;
    app.Session = e.OpenSession(QStringLiteral("VIDEO"));
    const QString database = QString::fromLatin1(kDatabaseName);
    // The && chain stops at the first failure, so no later step runs on a session that did not
    // open.
    ok_ = app.Session != 0 && e.OpenDatabase(app.Session, database, dir.file(QStringLiteral("Kelvra2.SC"))) &&
          e.SelectDatabase(app.Session, database);
    if (ok_)
        app.CollectionTable = e.OpenTable(app.Session, QString::fromLatin1(kCollectionTableName));
    ok_ = ok_ && app.CollectionTable != 0 &&
          e.SetOrder(app.Session, app.CollectionTable, QString::fromLatin1(Order::Title));
    if (ok_ && videos > 0)
        ok_ = AddVideos(1, videos);
}

CollectionFixture::~CollectionFixture()
{
    Engine& e = app.engine;
    if (app.Session == 0)
        return;
    e.CloseTable(app.Session, app.CollectionTable);
    if (app.SearchTableExists)
        (void)e.DropTable(app.Session, QString::fromLatin1(kSearchTableName)); // gone with the session anyway
    e.CloseSession(app.Session);
}

QString CollectionFixture::TitleOf(int number)
{
    return QStringLiteral("Video %1").arg(number, 5, 10, QLatin1Char('0'));
}

bool CollectionFixture::AddVideos(int first, int count)
{
    Engine& e = app.engine;
    bool all = e.BeginBulk(app.Session);
    for (int n = first; n < first + count; ++n) {
        VideoRecord v;
        v.Title = TitleOf(n);
        // Years run from 1950 to 2019 and repeat every 70 records: 69 gives 2019, 70 gives 1950.
        v.Year = QString::number(1950 + n % 70);
        v.Category = n % 2 ? QStringLiteral("Drama") : QStringLiteral("Comedy");
        v.Star1 = QStringLiteral("Star %1").arg(n);
        v.MediaNum = QString::number(n);
        // The insert stands before && all, so one failure does not skip the remaining records.
        all = e.InsertRecord(app.Session, app.CollectionTable, AssignmentListOf(v)) && all;
    }
    // EndBulk comes first for the same reason: it runs even after a failed insert.
    return e.EndBulk(app.Session) && all;
}

QString CollectionFixture::CurrentTitle() const
{
    return app.engine.GetFieldText(app.Session, app.CollectionTable, QStringLiteral("Title"));
}

std::int64_t CollectionFixture::Count() const
{
    return app.engine.RecordCount(app.Session, app.CollectionTable);
}

} // namespace kelvra::test
