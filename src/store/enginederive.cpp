/*
 * Makes derived tables, which are sets of row ids over a collection table, and keeps them in step
 * with writes to that table. Derive checks the request, commits the open group and gets the rows
 * by a search (SelectRows), from another derived table (Copy) or as a bound on the row ids. A
 * search reads ranges of row ids at once, each on its own connection (PartedIds). The AfterBase
 * methods carry deletions, changes and packs over to the derived tables of that collection found
 * in db.tables. Abandon and CloseDatabase end bulk work.
 */
#include "engineimpl.h"

#include "enginecondition.h"
#include "fieldcatalogue.h"

#include <QRegularExpression>

#include <algorithm>
#include <thread>

namespace kelvra {

// Takes a table out of use: its cursors go first, as each shares ownership of it, then its
// statements. The erase from db.tables comes last, because t may refer to that very entry and must
// not be read after it.
void EngineImpl::Forget(DatabaseState& db, const std::shared_ptr<TableState>& t)
{
    for (auto it = cursors.begin(); it != cursors.end();) {
        if (it->second.table == t)
            it = cursors.erase(it);
        else
            ++it;
    }
    // The map holds plain pointers to statements the connection keeps under the table's id, so
    // both are emptied together; Slot would otherwise hand out a stale pointer.
    t->statements.clear();
    db.sql.Forget(t->id);
    t->dropped = true;
    db.tables.erase(FoldedName(t->name));
}

bool EngineImpl::DropDerived(DatabaseState& db, const std::shared_ptr<TableState>& t)
{
    // Nothing of it is stored: its statements and its memory are all there is.
    std::shared_ptr<TableState> keep = t;
    // Derive passes the map's own entry, which the erase in Forget destroys, so the call is made
    // with the local copy.
    Forget(db, keep);
    return true;
}

// For when the SQL text itself is out of date, as in AfterBasePack; the table and its cursors stay
// in use.
void EngineImpl::ForgetStatements(DatabaseState& db, TableState& t)
{
    t.statements.clear();
    db.sql.Forget(t.id);
}

// The constructor gives the copy a filter that points at itself, and its edges start empty, to be
// found at first use. For Walk and Keyed the dropped records are taken out for good: 10 members
// with 2 dropped become 8 members and an empty dropped list, so Count() is 8 for both.
std::unique_ptr<DerivedRows> DerivedRows::Copy() const
{
    auto copy = std::make_unique<DerivedRows>();
    copy->kind = kind;
    copy->maxId = maxId;
    copy->wholeCount = wholeCount;
    copy->members = members;
    copy->keys = keys;
    copy->pinned = pinned;
    if (kind == Kind::Whole) {
        // The records deleted through it are told apart only by this list.
        copy->dropped = dropped;
        return copy;
    }
    for (const std::int64_t id : dropped) {
        copy->members.Erase(id);
        copy->pinned.erase(id);
        for (std::optional<OrderKeys>& k : copy->keys) {
            if (k)
                k->Erase(id);
        }
    }
    return copy;
}

namespace {

// The highest row id of a table, deleted records included (new records get
// higher ones); nullopt when it could not be read (the reason noted).
std::optional<std::int64_t> HighestId(EngineImpl& d, DatabaseState& db, TableState& b)
{
    sqlite3_stmt* raw =
        d.Slot(db, b, EngineImpl::kHighestId, -1, [&] { return "SELECT coalesce(max(id),0) FROM " + b.qualified; });
    if (!raw)
        return std::nullopt;
    SqlStatement q(raw);
    // max() gives one row even over an empty table (0 there, through coalesce), so anything but a
    // row is a failure.
    if (q.Step() != SQLITE_ROW) {
        db.sql.NoteFailure();
        return std::nullopt;
    }
    return q.Int(0);
}

// Runs a query of row ids to its end, handing each to add. False when it
// failed (the reason noted).
template <typename Add> bool EachId(DatabaseState& db, sqlite3_stmt* raw, Add add)
{
    int rc = SQLITE_DONE;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        add(sqlite3_column_int64(raw, 0));
    if (rc == SQLITE_DONE)
        return true;
    db.sql.NoteFailure();
    return false;
}

constexpr int kIdsPerQuery = 64;

} // namespace

namespace {

// A read-only connection on the file of the catalogue table b, under the
// same schema name, so the same SQL reads it; nullptr when it cannot be had.
std::unique_ptr<SqlConnection> OpenReader(DatabaseState& db, const TableState& b)
{
    auto reader = std::make_unique<SqlConnection>();
    if (!reader->Open(db.collator.get()))
        return nullptr;
    // The path is bound as a value, so quotes in a directory name need no escaping.
    sqlite3_stmt* raw = reader->Prepare("ATTACH DATABASE ?1 AS " + b.schema);
    if (!raw)
        return nullptr;
    const QByteArray path = b.FilePath(QStringLiteral(".DBF")).toUtf8();
    sqlite3_bind_text(raw, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
    const bool attached = sqlite3_step(raw) == SQLITE_DONE;
    sqlite3_finalize(raw);
    // A negative cache_size is counted in KiB: 4096 / 4 gives each reader 1024 KiB.
    if (!attached || !reader->Exec("PRAGMA query_only=1") ||
        !reader->Exec("PRAGMA " + b.schema + ".cache_size=-" + std::to_string(kTableCacheKiB / kReadParts)))
        return nullptr;
    return reader;
}

// One range of row ids, both ends included, with what was read from it. Each ReadPart call writes
// to its own Part only, so no lock is needed; a failure waits here until the calling thread passes
// it on to db.sql.
struct Part {
    std::int64_t lo = 0, hi = 0;
    std::vector<std::int64_t> ids;
    bool ok = true;
    SqlFailure failure;
};

// Parameters are numbered as they are bound. With a match, that is 1, the range is 2 and 3, and
// the values start at 4; without one the range is 1 and 2 and the values start at 3. The SQL text
// built in SelectRows must keep to this.
void ReadPart(SqlConnection& sql, const std::string& text, const std::optional<std::string>& match,
              const std::vector<BoundValue>& values, Part& part)
{
    sqlite3_stmt* raw = sql.Prepare(text);
    if (!raw) {
        part.ok = false;
        part.failure = sql.TakeFailure();
        return;
    }
    OwnedStatement q(raw);
    int at = 1;
    if (match)
        sqlite3_bind_text(raw, at++, match->data(), int(match->size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(raw, at++, part.lo);
    sqlite3_bind_int64(raw, at++, part.hi);
    BindValues(raw, at, values);
    int rc = SQLITE_DONE;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        part.ids.push_back(sqlite3_column_int64(raw, 0));
    if (rc != SQLITE_DONE) {
        sql.NoteFailure();
        part.ok = false;
        part.failure = sql.TakeFailure();
    }
}

} // namespace

// The ids are appended range after range, but nothing sorts them within a range. When a part
// fails, ids may already hold those of the parts before it.
bool EngineImpl::PartedIds(DatabaseState& db, TableState& b, const std::string& sql,
                           const std::optional<std::string>& match, const std::vector<BoundValue>& values,
                           std::int64_t lo, std::int64_t hi, std::vector<std::int64_t>& ids)
{
    int parts = 1;
    // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into one
    // part.
    if (hi - lo + 1 >= kPartedRows)
        parts = int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kReadParts)));
    // One reader fewer than there are parts is needed, as the first part is read on db.sql. A
    // reader that cannot be opened only lowers the number of parts. All are opened before the
    // threads start, since the vector must not grow while they use it.
    std::vector<std::unique_ptr<SqlConnection>>& readers = db.readers[b.schema];
    while (int(readers.size()) < parts - 1) {
        auto reader = OpenReader(db, b);
        if (!reader)
            break;
        readers.push_back(std::move(reader));
    }
    parts = std::min(parts, int(readers.size()) + 1);
    std::vector<Part> work(static_cast<size_t>(parts));
    // Each part ends just before the next begins, so no id is read twice or left out. For 1 to
    // 100000 in 3 parts the ranges are 1 to 33333, 33334 to 66666 and 66667 to 100000. An empty
    // table gives one part from 1 to 0, which matches no row.
    const std::int64_t span = hi - lo + 1;
    for (int i = 0; i < parts; ++i) {
        work[size_t(i)].lo = lo + span * i / parts;
        work[size_t(i)].hi = lo + span * (i + 1) / parts - 1;
    }
    std::vector<std::thread> threads;
    for (int i = 1; i < parts; ++i)
        threads.emplace_back([&, i] { ReadPart(*readers[size_t(i - 1)], sql, match, values, work[size_t(i)]); });
    ReadPart(db.sql, sql, match, values, work[0]);
    // Every thread is joined before work is read, and also when a part has failed, as the threads
    // refer to locals of this call.
    for (std::thread& thread : threads)
        thread.join();
    for (const Part& part : work) {
        if (!part.ok) {
            db.sql.NoteFailure(part.failure);
            return false;
        }
        ids.insert(ids.end(), part.ids.begin(), part.ids.end());
    }
    return true;
}

// Gathers ids in up to two passes: by ranges over the collection's live records, then by id for
// records of a derived source; a Whole source may need both. The size of the result then decides
// its kind. With a highest row id of 100000, 1563 records make a Walk (1563 * 64 = 100032) and
// 1562 a Keyed (99968); an empty result is Keyed.
bool EngineImpl::SelectRows(DatabaseState& db, TableState& source, const RestrictionNode& condition, DerivedRows& rows)
{
    TableState& b = source.Records();
    const DerivedRows* from = source.derived ? source.rows.get() : nullptr;
    RowSet::Builder chosen;
    auto add = [&](std::int64_t id) { chosen.Add(id); };
    const std::optional<std::int64_t> highest = HighestId(*this, db, b);
    if (!highest)
        return false;
    // The records of a catalogue table, or of a derived one that holds every
    // record there was, read in parts of their row ids; over the collection
    // itself from the rows its contains index gives, where it narrows the
    // condition.
    if (!from || from->kind == DerivedRows::Kind::Whole) {
        const std::optional<std::string> match = from ? std::nullopt : ContainsMatch(condition, db, b);
        std::string where;
        std::vector<BoundValue> values;
        if (!ConditionSql(condition, b, where, values, match ? "r." : ""))
            return false;
        // SQLite does not reorder a CROSS JOIN, so the contains index is read first and each
        // record is then found by its id. The match only narrows the search: the whole condition
        // is still tested on every record it gives.
        const std::string sql =
            match ? "SELECT r.id FROM " + b.schema + ".fts f CROSS JOIN " + b.qualified +
                        " r ON r.id=f.rowid WHERE f.fts MATCH ?1 AND f.rowid BETWEEN ?2 AND ?3 AND r.del=0 AND (" +
                        where + ')'
                  : "SELECT id FROM " + b.qualified + " WHERE id BETWEEN ?1 AND ?2 AND del=0 AND (" + where + ')';
        std::vector<std::int64_t> ids;
        // A Whole source ends at its own maxId, so records added to the collection after it was
        // made stay out of the result.
        if (!PartedIds(db, b, sql, match, values, 1, from ? std::min(from->maxId, *highest) : *highest, ids))
            return false;
        for (const std::int64_t id : ids) {
            if (!from || !from->dropped.count(id))
                add(id);
        }
    }
    // Records of a derived table read by their ids, a few at a time: those it
    // holds (deleted from the collection or not), or those a Whole one keeps
    // though they are deleted from the collection.
    std::vector<std::int64_t> ids;
    if (from && from->kind != DerivedRows::Kind::Whole) {
        from->members.ForEach([&](std::int64_t id) {
            if (!from->dropped.count(id))
                ids.push_back(id);
        });
    } else if (from) {
        for (const auto& [id, keys] : from->pinned) {
            if (!from->dropped.count(id))
                ids.push_back(id);
        }
    }
    if (!ids.empty()) {
        std::string where;
        std::vector<BoundValue> values;
        if (!ConditionSql(condition, b, where, values))
            return false;
        // The ids' parameters follow those of the condition: with 2 values they are ?3 to ?66. One
        // statement serves every batch, the last filled up with NULL, which equals no id: 100 ids
        // make two runs, the second with 36 ids and 28 NULLs.
        const int first = int(values.size()) + 1;
        std::string list;
        for (int i = 0; i < kIdsPerQuery; ++i)
            list += (i ? ",?" : "?") + std::to_string(first + i);
        // There is no test of del here, unlike in the pass above: a record deleted from the
        // collection still belongs to the derived tables that held it.
        sqlite3_stmt* raw =
            db.sql.Prepare("SELECT id FROM " + b.qualified + " WHERE (" + where + ") AND id IN (" + list + ')');
        if (!raw)
            return false;
        OwnedStatement q(raw);
        const ReadTogether together(db.sql);
        BindValues(raw, 1, values);
        for (size_t at = 0; at < ids.size(); at += kIdsPerQuery) {
            // A statement must be reset before it can be bound again. The reset keeps earlier
            // bindings, so the condition's values are bound only once.
            sqlite3_reset(raw);
            for (int i = 0; i < kIdsPerQuery; ++i) {
                if (at + size_t(i) < ids.size())
                    sqlite3_bind_int64(raw, first + i, ids[at + size_t(i)]);
                else
                    sqlite3_bind_null(raw, first + i);
            }
            if (!EachId(db, raw, add))
                return false;
        }
    }
    rows.members = chosen.Finish();
    // The collection's order indexes do not list deleted records, so the new table needs the keys
    // its source has pinned. They fit, as both tables have the same collection table and so the
    // same orders.
    if (from) {
        for (const auto& [id, keys] : from->pinned) {
            if (rows.members.Contains(id))
                rows.pinned[id] = keys;
        }
    }
    // Many records are read in the collection's own orders, few in their own.
    rows.kind = rows.members.Size() > 0 && rows.members.Size() * kWalkDensity >= *highest ? DerivedRows::Kind::Walk
                                                                                          : DerivedRows::Kind::Keyed;
    return true;
}

// No table is replaced until the new rows are complete, so a failure leaves an earlier derived
// table of the same name as it was. A derived table may even be made anew from itself: source
// keeps the old one alive past its drop.
bool EngineImpl::Derive(SessionState& s, DatabaseState& db, const QString& newName, const QString& expression)
{
    // Cleared first, because HasFailure after Lookup tells a table that could not be opened from
    // one that does not exist.
    db.sql.ClearFailure();
    QString what = QStringLiteral("The table %1 could not be made").arg(newName);
    auto derivation = ParseDerivation(expression);
    if (!derivation)
        return Fail(what, QStringLiteral("the expression %1 is not valid").arg(expression));
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    if (!validName.match(newName).hasMatch())
        return Fail(what, QStringLiteral("that is not a name a table can have"));
    if (db.catalogue.Table(newName))
        return Fail(what, QStringLiteral("a table of the database has that name"));
    auto source = Lookup(db, derivation->source);
    if (!source)
        return db.sql.HasFailure() ? FailSql(db, what)
                                   : Fail(what, QStringLiteral("there is no table %1").arg(derivation->source));
    what += QStringLiteral(" from ") + source->name;
    TableState& b = source->Records();
    // Tried only for validity, its SQL thrown away, so that a wrong expression is told as such
    // before the open group is committed.
    if (derivation->condition) {
        std::string where;
        std::vector<BoundValue> values;
        if (!ConditionSql(*derivation->condition, b, where, values))
            return Fail(what, QStringLiteral("the expression %1 is not valid").arg(expression));
    }
    // A derivation reads what is stored: an open bulk group is committed first.
    if (!storage::CommitOpenGroup(db))
        return FailSql(db, what);

    std::unique_ptr<DerivedRows> rows;
    if (derivation->condition) {
        rows = std::make_unique<DerivedRows>();
        if (!SelectRows(db, *source, *derivation->condition, *rows))
            return FailSql(db, what);
    } else if (source->derived) {
        rows = source->rows->Copy();
    } else {
        // A copy of the whole collection reads the collection's own orders.
        rows = std::make_unique<DerivedRows>();
        const std::optional<std::int64_t> count = LiveCount(db, b);
        const std::optional<std::int64_t> highest = count ? HighestId(*this, db, b) : std::nullopt;
        if (!highest)
            return FailSql(db, what);
        // With 1200 live records and a highest row id of 1500, maxId becomes 1500 and wholeCount
        // 1200. An empty collection gives a Keyed table without members instead.
        rows->kind = *count > 0 ? DerivedRows::Kind::Whole : DerivedRows::Kind::Keyed;
        rows->maxId = *highest;
        rows->wholeCount = *count;
    }
    // Only makes one slot per order; AfterBaseUpdate and AfterBasePack skip a slot that has no
    // keys yet.
    rows->keys.resize(b.def.orders.size());

    auto t = std::make_shared<TableState>();
    t->id = nextTableId++;
    t->name = newName;
    t->def = b.def;
    t->def.name = newName;
    t->def.counterFile.clear();
    t->derived = true;
    t->dir = b.dir;
    t->collator = b.collator;
    t->keyColumn = b.keyColumn;
    t->fieldNames = b.fieldNames;
    // This is the collection table even when source is derived, so derived tables never form a
    // chain: dropping source leaves this one whole, and the AfterBase methods find it with one
    // comparison.
    t->base = source->derived ? source->base : source;
    t->rows = std::move(rows);

    auto old = db.tables.find(FoldedName(newName));
    if (old != db.tables.end())
        (void)DropDerived(db, old->second);
    db.tables[FoldedName(newName)] = t;
    (void)s;
    return true;
}

// The collection table is compared by address. A record dropped through a derived table does not
// count as held by it.
bool EngineImpl::DerivedHold(const DatabaseState& db, const TableState& b, std::int64_t id) const
{
    for (const auto& [name, t] : db.tables) {
        if (t->derived && t->base.get() == &b && t->rows->Holds(id))
            return true;
    }
    return false;
}

// The keys are made once from row, and each table that holds the record gets a copy. Its members
// stay as they are: the pin is what lets Has accept a record deleted from the collection. A table
// it was dropped from gets no pin.
void EngineImpl::AfterBaseDelete(DatabaseState& db, TableState& b, std::int64_t id, const RowValues& row)
{
    std::vector<QByteArray> keys;
    for (int o = 0; o < int(b.def.orders.size()); ++o)
        keys.push_back(storage::OrderKey(b, o, row));
    for (auto& [name, t] : db.tables) {
        if (t->derived && t->base.get() == &b && t->rows->Holds(id)) {
            t->rows->pinned[id] = keys;
            Touched(*t);
        }
    }
}

void EngineImpl::AfterBaseUpdate(DatabaseState& db, TableState& b, std::int64_t id, const RowValues& row)
{
    for (auto& [name, t] : db.tables) {
        if (!t->derived || t->base.get() != &b)
            continue;
        DerivedRows& rows = *t->rows;
        // The test is on members and not Holds, so a record dropped through the table has its keys
        // moved too.
        if (rows.kind == DerivedRows::Kind::Keyed && rows.members.Contains(id)) {
            for (size_t o = 0; o < rows.keys.size(); ++o) {
                if (!rows.keys[o])
                    continue;
                // The entry stands where its old key put it, so it is taken out and inserted again
                // under the new one.
                rows.keys[o]->Erase(id);
                rows.keys[o]->Insert(storage::OrderKey(b, int(o), row), id);
            }
        }
        // A record whose deletion was taken back with its bulk group.
        if (auto pin = rows.pinned.find(id); pin != rows.pinned.end()) {
            for (size_t o = 0; o < pin->second.size(); ++o)
                pin->second[o] = storage::OrderKey(b, int(o), row);
        }
        Touched(*t);
    }
}

void EngineImpl::AfterBasePack(DatabaseState& db, TableState& b)
{
    sqlite3_stmt* there = Slot(db, b, kStillThere, -1, [&] { return "SELECT 1 FROM " + b.qualified + " WHERE id=?1"; });
    const std::optional<std::int64_t> highest = HighestId(*this, db, b);
    const ReadTogether together(db.sql);
    for (auto& [name, t] : db.tables) {
        if (!t->derived || t->base.get() != &b)
            continue;
        DerivedRows& rows = *t->rows;
        // Gathered first and erased afterwards, as erasing from pinned inside its own loop would
        // invalidate the iterator.
        std::vector<std::int64_t> purged;
        for (const auto& [id, keys] : rows.pinned) {
            bool gone = true;
            if (there) {
                SqlStatement q(there);
                q.Bind(1, id);
                gone = q.Step() == SQLITE_DONE;
            }
            if (gone)
                purged.push_back(id);
        }
        for (const std::int64_t id : purged) {
            rows.pinned.erase(id);
            // Count() takes the size of dropped off wholeCount. A record both pinned and dropped
            // lowers the two together, so 100 less 1 becomes 99 less 0 and the count stays the
            // same.
            if (rows.kind == DerivedRows::Kind::Whole)
                --rows.wholeCount;
            rows.members.Erase(id);
            for (std::optional<OrderKeys>& k : rows.keys) {
                if (k)
                    k->Erase(id);
            }
            rows.dropped.erase(id);
        }
        // Row ids above the highest left may be given again to new records,
        // which a Whole table must not take for its own.
        if (rows.kind == DerivedRows::Kind::Whole && highest && *highest < rows.maxId) {
            rows.maxId = *highest;
            // MemberTerm writes maxId into the SQL text: after a pack that lowers it from 500 to
            // 480, a kept statement would still read up to 500.
            ForgetStatements(db, *t);
        }
        Touched(*t);
    }
    // Nothing is reported from here, so a reason noted by these reads must not be left for a later
    // message to pick up.
    db.sql.ClearFailure();
}

// Goes on through every database of the session after a failure, and returns true only when all of
// it worked.
bool EngineImpl::Abandon(SessionState& s)
{
    bool ok = true;
    for (auto& [name, db] : s.databases) {
        if (db->inTransaction) {
            db->sql.ClearFailure();
            // SQLite may have ended the transaction itself after an error, and a ROLLBACK would
            // then fail for want of one.
            if (!db->sql.TransactionEnded() && !db->sql.Exec("ROLLBACK")) {
                ok = false;
                FailSql(*db, QStringLiteral("The bulk work on the database %1 could not be taken back").arg(db->name));
            }
            db->inTransaction = false;
            db->pendingWrites = 0;
        }
        storage::ForgetUncommittedKeys(*db);
        // Cleared before the deferred orders are built, as building them has to commit and
        // CommitOpenGroup refuses that while a Whole group is open.
        db->keepWhole = false;
        db->groupLost = false;
        // Orders left for the end of a load are built over what stayed.
        ok = BuildDeferred(*db) && ok;
        for (auto& [tn, t] : db->tables) {
            Touched(*t);
            storage::CloseCounter(*t);
        }
    }
    s.bulk = false;
    return ok;
}

void EngineImpl::CloseDatabase(DatabaseState& db)
{
    // A Whole group still open when its session closes was never finished:
    // none of it is kept.
    if (db.keepWhole) {
        if (db.inTransaction && !db.sql.TransactionEnded())
            (void)db.sql.Exec("ROLLBACK");
        // Done before the counters are closed below, so that they first go back to the last
        // committed keys.
        storage::ForgetUncommittedKeys(db);
    } else if (!CommitGroup(db)) {
        FailSql(db, QStringLiteral("The last records written to the database %1 could not be stored").arg(db.name));
    }
    db.inTransaction = false;
    for (auto& [name, t] : db.tables) {
        storage::CloseCounter(*t);
        // A cursor may still share ownership of its table after this; the mark makes Table()
        // refuse it.
        t->dropped = true;
    }
    db.tables.clear();
    db.readers.clear();
    db.sql.Close();
}

} // namespace kelvra
