/*
 * Opens a collection in the fixture's own temporary directory and fills it with generated records
 * through the engine's bulk mode, giving tests known data.
 */
#include "support/collectionfixture.h"

#include "store/fieldcatalogue.h"

namespace kelvra::test {

// A failed open skips the inserts; a failed insert also leaves ok_ false.
CollectionFixture::CollectionFixture(int videos)
{
    app.settings.WorkDir = dir.path();
    app.settings.config = DefaultConfig();
    ok_ = app.collection.Open(dir.path()) == OpenOutcome::Opened;
    if (ok_ && videos > 0)
        ok_ = AddVideos(1, videos);
}

CollectionFixture::~CollectionFixture()
{
    // VidSrch goes with the session anyway.
    app.collection.Close();
}

QString CollectionFixture::TitleOf(int number)
{
    // Padding to five digits makes text order match number order up to 99999: "Video 00002" sorts
    // before "Video 00010".
    return QStringLiteral("Video %1").arg(number, 5, 10, QLatin1Char('0'));
}

// A failed insert doesn't stop the loop. Years repeat after 70 numbers: 1 and 71 both give 1951.
bool CollectionFixture::AddVideos(int first, int count)
{
    Collection& c = app.collection;
    Engine& e = c.engine();
    bool all = e.BeginBulk(c.Session());
    for (int n = first; n < first + count; ++n) {
        VideoRecord v;
        v.Title = TitleOf(n);
        v.Year = QString::number(1950 + n % 70);
        v.Category = n % 2 ? QStringLiteral("Drama") : QStringLiteral("Comedy");
        v.Star1 = QStringLiteral("Star %1").arg(n);
        v.MediaNum = QString::number(n);
        all = e.InsertRecord(c.Session(), c.CollectionTable(), AssignmentListOf(v)) && all;
    }
    // EndBulk stands first so that it runs even when all is already false.
    return e.EndBulk(c.Session()) && all;
}

QString CollectionFixture::CurrentTitle() const
{
    const Collection& c = app.collection;
    return c.engine().GetFieldText(c.Session(), c.CollectionTable(), QStringLiteral("Title"));
}

std::int64_t CollectionFixture::Count() const
{
    const Collection& c = app.collection;
    return c.engine().RecordCount(c.Session(), c.CollectionTable());
}

} // namespace kelvra::test
