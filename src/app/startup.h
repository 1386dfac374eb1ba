// The program's life outside its windows: settling the working directory
// (or temporary copies), noticing a previous-version collection, opening the
// collection and the settings, and the end steps that close and clean up.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QLockFile;

namespace kelvra {

struct Program;
struct Settings;
class Prompts;

// Held for the whole run; a second instance cannot take it. The lock lives in
// a directory only the user can write (the user's runtime directory), never
// among the working files.
class InstanceLock {
public:
    // The user's own lock; tests name another file.
    InstanceLock();
    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    // False when another instance holds it. True also when the lock cannot
    // be made at all, so that nothing but a running instance stops a start.
    bool Acquire();
    QString FileName() const;
    // The process id of the instance that holds the lock, 0 when unknown.
    qint64 Holder() const;

private:
    std::unique_ptr<QLockFile> lock_;
};

// What a start refused by a running instance (of process holder, 0 when
// unknown) writes to the terminal, one line with its end.
QString RunningInstanceText(qint64 holder);

enum class StartOutcome { Run, End };

// The files copied into the temporary directory, in order.
const QStringList& TemporaryCopies();
// The files removed from the temporary directory at the end, in order.
QStringList TemporaryRemovals();

// WorkDir from the current directory (the root gives an empty WorkDir), the
// write test with its three-way question, and temporary mode.
StartOutcome SettleWorkDir(Settings& settings, Prompts& prompts, const QString& currentDir);
// True when both KTAB.DBF and KELDAT.SC can be read in WorkDir.
bool PreviousVersionPresent(const Settings& settings);

// Start-up step 7 (OpenCollection). Empty when the collection is open;
// otherwise the message to show before the program ends, with the engine's
// reason: "The working files could not be created in DIR: the disk is full."
// for a new collection, "The collection in DIR could not be opened: ..." for
// an existing one. The engine's own messages are held back meanwhile.
QString OpenCollectionAtStart(Program& app);

// Pick lists, search state, settings record, report file, regional settings.
// Returns the messages for the user about the working files that could not
// be written or read; the program goes on without them.
QStringList LoadSettings(Program& app);

// The end steps: collection closed, settings saved, temporary copies removed.
// Returns the messages for the user when the settings could not be saved.
QStringList EndProgram(Program& app);

} // namespace kelvra
