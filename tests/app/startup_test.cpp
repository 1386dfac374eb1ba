#include "app/startup.h"

#include "store/appstate.h"
#include "support/scriptedprompts.h"
#include "support/tempworkdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvra;
using kelvra::test::ScriptedPrompts;
using kelvra::test::TempWorkDir;

namespace {

const char* kReadOnlyQuestion =
    "This program is being run from a read-only storage medium such as a CD-ROM.  This program must first be "
    "installed onto a hard disk prior to actual use.  Do you wish to install the program now? YES to install. NO to "
    "evaluate using temporary files on your hard drive that will be removed after evaluation. CANCEL to abort the "
    "program.";

void Touch(const QString& path, const QByteArray& data = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

// A directory whose write test fails even for root: the test file's name is
// taken by a directory.
struct Unwritable {
    TempWorkDir dir;
    QString path() const { return dir.path(); }
    QString file(const QString& name) const { return dir.file(name); }
    Unwritable() { QDir(dir.path()).mkdir("__DUMMY_.DMY"); }
};

} // namespace

TEST(Startup, WritableDirectoryIsTheWorkDir)
{
    TempWorkDir dir;
    AppState app;
    ScriptedPrompts prompts;
    EXPECT_EQ(SettleWorkDir(app, prompts, dir.path()), StartOutcome::Run);
    EXPECT_EQ(app.WorkDir, QDir::cleanPath(dir.path()));
    EXPECT_FALSE(app.TempMode);
    EXPECT_FALSE(QFileInfo::exists(dir.file("__DUMMY_.DMY")));
    EXPECT_FALSE(app.ConversionPending);
}

TEST(Startup, RootDirectoryGivesEmptyWorkDir)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "the root directory is writable only by root";
    AppState app;
    ScriptedPrompts prompts;
    ASSERT_EQ(SettleWorkDir(app, prompts, QStringLiteral("/")), StartOutcome::Run);
    EXPECT_EQ(app.WorkDir, QString());
    EXPECT_EQ(app.WorkFile("Kelvra2.SC"), "/Kelvra2.SC");
}

TEST(Startup, ConversionPendingNeedsBothOldFiles)
{
    TempWorkDir dir;
    Touch(dir.file("KTAB.DBF"));
    AppState app;
    ScriptedPrompts prompts;
    SettleWorkDir(app, prompts, dir.path());
    EXPECT_FALSE(app.ConversionPending);
    Touch(dir.file("keldat.sc"));
    SettleWorkDir(app, prompts, dir.path());
    EXPECT_TRUE(app.ConversionPending);
}

TEST(Startup, ReadOnlyDirectoryAnswers)
{
    struct Case {
        PromptAnswer answer;
        StartOutcome outcome;
        bool tempMode;
    };
    for (const Case& c :
         {Case{PromptAnswer::Cancel, StartOutcome::End, false}, Case{PromptAnswer::No, StartOutcome::Run, true}}) {
        Unwritable ro;
        TempWorkDir temp;
        qputenv("TEMP", temp.path().toLocal8Bit());
        AppState app;
        ScriptedPrompts prompts;
        prompts.Expect(kReadOnlyQuestion, c.answer, "Warning");
        EXPECT_EQ(SettleWorkDir(app, prompts, ro.path()), c.outcome);
        EXPECT_EQ(app.TempMode, c.tempMode);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Stop);
        EXPECT_EQ(prompts.messages[0].buttons, PromptButtons::YesNoCancel);
        EXPECT_EQ(prompts.messages[0].defaultButton, PromptAnswer::No);
        if (c.tempMode)
            EXPECT_EQ(app.WorkDir, temp.path());
        qunsetenv("TEMP");
    }
}

TEST(Startup, YesWithoutInstallerSaysSo)
{
    Unwritable ro;
    AppState app;
    ScriptedPrompts prompts;
    prompts.Expect(kReadOnlyQuestion, PromptAnswer::Yes).Expect({}, PromptAnswer::Ok, "Error");
    EXPECT_EQ(SettleWorkDir(app, prompts, ro.path()), StartOutcome::End);
    EXPECT_TRUE(prompts.Texts().last().contains("SETUP.EXE"));
}

TEST(Startup, TemporaryModeWithoutTempDirectoryAborts)
{
    Unwritable ro;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qunsetenv("TEMP");
    qunsetenv("TMPDIR");
    AppState app;
    ScriptedPrompts prompts;
    prompts.Expect(kReadOnlyQuestion, PromptAnswer::No)
        .Expect("A temporary directory could not be located.  Program will abort.", PromptAnswer::Ok, "Error");
    EXPECT_EQ(SettleWorkDir(app, prompts, ro.path()), StartOutcome::End);
    if (!oldTmp.isEmpty())
        qputenv("TMPDIR", oldTmp);
}

TEST(Startup, TemporaryModeCopiesAndRemovesTheWorkingSet)
{
    // A collection directory with a real catalogue and lists, then made
    // unwritable for the write test.
    TempWorkDir source;
    {
        AppState setup;
        setup.WorkDir = source.path();
        ASSERT_EQ(OpenCollection(setup), OpenOutcome::Opened);
        CloseCollection(setup);
    }
    for (const QString& name : TemporaryCopies()) {
        if (!QFileInfo::exists(source.file(name)))
            Touch(source.file(name), name.toUtf8());
    }
    QDir(source.path()).mkdir("__DUMMY_.DMY");
    TempWorkDir temp;
    qputenv("TEMP", temp.path().toLocal8Bit());
    AppState app;
    ScriptedPrompts prompts;
    prompts.Expect(kReadOnlyQuestion, PromptAnswer::No);
    ASSERT_EQ(SettleWorkDir(app, prompts, source.path()), StartOutcome::Run);
    for (const QString& name : TemporaryCopies())
        EXPECT_TRUE(QFileInfo::exists(temp.file(name))) << name.toStdString();
    ASSERT_EQ(OpenCollection(app), OpenOutcome::Opened);
    LoadSettings(app);
    EndProgram(app);
    for (const QString& name : TemporaryRemovals())
        EXPECT_FALSE(QFileInfo::exists(temp.file(name))) << name.toStdString();
    // The originals are untouched.
    for (const QString& name : TemporaryCopies())
        EXPECT_TRUE(QFileInfo::exists(source.file(name))) << name.toStdString();
    qunsetenv("TEMP");
}

TEST(Startup, FreshDirectoryGetsSettingsAndReportsAndEndSavesThem)
{
    TempWorkDir dir;
    AppState app;
    ScriptedPrompts prompts;
    ASSERT_EQ(SettleWorkDir(app, prompts, dir.path()), StartOutcome::Run);
    ASSERT_EQ(OpenCollection(app), OpenOutcome::Opened);
    LoadSettings(app);
    EXPECT_EQ(QFileInfo(dir.file("Kelvra2.CFG")).size(), 550);
    EXPECT_EQ(QFileInfo(dir.file("Kelvra2.CFR")).size(), 118986);
    EXPECT_TRUE(QFileInfo::exists(dir.file("Kelvra2.SC")));
    app.config.PageSize = 20;
    EndProgram(app);
    EXPECT_EQ(app.Session, 0);
    QFile cfg(dir.file("Kelvra2.CFG"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QByteArray bytes = cfg.readAll();
    ASSERT_EQ(bytes.size(), 550);
    EXPECT_EQ(static_cast<unsigned char>(bytes[544]), 20);
}

TEST(Startup, SecondInstanceCannotTakeTheLock)
{
    TempWorkDir runtime;
    InstanceLock first(runtime.file("kelvra-videos.lock"));
    ASSERT_TRUE(first.Acquire());
    InstanceLock second(runtime.file("kelvra-videos.lock"));
    EXPECT_FALSE(second.Acquire());
}
