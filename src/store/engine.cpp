/*
 * Answers the engine's public calls by turning session and table numbers into the state held in
 * EngineImpl, checking what each call needs, and leaving row movement, writes and derivation to
 * that class. A caller opens a session, opens a database in it, selects the database and opens a
 * table, and each step needs the one before. A table number stands for a cursor, whose order,
 * anchor (order key and row id) and onRecord flag are shared by moves, finds, field reads and
 * writes. SQL work clears the database's noted failure first, so that FailSql reports only what
 * this call caused.
 */
#include "engine.h"

#include "enginecondition.h"
#include "engineimpl.h"

#include "common/fileutil.h"
#include "common/safefile.h"
#include "common/systemerror.h"
#include "common/testpoint.h"
#include "common/textformat.h"
#include "fieldcatalogue.h"
#include "restriction.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>

namespace kelvra {

Engine::Engine() : d(std::make_unique<EngineImpl>()) {}

Engine::~Engine()
{
    // The numbers are gathered first because CloseSession erases from the very map this loop
    // walks, which would invalidate its iterator.
    std::vector<int> open;
    for (const auto& [id, s] : d->sessions)
        open.push_back(id);
    for (int id : open)
        CloseSession(id);
}

void Engine::SetErrorCallback(ErrorCallback callback)
{
    d->onError = std::move(callback);
}

Engine::ErrorCallback Engine::GetErrorCallback() const
{
    return d->onError;
}

// The reference leads into the engine's own record, so a caller that needs this failure after a
// later one has to copy it.
const EngineFailure& Engine::LastFailure() const
{
    return d->lastFailure;
}

// The locale takes effect through the next collator made. OpenDatabase takes its collator once, at
// opening, so the locale has to be set before opening the databases that are to sort by it.
void Engine::SetCollationLocale(const QString& locale)
{
    d->collationLocale = locale;
    d->collator.reset();
}

int Engine::OpenSession(const QString& name)
{
    if (name.trimmed().isEmpty()) {
        d->Fail(QStringLiteral("A session could not be opened"), QStringLiteral("it has no name"));
        return 0;
    }
    auto s = std::make_unique<SessionState>();
    s->name = name;
    // Numbers come from a counter that only rises, so the number of a closed session does not come
    // to mean another one. 0 is the answer for a failure.
    const int id = d->nextSession++;
    d->sessions[id] = std::move(s);
    return id;
}

// Takes down cursors, then databases, then the session itself, since each of these refers to the
// next. A number that is not open is ignored without a report.
void Engine::CloseSession(int session)
{
    SessionState* s = d->Session(session);
    if (!s)
        return;
    // A cursor holds a bare pointer to its database, so the cursors of this session must be gone
    // before its databases are. erase gives the following entry, which is why the loop steps on
    // only when it keeps one.
    for (auto it = d->cursors.begin(); it != d->cursors.end();) {
        if (it->second.session == session)
            it = d->cursors.erase(it);
        else
            ++it;
    }
    for (auto& [name, db] : s->databases)
        d->CloseDatabase(*db);
    d->sessions.erase(session);
}

// Finds or creates the catalogue, checks that it describes the database asked for, opens the SQL
// connection and only then enters the database in the session. Opening does not select:
// SelectDatabase must follow before OpenTable can find a table.
bool Engine::OpenDatabase(int session, const QString& databaseName, const QString& catalogPath)
{
    const QString what = QStringLiteral("The database %1 could not be opened").arg(databaseName);
    SessionState* s = d->Session(session);
    if (!s)
        return d->Fail(what, QStringLiteral("its session is not open"));
    if (catalogPath.isEmpty())
        return d->Fail(what, QStringLiteral("no catalogue file was given"));
    // A database already open under this name is accepted as it is; the path given now is not
    // compared with the one it was opened from.
    if (d->Database(*s, databaseName))
        return true;
    if (!QFileInfo::exists(catalogPath)) {
        // Only the program's own database may start from nothing, with its built-in catalogue.
        // Under another name a missing catalogue is a failure, and no file is made.
        if (databaseName.compare(QLatin1String(kDatabaseName), Qt::CaseInsensitive) != 0)
            return d->Fail(what, QStringLiteral("its catalogue %1 does not exist").arg(catalogPath));
        int error = 0;
        if (!WriteCatalogueFile(catalogPath, Kelvra2Catalogue(), &error))
            return d->Fail(QStringLiteral("The catalogue %1 could not be written").arg(catalogPath),
                           SystemErrorText(error), IsDiskFullError(error));
    }
    // A catalogue written just above is read back like an existing one, so both pass the same
    // checks.
    auto catalogue = ReadCatalogueFile(catalogPath);
    if (!catalogue)
        return d->Fail(what, QStringLiteral("its catalogue %1 cannot be read or is damaged").arg(catalogPath));
    if (catalogue->database.compare(databaseName, Qt::CaseInsensitive) != 0)
        return d->Fail(what,
                       QStringLiteral("%1 is the catalogue of the database %2").arg(catalogPath, catalogue->database));
    // A catalogue written before the contains index existed names no fields
    // for it: the program's own table takes its built-in ones.
    if (catalogue->database.compare(QLatin1String(kDatabaseName), Qt::CaseInsensitive) == 0) {
        const Catalogue builtIn = Kelvra2Catalogue();
        for (CatalogueTable& t : catalogue->tables) {
            const CatalogueTable* own = builtIn.Table(t.name);
            // The built-in contains fields are taken over only when fields and orders are exactly
            // the built-in ones. A table that differs in either keeps its empty list.
            if (own && t.contains.isEmpty() && t.fields == own->fields && t.orders == own->orders)
                t.contains = own->contains;
        }
    }
    // The state is built apart from the session, so any failed return from here on destroys it and
    // leaves the session without a half-opened database.
    auto db = std::make_unique<DatabaseState>();
    db->name = catalogue->database;
    db->dir = QFileInfo(catalogPath).absolutePath();
    db->catalogue = std::move(*catalogue);
    // The connection gets a bare pointer to the collator, so the database holds the collator
    // itself. SetCollationLocale can then drop the engine's own hold while this connection still
    // compares with it.
    db->collator = d->Collator();
    if (!db->sql.Open(db->collator.get()))
        return d->FailSql(*db, what);
    // The companion file records the catalogue format; nothing reads it back
    // but it belongs to a database's working set.
    if (catalogPath.endsWith(QLatin1String(".SC"), Qt::CaseInsensitive)) {
        // completeBaseName drops only the last suffix, so KELDAT.SC gives KELDAT.SCO in the same
        // directory. An existing companion is left untouched.
        const QString companion =
            PathInDir(db->dir, QFileInfo(catalogPath).completeBaseName() + QStringLiteral(".SCO"));
        int error = 0;
        if (!QFileInfo::exists(companion) &&
            !WriteFileSafely(companion, "Kelvra engine catalogue companion\nFormat=1\n", &error))
            return d->Fail(QStringLiteral("The catalogue companion %1 could not be written").arg(companion),
                           SystemErrorText(error), IsDiskFullError(error));
    }
    // The key is the folded name, while db->name keeps the catalogue's own spelling for messages.
    s->databases[FoldedName(databaseName)] = std::move(db);
    return true;
}

// The selection belongs to one session. OpenTable looks for its table in the selected database
// alone, and DropTable looks there first.
bool Engine::SelectDatabase(int session, const QString& databaseName)
{
    const QString what = QStringLiteral("The database %1 could not be selected").arg(databaseName);
    SessionState* s = d->Session(session);
    if (!s)
        return d->Fail(what, QStringLiteral("its session is not open"));
    DatabaseState* db = d->Database(*s, databaseName);
    if (!db)
        return d->Fail(what, QStringLiteral("it is not open"));
    s->selected = db;
    return true;
}

// Makes a new cursor at each call, so a table opened twice has two independent positions and
// orders over the same shared TableState. 0 means failure, already reported.
int Engine::OpenTable(int session, const QString& tableName)
{
    const QString what = QStringLiteral("The table %1 could not be opened").arg(tableName);
    SessionState* s = d->Session(session);
    if (!s || !s->selected) {
        d->Fail(what, s ? QStringLiteral("no database is selected") : QStringLiteral("its session is not open"));
        return 0;
    }
    DatabaseState& db = *s->selected;
    // Cleared before the lookup, because HasFailure is what afterwards tells a table that could
    // not be read from a name the database does not know.
    db.sql.ClearFailure();
    auto t = d->Lookup(db, tableName);
    if (!t) {
        if (db.sql.HasFailure())
            d->FailSql(db, what + QStringLiteral(" in ") + db.dir);
        else
            d->Fail(what, QStringLiteral("the database %1 has no such table").arg(db.name));
        return 0;
    }
    if (!t->derived && !storage::RebuildMissingIndexes(db, *t)) {
        d->FailSql(db, QStringLiteral("The indexes of %1 could not be built").arg(t->name));
        return 0;
    }
    Cursor c;
    c.session = session;
    c.db = &db;
    c.table = t;
    // The first order of the definition is the starting one. A table without orders gets -1, which
    // CurrentOrder gives as an empty name.
    c.order = t->def.orders.empty() ? -1 : 0;
    const int id = d->nextTable++;
    d->cursors[id] = std::move(c);
    return id;
}

// Ends only this cursor; the table's state stays with its database for other cursors. An unknown
// number gives false without a report.
bool Engine::CloseTable(int session, int table)
{
    if (!d->Table(session, table))
        return false;
    d->cursors.erase(table);
    return true;
}

// Changes the order in which the cursor walks and keeps the current record current where it can.
// The order key of the anchor belongs to one order, so it has to be made anew with each change.
bool Engine::SetOrder(int session, int table, const QString& orderName)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return d->Fail(QStringLiteral("The order %1 could not be set").arg(orderName),
                       QStringLiteral("the table is not open"));
    const int order = c->table->def.OrderIndex(orderName);
    if (order < 0)
        return d->Fail(QStringLiteral("The order %1 could not be set").arg(orderName),
                       QStringLiteral("%1 has no such order").arg(c->table->name));
    c->db->sql.ClearFailure();
    if (!d->PrepareOrder(*c->db, *c->table, order))
        return d->FailSql(*c->db, QStringLiteral("The index %1 of %2 could not be built")
                                      .arg(c->table->def.orders[order].name, c->table->name));
    // The order changes only once its index is ready, so a failure above leaves the old order
    // together with the anchor key made for it. LoadRow below makes its key from the cursor's
    // order, so this assignment must come before it.
    c->order = order;
    if (c->hasAnchor) {
        // The same record stays current, now placed in the new order. A
        // deleted record keeps its place until the table is packed.
        QByteArray key;
        // Only the key is wanted here; the values go into a scratch row, and the cursor's own row
        // is not written over.
        RowValues row;
        if (d->LoadRow(*c, c->anchorRow, &key, row, true))
            c->anchorKey = key;
        else
            c->hasAnchor = c->onRecord = false;
    }
    return true;
}

QString Engine::CurrentOrder(int session, int table) const
{
    const Cursor* c = d->Table(session, table);
    if (!c || c->order < 0)
        return {};
    return c->table->def.orders[c->order].name;
}

// False means either that there is no record or that reading failed; in the second case the
// failure has been reported, so a caller that must tell them apart looks at the engine's errors.
bool Engine::FirstRecord(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    // The second argument of Move is the direction, true for forward, and the third is whether to
    // start from the anchor or from the end of the order.
    if (d->Move(*c, true, false))
        return true;
    // With the anchor gone, a following NextRecord begins at the front again, and PrevRecord gives
    // false.
    c->hasAnchor = c->onRecord = false;
    return false;
}

bool Engine::LastRecord(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    if (d->Move(*c, false, false))
        return true;
    c->hasAnchor = c->onRecord = false;
    return false;
}

bool Engine::NextRecord(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    // Without an anchor this gives the first record. After DeleteRecord the anchor still marks the
    // deleted record's place, so the one that followed it comes next and none is skipped.
    return d->Move(*c, true, c->hasAnchor);
}

bool Engine::PrevRecord(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c || !c->hasAnchor)
        return false;
    return d->Move(*c, false, true);
}

// Makes the first record that matches, in the cursor's present order, the current one. When
// nothing matches or the search fails, the cursor keeps its place and its record.
bool Engine::FindRecord(int session, int table, const QString& condition)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    const QString what = QStringLiteral("%1 could not be searched").arg(c->table->name);
    auto tree = ParseRestriction(condition);
    std::string where;
    std::vector<BoundValue> values;
    // Text that cannot be parsed gives no tree, and the && keeps it from being dereferenced. A
    // tree that parses but cannot be put into SQL for this table counts as an invalid condition
    // too.
    const bool parsed = tree && (c->table->derived ? ConditionSql(*tree, *c->table, where, values)
                                                   : RestrictionSql(*tree, *c->db, *c->table, where, values));
    if (!parsed)
        return d->Fail(what, QStringLiteral("the condition %1 is not valid").arg(condition));
    c->db->sql.ClearFailure();
    if (!d->PrepareOrder(*c->db, *c->table, c->order))
        return d->FailSql(*c->db, what);
    if (c->table->derived) {
        // The first of its records in its order that matches.
        RowStream rows(*d, *c, true, RecordPosition{}, 1, where, values);
        if (rows.Next()) {
            d->TakeRow(*c, rows);
            return true;
        }
        // Ready tells whether the query could be started and Failed whether reading it broke off.
        // With neither at fault there is simply no match, which is false without a report.
        if (!rows.Ready() || rows.Failed())
            d->FailSql(*c->db, what);
        return false;
    }
    // The select list already ends in a WHERE clause, so the condition is joined with AND.
    // Ordering together with LIMIT 1 gives the first match in the cursor's order, not just any
    // match.
    const std::string sql =
        d->SelectList(*c->table, c->order) + " AND " + where + d->OrderBy(*c->table, c->order, true) + " LIMIT 1";
    // Finds by key repeat the same shape; other conditions are rare enough to
    // be prepared each time.
    const bool keep =
        tree->kind == RestrictionNode::Kind::Equal && c->table->def.FieldIndex(tree->field) == c->table->keyColumn;
    sqlite3_stmt* raw = keep ? c->db->sql.Cached(sql, c->table->id) : c->db->sql.Prepare(sql);
    if (!raw)
        return d->FailSql(*c->db, what);
    // A cached statement stays with the cache and is reset for its next use at the end; one
    // prepared for this call alone is held by owned until the return.
    std::unique_ptr<OwnedStatement> owned(keep ? nullptr : new OwnedStatement(raw));
    BindValues(raw, 1, values);
    const int rc = sqlite3_step(raw);
    const bool found = rc == SQLITE_ROW;
    if (found) {
        c->hasAnchor = c->onRecord = true;
        // The key is copied at once, because SQLite's pointer is good only until the statement is
        // stepped or reset.
        c->anchorKey = QByteArray(static_cast<const char*>(sqlite3_column_blob(raw, 0)), sqlite3_column_bytes(raw, 0));
        c->anchorRow = sqlite3_column_int64(raw, 1);
        storage::ReadRow(raw, 2, *c->table, c->row);
        // The generation must be stamped whenever the cursor's row is filled, as GotoPosition does
        // too, so that the row and the state of the table it was read from stay paired.
        c->rowGeneration = Generation(*c->table);
    } else if (rc != SQLITE_DONE) {
        // This statement was stepped directly, so its error has to be noted here before FailSql
        // can report it.
        c->db->sql.NoteFailure();
        d->FailSql(*c->db, what);
    }
    if (keep) {
        // A statement that has given a row holds its read open until it is reset, and this one
        // outlives the call. Clearing the bindings drops the values of this search.
        sqlite3_reset(raw);
        sqlite3_clear_bindings(raw);
    }
    return found;
}

// A closed table, an unknown field and a missing current record all give empty text, so the result
// alone does not tell them from an empty field.
QString Engine::GetFieldText(int session, int table, const QString& fieldName) const
{
    const Cursor* c = d->Table(session, table);
    if (!c)
        return {};
    const int field = c->table->def.FieldIndex(fieldName);
    const RowValues* row = field >= 0 ? d->CurrentRow(*c) : nullptr;
    return row ? row->text[field] : QString();
}

double Engine::GetFieldNumber(int session, int table, const QString& fieldName) const
{
    const Cursor* c = d->Table(session, table);
    if (!c)
        return 0.0;
    const int field = c->table->def.FieldIndex(fieldName);
    const RowValues* row = field >= 0 ? d->CurrentRow(*c) : nullptr;
    if (!row)
        return 0.0;
    // Number and key fields are kept as numbers already; text is converted on request. A text
    // field holding " 90 " gives 90, while "90 min" or an empty text gives 0.
    if (c->table->def.fields[field].kind != FieldKind::Text)
        return row->number[field];
    bool ok = false;
    const double v = TrimBlanks(row->text[field]).toDouble(&ok);
    return ok ? v : 0.0;
}

bool Engine::InsertRecord(int session, int table, const QString& assignments)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return d->Fail(QStringLiteral("A record could not be added"), QStringLiteral("the table is not open"));
    // The session is used without a check because a cursor was found for it, and CloseSession
    // removes a session's cursors before the session.
    return d->Insert(*d->Session(session), *c, assignments);
}

bool Engine::InsertFieldTexts(int session, int table, const FieldTexts& fields)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return d->Fail(QStringLiteral("A record could not be added"), QStringLiteral("the table is not open"));
    return d->InsertTexts(*d->Session(session), *c, fields);
}

bool Engine::UpdateRecord(int session, int table, const QString& assignments)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return d->Fail(QStringLiteral("The record could not be changed"), QStringLiteral("the table is not open"));
    return d->Update(*d->Session(session), *c, assignments);
}

// Takes the current record out of the table without moving the cursor. A stored record is only
// marked with del=1 and stays in the file until PackTable; a derived table just lists the row id
// as dropped.
bool Engine::DeleteRecord(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return d->Fail(QStringLiteral("The record could not be deleted"), QStringLiteral("the table is not open"));
    const QString what = QStringLiteral("The record could not be deleted from %1").arg(c->table->name);
    if (!c->onRecord)
        return d->Fail(what, QStringLiteral("there is no current record"));
    c->db->sql.ClearFailure();
    TableState& t = *c->table;
    if (t.derived) {
        // The record only leaves this table (design note 8).
        DerivedRows& rows = *t.rows;
        // Taken before the insert, because only the first dropped record changes what the reads
        // must say. With three dropped already, a fourth leaves the prepared statements in use.
        const bool wasEmpty = rows.dropped.empty();
        rows.dropped.insert(c->anchorRow);
        // A Whole table's reads name what it no longer holds from now on.
        if (rows.kind == DerivedRows::Kind::Whole && wasEmpty)
            d->ForgetStatements(*c->db, t);
        d->Touched(t);
        c->onRecord = false;
        return true;
    }
    // The tables derived before keep the record: its values give its place
    // in their orders, which the collection's indexes will no longer list.
    const bool held = d->DerivedHold(*c->db, t, c->anchorRow);
    RowValues values;
    if (held) {
        // The values must be read before the record is marked deleted. No row here means either a
        // failed read, which the noted failure shows, or a record that has gone meanwhile, and the
        // two are reported differently.
        const RowValues* current = d->CurrentRow(*c);
        if (!current)
            return c->db->sql.HasFailure() ? d->FailSql(*c->db, what)
                                           : d->Fail(what, QStringLiteral("the record is no longer there"));
        values = *current;
    }
    int lost = 0;
    if (!d->WriteSimple(*d->Session(session), *c, EngineImpl::kDelete,
                        "UPDATE " + t.qualified + " SET del=1 WHERE id=?1", c->anchorRow, &lost))
        return d->FailWithGroup(*c->db, what, lost);
    // The derived tables are told only after the write has succeeded, so after a failed one they
    // still agree with the stored table.
    if (held)
        d->AfterBaseDelete(*c->db, t, c->anchorRow, values);
    c->onRecord = false; // the anchor stays: the next move continues from here
    return true;
}

// Removes for good what DeleteRecord marked and then shrinks the file. For a derived table only
// its lists in memory change, and the stored records are untouched.
bool Engine::PackTable(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return d->Fail(QStringLiteral("The table could not be packed"), QStringLiteral("it is not open"));
    DatabaseState& db = *c->db;
    TableState& t = *c->table;
    const QString what = QStringLiteral("The deleted records of %1 could not be removed").arg(t.name);
    db.sql.ClearFailure();
    if (t.derived) {
        // What was deleted through it leaves it for good; a Whole table keeps
        // telling those records apart by their list.
        DerivedRows& rows = *t.rows;
        // For these kinds the ids are taken out of the members, the pinned records and the keys of
        // each order that has been built, so the list of dropped records is no longer needed and
        // can be emptied.
        if (rows.kind != DerivedRows::Kind::Whole) {
            for (const std::int64_t id : rows.dropped) {
                rows.members.Erase(id);
                rows.pinned.erase(id);
                for (std::optional<OrderKeys>& k : rows.keys) {
                    if (k)
                        k->Erase(id);
                }
            }
            rows.dropped.clear();
        }
        d->Touched(t);
        return true;
    }
    // VACUUM runs outside any transaction: close the bulk group first.
    if (!d->CommitGroup(db))
        return d->FailWithGroup(db, what, 0);
    int lost = 0;
    if (!d->WriteSimple(*d->Session(session), *c, EngineImpl::kPack, "DELETE FROM " + t.qualified + " WHERE del=1", 0,
                        &lost))
        return d->FailWithGroup(db, what, lost);
    // The purge is a write of its own and may have opened a group again, so it is committed before
    // VACUUM, which SQLite refuses inside a transaction.
    if (!d->CommitGroup(db))
        return d->FailWithGroup(db, what, 0);
    // Stands after the commit, since until then the purge could still be taken back.
    d->AfterBasePack(db, t);
    AtTestPoint(TestPoint::PackPurged);
    // The rebuilt file goes through the write-ahead log; checkpointing it
    // at once is what actually hands the space back. VACUUM needs room for
    // a copy of the table: on a full disk the deleted records are gone all
    // the same, only the file keeps its size.
    const bool vacuumed = db.sql.Exec("VACUUM " + t.schema);
    if (vacuumed)
        AtTestPoint(TestPoint::PackVacuumed);
    // The checkpoint is tried only after a VACUUM that worked; a failure of either is reported
    // with the same message.
    if (!vacuumed || !db.sql.Exec("PRAGMA " + t.schema + ".wal_checkpoint(TRUNCATE)"))
        d->FailSql(db, QStringLiteral("The deleted records of %1 were removed, but its file could not be made smaller")
                           .arg(t.name));
    // True even when the file could not be made smaller: the deletions are committed by now, and
    // the failure has only been reported.
    return true;
}

// Starts a group of writes over the databases open in the session. One session holds one piece of
// bulk work at a time, and a second call before EndBulk or AbandonBulk is refused.
bool Engine::BeginBulk(int session, BulkCommit commit)
{
    SessionState* s = d->Session(session);
    if (!s)
        return d->Fail(QStringLiteral("Bulk work could not begin"), QStringLiteral("its session is not open"));
    if (s->bulk)
        return d->Fail(QStringLiteral("Bulk work could not begin"), QStringLiteral("other bulk work is still open"));
    // What an earlier write left open is not part of the new bulk work.
    for (auto& [name, db] : s->databases) {
        if (!d->CommitGroup(*db))
            return d->FailSql(*db, QStringLiteral("Bulk work could not begin"));
        // keepWhole asks for one commit at the end instead of commits along the way. The lost mark
        // of earlier work is cleared, so that EndBulk judges this work alone.
        db->keepWhole = commit == BulkCommit::Whole;
        db->groupLost = false;
    }
    s->bulk = true;
    s->bulkCommit = commit;
    return true;
}

// Commits each database of the session and goes on after a failure, so that one database's trouble
// leaves no group open in the others. The result is true only when all of them succeeded.
bool Engine::EndBulk(int session)
{
    SessionState* s = d->Session(session);
    if (!s)
        return d->Fail(QStringLiteral("Bulk work could not end"), QStringLiteral("its session is not open"));
    bool ok = true;
    for (auto& [name, db] : s->databases) {
        // Counted before the commit so that the message can tell how many writes it concerned: 1
        // gives "The last record", 250 gives "The last 250 records".
        const int group = db->pendingWrites;
        if (db->groupLost) {
            // Reported when it happened; what came after it was refused.
            ok = false;
            (void)storage::CommitOpenGroup(*db, true);
        } else if (!storage::CommitOpenGroup(*db, true)) {
            ok = false;
            d->FailSql(
                *db,
                group == 1
                    ? QStringLiteral("The last record written to the database %1 could not be stored").arg(db->name)
                    : QStringLiteral("The last %1 records written to the database %2 could not be "
                                     "stored")
                          .arg(Trim(GroupedNumberText(group, 0, 0)), db->name));
        }
        db->keepWhole = false;
        db->groupLost = false;
        // BuildDeferred stands before the && so that it runs even when something failed earlier;
        // the other way round, a false ok would skip it and leave the deferred work undone.
        ok = d->BuildDeferred(*db) && ok;
        for (auto& [tn, t] : db->tables)
            storage::CloseCounter(*t);
    }
    // Cleared whatever the result, so that a failed end does not block the next BeginBulk.
    s->bulk = false;
    return ok;
}

bool Engine::AbandonBulk(int session)
{
    SessionState* s = d->Session(session);
    if (!s)
        return d->Fail(QStringLiteral("Bulk work could not be abandoned"), QStringLiteral("its session is not open"));
    return d->Abandon(*s);
}

// The database is named by the call itself, so it need not be the selected one. To read the new
// table, a caller selects that database and opens the table like any other.
bool Engine::CreateDerivedTable(int session, const QString& databaseName, const QString& newTableName,
                                const QString& expression)
{
    const QString what = QStringLiteral("The table %1 could not be made").arg(newTableName);
    SessionState* s = d->Session(session);
    if (!s)
        return d->Fail(what, QStringLiteral("its session is not open"));
    DatabaseState* db = d->Database(*s, databaseName);
    if (!db)
        return d->Fail(what, QStringLiteral("the database %1 is not open").arg(databaseName));
    return d->Derive(*s, *db, newTableName, expression);
}

bool Engine::DropTable(int session, const QString& tableName)
{
    const QString what = QStringLiteral("The table %1 could not be removed").arg(tableName);
    SessionState* s = d->Session(session);
    if (!s)
        return d->Fail(what, QStringLiteral("its session is not open"));
    // The selected database comes first, so its derived table wins when several databases hold one
    // of the same name. It stands in the list twice, which does no harm: the second look comes
    // only after the first found nothing.
    std::vector<DatabaseState*> order;
    if (s->selected)
        order.push_back(s->selected);
    for (auto& [name, db] : s->databases)
        order.push_back(db.get());
    for (DatabaseState* db : order) {
        auto it = db->tables.find(FoldedName(tableName));
        // Only derived tables are dropped: the catalogue's own tables hold the
        // collection and are never removed through this call.
        if (it != db->tables.end() && it->second->derived) {
            db->sql.ClearFailure();
            // FailSql gives false after reporting, so the whole is true only for a drop that
            // worked.
            return d->DropDerived(*db, it->second) || d->FailSql(*db, what);
        }
    }
    return d->Fail(what, QStringLiteral("there is no such derived table"));
}

// Hands up to count rows, in the cursor's order from the given position, to visit without moving
// the cursor. It gives the number visited, 0 for a closed table or a count below 1, and -1 when
// reading failed, even if some rows had been visited by then. The texts given to visit are good
// only during that call.
int Engine::VisitRows(int session, int table, const RecordPosition& from, int count, const QStringList& fieldNames,
                      const RowVisitor& visit, RecordPosition* last) const
{
    const Cursor* c = d->Table(session, table);
    if (!c || count <= 0)
        return 0;
    const auto& def = c->table->def;
    std::vector<int> fields;
    for (const QString& name : fieldNames)
        fields.push_back(def.FieldIndex(name));
    const QString what = QStringLiteral("%1 could not be read").arg(c->table->name);
    c->db->sql.ClearFailure();
    RowStream rows(*d, *c, true, from, count);
    if (!rows.Ready()) {
        d->FailSql(*c->db, what);
        return -1;
    }
    // A view of a number points into the scratch string of the same index. Both vectors get their
    // full size before the loop, because growing scratch would move its strings away from under
    // the views.
    std::vector<std::string_view> views(fields.size());
    std::vector<std::string> scratch(fields.size());
    std::string lastKey;
    std::int64_t lastRow = 0;
    int visited = 0;
    // Columns 0 and 1 are the order key and the row id; field i is column 2 + i.
    while (rows.Next()) {
        sqlite3_stmt* raw = rows.Fields();
        for (size_t k = 0; k < fields.size(); ++k) {
            const int f = fields[k];
            if (f < 0) {
                // A name the table does not know keeps its place with an empty text, so the views
                // always line up with fieldNames.
                views[k] = {};
                continue;
            }
            const int col = 2 + f;
            switch (def.fields[size_t(f)].kind) {
            case FieldKind::Text: {
                // The text is fetched before its length, because fetching may convert the value
                // and the length must be that of the converted text. NULL gives no pointer and is
                // shown as empty.
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(raw, col));
                views[k] = std::string_view(p ? p : "", size_t(sqlite3_column_bytes(raw, col)));
                break;
            }
            case FieldKind::Number:
                scratch[k] = PlainNumber(sqlite3_column_double(raw, col)).toStdString();
                views[k] = scratch[k];
                break;
            case FieldKind::Key:
                // Without this test a NULL key would read as 0, which is what SQLite gives for it
                // as an integer.
                scratch[k] = sqlite3_column_type(raw, col) == SQLITE_NULL
                                 ? std::string()
                                 : std::to_string(sqlite3_column_int64(raw, col));
                views[k] = scratch[k];
                break;
            }
        }
        visit(views);
        // The key is copied because the stream's view of it does not outlive the row, while the
        // position is made only after the loop.
        lastKey.assign(rows.Key());
        lastRow = rows.Id();
        ++visited;
    }
    // The position is written even when reading broke off later, and names the last row visited.
    // When no row was visited, the caller's value is left as it was.
    if (visited > 0 && last)
        *last = RecordPosition{QByteArray(lastKey.data(), qsizetype(lastKey.size())), lastRow, true};
    if (rows.Failed()) {
        d->FailSql(*c->db, what);
        return -1;
    }
    return visited;
}

// Gives an empty position when the cursor has only an anchor, as after DeleteRecord.
RecordPosition Engine::CurrentPosition(int session, int table) const
{
    const Cursor* c = d->Table(session, table);
    if (!c || !c->onRecord)
        return {};
    return RecordPosition{c->anchorKey, c->anchorRow, true};
}

// True only when the very record of the position becomes current. Otherwise the cursor moves to a
// substitute, if there is one, and the answer is false: the first record for an invalid position,
// or the next one after the place of a record that is gone.
bool Engine::GotoPosition(int session, int table, const RecordPosition& position)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    if (!position.valid) {
        c->hasAnchor = c->onRecord = false;
        d->Move(*c, true, false);
        return false;
    }
    QByteArray key;
    if (d->LoadRow(*c, position.rowId, &key, c->row)) {
        c->hasAnchor = c->onRecord = true;
        // The key is the one just read, not the one in the position, since the record may have
        // been changed and stand elsewhere in the order by now.
        c->anchorKey = key;
        c->anchorRow = position.rowId;
        c->rowGeneration = Generation(*c->table);
        return true;
    }
    // The anchor is set where the record used to stand and the move goes on from there. If its key
    // lay between those of two neighbours, the later neighbour becomes current; with none after
    // it, the cursor stays off any record.
    c->hasAnchor = true;
    c->onRecord = false;
    c->anchorKey = position.orderKey;
    c->anchorRow = position.rowId;
    d->Move(*c, true, true);
    return false;
}

std::vector<RowData> Engine::ReadRows(int session, int table, const RecordPosition& from, int count, bool forward,
                                      const QStringList& fieldNames) const
{
    std::vector<RowData> rows;
    ReadRowsInto(session, table, from, count, forward, fieldNames, rows);
    return rows;
}

void Engine::ReadRowsInto(int session, int table, const RecordPosition& from, int count, bool forward,
                          const QStringList& fieldNames, std::vector<RowData>& rows) const
{
    size_t read = 0;
    // Runs at each return and cuts the list to the rows really read. If 50 rows were handed in and
    // 20 are read, the last 30 go; for a closed table the list ends up empty.
    const auto done = qScopeGuard([&] { rows.resize(read); });
    const Cursor* c = d->Table(session, table);
    if (!c || count <= 0)
        return;
    std::vector<int> fields;
    for (const QString& name : fieldNames)
        fields.push_back(c->table->def.FieldIndex(name));
    c->db->sql.ClearFailure();
    RowStream stream(*d, *c, forward, from, count);
    // Only the fields asked for are made text: a page of the table view
    // shows some of them, and a probe for one more record none. The rows
    // given are written over, so a page turn reuses the last page's strings.
    rows.reserve(size_t(std::min(count, 256)));
    while (stream.Next()) {
        if (read == rows.size())
            rows.emplace_back();
        RowData& r = rows[read++];
        const std::string_view key = stream.Key();
        r.position.orderKey.resize(qsizetype(key.size()));
        std::memcpy(r.position.orderKey.data(), key.data(), key.size());
        r.position.rowId = stream.Id();
        r.position.valid = true;
        r.fields.resize(qsizetype(fields.size()));
        for (size_t k = 0; k < fields.size(); ++k) {
            QString& text = r.fields[qsizetype(k)];
            if (fields[k] >= 0)
                storage::FieldTextInto(stream.Fields(), 2, *c->table, fields[k], text);
            else
                text.clear();
        }
    }
    // The rows read before a failure stay in the list, and as nothing is returned, only the
    // engine's report tells that it is incomplete.
    if (!stream.Ready() || stream.Failed())
        d->FailSql(*c->db, QStringLiteral("%1 could not be read").arg(c->table->name));
    // A backward read gives the nearest row first: three rows before E arrive as D, C, B and are
    // turned into B, C, D. Only the rows read are turned; older ones behind them are still there
    // until the guard cuts them off.
    if (!forward)
        std::reverse(rows.begin(), rows.begin() + std::ptrdiff_t(read));
}

// Tells whether a record lies in the given direction from a position, asking for at most one row
// and leaving the cursor alone. A failed read is reported and gives false as well.
bool Engine::HasRecord(int session, int table, const RecordPosition& from, bool forward) const
{
    const Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    c->db->sql.ClearFailure();
    RowStream stream(*d, *c, forward, from, 1, {}, {}, true);
    const bool found = stream.Next();
    if (!stream.Ready() || stream.Failed())
        d->FailSql(*c->db, QStringLiteral("%1 could not be read").arg(c->table->name));
    return found;
}

// A derived table counts from its lists in memory, a stored one through the database. A count that
// fails is reported and gives 0, so 0 alone does not prove the table empty.
std::int64_t Engine::RecordCount(int session, int table) const
{
    const Cursor* c = d->Table(session, table);
    if (!c)
        return 0;
    TableState& t = *c->table;
    if (t.derived)
        return t.rows->Count();
    c->db->sql.ClearFailure();
    const std::optional<std::int64_t> count = d->LiveCount(*c->db, t);
    if (!count) {
        d->FailSql(*c->db, QStringLiteral("The records of %1 could not be counted").arg(t.name));
        return 0;
    }
    return *count;
}

QString Engine::TableName(int session, int table) const
{
    const Cursor* c = d->Table(session, table);
    return c ? c->table->name : QString();
}

QStringList Engine::TableFields(int session, int table) const
{
    const Cursor* c = d->Table(session, table);
    return c ? c->table->fieldNames : QStringList();
}

} // namespace kelvra
