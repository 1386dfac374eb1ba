// Update when the collection cannot take the video: a full disk (a real
// file-size limit) or a refused key. The Video Input window stays open with
// everything typed, says the video was not saved and why, the collection is
// as it was, and Update works once the cause is gone.
#include "entrytestsupport.h"

#include "entry/recordexchange.h"
#include "entry/ui/openvideoinput.h"
#include "store/collection.h"
#include "support/filesizelimit.h"

#include <QFile>
#include <QPlainTextEdit>

#include <memory>
#include <optional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Types a video into the Video Input window, makes the first Update fail, checks that nothing was
// lost or stored, then removes the cause and updates again. A Case gives the entry mode, the cause
// and the engine's message. Everything takes a snapshot of the collection before the failure, and
// ExpectSameCollection compares it with the open collection and with a second Program reading the
// same files. N builds the object names by which the test finds the window's controls.
QString N(const QString& name)
{
    return QStringLiteral("EditATitle_") + name;
}

// Every video of the collection in key order, as stored.
std::vector<VideoRecord> Everything(Program& app)
{
    // The order is switched to KTABKey for the walk and back to Title afterwards. The walk moves
    // the table's current record, so a caller that needs a certain record must find it again. An
    // empty table gives an empty list.
    Engine& e = app.collection.engine();
    std::vector<VideoRecord> all;
    EXPECT_TRUE(e.SetOrder(app.collection.Session(), app.collection.CollectionTable(), "KTABKey"));
    for (bool on = e.FirstRecord(app.collection.Session(), app.collection.CollectionTable()); on;
         on = e.NextRecord(app.collection.Session(), app.collection.CollectionTable()))
        all.push_back(StoredCurrent(app, app.collection.CollectionTable()));
    EXPECT_TRUE(e.SetOrder(app.collection.Session(), app.collection.CollectionTable(), "Title"));
    return all;
}

void ExpectSameCollection(const std::vector<VideoRecord>& got, const std::vector<VideoRecord>& want)
{
    // The sizes must match before want is indexed by got's positions. A failed ASSERT leaves only
    // this helper, not the test that called it.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        ExpectSameVideo(got[i], want[i]);
}

void SetCounter(const QString& path, std::int32_t value)
{
    QFile f(path);
    // ReadWrite opens the file without truncating it, so only its first four bytes change.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const auto u = std::uint32_t(value);
    // The lowest byte goes first: 2 is written as 02 00 00 00. The next key given is one above the
    // counter, so 0 leads to key 1 and 2 to key 3.
    const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
    ASSERT_EQ(f.write(b, 4), 4);
}

enum class Cause { FullDisk, RefusedKey };

struct Case {
    const char* name;
    EntryMode mode;
    Cause cause;
    const char* engineMessage; // what the window must give as the reason
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class FailedUpdate : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok());
        VideoRecord heat;
        heat.Title = "Heat";
        heat.Year = "1995";
        heat.Star1 = "Al Pacino";
        VideoRecord alien;
        alien.Title = "Alien";
        alien.Year = "1979";
        // The order of insertion sets the keys: Heat gets 1 and Alien gets 2. The test relies on
        // this when it looks videos up by key or by position.
        for (const VideoRecord& v : {heat, alien})
            ASSERT_TRUE(c.app.collection.engine().InsertRecord(
                c.app.collection.Session(), c.app.collection.CollectionTable(), AssignmentListOf(v)));
        ASSERT_TRUE(c.app.collection.engine().FindRecord(c.app.collection.Session(), c.app.collection.CollectionTable(),
                                                         KeyCondition("1")));
    }

    void TearDown() override
    {
        // A test that stopped early can leave the window open, so it is closed here while the
        // fixture's members still exist.
        if (QWidget* w = OpenWindow("EditATitle"))
            w->close();
        LetClosedWindowsGo();
        EXPECT_TRUE(prompts.Done()) << "unused expected prompts";
    }

    CollectionFixture c;
    ScriptedPrompts prompts;
    // FakeMain keeps a reference to c.app, so c has to be declared before it.
    FakeMain main{c.app};
};

TEST_P(FailedUpdate, KeepsTheWindowWhatWasTypedAndTheCollection)
{
    const Case& k = GetParam();
    const std::vector<VideoRecord> before = Everything(c.app);
    // Everything has moved the current record, so Heat is made current again for the modes that
    // start from an existing video.
    ASSERT_TRUE(c.app.collection.engine().FindRecord(c.app.collection.Session(), c.app.collection.CollectionTable(),
                                                     KeyCondition("1")));
    OpenVideoInput(c.app.collection, c.app.settings, prompts, main, k.mode);
    QWidget* w = Activate(OpenWindow("EditATitle"));
    ASSERT_NE(w, nullptr);

    auto* title = Ctl<QLineEdit>(w, N("Title"));
    auto* star = Ctl<QLineEdit>(w, N("Star2"));
    auto* summary = Ctl<QPlainTextEdit>(w, N("Description"));
    title->setFocus(Qt::OtherFocusReason);
    // Edit and Copy start with Heat's title in the box, and selecting it lets the typed title
    // replace it. Star2 needs no such step, as Heat was stored without one.
    title->selectAll();
    Type("Heat, the director's cut");
    star->setFocus(Qt::OtherFocusReason);
    Type("Robert De Niro");
    summary->setFocus(Qt::OtherFocusReason);
    Type("Los Angeles.");
    const QString typedSummary = summary->toPlainText();

    if (k.cause == Cause::RefusedKey)
        SetCounter(c.dir.file("K2TAB.DBB"), 0); // the next key, 1, is taken
    // The answer must be queued before the key press, because the message box is asked for and
    // answered while Update runs.
    prompts.Expect(NotSavedText(QString::fromLatin1(k.engineMessage)), PromptAnswer::Ok, kNotSavedCaption);
    {
        // The limit exists only in the full disk cases and ends with this block, so the later
        // checks and the second Update run without it.
        std::optional<FileSizeLimit> full;
        if (k.cause == Cause::FullDisk)
            full.emplace(FileSizeLimit::kNoRoomForRecords);
        Press(Qt::Key_U, Qt::AltModifier);
    }
    // This has to hold before messages[0] is read.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Exclamation);

    EXPECT_EQ(OpenWindow("EditATitle"), w) << "the window stays open";
    EXPECT_FALSE(main.Window()->isEnabled());
    EXPECT_EQ(main.reloads, 0);
    EXPECT_EQ(title->text(), "Heat, the director's cut");
    EXPECT_EQ(star->text(), "Robert De Niro");
    EXPECT_EQ(summary->toPlainText(), typedSummary);
    ExpectSameCollection(Everything(c.app), before);

    // The same collection read afresh from its files.
    {
        // A second Program has nothing in memory from the first, so it shows what the files
        // themselves hold after the failure.
        Program fresh;
        fresh.settings.WorkDir = c.dir.path();
        ASSERT_EQ(fresh.collection.Open(fresh.settings.WorkDir), OpenOutcome::Opened);
        ExpectSameCollection(Everything(fresh), before);
        fresh.collection.Close();
    }

    // With the cause gone, Update stores what was typed and closes.
    if (k.cause == Cause::RefusedKey)
        SetCounter(c.dir.file("K2TAB.DBB"), 2);
    // Alien is made current on purpose: an Update that wrote to the current record would overwrite
    // it instead of Heat.
    ASSERT_TRUE(c.app.collection.engine().FindRecord(c.app.collection.Session(), c.app.collection.CollectionTable(),
                                                     KeyCondition("2")))
        << "Update finds the edited video by its key, not by the current record";
    // Press sends its key to the control with the focus, so the window has to be active again.
    Activate(w);
    Press(Qt::Key_U, Qt::AltModifier);
    LetClosedWindowsGo();
    EXPECT_EQ(OpenWindow("EditATitle"), nullptr);
    const std::vector<VideoRecord> after = Everything(c.app);
    ASSERT_EQ(after.size(), k.mode == EntryMode::Edit ? 2u : 3u);
    // The list is in key order. An edited Heat keeps key 1 and stays first of two, while an added
    // or copied video has the highest key and comes last of three.
    const VideoRecord& saved = k.mode == EntryMode::Edit ? after[0] : after[2];
    EXPECT_EQ(saved.Title, "Heat, the director's cut");
    EXPECT_EQ(saved.Star2, "Robert De Niro");
    // A key the failed insert took is never given again: keys stay unique.
    if (k.mode != EntryMode::Edit) {
        // The check is not for exactly 3, since a failed insert may already have used that key.
        EXPECT_GT(saved.KTABKey.toInt(), 2);
    }
}

// The last argument turns each case's name into the end of its test name, so the names must be
// unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, FailedUpdate,
                         ::testing::Values(Case{"AddOnAFullDisk", EntryMode::Add, Cause::FullDisk,
                                                "A record could not be added to K2TAB: database or disk is full"},
                                           Case{"CopyOnAFullDisk", EntryMode::Copy, Cause::FullDisk,
                                                "A record could not be added to K2TAB: database or disk is full"},
                                           Case{"EditOnAFullDisk", EntryMode::Edit, Cause::FullDisk,
                                                "The record could not be changed in K2TAB: database or disk is full"},
                                           Case{"AddWithARefusedKey", EntryMode::Add, Cause::RefusedKey, "Unique Key"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
