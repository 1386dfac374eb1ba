/*
 * Carries a run from its first checks to its end. InstanceLock keeps a second start out.
 * SettleWorkDir fixes WorkDir and TempMode in the settings, and the opening, loading and ending
 * steps build their paths from them, so it has to run before those. It asks the user through
 * Prompts, while the later steps return their messages as text for the caller to show. EndProgram
 * removes what temporary mode copied, working from a list that has to cover TemporaryCopies.
 */
#include "startup.h"

#include "lists/picklistfiles.h"
#include "mainwin/layer/prompts.h"
#include "program.h"
#include "reports/reportfile.h"
#include "store/conversion.h"
#include "store/engineerrors.h"
#include "store/fieldcatalogue.h"

#include "common/fileutil.h"
#include "common/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

#include <unistd.h>

namespace kelvra {

namespace {
// The user's runtime directory, which only the user can write (Qt makes one
// with mode 0700 when the session has none), so that nobody else can create
// the lock first. Where another user has taken that directory's name, the
// user's own cache directory.
QString DefaultLockPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // An empty answer means Qt found no usable runtime directory. The cache directory may not
    // exist yet, and QLockFile does not create missing directories, so it is made first.
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        QDir().mkpath(dir);
    }
    return dir + QStringLiteral("/kelvra-videos.lock");
}
} // namespace

InstanceLock::InstanceLock() : InstanceLock(DefaultLockPath()) {}

// A stale time of 0 means that age alone does not make a lock stale. With QLockFile's default of
// 30 seconds, a second start could take over the lock of a run that has been open longer.
InstanceLock::InstanceLock(const QString& path) : lock_(std::make_unique<QLockFile>(path))
{
    // A lock left by a killed run is recognised by its dead process id.
    lock_->setStaleLockTime(0);
}

// Defined here, where QLockFile is a complete type, as unique_ptr needs it to be for deletion;
// deleting it also releases a held lock.
InstanceLock::~InstanceLock() = default;

bool InstanceLock::Acquire()
{
    if (lock_->tryLock(0))
        return true;
    // Only a running instance keeps the program from starting: a lock that
    // cannot be made at all (no room, no directory) is no reason to refuse.
    if (lock_->error() == QLockFile::LockFailedError)
        return false;
    qWarning("The instance lock %s could not be made; starting without it.", qPrintable(lock_->fileName()));
    return true;
}

QString InstanceLock::FileName() const
{
    return lock_->fileName();
}

qint64 InstanceLock::Holder() const
{
    // Read from the lock file itself. When that fails the result is 0 and RunningInstanceText
    // leaves the process out: 4711 gives " (process 4711)", 0 gives nothing.
    qint64 pid = 0;
    return lock_->getLockInfo(&pid, nullptr, nullptr) ? pid : 0;
}

QString RunningInstanceText(qint64 holder)
{
    const QString who = holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString();
    return QStringLiteral("Kelvra Videos is already running%1, so this start ends: close its message box or press "
                          "Ctrl+C.\n")
        .arg(who);
}

const QStringList& TemporaryCopies()
{
    static const QStringList files = {"Kelvra2.SC",   "Kelvra2.HLP", "CATEGORY.LST",
                                      "PERSRATE.LST", "RATING.LST",  "OSCAR.LST"};
    return files;
}

// Holds the names of TemporaryCopies and further working files. A name added there belongs here
// too, or its copy stays behind in the temporary directory.
QStringList TemporaryRemovals()
{
    QStringList files = {"Kelvra2.SC",   "Kelvra2.SCO",  "Kelvra2.HLP", "Kelvra2.CFG", "Kelvra2.CFR", "VIDEO.URP",
                         "CATEGORY.LST", "PERSRATE.LST", "RATING.LST",  "OSCAR.LST",   "K2TAB.DBF",   "K2TAB.DBB"};
    // Three digits, padded with zeros: K2TAB001.NDX to K2TAB008.NDX.
    for (int i = 1; i <= 8; ++i)
        files << QStringLiteral("K2TAB%1.NDX").arg(i, 3, 10, QLatin1Char('0'));
    return files;
}

namespace {

bool WriteTest(const QString& workDir)
{
    // Opening for writing creates the file, which is the proof wanted. A file that already has
    // this name is emptied and then deleted, so the name has to stay reserved for this test.
    const QString path = PathInDir(workDir, QStringLiteral("__DUMMY_.DMY"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    f.close();
    f.remove();
    return true;
}

void StartInstaller(const QString& workDir, Prompts& prompts)
{
    const QString setup = PathInDir(workDir, QStringLiteral("SETUP.EXE"));
    QFileInfo info(setup);
    if (info.isFile() && QProcess::startDetached(setup, {}, workDir.isEmpty() ? QStringLiteral("/") : workDir))
        return;
    prompts.Warn(nullptr,
                 QStringLiteral("The installation program SETUP.EXE could not be started from %1.")
                     .arg(workDir.isEmpty() ? QStringLiteral("/") : workDir),
                 QStringLiteral("Error"));
}

} // namespace

StartOutcome SettleWorkDir(Settings& settings, Prompts& prompts, const QString& currentDir)
{
    QString dir = QDir::cleanPath(currentDir);
    // The root gives an empty WorkDir, so that WorkDir + "/" + name is "/name".
    if (dir == QLatin1String("/"))
        dir.clear();
    settings.WorkDir = dir;
    settings.TempMode = false;

    if (!WriteTest(settings.WorkDir)) {
        const PromptAnswer answer = prompts.Message(
            nullptr,
            {QStringLiteral("This program is being run from a read-only storage medium such as a CD-ROM.  This "
                            "program must first be installed onto a hard disk prior to actual use.  Do you wish to "
                            "install the program now? YES to install. NO to evaluate using temporary files on your "
                            "hard drive that will be removed after evaluation. CANCEL to abort the program."),
             QStringLiteral("Warning"), PromptIcon::Stop, PromptButtons::YesNoCancel, PromptAnswer::No, Beep::Stop});
        // Yes ends the program whether or not the installer could be started; No goes on to
        // temporary mode; Cancel ends it.
        if (answer == PromptAnswer::Yes) {
            StartInstaller(settings.WorkDir, prompts);
            return StartOutcome::End;
        }
        if (answer != PromptAnswer::No)
            return StartOutcome::End;
        settings.TempMode = true;
    }

    if (settings.TempMode) {
        QString temp = qEnvironmentVariable("TEMP");
        if (temp.isEmpty())
            temp = qEnvironmentVariable("TMPDIR");
        if (temp.isEmpty()) {
            prompts.Warn(nullptr, QStringLiteral("A temporary directory could not be located.  Program will abort."),
                         QStringLiteral("Error"));
            return StartOutcome::End;
        }
        // The copies come from the old WorkDir, so this has to precede the assignment below. A
        // copy that fails does not stop the start.
        for (const QString& name : TemporaryCopies())
            CopyFileKeepTime(PathInDir(settings.WorkDir, name), PathInDir(temp, name));
        settings.WorkDir = temp;
    }

    // Asked last, since it looks in the final WorkDir: in temporary mode that is the temporary
    // directory, not the read-only medium.
    settings.ConversionPending = PreviousVersionPresent(settings);
    return StartOutcome::Run;
}

bool PreviousVersionPresent(const Settings& settings)
{
    QFile table(settings.WorkFile(QStringLiteral("KTAB.DBF")));
    QFile catalogue(settings.WorkFile(QStringLiteral("KELDAT.SC")));
    // Opening both files, and not just looking for them, makes an unreadable one count as absent.
    // They are closed again when the QFile objects go out of scope.
    return table.open(QIODevice::ReadOnly) && catalogue.open(QIODevice::ReadOnly);
}

namespace {
QString Shown(const QString& dir)
{
    return QDir::toNativeSeparators(dir.isEmpty() ? QStringLiteral("/") : dir);
}

QString SettingsPath(const Settings& settings)
{
    return QDir::toNativeSeparators(settings.WorkFile(QStringLiteral("Kelvra2.CFG")));
}
} // namespace

QString OpenCollectionAtStart(Program& app)
{
    // A new collection is made of files that do not exist yet.
    bool existing = true;
    // Checked before Open, since the attempt itself may create files. One missing name of the
    // three is enough for the wording about files that could not be created.
    for (const char* name : {"Kelvra2.SC", "K2TAB.DBF", "K2TAB.DBB"})
        existing = existing && QFileInfo::exists(app.settings.WorkFile(QString::fromLatin1(name)));
    // Declared outside the block so that it outlives the error capture. It stays empty when no
    // failure was captured, which gives "the reason is not known".
    std::optional<EngineFailure> failure;
    {
        // Told once, as why the program cannot go on.
        const EngineErrorCapture errors(app.collection.engine());
        if (app.collection.Open(app.settings.WorkDir) == OpenOutcome::Opened) {
            // A run that ended while a converted old collection was deleted
            // left some of its files.
            (void)FinishConvertedRemoval(app.collection, app.settings);
            return {};
        }
        failure = errors.First();
    }
    const QString reason = !failure            ? QStringLiteral("the reason is not known")
                           : failure->diskFull ? QStringLiteral("the disk is full")
                                               : failure->reason;
    return existing ? QStringLiteral("The collection in %1 could not be opened: %2.")
                          .arg(Shown(app.settings.WorkDir), reason)
                    : QStringLiteral("The working files could not be created in %1: %2.")
                          .arg(Shown(app.settings.WorkDir), reason);
}

QStringList LoadSettings(Program& app)
{
    QStringList problems;
    LoadPickLists(app.settings.WorkDir, app.settings.lists);
    app.searchCriteria = SearchCriteria{};
    app.collection.DropSearchTable();
    app.collection.SetSearchMode(false);
    app.ReportCharsPerLine = 120;
    app.ReportLinesPerPage = 80;
    int error = 0;
    if (!LoadConfig(app.settings.WorkDir, app.settings.config, &error))
        problems << QStringLiteral("The settings file %1 could not be written: %2.  The default settings are used "
                                   "for this run.")
                        .arg(SettingsPath(app.settings), SystemErrorText(error));
    QString problem;
    if (!EnsureReportFile(app.settings.WorkDir, &problem))
        problems << problem;
    app.settings.regional = LoadRegionalSettings();
    return problems;
}

QStringList EndProgram(Program& app)
{
    QStringList problems;
    // The collection is closed before the deletions below, which take away its table and journal
    // files.
    app.collection.Close();
    int error = 0;
    // In temporary mode the file written here is among those removed below; saving after the
    // removal would leave Kelvra2.CFG behind.
    if (!SaveConfig(app.settings.WorkDir, app.settings.config, &error))
        problems << QStringLiteral("The settings file %1 could not be written: %2.  It keeps the settings it had "
                                   "before.")
                        .arg(SettingsPath(app.settings), SystemErrorText(error));
    app.settings.lists = PickLists{};
    // Only in this mode is WorkDir the temporary directory. Without the test, the same names would
    // be deleted from the user's own collection.
    if (app.settings.TempMode) {
        for (const QString& name : TemporaryRemovals()) {
            const QString path = app.settings.WorkFile(name);
            DeleteFileQuietly(path);
            // The engine's journal companions go with their table.
            DeleteFileQuietly(path + QStringLiteral("-wal"));
            DeleteFileQuietly(path + QStringLiteral("-shm"));
        }
    }
    return problems;
}

} // namespace kelvra
