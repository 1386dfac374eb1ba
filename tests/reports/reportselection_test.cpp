// The selection of a report's videos: PrepareReport with every message, the
// summary in one pass, and the tables as they are left afterwards.
#include "reportfixture.h"

#include "reports/reportfile.h"

#include "support/files.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Records what PrepareReport asks of the windows; the display is a callback,
// and the report is let go when it returns, as a closed display lets it go.
class RecordingHost : public ReportHost {
public:
    void DisableReportsWindow() override { events << "disable"; }
    void EnableReportsWindow() override { events << "enable"; }
    // BeginWait and EndWait move one counter up and down, so 0 after a call means that each begin
    // had its end.
    void BeginWait() override { ++waits; }
    void EndWait() override { --waits; }
    void ShowMessage(const QString& text, const QString& caption) override
    {
        events << "message " + caption + ": " + text;
    }
    void ShowReportDisplay(std::unique_ptr<PreparedReport> report) override
    {
        // The wait depth is noted before the callback runs, so waits begun by the callback itself
        // do not count. The report is owned by this parameter and is destroyed when the call ends,
        // so a callback must not keep the reference to the run.
        events << "display";
        waitsWhileShown = waits;
        if (display)
            display(report->Run());
    }

    ReportFaultForTests FaultForTests() const override { return fault; }

    ReportFaultForTests fault = ReportFaultForTests::None;
    QStringList events;
    int waits = 0;
    // Starts at -1, a value no balanced count gives, so a test that expects 0 also proves that the
    // display was shown.
    int waitsWhileShown = -1;
    std::function<void(ReportRun&)> display;
};

// Gives a test the fixture's videos and a report file in the work directory, from which
// PrepareReport reads the definition by its position. current is the definition that PrepareReport
// replaces when that read succeeds.
struct Selection {
    Selection()
    {
        EXPECT_TRUE(fixture.ok() && AddVideos(fixture, FixtureVideos()));
        EXPECT_TRUE(EnsureReportFile(fixture.app.settings.WorkDir));
    }
    void DeleteEveryVideo()
    {
        Program& app = fixture.app;
        // FirstRecord is asked again after each deletion, so the loop does not depend on where a
        // deletion leaves the position; it ends when there is no first record. The ASSERT leaves
        // this method but not the calling test.
        while (app.collection.engine().FirstRecord(app.collection.Session(), app.collection.CollectionTable()))
            ASSERT_TRUE(
                app.collection.engine().DeleteRecord(app.collection.Session(), app.collection.CollectionTable()));
    }
    bool PrintTableExists()
    {
        Program& app = fixture.app;
        // Existence is tested by opening the table: a handle of 0 means that it could not be
        // opened. An opened handle is closed again, so the probe does not leave the table open
        // behind it.
        const int t = app.collection.engine().OpenTable(app.collection.Session(), kPrintTableName);
        if (t) {
            EXPECT_TRUE(app.collection.engine().CloseTable(app.collection.Session(), t));
        }
        return t != 0;
    }
    CollectionFixture fixture;
    RecordingHost host;
    ReportDefinition current;
};

} // namespace

TEST(ReportSelection, ViewShowsTheDisplayOverVidPrintTableAndDropsItAfterwards)
{
    Selection s;
    Program& app = s.fixture.app;
    const int collectionBefore = app.collection.CollectionTable();
    QString written;
    // This runs inside PrepareReport, which is the time when the print table has to exist. After
    // PrepareReport returns, the report is gone and the table must be gone with it.
    s.host.display = [&](ReportRun& run) {
        EXPECT_TRUE(s.PrintTableExists());
        EXPECT_EQ(run.PageNumber(), 1);
        EXPECT_EQ(run.Definition().Name, "Complete Report");
        const ReportFileResult sent = SendReportToFile(run, s.fixture.dir.file("shown.txt"));
        EXPECT_TRUE(sent.ok) << sent.message.toStdString();
    };
    // A marker that must not survive: report 5 is read from the file, so both the run's definition
    // and s.current end up as the predefined one.
    s.current.Name = "changed in the editor, not saved";
    EXPECT_EQ(PrepareReport(app.collection, app.settings, s.current, 5, SortChoice::Category, false, s.host),
              PrepareOutcome::Shown);
    EXPECT_EQ(s.host.events, (QStringList{"disable", "display"})) << "the display's going enables the window";
    EXPECT_EQ(s.host.waits, 0);
    EXPECT_EQ(s.host.waitsWhileShown, 0) << "the wait cursor ends before the display shows";
    EXPECT_EQ(s.current, Predefined(5)) << "the definition is read from the file at every View/Print";
    EXPECT_FALSE(s.PrintTableExists());
    // The collection table was opened afresh and stands in order "Title".
    EXPECT_NE(app.collection.CollectionTable(), collectionBefore);
    EXPECT_EQ(app.collection.engine().CurrentOrder(app.collection.Session(), app.collection.CollectionTable()),
              "Title");
    EXPECT_EQ(app.collection.engine().RecordCount(app.collection.Session(), app.collection.CollectionTable()), 9);
    // What the display wrote is the report WriteReportToFile writes.
    const ReportFileResult direct = WriteReportToFile(app.collection, app.settings, Predefined(5), SortChoice::Category,
                                                      false, s.fixture.dir.file("direct.txt"));
    ASSERT_TRUE(direct.ok);
    EXPECT_EQ(ReadAll(s.fixture.dir.file("shown.txt")), ReadAll(s.fixture.dir.file("direct.txt")));
    EXPECT_EQ(ReadAll(s.fixture.dir.file("direct.txt")), ReadAll(KELVRA_TEST_DATA "/reports/predefined5-category.txt"));
    EXPECT_FALSE(s.PrintTableExists());
}

TEST(ReportSelection, ASearchReportsOnlyTheSearchResult)
{
    Selection s;
    Program& app = s.fixture.app;
    // The restriction leaves the three comedies of the fixture. The collection then adopts the
    // opened table as its search result, and search mode is switched on before the report is
    // prepared with its search argument true.
    ASSERT_TRUE(app.collection.engine().CreateDerivedTable(app.collection.Session(), kDatabaseName, kSearchTableName,
                                                           "K2TAB RESTRICT (Category = ^Comedy^)"));
    app.collection.AdoptSearchTable(app.collection.engine().OpenTable(app.collection.Session(), kSearchTableName));
    ASSERT_NE(app.collection.SearchTable(), 0);
    app.collection.SetSearchMode(true);
    std::vector<SummaryEntry> summary;
    // The summary is copied out, because the run does not outlive the callback.
    s.host.display = [&](ReportRun& run) { summary = run.Summary(); };
    EXPECT_EQ(PrepareReport(app.collection, app.settings, s.current, 6, SortChoice::Category, true, s.host),
              PrepareOutcome::Shown);
    // One group and the Grand Totals. Had the report been taken from the whole collection, the
    // other categories would be here as well and the count would be 9.
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0], (SummaryEntry{"Comedy", 24.95 + 12 + 1234567.5, 3}));
    EXPECT_EQ(summary[1].name, "Grand Totals");
    EXPECT_EQ(summary[1].count, 3);
    EXPECT_EQ(app.collection.engine().RecordCount(app.collection.Session(), app.collection.SearchTable()), 3)
        << "the search result is left as it was";
}

TEST(ReportSelection, FailuresTellTheUserAndLeaveNoTableBehind)
{
    const struct {
        ReportFaultForTests fault;
        int position;
        bool emptyCollection;
        PrepareOutcome outcome;
        QString message;
    } cases[] = {
        {ReportFaultForTests::Derive, 1, false, PrepareOutcome::DeriveFailed,
         "message Could not create Derived Table: Print Failed"},
        {ReportFaultForTests::Open, 1, false, PrepareOutcome::OpenFailed, "message Could not Open Table: Print Failed"},
        {ReportFaultForTests::SummaryRead, 6, false, PrepareOutcome::ReadFailed,
         "message Could not read the Table: Print Failed"},
        {ReportFaultForTests::None, 1, true, PrepareOutcome::NothingToPrint,
         "message Nothing to Print: No Database elements found matching the sort criteria."},
        {ReportFaultForTests::None, 7, false, PrepareOutcome::ReportUnread,
         "message Could not read the Report: Print Failed"},
    };
    // Each case gets a new Selection, so a fault or an emptied collection does not carry over into
    // the next one. Position 7 lies past the six predefined reports and stands for a report that
    // cannot be read.
    for (const auto& k : cases) {
        Selection s;
        Program& app = s.fixture.app;
        if (k.emptyCollection)
            s.DeleteEveryVideo();
        s.current = UserDefinition();
        s.host.fault = k.fault;
        const PrepareOutcome outcome =
            PrepareReport(app.collection, app.settings, s.current, k.position, SortChoice::Year, false, s.host);
        EXPECT_EQ(outcome, k.outcome) << k.message.toStdString();
        // The whole list is compared, so the order counts too: the window is disabled, the message
        // shown, and the window enabled again by PrepareReport itself, as no display exists whose
        // closing would do it.
        EXPECT_EQ(s.host.events, (QStringList{"disable", k.message, "enable"}));
        EXPECT_EQ(s.host.waits, 0);
        EXPECT_FALSE(s.PrintTableExists()) << k.message.toStdString();
        if (k.outcome == PrepareOutcome::ReportUnread) {
            EXPECT_EQ(s.current, UserDefinition()) << "an unread report leaves the definition as it was";
        }
        // The collection must still be open and readable after a failure. The emptied collection
        // is excepted, as it has no first record to find.
        EXPECT_TRUE(app.collection.engine().FirstRecord(app.collection.Session(), app.collection.CollectionTable()) ||
                    k.emptyCollection);
    }
}

// Without a window the same failures are one line each, and no file is left.
TEST(ReportSelection, AReportToAFileThatFindsNothingToPrintSaysWhy)
{
    // The message is the caption of the window's message for the first three failures, without
    // "Print Failed", but the text of it when nothing is found. The fault is passed as an
    // argument, since there is no host to ask for it.
    const struct {
        ReportFaultForTests fault;
        int position;
        bool emptyCollection;
        QString message;
    } cases[] = {
        {ReportFaultForTests::Derive, 1, false, "Could not create Derived Table"},
        {ReportFaultForTests::Open, 1, false, "Could not Open Table"},
        {ReportFaultForTests::SummaryRead, 6, false, "Could not read the Table"},
        {ReportFaultForTests::None, 1, true, "No Database elements found matching the sort criteria."},
    };
    for (const auto& k : cases) {
        Selection s;
        Program& app = s.fixture.app;
        if (k.emptyCollection)
            s.DeleteEveryVideo();
        const QString path = s.fixture.dir.file("report.txt");
        const ReportFileResult result = WriteReportToFile(app.collection, app.settings, Predefined(k.position),
                                                          SortChoice::Year, false, path, k.fault);
        EXPECT_FALSE(result.ok) << k.message.toStdString();
        EXPECT_EQ(result.message, k.message);
        EXPECT_FALSE(QFile::exists(path)) << k.message.toStdString();
        EXPECT_FALSE(s.PrintTableExists()) << k.message.toStdString();
    }
}

TEST(ReportSelection, SummaryInOnePass)
{
    Selection s;
    Program& app = s.fixture.app;
    ASSERT_TRUE(
        app.collection.engine().CreateDerivedTable(app.collection.Session(), kDatabaseName, kPrintTableName, "K2TAB"));
    const int table = app.collection.engine().OpenTable(app.collection.Session(), kPrintTableName);
    ASSERT_NE(table, 0);
    // The order is set before the summary is computed, because one pass can group videos only if
    // those of a group follow one another. A failed read becomes an empty vector here, which the
    // size checks then report.
    const auto summary = [&](SortChoice sort, bool totals) {
        EXPECT_TRUE(app.collection.engine().SetOrder(app.collection.Session(), table, SortOrderName(sort)));
        return ComputeSummary(app.collection.engine(), app.collection.Session(), table, sort, totals)
            .value_or(std::vector<SummaryEntry>{});
    };
    const std::vector<SummaryEntry> byCategory = summary(SortChoice::Category, true);
    ASSERT_EQ(byCategory.size(), 6u);
    // A video without a category forms a group of its own under the empty name, which comes first
    // in the order. The counts 1 + 3 + 2 + 2 + 1 make the 9 of the last entry.
    const QStringList names = {"", "Comedy", "Drama", "Science Fiction", "Thriller", "Grand Totals"};
    const std::int64_t counts[] = {1, 3, 2, 2, 1, 9};
    double sum = 0;
    std::int64_t count = 0;
    for (size_t i = 0; i < byCategory.size(); ++i) {
        EXPECT_EQ(byCategory[i].name, names[int(i)]);
        EXPECT_EQ(byCategory[i].count, counts[i]);
        // Leaves out the last entry, which is the grand total itself. The sums are compared with a
        // tolerance, because doubles added up group by group may round differently from one
        // running total.
        if (i + 1 < byCategory.size()) {
            sum += byCategory[i].sum;
            count += byCategory[i].count;
        }
    }
    EXPECT_EQ(count, byCategory.back().count);
    EXPECT_NEAR(sum, byCategory.back().sum, 1e-6);
    EXPECT_NEAR(byCategory.back().sum, 1234654.18, 1e-6);

    // These two orders have no groups, so the summary consists of the Grand Totals alone.
    for (SortChoice ungrouped : {SortChoice::Title, SortChoice::MediaNumber}) {
        const std::vector<SummaryEntry> only = summary(ungrouped, true);
        ASSERT_EQ(only.size(), 1u);
        EXPECT_EQ(only[0].name, "Grand Totals");
        EXPECT_EQ(only[0].count, 9);
    }
    // Rating does group when totals are asked for; without them the groups fall together into one
    // entry, so both entries count 9 videos.
    const std::vector<SummaryEntry> noTotals = summary(SortChoice::Rating, false);
    ASSERT_EQ(noTotals.size(), 2u) << "one entry holding every video, and Grand Totals";
    EXPECT_EQ(noTotals[0].count, 9);
    EXPECT_EQ(noTotals[1].count, 9);

    ASSERT_TRUE(app.collection.engine().CloseTable(app.collection.Session(), table));
    // ComputeSummary is called directly here, since the lambda would turn the missing result into
    // an empty vector and hide the difference.
    EXPECT_FALSE(
        ComputeSummary(app.collection.engine(), app.collection.Session(), table, SortChoice::Title, true).has_value())
        << "a table that cannot be read gives no summary";
    EXPECT_TRUE(app.collection.engine().DropTable(app.collection.Session(), kPrintTableName));
}
