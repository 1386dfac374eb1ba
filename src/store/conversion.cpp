// Design notes:
//  1. ConversionPending is cleared before anything else, so a failure midway
//     cannot make every later paint start the conversion again.
//  2. The inserts run in bulk groups: an old collection of many thousand
//     videos would otherwise commit each record on its own.
//  3. An insert the collection refuses is passed over; the rest go on.
#include "conversion.h"

#include "appstate.h"
#include "fieldcatalogue.h"

#include "common/fileutil.h"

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

ConversionOutcome ConvertOldCollection(AppState& app, const ConversionProgress& progress)
{
    app.ConversionPending = false;
    ConversionOutcome outcome;
    Engine& e = app.engine;
    const int session = e.OpenSession(QStringLiteral("TMPVIDEO"));
    if (session == 0)
        return outcome;
    const QString database = QStringLiteral("KELDAT");
    int table = 0;
    if (e.OpenDatabase(session, database, app.WorkFile(QStringLiteral("KELDAT.SC"))) &&
        e.SelectDatabase(session, database))
        table = e.OpenTable(session, QStringLiteral("KTAB"));
    if (table == 0) {
        e.CloseSession(session);
        return outcome;
    }
    outcome.opened = true;

    if (e.FirstRecord(session, table)) {
        if (progress.started)
            progress.started();
        e.BeginBulk(app.Session);
        do {
            ++outcome.records;
            if (progress.record)
                progress.record(outcome.records);
            if (e.InsertRecord(app.Session, app.CollectionTable, OldRecordAssignments(e, session, table)))
                ++outcome.inserted;
        } while (e.NextRecord(session, table));
        e.EndBulk(app.Session);
        if (progress.finished)
            progress.finished();
    }
    e.CloseTable(session, table);
    e.CloseSession(session);

    for (int n = 1; n <= 6; ++n)
        DeleteFileQuietly(app.WorkFile(QStringLiteral("KTAB%1.NDX").arg(n, 3, 10, QLatin1Char('0'))));
    for (const char* name : {"KTAB.DBF", "KTAB.DBB", "KELDAT.SC", "KELDAT.SCO"})
        DeleteFileQuietly(app.WorkFile(QString::fromLatin1(name)));
    return outcome;
}

} // namespace kelvra
