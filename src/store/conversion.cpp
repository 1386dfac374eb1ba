// Design notes:
//  1. ConversionPending is cleared before anything else, so a failure midway
//     cannot make every later paint start the conversion again.
//  2. All or nothing: the records are copied as one Whole bulk group, which
//     commits once at the end. When an old record cannot be added, the old
//     table cannot be read to its end, or the commit fails, the group is
//     taken back, so no converted record stays and no record is converted
//     twice when the next start tries again.
//  3. The old files are deleted only after a whole, committed conversion
//     (or when the old table holds no record): until then they are the only
//     copy of the old collection.
//  4. A failed opening of the old collection says nothing and changes
//     nothing, so the engine's messages are held back while it is opened;
//     those of the copy are held back too and told once, as the failure.
#include "conversion.h"

#include "collection.h"
#include "engineerrors.h"
#include "fieldcatalogue.h"
#include "settings.h"

#include "common/fileutil.h"
#include "common/textformat.h"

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

void DeleteOldFiles(const Settings& settings)
{
    for (int n = 1; n <= 6; ++n)
        DeleteFileQuietly(settings.WorkFile(QStringLiteral("KTAB%1.NDX").arg(n, 3, 10, QLatin1Char('0'))));
    for (const char* name : {"KTAB.DBF", "KTAB.DBB", "KELDAT.SC", "KELDAT.SCO"})
        DeleteFileQuietly(settings.WorkFile(QString::fromLatin1(name)));
}

// The old collection's session and table, or 0 for the table when it could
// not be opened (the session is then closed again).
int OpenOldTable(Engine& e, const Settings& settings, int& session)
{
    const EngineErrorCapture quiet(e);
    session = e.OpenSession(QStringLiteral("TMPVIDEO"));
    if (session == 0)
        return 0;
    const QString database = QStringLiteral("KELDAT");
    int table = 0;
    if (e.OpenDatabase(session, database, settings.WorkFile(QStringLiteral("KELDAT.SC"))) &&
        e.SelectDatabase(session, database))
        table = e.OpenTable(session, QStringLiteral("KTAB"));
    if (table == 0) {
        e.CloseSession(session);
        session = 0;
    }
    return table;
}

} // namespace

ConversionOutcome ConvertOldCollection(Collection& collection, Settings& settings, const ConversionProgress& progress)
{
    settings.ConversionPending = false;
    ConversionOutcome outcome;
    Engine& e = collection.engine();
    int session = 0;
    const int table = OpenOldTable(e, settings, session);
    if (table == 0)
        return outcome;
    outcome.opened = true;

    const EngineErrorCapture errors(e);
    auto failure = [&] { return errors.First() ? *errors.First() : EngineFailure{}; };
    bool more = e.FirstRecord(session, table);
    if (!errors.Empty())
        outcome.failure = QStringLiteral("The old database could not be read: ") + failure().reason;
    if (more) {
        if (progress.started)
            progress.started();
        if (!e.BeginBulk(collection.Session(), BulkCommit::Whole)) {
            outcome.failure = failure().message;
        } else {
            while (more) {
                ++outcome.records;
                if (progress.record)
                    progress.record(outcome.records);
                if (!e.InsertRecord(collection.Session(), collection.CollectionTable(),
                                    OldRecordAssignments(e, session, table))) {
                    // The engine's whole message: it names the file when the
                    // counter is at fault.
                    outcome.failure = QStringLiteral("Record #%1 of the old database could not be added (%2)")
                                          .arg(Trim(GroupedNumberText(outcome.records, 0, 0)), failure().message);
                    break;
                }
                ++outcome.inserted;
                more = e.NextRecord(session, table);
                if (!more && !errors.Empty())
                    outcome.failure = QStringLiteral("The old database could not be read after record #%1: %2")
                                          .arg(Trim(GroupedNumberText(outcome.records, 0, 0)), failure().reason);
            }
            if (!outcome.failure.isEmpty()) {
                // Reported as the failure already, if it fails at all.
                (void)e.AbandonBulk(collection.Session());
            } else if (!e.EndBulk(collection.Session())) {
                outcome.failure = failure().message;
            }
        }
        if (!outcome.failure.isEmpty())
            outcome.inserted = 0;
        if (progress.finished)
            progress.finished();
    }
    e.CloseTable(session, table);
    e.CloseSession(session);

    if (outcome.failure.isEmpty())
        DeleteOldFiles(settings);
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

} // namespace kelvra
