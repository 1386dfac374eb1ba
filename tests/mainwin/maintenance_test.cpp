/*
 * Runs the maintenance commands and the conversion of an old collection against real files in a
 * test folder. Main joins a collection of numbered videos, a script of expected prompts and the
 * main window. A test scripts the answers first, then calls the command, then checks the files,
 * the tables and what the window shows. The conversion tests write an old collection to disk and
 * set ConversionPending before anything acts on it.
 */
#include "mainwin/maintenance.h"
#include "mainwin/ui/mainwindow.h"
#include "mainwin/viewcolumns.h"

#include "mainwin/layer/p3table.h"
#include "support/collectionfixture.h"
#include "support/scriptedprompts.h"

#include "store/conversion.h"
#include "store/enginecatalogue.h"
#include "store/fieldcatalogue.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

using test::CollectionFixture;
using test::ScriptedPrompts;

// Columns are laid out by their order number, while gaps, repeated numbers and numbers that are
// too high drop out without leaving an empty column.
TEST(ViewColumnsTest, WidthsAndHeadingsGoToTheColumnShowingTheirElement)
{
    ConfigRecord c = DefaultConfig();
    // The default configuration may show columns of its own; clearing them leaves only the fields
    // chosen below.
    c.ViewerUse.fill(0);
    auto use = [&](const char* field, int order, int width) {
        // Element numbers start at 1 and the arrays at 0.
        const size_t i = size_t(ElementOf(field) - 1);
        c.ViewerUse[i] = 1;
        c.ViewerOrder[i] = std::int16_t(order);
        c.ViewerWidth[i] = std::int16_t(width);
    };
    use("Title", 1, 30);
    use("Star1", 3, 12);    // a gap at order 2
    use("Year", 3, 4);      // the same order again: the earlier element wins
    use("MediaNum", 40, 6); // beyond 28: never shown
    use("RunTime", 4, 5);
    // Orders 1, 3 and 4 give Title, Star1 and RunTime. Year loses order 3 to Star1, and MediaNum
    // at 40 is out of range. Widths follow their own element, so the second column is 12 wide, not
    // Year's 4.
    const ViewColumns v = ComputeViewColumns(c);
    EXPECT_EQ(v.FieldList(), "Title,Star1,RunTime");
    ASSERT_EQ(v.columns.size(), 3u);
    EXPECT_EQ(v.columns[1].width, 12);
    EXPECT_EQ(v.columns[2].width, 5);
    // Title gets no heading entry here. A heading names its column by place in the shown list, so
    // Star1 with order 3 is column 1.
    ASSERT_EQ(v.headings.size(), 2u);
    EXPECT_EQ(v.headings[0].column, 1);
    EXPECT_EQ(v.headings[0].text, ViewerHeading(ElementOf("Star1")));
    EXPECT_EQ(v.headings[1].column, 2);
    EXPECT_EQ(v.headings[1].text, ViewerHeading(ElementOf("RunTime")));
}

// Members are destroyed in reverse order, so the window goes before the prompts and the collection
// it was built on. Keep the window last.
struct Main {
    explicit Main(int videos) : f(videos) { f.app.config.PageSize = 10; }
    MainWindow& Open()
    {
        MainWindowCommands c;
        // Ending the program does nothing here, so that closing the window cannot stop the test
        // run.
        c.endProgram = [] {};
        w = std::make_unique<MainWindow>(f.app, prompts, c);
        w->show();
        return *w;
    }
    std::string Title(int row) const
    {
        P3Table* t = w->TableView();
        // The column is looked up by name, because its place depends on the view settings.
        return t->CellText(row, int(t->Columns().indexOf("Title"))).toStdString();
    }
    CollectionFixture f;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> w;
};

std::string T(int n)
{
    return CollectionFixture::TitleOf(n).toStdString();
}

QByteArray CounterBytes(const CollectionFixture& f)
{
    QFile file(f.dir.file("K2TAB.DBB"));
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(MaintenanceTest, ResetKeyFailuresLeaveTheCounterAlone)
{
    Main m(0);
    MainWindow& w = m.Open();
    const QByteArray before = CounterBytes(m.f);
    // The question and the error are expected in this order. The empty text accepts any wording of
    // the question.
    m.prompts.Expect({}, PromptAnswer::Yes, "Maintenance")
        .Expect("Database contains no records.  Process aborted!", PromptAnswer::Ok, "Error");
    w.ResetKey();
    EXPECT_EQ(CounterBytes(m.f), before);
    EXPECT_EQ(m.prompts.messages.back().icon, PromptIcon::Exclamation);

    // With videos present the first failure no longer applies, so the command gets as far as
    // looking for the counter file.
    ASSERT_TRUE(m.f.AddVideos(1, 2));
    ASSERT_TRUE(QFile::remove(m.f.dir.file("K2TAB.DBB")));
    m.prompts.Expect({}, PromptAnswer::Yes, "Maintenance")
        .Expect("File containing Key Count not found.  Process aborted!", PromptAnswer::Ok, "Error");
    w.ResetKey();
    EXPECT_FALSE(QFile::exists(m.f.dir.file("K2TAB.DBB"))) << "the counter file is never made up";
    AppState& a = m.f.app;
    // After the failure the collection must be back in title order, since the window shows it that
    // way.
    EXPECT_EQ(a.engine.CurrentOrder(a.Session, a.CollectionTable), "Title");
    EXPECT_TRUE(m.prompts.Done());
}

TEST(MaintenanceTest, ResetKeyKeepsTheRestOfTheCounterFile)
{
    Main m(3);
    MainWindow& w = m.Open();
    {
        QFile file(m.f.dir.file("K2TAB.DBB"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length is given because the bytes contain zeros, which would end the text early. The
        // counter is the first four bytes, lowest byte first: 1 here, and 3 after the reset, for
        // three videos. "TAIL" must survive.
        file.write(QByteArray("\x01\x00\x00\x00TAIL", 8));
    }
    m.prompts.Expect(MaintenanceText::ResetKeyQuestion, PromptAnswer::Yes, "Maintenance");
    w.ResetKey();
    EXPECT_EQ(CounterBytes(m.f), QByteArray("\x03\x00\x00\x00TAIL", 8));
}

// Sets up a search by hand. The table has to be created before it is opened, and ordered before it
// is shown. A failed ASSERT leaves only this helper, not the calling test.
void EnterSearchMode(Main& m)
{
    AppState& a = m.f.app;
    ASSERT_TRUE(
        a.engine.CreateDerivedTable(a.Session, kDatabaseName, kSearchTableName, "K2TAB RESTRICT (Category = ^Drama^)"));
    a.SearchTableExists = true;
    a.SearchTable = a.engine.OpenTable(a.Session, kSearchTableName);
    EXPECT_TRUE(a.engine.SetOrder(a.Session, a.SearchTable, Order::Title));
    a.SearchMode = true;
    m.w->SearchModeChanged();
    m.w->ShowTable(a.SearchTable);
}

TEST(MaintenanceTest, PackInSearchModeShowsTheSearchResultAgain)
{
    Main m(12);
    MainWindow& w = m.Open();
    EnterSearchMode(m);
    AppState& a = m.f.app;
    // Finding the record makes it the current one, and the delete acts on that. It goes from the
    // collection, not from the search table.
    ASSERT_TRUE(a.engine.FindRecord(a.Session, a.CollectionTable, KeyCondition("2")));
    ASSERT_TRUE(a.engine.DeleteRecord(a.Session, a.CollectionTable));

    // Declined first, then accepted. Each call must use up one expectation for the Done check at
    // the end to hold.
    m.prompts.Expect(MaintenanceText::PackQuestion, PromptAnswer::No, "Maintenance");
    w.PackTables();
    m.prompts.Expect(MaintenanceText::PackQuestion, PromptAnswer::Yes, "Maintenance");
    w.PackTables();
    EXPECT_TRUE(a.SearchMode);
    EXPECT_EQ(w.TableView()->AttachedTable(), a.SearchTable);
    EXPECT_EQ(a.engine.CurrentOrder(a.Session, a.SearchTable), "Title");
    // Video 2 is gone, so video 3 moves up to the second row, and 12 less one leaves 11 in the
    // collection.
    EXPECT_EQ(m.Title(0), T(1));
    EXPECT_EQ(m.Title(1), T(3));
    EXPECT_EQ(m.f.Count(), 11);
    EXPECT_TRUE(m.prompts.Done());
}

// Unlike packing, rebuilding ends the search: the window goes back to the whole collection.
TEST(MaintenanceTest, RebuildIndexLeavesSearchModeAndRebuildsTheIndexFiles)
{
    Main m(12);
    MainWindow& w = m.Open();
    EnterSearchMode(m);
    m.prompts.Expect(MaintenanceText::RebuildQuestion, PromptAnswer::Yes, "Maintenance");
    w.RebuildIndex();
    AppState& a = m.f.app;
    EXPECT_FALSE(a.SearchMode);
    EXPECT_FALSE(a.SearchTableExists);
    EXPECT_FALSE(w.findChild<QWidget*>("MainWindow_EndSearch")->isEnabled());
    EXPECT_NE(a.CollectionTable, 0);
    EXPECT_EQ(w.TableView()->AttachedTable(), a.CollectionTable);
    // The second row is checked because it shows video 2 in its place in the full list.
    EXPECT_EQ(m.Title(1), T(2));
    // The number is padded to three digits, so the names run from K2TAB001.NDX to K2TAB008.NDX.
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(QFile::exists(m.f.dir.file(QStringLiteral("K2TAB%1.NDX").arg(n, 3, 10, QLatin1Char('0'))))) << n;
    EXPECT_EQ(m.f.Count(), 12);
}

struct OldRecord {
    QString title, tape, noise, caption, surround;
};

// Writes the previous version's collection into dir.
void MakeOldCollection(CollectionFixture& f, const std::vector<OldRecord>& records)
{
    // The catalogue file must be on disk before the session below can open the database from it.
    ASSERT_TRUE(WriteCatalogueFile(f.dir.file("KELDAT.SC"), KeldatCatalogue()));
    Engine& e = f.app.engine;
    // The old data is written in a session of its own, closed at the end, apart from the one the
    // app uses.
    const int s = e.OpenSession("OLD");
    ASSERT_TRUE(e.OpenDatabase(s, "KELDAT", f.dir.file("KELDAT.SC")) && e.SelectDatabase(s, "KELDAT"));
    const int t = e.OpenTable(s, "KTAB");
    ASSERT_NE(t, 0);
    for (const OldRecord& r : records) {
        // The title is stored with spaces around it. The conversion must trim them, as the tests
        // later look for the bare title.
        ASSERT_TRUE(e.InsertRecord(s, t,
                                   BuildAssignmentList({{"Title", " " + r.title + "  "},
                                                        {"TapeNum", r.tape},
                                                        {"Year", "1984"},
                                                        {"NoiseRed", r.noise},
                                                        {"CloseCapt", r.caption},
                                                        {"SurroundSound", r.surround}})));
    }
    e.CloseSession(s);
}

TEST(ConversionTest, OldVideosArriveAtTheFirstPaint)
{
    Main m(0);
    MakeOldCollection(m.f, {{"Alien", "12", "Yes", "", "Yes"}, {"Brazil", "3", "", "Yes", ""}});
    // The flag has to be set before the window opens, since the conversion starts after the first
    // paint.
    m.f.app.ConversionPending = true;
    m.prompts.Expect("Old database now converted to new database format.", PromptAnswer::Ok, "Update Status");
    MainWindow& w = m.Open();
    // Until the conversion is over the button is disabled, so nobody can edit a collection that is
    // still being filled.
    EXPECT_FALSE(w.findChild<QWidget*>("MainWindow_Edit")->isEnabled());
    QApplication::processEvents(); // the first paint, then the conversion
    QApplication::processEvents();

    EXPECT_FALSE(m.f.app.ConversionPending);
    EXPECT_TRUE(m.prompts.Done());
    EXPECT_EQ(m.f.Count(), 2);
    AppState& a = m.f.app;
    ASSERT_TRUE(a.engine.FindRecord(a.Session, a.CollectionTable, "Title = ^Alien^"));
    // The separate yes and no fields become one list: a Yes adds its name and an empty field adds
    // nothing. TapeNum arrives as MediaNum.
    EXPECT_EQ(a.engine.GetFieldText(a.Session, a.CollectionTable, "Miscellaneous"), "Noise Reduction, Surround Sound");
    EXPECT_EQ(a.engine.GetFieldText(a.Session, a.CollectionTable, "MediaNum"), "12");
    EXPECT_EQ(a.engine.GetFieldText(a.Session, a.CollectionTable, "Year"), "1984");
    ASSERT_TRUE(a.engine.FindRecord(a.Session, a.CollectionTable, "Title = ^Brazil^"));
    EXPECT_EQ(a.engine.GetFieldText(a.Session, a.CollectionTable, "Miscellaneous"), "Close Captioned");
    EXPECT_TRUE(w.findChild<QWidget*>("MainWindow_Edit")->isEnabled());
    EXPECT_EQ(m.Title(0), "Alien");
    // The old files are removed after a successful conversion, so they cannot be converted again.
    for (const char* name : {"KELDAT.SC", "KTAB.DBF", "KTAB.DBB"})
        EXPECT_FALSE(QFile::exists(m.f.dir.file(name))) << name;
    // The wait cursor must be fully undone by now.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ConversionTest, EmptyOldTableOnlyRemovesTheOldFiles)
{
    CollectionFixture f;
    MakeOldCollection(f, {});
    f.app.ConversionPending = true;
    int drawn = 0;
    // Only the first callback is given, to count its calls. With no records it must not be called,
    // and the two empty ones must do no harm.
    const ConversionOutcome outcome = ConvertOldCollection(f.app, {[&] { ++drawn; }, {}, {}});
    // An empty table still counts as opened, which sets it apart from the unreadable one below.
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.records, 0);
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(f.app.ConversionPending);
    EXPECT_FALSE(QFile::exists(f.dir.file("KELDAT.SC")));
    EXPECT_FALSE(QFile::exists(f.dir.file("KTAB.DBF")));
}

TEST(ConversionTest, UnreadableOldCollectionChangesNothing)
{
    CollectionFixture f;
    QFile file(f.dir.file("KELDAT.SC"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists but is no catalogue, so opening the old database has to fail.
    file.write("not a catalogue");
    file.close();
    QFile dbf(f.dir.file("KTAB.DBF"));
    ASSERT_TRUE(dbf.open(QIODevice::WriteOnly));
    dbf.close();
    f.app.ConversionPending = true;
    const ConversionOutcome outcome = ConvertOldCollection(f.app, {});
    EXPECT_FALSE(outcome.opened);
    // The flag is cleared even on failure, so the conversion is not left waiting, but both old
    // files stay where they are.
    EXPECT_FALSE(f.app.ConversionPending);
    EXPECT_TRUE(QFile::exists(f.dir.file("KELDAT.SC")));
    EXPECT_TRUE(QFile::exists(f.dir.file("KTAB.DBF")));
}

} // namespace
} // namespace kelvra
