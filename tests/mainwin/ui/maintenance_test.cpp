/*
 * Runs the maintenance commands and the conversion of an old collection against real files in a
 * temporary folder, some through the main window and some by calling the functions directly. The
 * window tests queue the prompts they expect before the command runs, then compare records,
 * counter file and view with what was there before. A full disk is imitated by a file size limit
 * that lasts as long as its object lives. The conversion tests write old tables through the same
 * engine, convert them and check that either everything arrived and the old files went, or nothing
 * changed.
 */
#include "mainwin/maintenance.h"
#include "mainwin/ui/mainwindow.h"
#include "mainwin/viewcolumns.h"

#include "mainwin/layer/p3table.h"
#include "support/collectionfixture.h"
#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/qtprinting.h"
#include "support/scriptedprompts.h"

#include "store/conversion.h"
#include "store/enginecatalogue.h"
#include "store/fieldcatalogue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

namespace kelvra {
namespace {

using test::CollectionFixture;
using test::FileSizeLimit;
using test::ScriptedPrompts;

TEST(ViewColumnsTest, WidthsAndHeadingsGoToTheColumnShowingTheirElement)
{
    ConfigRecord c = DefaultConfig();
    // Clears the use flags of the default configuration, so that just the five fields below
    // compete for columns.
    c.ViewerUse.fill(0);
    auto use = [&](const char* field, int order, int width) {
        // Elements count from 1 and the configuration arrays from 0.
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
    const ViewColumns v = ComputeViewColumns(c);
    // Orders 1, 3, 3, 4 and 40 leave three columns: the gap at 2 closes up, Year loses order 3 to
    // Star1, and MediaNum falls out. RunTime, with order 4, therefore becomes the third column,
    // and its width has to follow it there.
    EXPECT_EQ(v.FieldList(), "Title,Star1,RunTime");
    ASSERT_EQ(v.columns.size(), 3u);
    EXPECT_EQ(v.columns[1].width, 12);
    EXPECT_EQ(v.columns[2].width, 5);
    // Column numbers in headings count from 0 and refer to the closed-up list, not to the
    // configured orders: Star1 with order 3 is column 1. Title, in column 0, gets no entry here.
    ASSERT_EQ(v.headings.size(), 2u);
    EXPECT_EQ(v.headings[0].column, 1);
    EXPECT_EQ(v.headings[0].text, ViewerHeading(ElementOf("Star1")));
    EXPECT_EQ(v.headings[1].column, 2);
    EXPECT_EQ(v.headings[1].text, ViewerHeading(ElementOf("RunTime")));
}

// Holds a collection, its scripted prompts and a main window that is created only by Open(), so a
// test can change settings or files before the window sees them.
struct Main {
    explicit Main(int videos) : f(videos) { f.app.settings.config.PageSize = 10; }
    MainWindow& Open()
    {
        MainWindowCommands c;
        c.endProgram = [] {};
        // The new window is built before the assignment destroys an older one, so a test that
        // imitates a second start resets w first.
        w = std::make_unique<MainWindow>(f.app.collection, f.app.settings, prompts, c);
        w->show();
        return *w;
    }
    std::string Title(int row) const
    {
        P3Table* t = w->TableView();
        // The column is looked up by field name, because its position depends on the configured
        // view.
        return t->CellText(row, int(t->Columns().indexOf("Title"))).toStdString();
    }
    // The window is given references to the collection, the settings and the prompts, so w is
    // declared last and is destroyed first.
    CollectionFixture f;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> w;
};

std::string T(int n)
{
    return CollectionFixture::TitleOf(n).toStdString();
}

// A counter file that cannot be opened reads as empty, so comparing two results does not tell a
// missing file from an empty one.
QByteArray CounterBytes(const CollectionFixture& f)
{
    QFile file(f.dir.file("K2TAB.DBB"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(MaintenanceTest, ResetKeyFailuresLeaveTheCounterAlone)
{
    Main m(0);
    MainWindow& w = m.Open();
    const QByteArray before = CounterBytes(m.f);
    m.prompts.Expect({}, PromptAnswer::Yes, "Maintenance")
        .Expect("Database contains no records.  Process aborted!", PromptAnswer::Ok, "Error");
    w.ResetKey();
    EXPECT_EQ(CounterBytes(m.f), before);
    // The last message is the refusal, not the question before it.
    EXPECT_EQ(m.prompts.messages.back().icon, PromptIcon::Exclamation);

    // With videos present the command gets past the check for an empty collection, so the missing
    // counter file is what stops it.
    ASSERT_TRUE(m.f.AddVideos(1, 2));
    ASSERT_TRUE(QFile::remove(m.f.dir.file("K2TAB.DBB")));
    m.prompts.Expect({}, PromptAnswer::Yes, "Maintenance")
        .Expect("File containing Key Count not found.  Process aborted!", PromptAnswer::Ok, "Error");
    w.ResetKey();
    EXPECT_FALSE(QFile::exists(m.f.dir.file("K2TAB.DBB"))) << "the counter file is never made up";
    Program& a = m.f.app;
    // A refused reset must also leave the table in Title order.
    EXPECT_EQ(a.collection.engine().CurrentOrder(a.collection.Session(), a.collection.CollectionTable()), "Title");
    EXPECT_TRUE(m.prompts.Done());
}

TEST(MaintenanceTest, ResetKeyKeepsTheRestOfTheCounterFile)
{
    Main m(3);
    MainWindow& w = m.Open();
    {
        QFile file(m.f.dir.file("K2TAB.DBB"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length is given because the bytes contain zeros, at which a plain C string would end
        // after one byte. The first four are the counter, low byte first, here 1; the other four
        // are there to show whether a reset disturbs them.
        file.write(QByteArray("\x01\x00\x00\x00TAIL", 8));
    }
    m.prompts.Expect(MaintenanceText::ResetKeyQuestion, PromptAnswer::Yes, "Maintenance");
    w.ResetKey();
    // The highest key of the three videos is 3, so the first byte goes from 1 to 3, and the file
    // keeps its length of 8.
    EXPECT_EQ(CounterBytes(m.f), QByteArray("\x03\x00\x00\x00TAIL", 8));
}

// Puts the collection and the window into the state a search leaves, without going through a
// search dialog. The window must be open already, since m.w is used at the end. A failed ASSERT
// leaves just this helper, and the calling test goes on.
void EnterSearchMode(Main& m)
{
    Program& a = m.f.app;
    ASSERT_TRUE(a.collection.engine().CreateDerivedTable(a.collection.Session(), kDatabaseName, kSearchTableName,
                                                         "K2TAB RESTRICT (Category = ^Drama^)"));
    // The search table has to be adopted before SearchTable() can name it for the sort order, and
    // the mode is set before the window is told that it changed.
    a.collection.AdoptSearchTable(a.collection.engine().OpenTable(a.collection.Session(), kSearchTableName));
    EXPECT_TRUE(a.collection.engine().SetOrder(a.collection.Session(), a.collection.SearchTable(), Order::Title));
    a.collection.SetSearchMode(true);
    m.w->SearchModeChanged();
    m.w->ShowTable(a.collection.SearchTable());
}

TEST(MaintenanceTest, PackInSearchModeShowsTheSearchResultAgain)
{
    Main m(12);
    MainWindow& w = m.Open();
    EnterSearchMode(m);
    Program& a = m.f.app;
    // The video is deleted from the collection table behind the search table, so the search result
    // is out of date until the pack.
    ASSERT_TRUE(
        a.collection.engine().FindRecord(a.collection.Session(), a.collection.CollectionTable(), KeyCondition("2")));
    ASSERT_TRUE(a.collection.engine().DeleteRecord(a.collection.Session(), a.collection.CollectionTable()));

    // The answer No comes first and must end the command with no further prompt; the second call
    // then does the work.
    m.prompts.Expect(MaintenanceText::PackQuestion, PromptAnswer::No, "Maintenance");
    w.PackTables();
    m.prompts.Expect(MaintenanceText::PackQuestion, PromptAnswer::Yes, "Maintenance");
    w.PackTables();
    EXPECT_TRUE(a.collection.SearchMode());
    EXPECT_EQ(w.TableView()->AttachedTable(), a.collection.SearchTable());
    EXPECT_EQ(a.collection.engine().CurrentOrder(a.collection.Session(), a.collection.SearchTable()), "Title");
    // Video 2 has gone from the search result, so video 3 moves up to the second row. The
    // collection itself keeps 12 - 1 = 11 videos.
    EXPECT_EQ(m.Title(0), T(1));
    EXPECT_EQ(m.Title(1), T(3));
    EXPECT_EQ(m.f.Count(), 11);
    EXPECT_TRUE(m.prompts.Done());
}

// Delete, Pack Tables and Reset Key on a full disk: the engine tells why,
// the collection and the key counter are as they were, and the view shows
// what is stored.
TEST(MaintenanceTest, CommandsOnAFullDiskChangeNothingAndSayWhy)
{
    // One run of the loop below. A null question stands for a command that asks under the
    // Maintenance caption instead of Warning, and a null warning means that no window message
    // follows the engine's.
    struct Case {
        const char* name;
        void (MainWindow::*command)();
        const char* question;
        const char* engineMessage;
        const char* warning; // the window's own message after it, if any
    };
    const Case cases[] = {
        {"delete", &MainWindow::Delete, "Are you sure you want to delete this Video?",
         "The record could not be deleted from K2TAB: database or disk is full", nullptr},
        {"pack", &MainWindow::PackTables, nullptr,
         "The deleted records of K2TAB could not be removed: database or disk is full", nullptr},
        {"reset key", &MainWindow::ResetKey, nullptr,
         "The deleted records of K2TAB could not be removed: database or disk is full",
         "The deleted videos could not be removed, so the Key Count was not reset.  Process aborted!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Main m(5);
        Program& a = m.f.app;
        // A deleted video with the highest key: a key reset without packing
        // would give its key again.
        ASSERT_TRUE(a.collection.engine().FindRecord(a.collection.Session(), a.collection.CollectionTable(),
                                                     KeyCondition("5")));
        ASSERT_TRUE(a.collection.engine().DeleteRecord(a.collection.Session(), a.collection.CollectionTable()));
        QStringList engineMessages;
        // Set after the deletion above, so that just the messages from here on are collected.
        a.collection.engine().SetErrorCallback([&](const QString& message) { engineMessages << message; });
        MainWindow& w = m.Open();
        const QByteArray counter = CounterBytes(m.f);
        if (c.question)
            m.prompts.Expect(c.question, PromptAnswer::Yes, "Warning");
        else
            m.prompts.Expect({}, PromptAnswer::Yes, "Maintenance");
        if (c.warning)
            m.prompts.Expect(c.warning, PromptAnswer::Ok, "Error");
        {
            // The limit ends with this block, so the checks and the video added later have room
            // again.
            const FileSizeLimit full(FileSizeLimit::kNoRoomForRecords);
            (w.*c.command)();
        }
        EXPECT_TRUE(m.prompts.Done());
        // Comparing the whole list also catches a second message about the same failure.
        EXPECT_EQ(engineMessages, QStringList{QString::fromLatin1(c.engineMessage)});
        EXPECT_EQ(CounterBytes(m.f), counter);
        // Of the 5 videos one was deleted before the disk filled, so 4 remain whether the command
        // was a delete, a pack or a key reset.
        EXPECT_EQ(m.f.Count(), 4);
        EXPECT_EQ(m.Title(0), T(1));
        EXPECT_EQ(a.collection.engine().CurrentOrder(a.collection.Session(), a.collection.CollectionTable()), "Title");
        // With room again, the deleted video's key is still not given again.
        ASSERT_TRUE(m.f.AddVideos(6, 1));
        // The counter still stands at 5 although the highest key left is 4. A reset that had gone
        // through without the pack would have given 5 here.
        EXPECT_EQ(a.collection.engine().GetFieldText(a.collection.Session(), a.collection.CollectionTable(), "KTABKey"),
                  "6");
    }
}

// Rebuild Index without room for the indexes: the collection cannot be
// opened again (the program then ends), the engine has said why, and the
// next start builds them over the videos, all still there.
TEST(MaintenanceTest, RebuildIndexOnAFullDiskSaysWhyAndLosesNothing)
{
    CollectionFixture f(30);
    QStringList engineMessages;
    // No window is involved, so the engine's message is the one account of the cause besides the
    // outcome.
    f.app.collection.engine().SetErrorCallback([&](const QString& message) { engineMessages << message; });
    OpenOutcome outcome;
    {
        const FileSizeLimit full(FileSizeLimit::kNoRoomForRecords);
        outcome = RebuildIndex(f.app.collection, f.app.settings.WorkDir);
    }
    EXPECT_EQ(outcome, OpenOutcome::CollectionFailed);
    EXPECT_EQ(engineMessages,
              QStringList{"The table K2TAB could not be opened in " + f.dir.path() + ": database or disk is full"});
    ASSERT_EQ(f.app.collection.Open(f.app.settings.WorkDir), OpenOutcome::Opened);
    EXPECT_EQ(f.Count(), 30);
    // Reaching video 30 as the last record shows that the new index covers the whole table, which
    // the count alone would not.
    ASSERT_TRUE(f.app.collection.engine().LastRecord(f.app.collection.Session(), f.app.collection.CollectionTable()));
    EXPECT_EQ(f.CurrentTitle(), CollectionFixture::TitleOf(30));
    // The number is padded to three digits, so 1 to 8 give K2TAB001.NDX to K2TAB008.NDX.
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(QFile::exists(f.dir.file(QStringLiteral("K2TAB%1.NDX").arg(n, 3, 10, QLatin1Char('0'))))) << n;
}

TEST(MaintenanceTest, RebuildIndexLeavesSearchModeAndRebuildsTheIndexFiles)
{
    Main m(12);
    MainWindow& w = m.Open();
    EnterSearchMode(m);
    m.prompts.Expect(MaintenanceText::RebuildQuestion, PromptAnswer::Yes, "Maintenance");
    w.RebuildIndex();
    Program& a = m.f.app;
    // The search table was derived from the collection that is closed for the rebuild, so the
    // command ends the search: flag, table and the End Search button must all agree.
    EXPECT_FALSE(a.collection.SearchMode());
    EXPECT_FALSE(a.collection.SearchTableExists());
    EXPECT_FALSE(w.findChild<QWidget*>("MainWindow_EndSearch")->isEnabled());
    // A table number of 0 means that no table is open. The view must be attached to the table as
    // reopened.
    EXPECT_NE(a.collection.CollectionTable(), 0);
    EXPECT_EQ(w.TableView()->AttachedTable(), a.collection.CollectionTable());
    EXPECT_EQ(m.Title(1), T(2));
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(QFile::exists(m.f.dir.file(QStringLiteral("K2TAB%1.NDX").arg(n, 3, 10, QLatin1Char('0'))))) << n;
    EXPECT_EQ(m.f.Count(), 12);
}

// The fields of an old video that the simple conversion tests vary. The last three hold Yes or
// stay blank.
struct OldRecord {
    QString title, tape, noise, caption, surround;
};

// Writes the previous version's collection into the fixture's directory,
// one record per assignment list; the engine cuts each text to its field's
// length.
void WriteOldCollection(CollectionFixture& f, const std::vector<std::vector<Assignment>>& records)
{
    // The catalogue file must exist before the database can be opened through it. The old tables
    // get a session of their own, which is closed at the end so that the conversion can open them
    // itself.
    ASSERT_TRUE(WriteCatalogueFile(f.dir.file("KELDAT.SC"), KeldatCatalogue()));
    Engine& e = f.app.collection.engine();
    const int s = e.OpenSession("OLD");
    ASSERT_TRUE(e.OpenDatabase(s, "KELDAT", f.dir.file("KELDAT.SC")) && e.SelectDatabase(s, "KELDAT"));
    const int t = e.OpenTable(s, "KTAB");
    ASSERT_NE(t, 0);
    for (const std::vector<Assignment>& record : records)
        ASSERT_TRUE(e.InsertRecord(s, t, BuildAssignmentList(record)));
    e.CloseSession(s);
}

void MakeOldCollection(CollectionFixture& f, const std::vector<OldRecord>& records)
{
    std::vector<std::vector<Assignment>> lists;
    for (const OldRecord& r : records) {
        // The blanks around the title are there to be trimmed: the tests later look the video up
        // by its bare title.
        lists.push_back({{"Title", " " + r.title + "  "},
                         {"TapeNum", r.tape},
                         {"Year", "1984"},
                         {"NoiseRed", r.noise},
                         {"CloseCapt", r.caption},
                         {"SurroundSound", r.surround}});
    }
    WriteOldCollection(f, lists);
}

TEST(ConversionTest, OldVideosArriveAtTheFirstPaint)
{
    Main m(0);
    MakeOldCollection(m.f, {{"Alien", "12", "Yes", "", "Yes"}, {"Brazil", "3", "", "Yes", ""}});
    // Has to be set before the window opens, because the first paint acts on it.
    m.f.app.settings.ConversionPending = true;
    m.prompts.Expect("Old database now converted to new database format.", PromptAnswer::Ok, "Update Status");
    MainWindow& w = m.Open();
    // With no video stored there is nothing to edit yet; the same button is checked again after
    // the conversion.
    EXPECT_FALSE(w.findChild<QWidget*>("MainWindow_Edit")->isEnabled());
    QApplication::processEvents(); // the first paint, then the conversion
    QApplication::processEvents();

    EXPECT_FALSE(m.f.app.settings.ConversionPending);
    EXPECT_TRUE(m.prompts.Done());
    EXPECT_EQ(m.f.Count(), 2);
    Program& a = m.f.app;
    ASSERT_TRUE(
        a.collection.engine().FindRecord(a.collection.Session(), a.collection.CollectionTable(), "Title = ^Alien^"));
    // Three separate Yes fields of the old record become one list of words, and a blank one adds
    // nothing. Alien has noise reduction and surround sound but no captions.
    EXPECT_EQ(
        a.collection.engine().GetFieldText(a.collection.Session(), a.collection.CollectionTable(), "Miscellaneous"),
        "Noise Reduction, Surround Sound");
    // The old TapeNum arrives under the new name MediaNum.
    EXPECT_EQ(a.collection.engine().GetFieldText(a.collection.Session(), a.collection.CollectionTable(), "MediaNum"),
              "12");
    EXPECT_EQ(a.collection.engine().GetFieldText(a.collection.Session(), a.collection.CollectionTable(), "Year"),
              "1984");
    ASSERT_TRUE(
        a.collection.engine().FindRecord(a.collection.Session(), a.collection.CollectionTable(), "Title = ^Brazil^"));
    EXPECT_EQ(
        a.collection.engine().GetFieldText(a.collection.Session(), a.collection.CollectionTable(), "Miscellaneous"),
        "Close Captioned");
    EXPECT_TRUE(w.findChild<QWidget*>("MainWindow_Edit")->isEnabled());
    EXPECT_EQ(m.Title(0), "Alien");
    for (const char* name : {"KELDAT.SC", "KTAB.DBF", "KTAB.DBB"})
        EXPECT_FALSE(QFile::exists(m.f.dir.file(name))) << name;
    // A null cursor means that each override set during the conversion was taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ConversionTest, EmptyOldTableOnlyRemovesTheOldFiles)
{
    CollectionFixture f;
    MakeOldCollection(f, {});
    f.app.settings.ConversionPending = true;
    int drawn = 0;
    // Just the first progress function counts its calls; it must not run when there is no record
    // to copy.
    const ConversionOutcome outcome =
        ConvertOldCollection(f.app.collection, f.app.settings, {[&] { ++drawn; }, {}, {}});
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.records, 0);
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(f.app.settings.ConversionPending);
    EXPECT_FALSE(QFile::exists(f.dir.file("KELDAT.SC")));
    EXPECT_FALSE(QFile::exists(f.dir.file("KTAB.DBF")));
}

// Every field of every old record, distinct per record: Title "Old 1",
// Star1 "Star1 1", Year "1901", ...
std::vector<std::pair<QString, QString>> OldFields(int n)
{
    // Builds names and values that differ with n, so that a value landing in the wrong record or
    // field shows up. Record 3, for example, gets CounterStart 300, CounterStop 395, RecSpeed SP
    // and Yes for both noise reduction and surround sound, while record 2 gets LP, No and a blank.
    std::vector<std::pair<QString, QString>> f;
    for (const char* name :
         {"Title", "Star1", "Star2", "Star3", "Star4", "Producer", "Director", "ReleasedBy", "Rating", "Category",
          "Sound", "Format", "PersonalRate", "TapeNum", "Description", "Content"})
        f.push_back({QString::fromLatin1(name), QStringLiteral("%1 %2").arg(QString::fromLatin1(name)).arg(n)});
    // Replaces the generated text "Title 1" by "Old 1", so Title has to stay the first name in the
    // list above.
    f[0].second = QStringLiteral("Old %1").arg(n);
    f.push_back({"Picture", "B&W"});
    f.push_back({"RecSpeed", n % 2 ? "SP" : "LP"});
    f.push_back({"Year", QString::number(1900 + n)});
    f.push_back({"RunTime", QString::number(90 + n)});
    f.push_back({"CounterStart", QString::number(n * 100)});
    f.push_back({"CounterStop", QString::number(n * 100 + 95)});
    // Even records say No instead of staying blank, to check that a text other than Yes adds no
    // word.
    f.push_back({"NoiseRed", n % 2 ? "Yes" : "No"});
    f.push_back({"CloseCapt", "Yes"});
    f.push_back({"SurroundSound", n % 3 ? "" : "Yes"});
    return f;
}

// The old collection of count such records.
void MakeFullOldCollection(CollectionFixture& f, int count)
{
    // One list per record is made in advance, and record n fills list n - 1.
    std::vector<std::vector<Assignment>> lists(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n) {
        for (const auto& [field, value] : OldFields(n))
            lists[size_t(n - 1)].push_back({field, value});
    }
    WriteOldCollection(f, lists);
}

// The video old record n becomes.
VideoRecord ConvertedOf(int n)
{
    // Works out the expected video from the same field list without calling the conversion, so
    // that the two can be compared. A field the old record lacks keeps what a new VideoRecord
    // holds.
    QMap<QString, QString> old;
    for (const auto& [field, value] : OldFields(n))
        old[field] = value;
    VideoRecord v;
    for (int e = 1; e <= kFieldCount; ++e) {
        const QString field = FieldName(e);
        const QString from = field == "MediaNum" ? QStringLiteral("TapeNum") : field;
        // Cut to the old table's field (the same length), then trimmed.
        if (old.contains(from))
            v.SetText(e, TrimBlanks(LeftChars(old[from], FieldLength(e))));
    }
    QStringList misc;
    if (old["NoiseRed"] == "Yes")
        misc << "Noise Reduction";
    // Each record from OldFields has captions, so this needs no condition. The order of the words
    // matters: record 3 gives "Noise Reduction, Close Captioned, Surround Sound", record 2 just
    // "Close Captioned".
    misc << "Close Captioned";
    if (old["SurroundSound"] == "Yes")
        misc << "Surround Sound";
    v.Miscellaneous = misc.join(", ");
    v.ListPrice = 0;
    return v;
}

std::vector<VideoRecord> CollectionInKeyOrder(Program& a)
{
    std::vector<VideoRecord> all;
    // Key order makes the position in the result predictable: with keys 1 to 5, the video with key
    // n is at n - 1. Title order is set again at the end, as other checks and the view expect it.
    // An empty table gives an empty list.
    EXPECT_TRUE(a.collection.engine().SetOrder(a.collection.Session(), a.collection.CollectionTable(), Order::Key));
    for (bool on = a.collection.engine().FirstRecord(a.collection.Session(), a.collection.CollectionTable()); on;
         on = a.collection.engine().NextRecord(a.collection.Session(), a.collection.CollectionTable())) {
        VideoRecord v;
        for (int e = 1; e <= kFieldCount; ++e)
            v.SetText(e, a.collection.engine().GetFieldText(a.collection.Session(), a.collection.CollectionTable(),
                                                            FieldName(e)));
        // The key is read by name, apart from the numbered elements above.
        v.KTABKey =
            a.collection.engine().GetFieldText(a.collection.Session(), a.collection.CollectionTable(), "KTABKey");
        all.push_back(v);
    }
    EXPECT_TRUE(a.collection.engine().SetOrder(a.collection.Session(), a.collection.CollectionTable(), Order::Title));
    return all;
}

// Old files whose presence and content the tests follow. Of the index files just two are listed.
const char* const kOldFiles[] = {"KELDAT.SC", "KELDAT.SCO", "KTAB.DBF", "KTAB.DBB", "KTAB001.NDX", "KTAB006.NDX"};

TEST(ConversionTest, EveryFieldOfEveryOldRecordArrives)
{
    CollectionFixture f;
    MakeFullOldCollection(f, 5);
    // Checked before the conversion, since a file that was not there to begin with would make its
    // absence at the end prove nothing.
    for (const char* name : kOldFiles)
        ASSERT_TRUE(QFile::exists(f.dir.file(name))) << name;
    f.app.settings.ConversionPending = true;
    // No progress functions are given, so the conversion must also work without them.
    const ConversionOutcome outcome = ConvertOldCollection(f.app.collection, f.app.settings, {});
    EXPECT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.records, 5);
    EXPECT_EQ(outcome.inserted, 5);
    const std::vector<VideoRecord> got = CollectionInKeyOrder(f.app);
    ASSERT_EQ(got.size(), 5u);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const VideoRecord want = ConvertedOf(n);
        // Keys are handed out in the order of the old records, so old record n becomes key n in a
        // collection that was empty.
        EXPECT_EQ(got[n - 1].KTABKey, QString::number(n));
        for (int e = 1; e <= kFieldCount; ++e)
            EXPECT_EQ(got[n - 1].Text(e), want.Text(e)) << FieldName(e).toStdString();
    }
    for (const char* name : kOldFiles)
        EXPECT_FALSE(QFile::exists(f.dir.file(name))) << name;
}

// An old collection that cannot be opened changes nothing and is told once,
// with the reason, at the first paint of every start.
TEST(ConversionTest, UnreadableOldCollectionIsToldAndKept)
{
    struct Case {
        const char* name;
        const char* file;   // overwritten by the bytes below
        const char* reason; // what the engine says, in the message
    };
    const Case cases[] = {
        {"damaged table", "KTAB.DBF", "The table KTAB could not be opened in {dir}: file is not a database"},
        {"damaged catalogue", "KELDAT.SC",
         "The database KELDAT could not be opened: its catalogue {dir}/KELDAT.SC cannot be read or is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Main m(1);
        MakeFullOldCollection(m.f, 2);
        {
            QFile file(m.f.dir.file(c.file));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Opening for writing alone empties the file first, so nothing of the old content is
            // left behind the filler.
            file.write(QByteArray(8192, 'x'));
        }
        // Read after the damage, because the damaged file too must be kept exactly as it was
        // found.
        QMap<QString, QByteArray> oldBytes;
        for (const char* name : kOldFiles)
            oldBytes[name] = test::ReadAll(m.f.dir.file(name));
        const QString reason = QString::fromLatin1(c.reason).replace("{dir}", m.f.dir.path());
        // The conversion clears the pending flag even when it fails, so each imitated start sets
        // it again. The second one must give the same message from the same files.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            m.f.app.settings.ConversionPending = true;
            m.prompts.Expect("The old database in " + m.f.dir.path() +
                                 " could not be read, so it was not converted.  " + reason + ".  Its files were kept.",
                             PromptAnswer::Ok, "Update Status");
            m.Open();
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_TRUE(m.prompts.Done());
            EXPECT_FALSE(m.f.app.settings.ConversionPending);
            // The one video that was there before stays, and none of the two old ones is added.
            EXPECT_EQ(m.f.Count(), 1);
            for (const char* name : kOldFiles)
                EXPECT_EQ(test::ReadAll(m.f.dir.file(name)), oldBytes[name]) << name;
            // Ends the first start's window before the next is built.
            m.w.reset();
        }
    }
}

// All or nothing: after any failure no converted record stays, the old
// files stay whole, and a later start converts everything.
TEST(ConversionTest, AFailureKeepsTheOldFilesAndConvertsNothing)
{
    struct Case {
        const char* name;
        bool refusedKey; // else the disk fills before the commit
        const char* failure;
    };
    const Case cases[] = {
        {"second record refused", true, "Record #2 of the old database could not be added (Unique Key)"},
        {"commit on a full disk", false,
         "The last 3 records written to the database Kelvra2 could not be stored: database or disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionFixture f(2);
        Program& a = f.app;
        if (c.refusedKey) {
            // Key 1 free, key 2 taken and the counter behind: the first old
            // record gets key 1, the second is refused.
            ASSERT_TRUE(a.collection.engine().FindRecord(a.collection.Session(), a.collection.CollectionTable(),
                                                         KeyCondition("1")));
            // A deleted record stays in the table until a pack, so both steps are needed to free
            // key 1.
            ASSERT_TRUE(a.collection.engine().DeleteRecord(a.collection.Session(), a.collection.CollectionTable()));
            ASSERT_TRUE(a.collection.engine().PackTable(a.collection.Session(), a.collection.CollectionTable()));
            QFile counter(f.dir.file("K2TAB.DBB"));
            // Opened for reading as well, so the file is not emptied and just its first four bytes
            // are set to zero. The next keys are then 1, which is free, and 2, which the remaining
            // video holds.
            ASSERT_TRUE(counter.open(QIODevice::ReadWrite));
            ASSERT_EQ(counter.write(QByteArray(4, '\0')), 4);
        }
        MakeFullOldCollection(f, 3);
        QMap<QString, QByteArray> oldBytes;
        for (const char* name : kOldFiles) {
            QFile file(f.dir.file(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            oldBytes[name] = file.readAll();
        }
        // Taken after the counter was changed, so the comparison is with what the conversion
        // found.
        const std::vector<VideoRecord> before = CollectionInKeyOrder(a);
        const QByteArray counterBefore = CounterBytes(f);

        // The limit has to begin in one progress function and end in another, which a local object
        // in either could not do.
        std::optional<FileSizeLimit> full;
        ConversionProgress progress;
        int finished = 0;
        // The old collection opens with room; the disk fills once copying began.
        progress.started = [&] {
            if (!c.refusedKey)
                full.emplace(FileSizeLimit::kNoRoomForRecords);
        };
        // Lifts the limit before the conversion goes on after the copying. It must be called once,
        // also when the copying failed.
        progress.finished = [&] {
            full.reset();
            ++finished;
        };
        a.settings.ConversionPending = true;
        const ConversionOutcome outcome = ConvertOldCollection(a.collection, a.settings, progress);
        // Covers a conversion that returned without calling finished; if the limit is already
        // gone, this does nothing.
        full.reset();
        EXPECT_TRUE(outcome.opened);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(outcome.failure, QString::fromLatin1(c.failure));
        // In the refused case the first old record had been added before the second failed, so 0
        // means that it was taken back.
        EXPECT_EQ(outcome.inserted, 0);
        EXPECT_FALSE(a.settings.ConversionPending);
        EXPECT_EQ(ConversionFailedText(outcome),
                  "The old database could not be converted.  " + QString::fromLatin1(c.failure) +
                      ".  Nothing of it was added and its files were kept: the next start will try again.");
        const std::vector<VideoRecord> after = CollectionInKeyOrder(a);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].Title, before[i].Title);
        for (const char* name : kOldFiles) {
            QFile file(f.dir.file(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(file.readAll(), oldBytes[name]) << name;
        }
        // In the refused case key 1 had been handed out, so the counter must be back at its
        // earlier value along with the records.
        EXPECT_EQ(CounterBytes(f), counterBefore) << "the key counter moved on";

        // The next start tries again, and with the cause gone converts all.
        if (c.refusedKey) {
            QFile counter(f.dir.file("K2TAB.DBB"));
            ASSERT_TRUE(counter.open(QIODevice::ReadWrite));
            // Sets the counter to 2, the highest key in use, so that the next key is free.
            ASSERT_EQ(counter.write(QByteArray("\x02\0\0\0", 4)), 4);
        }
        ASSERT_TRUE(QFile::exists(f.dir.file("KTAB.DBF")) && QFile::exists(f.dir.file("KELDAT.SC")));
        a.settings.ConversionPending = true;
        const ConversionOutcome again = ConvertOldCollection(a.collection, a.settings, {});
        EXPECT_TRUE(again.failure.isEmpty()) << again.failure.toStdString();
        EXPECT_EQ(again.inserted, 3);
        // Both cases continue from counter 2 with keys 3, 4 and 5. The refused case held one video
        // and ends with four; the other held two and ends with five.
        EXPECT_EQ(f.Count(), qint64(before.size()) + 3);
        EXPECT_EQ(CollectionInKeyOrder(a).back().KTABKey, "5") << "the converted videos take the next keys";
        EXPECT_FALSE(QFile::exists(f.dir.file("KTAB.DBF")));
    }
}

// Which old collection was converted is noted with its videos: a start
// that finds the same old files (a run ended before or while they were
// deleted) only deletes what is left of them; another old collection put in
// the folder later is converted in turn.
TEST(ConversionTest, ANotedOldCollectionIsDeletedNotConvertedAgain)
{
    CollectionFixture f;
    MakeFullOldCollection(f, 3);
    QMap<QString, QByteArray> oldBytes;
    for (const char* name : kOldFiles)
        oldBytes[name] = test::ReadAll(f.dir.file(name));
    // The modification times are kept with the bytes, because a file written again gets a new time
    // and would no longer match the one converted.
    QMap<QString, QDateTime> times;
    for (const char* name : {"KTAB.DBF", "KELDAT.SC"})
        times[name] = QFileInfo(f.dir.file(name)).lastModified();
    f.app.settings.ConversionPending = true;
    ASSERT_TRUE(ConvertOldCollection(f.app.collection, f.app.settings, {}).failure.isEmpty());
    ASSERT_EQ(f.Count(), 3);

    // The same files again, as a run killed before the deletions left them.
    auto putBack = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            QFile file(f.dir.file(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(oldBytes[name]), oldBytes[name].size());
            // Closing first writes out what is buffered, which would otherwise change the time
            // after it was set. The file is then opened again because setting a time needs an open
            // file, and in a mode that does not empty it.
            file.close();
            if (times.contains(name)) {
                ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                            file.setFileTime(times[name], QFileDevice::FileModificationTime));
            }
        }
    };
    putBack({"KELDAT.SC", "KELDAT.SCO", "KTAB.DBF", "KTAB.DBB", "KTAB001.NDX", "KTAB006.NDX"});
    f.app.settings.ConversionPending = true;
    const ConversionOutcome again = ConvertOldCollection(f.app.collection, f.app.settings, {});
    // Finished without records: the note matched, so the start just deleted files. A second
    // conversion would have brought the count to 6.
    EXPECT_TRUE(again.finished);
    EXPECT_EQ(again.records, 0);
    EXPECT_TRUE(again.failure.isEmpty() && again.unreadable.isEmpty());
    EXPECT_EQ(f.Count(), 3);
    for (const char* name : kOldFiles)
        EXPECT_FALSE(QFile::exists(f.dir.file(name))) << name;

    // What a run killed after deleting KTAB.DBF left: no conversion is due,
    // and the start deletes the rest.
    putBack({"KELDAT.SC", "KELDAT.SCO", "KTAB.DBB"});
    // KTAB.DBF is not among the files put back, so what is left can no longer be converted. The
    // result tells whether there was something to delete, hence false on the second call.
    EXPECT_TRUE(FinishConvertedRemoval(f.app.collection, f.app.settings));
    for (const char* name : kOldFiles)
        EXPECT_FALSE(QFile::exists(f.dir.file(name))) << name;
    EXPECT_FALSE(FinishConvertedRemoval(f.app.collection, f.app.settings)) << "nothing is left to delete";

    // Another old collection is no leftover.
    MakeFullOldCollection(f, 2);
    // Nothing may be deleted here, although the file names are the same as before: these two
    // records have not been converted yet.
    EXPECT_FALSE(FinishConvertedRemoval(f.app.collection, f.app.settings));
    f.app.settings.ConversionPending = true;
    const ConversionOutcome other = ConvertOldCollection(f.app.collection, f.app.settings, {});
    EXPECT_FALSE(other.finished);
    EXPECT_EQ(other.inserted, 2);
    // The 3 videos from the first old collection stay and 2 from the second join them.
    EXPECT_EQ(f.Count(), 5);
}

TEST(ConversionTest, TheWindowSaysWhyAndEnablesNothing)
{
    Main m(0);
    MakeOldCollection(m.f, {{"Alien", "12", "Yes", "", "Yes"}, {"Brazil", "3", "", "Yes", ""}});
    QFile(m.f.dir.file("K2TAB.DBB")).remove();            // made again from the keys present: none
    ASSERT_TRUE(QDir(m.f.dir.path()).mkdir("K2TAB.DBB")); // ... but a folder has its name
    m.f.app.settings.ConversionPending = true;
    m.prompts.Expect({}, PromptAnswer::Ok, "Update Status");
    MainWindow& w = m.Open();
    QApplication::processEvents();
    QApplication::processEvents();
    // Checked first, because the lines below read the first message.
    ASSERT_EQ(m.prompts.messages.size(), 1u);
    EXPECT_EQ(m.prompts.messages[0].text,
              "The old database could not be converted.  Record #1 of the old database could not be added (Key "
              "counter file K2TAB.DBB could not be written: a folder has that name).  Nothing of it was added and its "
              "files were kept: the next start will try again.");
    EXPECT_EQ(m.prompts.messages[0].icon, PromptIcon::Exclamation);
    // The failure comes with the first record, so the collection stays empty and Edit has to stay
    // disabled.
    EXPECT_EQ(m.f.Count(), 0);
    EXPECT_FALSE(w.findChild<QWidget*>("MainWindow_Edit")->isEnabled());
    EXPECT_TRUE(QFile::exists(m.f.dir.file("KTAB.DBF")));
    // The conversion's own widget and its cursor must be gone after a failure just as after a
    // success.
    EXPECT_EQ(w.findChild<QWidget*>("MainWindow_Conversion"), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace kelvra
