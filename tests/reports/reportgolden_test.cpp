// Whole reports over the fixture collection, written to text and compared
// with golden files in tests/data/reports. With KELVRA_UPDATE_GOLDEN=1 the
// files are written instead (then read them against the rules before
// committing them).
#include "reportfixture.h"

#include "support/files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const char* SortName(SortChoice sort)
{
    switch (sort) {
    case SortChoice::Title:
        return "title";
    case SortChoice::Year:
        return "year";
    case SortChoice::Category:
        return "category";
    case SortChoice::Rating:
        return "rating";
    case SortChoice::PersonalRating:
        return "personal";
    case SortChoice::MediaNumber:
        return "media";
    }
    return "";
}

const SortChoice kSorts[] = {SortChoice::Title,  SortChoice::Year,           SortChoice::Category,
                             SortChoice::Rating, SortChoice::PersonalRating, SortChoice::MediaNumber};

QString GoldenPath(const QString& name)
{
    return QStringLiteral(KELVRA_TEST_DATA "/reports/") + name + QStringLiteral(".txt");
}

// The report written through WriteReportToFile, compared with its golden file.
void CheckGolden(CollectionFixture& fixture, const ReportDefinition& definition, SortChoice sort, const QString& name)
{
    const QString path = fixture.dir.file(name + ".txt");
    const ReportFileResult result =
        WriteReportToFile(fixture.app.collection, fixture.app.settings, definition, sort, false, path);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QByteArray written = ReadAll(path);
    const QString golden = GoldenPath(name);
    if (qEnvironmentVariableIntValue("KELVRA_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).absolutePath());
        WriteAll(golden, written);
        return;
    }
    EXPECT_EQ(written.toStdString(), ReadAll(golden).toStdString()) << name.toStdString();
}

} // namespace

TEST(ReportGolden, EveryPredefinedReportUnderEverySort)
{
    CollectionFixture fixture;
    ASSERT_TRUE(fixture.ok());
    ASSERT_TRUE(AddVideos(fixture, FixtureVideos()));
    for (int position = 1; position <= 6; ++position)
        for (SortChoice sort : kSorts)
            CheckGolden(fixture, Predefined(position), sort,
                        QStringLiteral("predefined%1-%2").arg(position).arg(SortName(sort)));
}

TEST(ReportGolden, UserDefinitionWithLabelsFillersZeroWidthAndOverlongLine)
{
    CollectionFixture fixture;
    ASSERT_TRUE(fixture.ok());
    ASSERT_TRUE(AddVideos(fixture, FixtureVideos()));
    CheckGolden(fixture, UserDefinition(), SortChoice::Category, "user-category");
}

TEST(ReportGolden, TotalsPendingExactlyAtAPageEnd)
{
    // Seven videos of eight lines leave no room for the group's totals; ten
    // of five leave room for them but not for the grand totals.
    const struct {
        int lines, videos;
        const char* name;
    } cases[] = {{8, 7, "pending-subtotal"}, {5, 10, "pending-grand"}};
    for (const auto& k : cases) {
        CollectionFixture fixture(k.videos);
        ASSERT_TRUE(fixture.ok());
        CheckGolden(fixture, TitleLines(k.lines), SortChoice::Title, k.name);
    }
}
