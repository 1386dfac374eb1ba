// Design notes:
//  1. ConversionPending is cleared before anything else, so a failure midway
//     cannot make every later paint start the conversion again.
//  2. All or nothing: the records are copied as one Whole bulk group, which
//     commits once at the end. When an old record cannot be added, the old
//     table cannot be read to its end, or the commit fails, the group is
//     taken back, so no converted record stays and no record is converted
//     twice when the next start tries again. The key counter is part of the
//     group: taken back, it is as it was.
//  3. The group also holds a note of which old collection was converted:
//     the sizes and modification times of KTAB.DBF and KELDAT.SC, taken
//     after its session is closed, when nothing touches them any more. So
//     the videos and the note are stored together or not at all, and a run
//     ended after the commit (before or while the old files are deleted)
//     leaves a note that makes the next start delete them, not convert them
//     again. Old files unlike the note are another old collection.
//  4. The old files are deleted only after a whole, committed conversion
//     (or when the old table holds no record): until then they are the only
//     copy of the old collection.
//  5. The engine's messages are held back while the old collection is
//     opened and copied, and told once: as why it could not be read, or as
//     the failure of the conversion.
#include "conversion.h"

#include "collection.h"
#include "engineerrors.h"
#include "fieldcatalogue.h"
#include "settings.h"

#include "common/fileutil.h"
#include "common/testpoint.h"
#include "common/textformat.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <vector>

namespace kelvra {

QString OldRecordAssignments(const Engine& engine, int session, int table)
{
    auto text = [&](const char* field) {
        return TrimBlanks(engine.GetFieldText(session, table, QString::fromLatin1(field)));
    };
    std::vector<Assignment> list;
    for (const char* field : {"Title", "Star1", "Star2", "Star3", "Star4", "Producer", "Director", "ReleasedBy", "Year",
                              "RunTime", "Rating", "Category", "Picture", "Sound", "Format", "PersonalRate"})
        list.push_back({QString::fromLatin1(field), text(field)});
    list.push_back({QStringLiteral("MediaNum"), text("TapeNum")});
    for (const char* field : {"RecSpeed", "CounterStart", "CounterStop", "Description", "Content"})
        list.push_back({QString::fromLatin1(field), text(field)});
    list.push_back({QStringLiteral("KeyWords"), QString()});
    list.push_back({QStringLiteral("LaserFormat"), QString()});
    list.push_back({QStringLiteral("ListPrice"), QStringLiteral("0")});
    list.push_back({QStringLiteral("OscarNom"), QString()});
    QStringList misc;
    const std::pair<const char*, const char*> options[] = {
        {"NoiseRed", "Noise Reduction"}, {"CloseCapt", "Close Captioned"}, {"SurroundSound", "Surround Sound"}};
    for (const auto& [field, option] : options) {
        if (text(field) == QLatin1String("Yes"))
            misc << QString::fromLatin1(option);
    }
    list.push_back({QStringLiteral("Miscellaneous"), misc.join(QStringLiteral(", "))});
    list.push_back({QStringLiteral("OscarAward"), QString()});
    return BuildAssignmentList(list);
}

namespace {

const QString kConvertedNote = QStringLiteral("ConvertedOldCollection");
const char* const kIdentityFiles[] = {"KTAB.DBF", "KELDAT.SC"};

void DeleteOldFiles(const Settings& settings)
{
    QStringList names;
    for (int n = 1; n <= 6; ++n)
        names << QStringLiteral("KTAB%1.NDX").arg(n, 3, 10, QLatin1Char('0'));
    for (const char* name : {"KTAB.DBF", "KTAB.DBB", "KELDAT.SC", "KELDAT.SCO"})
        names << QString::fromLatin1(name);
    for (int i = 0; i < names.size(); ++i) {
        DeleteFileQuietly(settings.WorkFile(names[i]));
        if (i == 0)
            AtTestPoint(TestPoint::ConversionDeletingOld);
    }
}

bool AnyOldFileLeft(const Settings& settings)
{
    for (const char* name : {"KTAB001.NDX", "KTAB002.NDX", "KTAB003.NDX", "KTAB004.NDX", "KTAB005.NDX", "KTAB006.NDX",
                             "KTAB.DBF", "KTAB.DBB", "KELDAT.SC", "KELDAT.SCO"}) {
        if (QFileInfo::exists(settings.WorkFile(QString::fromLatin1(name))))
            return true;
    }
    return false;
}

// "KTAB.DBF <size> <modified, ms since the epoch>", one line per file present.
QString IdentityLine(const Settings& settings, const char* name)
{
    const QFileInfo info(settings.WorkFile(QString::fromLatin1(name)));
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromLatin1(name))
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

QString OldCollectionIdentity(const Settings& settings)
{
    QStringList lines;
    for (const char* name : kIdentityFiles)
        lines << IdentityLine(settings, name);
    return lines.join(QLatin1Char('\n'));
}

// Whether the old files present are those of the collection noted as
// converted (nullopt when the note could not be read: the engine told why).
std::optional<bool> NotedAsConverted(Collection& collection, const Settings& settings)
{
    const std::optional<QString> note =
        collection.engine().TableNote(collection.Session(), collection.CollectionTable(), kConvertedNote);
    if (!note)
        return std::nullopt;
    if (note->isEmpty())
        return false;
    const QStringList noted = note->split(QLatin1Char('\n'));
    for (const char* name : kIdentityFiles) {
        if (QFileInfo::exists(settings.WorkFile(QString::fromLatin1(name))) &&
            !noted.contains(IdentityLine(settings, name)))
            return false;
    }
    return true;
}

// The old collection's session and table, or 0 for the table when it could
// not be opened (the session is then closed again).
int OpenOldTable(Engine& e, const Settings& settings, int& session, QString* why)
{
    const EngineErrorCapture errors(e);
    auto failed = [&] {
        *why = errors.First() ? errors.First()->message : QStringLiteral("the reason is not known");
        return 0;
    };
    session = e.OpenSession(QStringLiteral("TMPVIDEO"));
    if (session == 0)
        return failed();
    const QString database = QStringLiteral("KELDAT");
    int table = 0;
    if (e.OpenDatabase(session, database, settings.WorkFile(QStringLiteral("KELDAT.SC"))) &&
        e.SelectDatabase(session, database))
        table = e.OpenTable(session, QStringLiteral("KTAB"));
    if (table == 0) {
        e.CloseSession(session);
        session = 0;
        return failed();
    }
    return table;
}

QString Ordinal(int count)
{
    return Trim(GroupedNumberText(count, 0, 0));
}

} // namespace

bool FinishConvertedRemoval(Collection& collection, Settings& settings)
{
    if (!AnyOldFileLeft(settings))
        return false;
    const EngineErrorCapture quiet(collection.engine());
    const std::optional<bool> noted = NotedAsConverted(collection, settings);
    if (!noted || !*noted)
        return false;
    DeleteOldFiles(settings);
    settings.ConversionPending = false;
    return true;
}

ConversionOutcome ConvertOldCollection(Collection& collection, Settings& settings, const ConversionProgress& progress)
{
    settings.ConversionPending = false;
    ConversionOutcome outcome;
    Engine& e = collection.engine();
    {
        const EngineErrorCapture errors(e);
        const std::optional<bool> noted = NotedAsConverted(collection, settings);
        if (!noted) {
            outcome.opened = true;
            outcome.failure = QStringLiteral("The collection could not be read: ") +
                              (errors.First() ? errors.First()->reason : QString());
            return outcome;
        }
        if (*noted) {
            DeleteOldFiles(settings);
            outcome.finished = true;
            return outcome;
        }
    }

    int session = 0;
    int table = OpenOldTable(e, settings, session, &outcome.unreadable);
    if (table == 0)
        return outcome;
    outcome.opened = true;
    const EngineErrorCapture errors(e);
    auto failure = [&] { return errors.First() ? *errors.First() : EngineFailure{}; };
    auto closeOld = [&] {
        if (table) {
            e.CloseTable(session, table);
            e.CloseSession(session);
            table = 0;
        }
    };

    bool more = e.FirstRecord(session, table);
    if (!errors.Empty())
        outcome.failure = QStringLiteral("The old database could not be read: ") + failure().reason;
    const bool shown = more;
    if (shown && progress.started)
        progress.started();
    if (outcome.failure.isEmpty() && !e.BeginBulk(collection.Session(), BulkCommit::Whole)) {
        outcome.failure = failure().message;
    } else if (outcome.failure.isEmpty()) {
        while (more) {
            ++outcome.records;
            if (progress.record)
                progress.record(outcome.records);
            if (!e.InsertRecord(collection.Session(), collection.CollectionTable(),
                                OldRecordAssignments(e, session, table))) {
                // The engine's whole message: it names the file when the
                // counter is at fault.
                outcome.failure = QStringLiteral("Record #%1 of the old database could not be added (%2)")
                                      .arg(Ordinal(outcome.records), failure().message);
                break;
            }
            ++outcome.inserted;
            more = e.NextRecord(session, table);
            if (!more && !errors.Empty())
                outcome.failure = QStringLiteral("The old database could not be read after record #%1: %2")
                                      .arg(Ordinal(outcome.records), failure().reason);
        }
        closeOld();
        if (outcome.failure.isEmpty() && !e.SetTableNote(collection.Session(), collection.CollectionTable(),
                                                         kConvertedNote, OldCollectionIdentity(settings)))
            outcome.failure = failure().message;
        if (!outcome.failure.isEmpty()) {
            // Reported as the failure already, if it fails at all.
            (void)e.AbandonBulk(collection.Session());
        } else if (!e.EndBulk(collection.Session())) {
            outcome.failure = failure().message;
        }
    }
    if (!outcome.failure.isEmpty())
        outcome.inserted = 0;
    if (shown && progress.finished)
        progress.finished();
    closeOld();

    if (outcome.failure.isEmpty()) {
        AtTestPoint(TestPoint::ConversionCommitted);
        DeleteOldFiles(settings);
    }
    return outcome;
}

QString ConversionFailedText(const ConversionOutcome& outcome)
{
    QString reason = outcome.failure;
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return QStringLiteral("The old database could not be converted.  ") + reason +
           QStringLiteral("  Nothing of it was added and its files were kept: the next start will try again.");
}

QString OldCollectionUnreadableText(const Settings& settings, const ConversionOutcome& outcome)
{
    QString reason = outcome.unreadable;
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    const QString dir = QDir::toNativeSeparators(settings.WorkDir.isEmpty() ? QStringLiteral("/") : settings.WorkDir);
    return QStringLiteral("The old database in %1 could not be read, so it was not converted.  ").arg(dir) + reason +
           QStringLiteral("  Its files were kept.");
}

} // namespace kelvra
