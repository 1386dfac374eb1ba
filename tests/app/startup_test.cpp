/*
 * Exercises the program's start and end against real directories: settling the working directory,
 * opening the collection, loading the settings, and saving or removing files at the end.
 * SettleWorkDir comes first, because it fills in the WorkDir that the collection is then opened
 * with; LoadSettings and EndProgram follow. Scripted prompts stand in for the user where the
 * directory cannot be written. The last tests cover the lock that keeps a second instance out.
 * Several tests change environment variables, which the whole process shares, so each puts back or
 * unsets what it changed.
 */
#include "app/startup.h"

#include "app/program.h"
#include "support/scriptedprompts.h"
#include "support/tempworkdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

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

// The effective user is asked for, since file access is decided by it and not by the real one.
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
    Program app;
    ScriptedPrompts prompts;
    EXPECT_EQ(SettleWorkDir(app.settings, prompts, dir.path()), StartOutcome::Run);
    EXPECT_EQ(app.settings.WorkDir, QDir::cleanPath(dir.path()));
    EXPECT_FALSE(app.settings.TempMode);
    // The write test makes a file of this name, and it must not stay behind in the user's
    // directory.
    EXPECT_FALSE(QFileInfo::exists(dir.file("__DUMMY_.DMY")));
    EXPECT_FALSE(app.settings.ConversionPending);
}

TEST(Startup, RootDirectoryGivesEmptyWorkDir)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "the root directory is writable only by root";
    Program app;
    ScriptedPrompts prompts;
    ASSERT_EQ(SettleWorkDir(app.settings, prompts, QStringLiteral("/")), StartOutcome::Run);
    // The root is kept as an empty string, so that joining it with a name gives /Kelvra2.SC with a
    // single slash.
    EXPECT_EQ(app.settings.WorkDir, QString());
    EXPECT_EQ(app.settings.WorkFile("Kelvra2.SC"), "/Kelvra2.SC");
}

TEST(Startup, ConversionPendingNeedsBothOldFiles)
{
    TempWorkDir dir;
    Touch(dir.file("KTAB.DBF"));
    Program app;
    ScriptedPrompts prompts;
    SettleWorkDir(app.settings, prompts, dir.path());
    EXPECT_FALSE(app.settings.ConversionPending);
    // The first call saw only KTAB.DBF. With the second file there, settling the same settings
    // again must work the flag out anew.
    Touch(dir.file("keldat.sc"));
    SettleWorkDir(app.settings, prompts, dir.path());
    EXPECT_TRUE(app.settings.ConversionPending);
}

TEST(Startup, ReadOnlyDirectoryAnswers)
{
    struct Case {
        PromptAnswer answer;
        StartOutcome outcome;
        bool tempMode;
    };
    // Cancel ends the start and leaves TempMode off; No goes on in temporary mode. Yes leads to a
    // second message and has its own test.
    for (const Case& c :
         {Case{PromptAnswer::Cancel, StartOutcome::End, false}, Case{PromptAnswer::No, StartOutcome::Run, true}}) {
        Unwritable ro;
        TempWorkDir temp;
        // Temporary mode takes its directory from TEMP, so WorkDir must come out as exactly this
        // path.
        qputenv("TEMP", temp.path().toLocal8Bit());
        Program app;
        ScriptedPrompts prompts;
        prompts.Expect(kReadOnlyQuestion, c.answer, "Warning");
        EXPECT_EQ(SettleWorkDir(app.settings, prompts, ro.path()), c.outcome);
        EXPECT_EQ(app.settings.TempMode, c.tempMode);
        // An ASSERT, because the lines below index the first message and must not run on an empty
        // list.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Stop);
        EXPECT_EQ(prompts.messages[0].buttons, PromptButtons::YesNoCancel);
        EXPECT_EQ(prompts.messages[0].defaultButton, PromptAnswer::No);
        if (c.tempMode) {
            EXPECT_EQ(app.settings.WorkDir, temp.path());
        }
        // Unset after each pass, so that no later test picks up this pass's directory.
        qunsetenv("TEMP");
    }
}

TEST(Startup, YesWithoutInstallerSaysSo)
{
    Unwritable ro;
    Program app;
    ScriptedPrompts prompts;
    // The second prompt is scripted without a text; its wording is checked below only for the
    // installer's name.
    prompts.Expect(kReadOnlyQuestion, PromptAnswer::Yes).Expect({}, PromptAnswer::Ok, "Error");
    EXPECT_EQ(SettleWorkDir(app.settings, prompts, ro.path()), StartOutcome::End);
    EXPECT_TRUE(prompts.Texts().last().contains("SETUP.EXE"));
}

TEST(Startup, TemporaryModeWithoutTempDirectoryAborts)
{
    Unwritable ro;
    // qgetenv gives an empty array for an unset variable, so the check at the end leaves TMPDIR
    // unset if it was unset before.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qunsetenv("TEMP");
    qunsetenv("TMPDIR");
    Program app;
    ScriptedPrompts prompts;
    prompts.Expect(kReadOnlyQuestion, PromptAnswer::No)
        .Expect("A temporary directory could not be located.  Program will abort.", PromptAnswer::Ok, "Error");
    EXPECT_EQ(SettleWorkDir(app.settings, prompts, ro.path()), StartOutcome::End);
    if (!oldTmp.isEmpty())
        qputenv("TMPDIR", oldTmp);
}

TEST(Startup, TemporaryModeCopiesAndRemovesTheWorkingSet)
{
    // A collection directory with a real catalogue and lists, then made
    // unwritable for the write test.
    TempWorkDir source;
    {
        // The inner scope closes the collection and destroys this program before its files are
        // copied, so the copies are taken from a catalogue at rest.
        Program setup;
        setup.settings.WorkDir = source.path();
        ASSERT_EQ(setup.collection.Open(setup.settings.WorkDir), OpenOutcome::Opened);
        setup.collection.Close();
    }
    // Opening the collection need not make every file on the list. The others are filled with
    // their own names, so that each one has a source and a copy left out is noticed.
    for (const QString& name : TemporaryCopies()) {
        if (!QFileInfo::exists(source.file(name)))
            Touch(source.file(name), name.toUtf8());
    }
    // Made only now, since the collection had to be written into this directory first.
    QDir(source.path()).mkdir("__DUMMY_.DMY");
    TempWorkDir temp;
    qputenv("TEMP", temp.path().toLocal8Bit());
    Program app;
    ScriptedPrompts prompts;
    prompts.Expect(kReadOnlyQuestion, PromptAnswer::No);
    ASSERT_EQ(SettleWorkDir(app.settings, prompts, source.path()), StartOutcome::Run);
    for (const QString& name : TemporaryCopies())
        EXPECT_TRUE(QFileInfo::exists(temp.file(name))) << name.toStdString();
    // WorkDir now names the temporary directory, so the copies are opened, used and removed while
    // the source stays as it was.
    ASSERT_EQ(app.collection.Open(app.settings.WorkDir), OpenOutcome::Opened);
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
    Program app;
    ScriptedPrompts prompts;
    ASSERT_EQ(SettleWorkDir(app.settings, prompts, dir.path()), StartOutcome::Run);
    ASSERT_EQ(app.collection.Open(app.settings.WorkDir), OpenOutcome::Opened);
    LoadSettings(app);
    EXPECT_EQ(QFileInfo(dir.file("Kelvra2.CFG")).size(), 550);
    EXPECT_EQ(QFileInfo(dir.file("Kelvra2.CFR")).size(), 118986);
    EXPECT_TRUE(QFileInfo::exists(dir.file("Kelvra2.SC")));
    app.settings.config.PageSize = 20;
    EndProgram(app);
    // Session 0 means that no collection is open, so EndProgram has closed it as well as saved the
    // settings.
    EXPECT_EQ(app.collection.Session(), 0);
    QFile cfg(dir.file("Kelvra2.CFG"));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    const QByteArray bytes = cfg.readAll();
    ASSERT_EQ(bytes.size(), 550);
    // Byte 544 of the 550 holds the page size. The 20 set above must be read back there, which
    // shows that the save reached the file and kept its layout.
    EXPECT_EQ(static_cast<unsigned char>(bytes[544]), 20);
}

TEST(Startup, SecondInstanceCannotTakeTheLock)
{
    TempWorkDir runtime;
    InstanceLock first(runtime.file("kelvra-videos.lock"));
    ASSERT_TRUE(first.Acquire());
    // A second lock object on the same path plays the second instance, though both live in one
    // process.
    InstanceLock second(runtime.file("kelvra-videos.lock"));
    EXPECT_FALSE(second.Acquire());
}

namespace {

// Sets an environment variable (or unsets it, for an empty value) and puts
// back the old value at the end of the scope.
class ScopedEnv {
public:
    // qgetenv returns an empty array both for an unset variable and for an empty one; had_ tells
    // them apart for the destructor. All three members are set before the body changes the
    // variable.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    QByteArray old_;
    bool had_;
};

// A lock at path held as a running instance holds it: taken by this process
// (over a stale one left there) and given to another user, as if that user
// had made it. One a running program holds already is left as it is.
std::unique_ptr<QLockFile> ForeignLiveLock(const QString& path, uid_t owner)
{
    // A timeout of 0 makes tryLock return at once instead of waiting for a holder. After the chown
    // this process still holds the lock, though the file belongs to owner.
    auto lock = std::make_unique<QLockFile>(path);
    if (lock->tryLock(0))
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0) << path.toStdString();
    else
        EXPECT_EQ(lock->error(), QLockFile::LockFailedError) << path.toStdString();
    // The caller must keep the pointer, because destroying a QLockFile releases its lock.
    return lock;
}

} // namespace

TEST(Startup, LocksOtherUsersMadeFirstDoNotStopTheProgram)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "only root can make files that belong to another user";
    constexpr uid_t other = 4242;
    TempWorkDir cache;
    // An empty value unsets the variable, so no session directory is on offer. This guard and the
    // next last for the whole test, while TMPDIR changes with each block.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", {});
    const ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    {
        // Another user holds the lock's old fixed name in /tmp...
        TempWorkDir tmp;
        // Declared after tmp and so destroyed before it: TMPDIR has its old value back before the
        // directory object goes.
        const ScopedEnv tmpdir("TMPDIR", tmp.path().toLocal8Bit());
        const QString oldName = QStringLiteral("/tmp/kelvra-videos-%1.lock").arg(::getuid());
        const auto squatted = ForeignLiveLock(oldName, other);
        InstanceLock lock;
        EXPECT_TRUE(lock.Acquire());
        const QFileInfo dir(QFileInfo(lock.FileName()).path());
        EXPECT_EQ(dir.ownerId(), ::getuid());
        // The mask keeps only the write bits of group and others. A directory with mode 0700 gives
        // 0 and passes; one with 0777 keeps both bits and fails.
        EXPECT_EQ(dir.permissions() & (QFile::WriteGroup | QFile::WriteOther), 0);
        // ...and the program's own lock still keeps a second instance out.
        InstanceLock second;
        EXPECT_FALSE(second.Acquire());
        squatted->unlock();
    }
    {
        // Another user made the runtime directory Qt would make for this
        // user, open to all, with a lock in it: the lock goes to the cache.
        TempWorkDir tmp;
        const ScopedEnv tmpdir("TMPDIR", tmp.path().toLocal8Bit());
        // The fallback name ends in the user's name, which is root here because the test is
        // skipped for anyone else.
        const QString runtimeDir = tmp.file(QStringLiteral("runtime-root"));
        ASSERT_TRUE(QDir().mkdir(runtimeDir));
        ASSERT_EQ(::chown(QFile::encodeName(runtimeDir).constData(), other, other), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(runtimeDir).constData(), 0777), 0);
        const auto squatted = ForeignLiveLock(runtimeDir + QStringLiteral("/kelvra-videos.lock"), other);
        InstanceLock lock;
        EXPECT_TRUE(lock.Acquire());
        // The runtime directory would offer a writable place, but it belongs to another user, so
        // the lock must lie under XDG_CACHE_HOME instead.
        EXPECT_TRUE(lock.FileName().startsWith(cache.path())) << lock.FileName().toStdString();
        InstanceLock second;
        // The second instance must settle on the same cache path as the first; with a path of its
        // own it would get a lock and run.
        EXPECT_FALSE(second.Acquire());
        squatted->unlock();
    }
}
