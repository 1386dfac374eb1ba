/*
 * Moves a cursor through a table in one of its orders and keeps the record it stands on. Move
 * builds a RowStream, which has PrepareOrder make the order's index or keys available and then
 * merges up to two sorted sources: a statement on the index, and sorted keys whose records are
 * fetched one by one. TakeRow copies the record found and its position, order key plus row id,
 * into the cursor, and the next move resumes from that position. Generations tell when cached
 * rows, counts and edges have gone stale.
 */
#include "engineimpl.h"

#include "enginecondition.h"
#include "fieldcatalogue.h"

namespace kelvra {

namespace {

// A name the statement does not have gives index 0 and is skipped, so a caller may offer a value
// that this form of the SQL has no use for.
void BindNamed(sqlite3_stmt* stmt, const char* name, std::int64_t value)
{
    if (const int i = sqlite3_bind_parameter_index(stmt, name))
        sqlite3_bind_int64(stmt, i, value);
}

// Bound as a blob because SQLite never treats text and blob as equal, so an order key bound as
// text would not match its place. SQLite takes its own copy, so the view may end after the call.
void BindNamed(sqlite3_stmt* stmt, const char* name, std::string_view blob)
{
    if (const int i = sqlite3_bind_parameter_index(stmt, name))
        sqlite3_bind_blob(stmt, i, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
}

// A derived table's rows of an order in the collection's order index, after
// or before the anchor (:k, :i) when fromAnchor, at most :n. Without a
// condition the order's index is named, so that SQLite never sorts the
// collection instead; with one, SQLite may start from another index (a key's).
std::string WalkSql(const TableState& t, int order, bool forward, bool fromAnchor, const std::string& where,
                    bool keysOnly = false)
{
    const TableState& b = *t.base;
    const std::string e = b.OrderExpr(order);
    std::string sql = "SELECT " + e + ",id" + (keysOnly ? std::string() : ',' + b.Columns()) + " FROM " + b.qualified;
    // INDEXED BY makes the prepare fail when the index does not exist, so PrepareOrder has to come
    // first.
    if (order >= 0 && where.empty())
        sql += " INDEXED BY " + b.IndexName(order);
    sql += " WHERE ";
    // The condition stands ahead of the named parameters, so that its plain "?" take the numbers
    // from 1 on, where BindValues puts them.
    if (!where.empty())
        sql += '(' + where + ") AND ";
    sql += "del=0 AND " + MemberTerm(*t.rows);
    // The first comparison looks redundant but gives SQLite one range of the index to start in;
    // the second removes the anchor and its equals already passed. Forward from (B,5), the row
    // (B,3) meets >=B but fails both >B and id>5, while (B,7) and (C,1) pass.
    if (fromAnchor)
        sql += forward ? " AND " + e + ">=:k AND (" + e + ">:k OR id>:i)"
                       : " AND " + e + "<=:k AND (" + e + "<:k OR id<:i)";
    return sql + (forward ? " ORDER BY " + e + ",id" : " ORDER BY " + e + " DESC,id DESC") + " LIMIT :n";
}

// A record of the collection by row id, its deletion mark after the fields.
std::string FetchSql(const TableState& t, const std::string& where)
{
    // NULL fills the key's column so that the id stays column 1 and the fields start at 2, as in
    // the index statements; the key itself comes from the sorted keys. The mark is returned rather
    // than filtered on, since a derived table can still hold a deleted record.
    const TableState& b = *t.base;
    std::string sql = "SELECT NULL,id," + b.Columns() + ",del FROM " + b.qualified + " WHERE ";
    if (!where.empty())
        sql += '(' + where + ") AND ";
    return sql + "id=:i";
}

} // namespace

// Column 0 is the order key, 1 the row id and the fields follow from 2; Key, Id and TakeRow read
// by these positions.
std::string EngineImpl::SelectList(const TableState& t, int order) const
{
    return "SELECT " + t.OrderExpr(order) + ",id," + t.Columns() + " FROM " + t.qualified + " WHERE del=0";
}

// The row id breaks ties between equal keys, so each record has one definite place to resume from.
// Going back reverses both parts, which makes it the exact mirror of going forward.
std::string EngineImpl::OrderBy(const TableState& t, int order, bool forward) const
{
    const std::string e = t.OrderExpr(order);
    return forward ? " ORDER BY " + e + ",id" : " ORDER BY " + e + " DESC,id DESC";
}

sqlite3_stmt* EngineImpl::PageQuery(DatabaseState& db, TableState& t, int order, bool forward, bool fromAnchor,
                                    bool keysOnly)
{
    if (!storage::EnsureIndex(db, t, order))
        return nullptr;
    // The three flags change the text and the parameter numbers, so they are part of what the
    // statement is kept under. With an anchor the key is 1, the row id 2 and the limit 3; without
    // one the limit is 1, and RowStream binds to match.
    const int purpose = PagePurpose(forward, fromAnchor, keysOnly);
    return Slot(db, t, purpose, order, [&] {
        const std::string e = t.OrderExpr(order);
        std::string sql = keysOnly ? "SELECT " + e + ",id FROM " + t.qualified + " WHERE del=0" : SelectList(t, order);
        if (fromAnchor) {
            sql += forward ? " AND " + e + ">=?1 AND (" + e + ">?1 OR id>?2)"
                           : " AND " + e + "<=?1 AND (" + e + "<?1 OR id<?2)";
        }
        return sql + OrderBy(t, order, forward) + (fromAnchor ? " LIMIT ?3" : " LIMIT ?1");
    });
}

// A derived table has no index of its own: it walks the collection's, or, when Keyed, uses keys
// built on first use of each order. Without an order a derived table needs nothing prepared.
bool EngineImpl::PrepareOrder(DatabaseState& db, TableState& t, int order)
{
    if (!t.derived)
        return storage::EnsureIndex(db, t, order);
    if (order < 0)
        return true;
    const DerivedRows& rows = *t.rows;
    if (rows.kind != DerivedRows::Kind::Keyed)
        return storage::EnsureIndex(db, *t.base, order);
    return rows.keys[size_t(order)] || BuildKeys(db, t, order);
}

// Looks up the order key of each member and sorts the result. The lookup does not test the
// deletion mark, so a member deleted since still gets its key; one whose row is gone is left out.
bool EngineImpl::BuildKeys(DatabaseState& db, TableState& t, int order)
{
    DerivedRows& rows = *t.rows;
    TableState& b = *t.base;
    sqlite3_stmt* raw = Slot(db, t, kOrderKeyOf, order,
                             [&] { return "SELECT " + b.OrderExpr(order) + " FROM " + b.qualified + " WHERE id=?1"; });
    if (!raw)
        return false;
    const ReadTogether together(db.sql);
    SqlStatement q(raw);
    OrderKeys keys;
    bool ok = true;
    rows.members.ForEach([&](std::int64_t id) {
        // ForEach runs on after a failure, so the remaining members are passed over here.
        if (!ok)
            return;
        sqlite3_reset(raw);
        q.Bind(1, id);
        const int rc = q.Step();
        if (rc == SQLITE_ROW)
            keys.Add(q.Blob(0), id);
        else if (rc != SQLITE_DONE) {
            db.sql.NoteFailure();
            ok = false;
        }
    });
    if (!ok)
        return false;
    keys.Sort();
    // Stored only once complete: after a failure the place stays empty and the next PrepareOrder
    // builds again.
    rows.keys[size_t(order)] = std::move(keys);
    return true;
}

// Finds the first and last record of a derived table in an order by reading one row from each end,
// and keeps them until the generation changes. A table with no records in the index is remembered
// too, with any left false.
const DerivedRows::Edges* EngineImpl::WalkEdges(DatabaseState& db, TableState& t, int order)
{
    DerivedRows& rows = *t.rows;
    if (rows.edges.size() <= size_t(order))
        rows.edges.resize(size_t(order) + 1);
    DerivedRows::Edges& edges = rows.edges[size_t(order)];
    if (edges.generation == Generation(t))
        return &edges;
    DerivedRows::Edges found;
    for (const bool forward : {true, false}) {
        sqlite3_stmt* raw = Slot(db, t, forward ? kPageForward : kPageBack, order,
                                 [&] { return WalkSql(t, order, forward, false, {}); });
        if (!raw)
            return nullptr;
        SqlStatement q(raw);
        BindFilter(raw, rows);
        BindNamed(raw, ":n", 1);
        const int rc = q.Step();
        if (rc == SQLITE_DONE)
            break; // none of its records is in the index
        if (rc != SQLITE_ROW) {
            db.sql.NoteFailure();
            return nullptr;
        }
        found.any = true;
        (forward ? found.firstKey : found.lastKey) = q.Blob(0);
        (forward ? found.firstId : found.lastId) = q.Int(1);
    }
    // The generation is set on the finished result only, so a failure halfway leaves the old edges
    // marked as stale.
    found.generation = Generation(t);
    edges = std::move(found);
    return &edges;
}

// Any early return leaves ready_ false, which callers see through Ready. A catalogue table reads
// one index statement; a derived one may read the index, its keys, or both.
RowStream::RowStream(EngineImpl& d, const Cursor& c, bool forward, const RecordPosition& from, int limit,
                     const std::string& where, const std::vector<BoundValue>& values, bool keysOnly)
    : db_(*c.db), t_(*c.table), forward_(forward), limit_(limit), values_(values)
{
    const int order = c.order;
    if (!d.PrepareOrder(db_, t_, order))
        return;
    if (!t_.derived) {
        // A catalogue table: its order index, as the moves have always read it.
        sql_ = d.PageQuery(db_, t_, order, forward, from.valid, keysOnly);
        if (!sql_)
            return;
        if (from.valid) {
            sqlite3_bind_blob(sql_, 1, from.orderKey.constData(), int(from.orderKey.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(sql_, 2, from.rowId);
            sqlite3_bind_int64(sql_, 3, limit);
        } else {
            sqlite3_bind_int64(sql_, 1, limit);
        }
        sqlEnd_ = false;
        ready_ = true;
        return;
    }
    const DerivedRows& rows = *t_.rows;
    const std::string_view fromKey(from.orderKey.constData(), size_t(from.orderKey.size()));
    // Places at_ on the first key strictly beyond the anchor. With keys A1, B2, B5, C3 and anchor
    // B2, forward starts at position 2 (B5) and back at 1 - 1 = 0 (A1). Going back over no keys
    // gives -1, which StepKeys takes as the end.
    auto place = [&](const OrderKeys& keys) {
        if (forward)
            at_ = from.valid ? std::ptrdiff_t(keys.UpperBound(fromKey, from.rowId)) : 0;
        else
            at_ = (from.valid ? std::ptrdiff_t(keys.LowerBound(fromKey, from.rowId)) : std::ptrdiff_t(keys.Size())) - 1;
    };
    const bool keyed = rows.kind == DerivedRows::Kind::Keyed && order >= 0;
    if (!keyed) {
        // Where the order index part starts: a Walk table's reading starts at
        // its edge, and past its edge it has nothing to read.
        RecordPosition start = from;
        bool indexPart = true;
        if (rows.kind == DerivedRows::Kind::Walk && order >= 0 && where.empty()) {
            const DerivedRows::Edges* edges = d.WalkEdges(db_, t_, order);
            if (!edges)
                return;
            auto before = [](std::string_view keyA, std::int64_t idA, std::string_view keyB, std::int64_t idB) {
                const int cmp = keyA.compare(keyB);
                return cmp < 0 || (cmp == 0 && idA < idB);
            };
            const std::string_view first(edges->firstKey.constData(), size_t(edges->firstKey.size()));
            const std::string_view last(edges->lastKey.constData(), size_t(edges->lastKey.size()));
            if (!edges->any)
                indexPart = false;
            else if (!from.valid)
                start = forward ? RecordPosition{edges->firstKey, edges->firstId - 1, true}
                                : RecordPosition{edges->lastKey, edges->lastId + 1, true};
            else if (forward ? !before(fromKey, from.rowId, last, edges->lastId)
                             : !before(first, edges->firstId, fromKey, from.rowId))
                indexPart = false;
        }
        if (indexPart) {
            const int purpose = EngineImpl::PagePurpose(forward, start.valid, keysOnly);
            const std::string sql = WalkSql(t_, order, forward, start.valid, where, keysOnly);
            // With a condition the text varies, so the statement is prepared for this stream and
            // finalized by it; otherwise it is a shared one that the destructor only resets.
            sql_ = where.empty() ? d.Slot(db_, t_, purpose, order, [&] { return sql; }) : db_.sql.Prepare(sql);
            sqlOwned_ = !where.empty();
            if (!sql_)
                return;
            BindValues(sql_, 1, values_);
            BindFilter(sql_, rows);
            if (start.valid) {
                BindNamed(sql_, ":k", std::string_view(start.orderKey.constData(), size_t(start.orderKey.size())));
                BindNamed(sql_, ":i", start.rowId);
            }
            // The limit holds for the index part alone, which is enough: the merged result never
            // needs more than that many records from it, and Next counts the total.
            BindNamed(sql_, ":n", limit);
            sqlEnd_ = false;
        }
        // Records deleted from the collection since are no longer in its
        // order index: this table's pinned keys give their places.
        for (const auto& [id, keys] : rows.pinned) {
            // Without an order the key is empty, so the row ids alone decide the sequence.
            if (!rows.dropped.count(id))
                pinnedKeys_.Add(order >= 0 ? keys[size_t(order)] : QByteArray(), id);
        }
        if (pinnedKeys_.Size() > 0) {
            pinnedKeys_.Sort();
            keys_ = &pinnedKeys_;
            // A pinned record that is not deleted is still given by the index part; without this
            // it would come twice.
            deletedOnly_ = true;
        }
    } else {
        keys_ = &*rows.keys[size_t(order)];
    }
    if (keys_) {
        together_.emplace(db_.sql);
        place(*keys_);
        fetch_ = where.empty() ? d.Slot(db_, t_, EngineImpl::kFetchRow, -1, [&] { return FetchSql(t_, {}); })
                               : db_.sql.Prepare(FetchSql(t_, where));
        fetchOwned_ = !where.empty();
        if (!fetch_)
            return;
        BindValues(fetch_, 1, values_);
    }
    ready_ = true;
}

RowStream::~RowStream()
{
    for (auto [stmt, owned] : {std::pair{sql_, sqlOwned_}, std::pair{fetch_, fetchOwned_}}) {
        if (!stmt)
            continue;
        if (owned) {
            sqlite3_finalize(stmt);
        } else {
            // A statement left unreset would keep its read open, and a reset alone keeps the bound
            // values, so the shared statement is cleared of both for its next user.
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    }
}

// False means failure only. Reaching the end returns true with sqlEnd_ set, so that Next can go on
// with the keys.
bool RowStream::StepSql()
{
    const int rc = sqlite3_step(sql_);
    if (rc == SQLITE_ROW) {
        sqlHead_ = true;
        return true;
    }
    sqlEnd_ = true;
    if (rc == SQLITE_DONE)
        return true;
    db_.sql.NoteFailure();
    failed_ = true;
    return false;
}

// Looks for the next key whose record is still a member and meets the condition, leaving that
// record in fetch_. As in StepSql, the end is not a failure: keys_ becomes null and the result is
// true.
bool RowStream::StepKeys()
{
    const DerivedRows& rows = *t_.rows;
    const int delColumn = 2 + int(t_.def.fields.size());
    while (at_ >= 0 && at_ < std::ptrdiff_t(keys_->Size())) {
        const size_t i = size_t(at_);
        // Moved on before the tests, so that each continue goes to the next key.
        at_ += forward_ ? 1 : -1;
        const std::int64_t id = keys_->Id(i);
        if (rows.dropped.count(id))
            continue;
        sqlite3_reset(fetch_);
        BindNamed(fetch_, ":i", id);
        const int rc = sqlite3_step(fetch_);
        if (rc == SQLITE_ROW) {
            const bool deleted = sqlite3_column_int(fetch_, delColumn) != 0;
            if (!rows.Has(id, deleted, false) || (deletedOnly_ && !deleted))
                continue;
            keysHead_ = true;
            keysKey_ = keys_->Key(i);
            keysId_ = id;
            return true;
        }
        // No row here means that the record is gone or fails the condition, and the loop goes on.
        if (rc != SQLITE_DONE) {
            db_.sql.NoteFailure();
            failed_ = true;
            return false;
        }
    }
    keys_ = nullptr;
    return true;
}

// Whether A comes before B in the direction of reading: (B,5) is ahead of (B,7) going forward and
// behind it going back.
bool RowStream::Ahead(std::string_view keyA, std::int64_t idA, std::string_view keyB, std::int64_t idB) const
{
    const int cmp = keyA.compare(keyB);
    const bool less = cmp < 0 || (cmp == 0 && idA < idB);
    return forward_ ? less : !less;
}

// One step of a merge: refills whichever source has no head, then gives the nearer head. With A1
// and C3 in the index and B2 among the keys, it gives A1, B2, C3. False is both the end and a
// failure, which Failed tells apart.
bool RowStream::Next()
{
    if (!ready_ || failed_ || given_ >= limit_)
        return false;
    // The part of the record given last keeps its row until now.
    if (consumed_) {
        (fromKeys_ ? keysHead_ : sqlHead_) = false;
        // Only the source that gave the last record is stepped; the other still holds a head not
        // yet given.
        consumed_ = false;
    }
    if (!sqlHead_ && !sqlEnd_ && !StepSql())
        return false;
    if (!keysHead_ && keys_ && !StepKeys())
        return false;
    if (!sqlHead_ && !keysHead_)
        return false;
    if (sqlHead_ && keysHead_) {
        const std::string_view sqlKey(static_cast<const char*>(sqlite3_column_blob(sql_, 0)),
                                      size_t(sqlite3_column_bytes(sql_, 0)));
        fromKeys_ = Ahead(keysKey_, keysId_, sqlKey, sqlite3_column_int64(sql_, 1));
    } else {
        fromKeys_ = keysHead_;
    }
    consumed_ = true;
    ++given_;
    return true;
}

// From the index part this is a view into the statement's current row, valid until the next step
// or reset.
std::string_view RowStream::Key() const
{
    if (fromKeys_)
        return keysKey_;
    return {static_cast<const char*>(sqlite3_column_blob(sql_, 0)), size_t(sqlite3_column_bytes(sql_, 0))};
}

std::int64_t RowStream::Id() const
{
    return sqlite3_column_int64(Fields(), 1);
}

void EngineImpl::TakeRow(Cursor& c, const RowStream& rows) const
{
    c.hasAnchor = true;
    c.onRecord = true;
    const std::string_view key = rows.Key();
    // A copy, since the key's bytes may belong to a statement that the stream resets when it ends.
    c.anchorKey = QByteArray(key.data(), qsizetype(key.size()));
    c.anchorRow = rows.Id();
    storage::ReadRow(rows.Fields(), 2, *c.table, c.row);
    c.rowGeneration = Generation(*c.table);
}

// Without fromAnchor this goes to the first or last record. When no record is found the cursor is
// left as it was, and an error is reported only if the reading failed.
bool EngineImpl::Move(Cursor& c, bool forward, bool fromAnchor)
{
    c.db->sql.ClearFailure();
    const RecordPosition from{c.anchorKey, c.anchorRow, fromAnchor};
    RowStream rows(*this, c, forward, from, 1);
    if (rows.Next()) {
        TakeRow(c, rows);
        return true;
    }
    if (!rows.Ready() || rows.Failed())
        FailSql(*c.db, QStringLiteral("%1 could not be read").arg(c.table->name));
    return false;
}

bool EngineImpl::LoadRow(const Cursor& c, std::int64_t rowId, QByteArray* key, RowValues& row, bool includeDeleted)
{
    TableState& t = *c.table;
    // For a derived table the deletion mark is read and judged by Has, so one statement serves
    // both values of includeDeleted; a catalogue table puts the test in the SQL and needs two.
    if (t.derived) {
        const TableState& b = *t.base;
        sqlite3_stmt* raw = Slot(*c.db, t, kLoadRow, c.order, [&] {
            return "SELECT " + b.OrderExpr(c.order) + ",id," + b.Columns() + ",del FROM " + b.qualified +
                   " WHERE id=?1";
        });
        if (!raw)
            return false;
        SqlStatement q(raw);
        q.Bind(1, rowId);
        const int rc = q.Step();
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE)
                c.db->sql.NoteFailure();
            return false;
        }
        if (!t.rows->Has(rowId, sqlite3_column_int(raw, 2 + int(t.def.fields.size())) != 0, includeDeleted))
            return false;
        if (key)
            *key = q.Blob(0);
        storage::ReadRow(raw, 2, t, row);
        return true;
    }
    sqlite3_stmt* raw = Slot(*c.db, t, includeDeleted ? kLoadAnyRow : kLoadRow, c.order, [&] {
        std::string sql =
            "SELECT " + t.OrderExpr(c.order) + ",id," + t.Columns() + " FROM " + t.qualified + " WHERE id=?1";
        return includeDeleted ? sql : sql + " AND del=0";
    });
    if (!raw)
        return false;
    SqlStatement q(raw);
    q.Bind(1, rowId);
    if (q.Step() != SQLITE_ROW)
        return false;
    if (key)
        *key = q.Blob(0);
    storage::ReadRow(raw, 2, t, row);
    return true;
}

// Reads the record again only when the table's generation has changed. If that fails the old
// generation stays, so the next call tries again. The pointer is to the cursor's own row, which a
// later move or reload overwrites.
const RowValues* EngineImpl::CurrentRow(const Cursor& c)
{
    if (!c.onRecord)
        return nullptr;
    if (c.rowGeneration != Generation(*c.table)) {
        if (!LoadRow(c, c.anchorRow, nullptr, c.row))
            return nullptr;
        c.rowGeneration = Generation(*c.table);
    }
    return &c.row;
}

// The count is kept with the generation it was taken at and used while that is current; a negative
// value means none is held.
std::optional<std::int64_t> EngineImpl::LiveCount(DatabaseState& db, TableState& t)
{
    if (t.countCache >= 0 && t.countGeneration == t.generation)
        return t.countCache;
    const std::optional<std::int64_t> count =
        Scalar(db, t, kCount, [&] { return "SELECT count(*) FROM " + t.qualified + " WHERE del=0"; });
    if (!count)
        return std::nullopt;
    t.countCache = *count;
    t.countGeneration = t.generation;
    return t.countCache;
}

// Tables are opened on first use and shared from then on. Null means an unknown name or a failed
// open; neither is remembered, so a later call tries again.
std::shared_ptr<TableState> EngineImpl::Lookup(DatabaseState& db, const QString& name)
{
    auto it = db.tables.find(FoldedName(name));
    if (it != db.tables.end())
        return it->second;
    const CatalogueTable* def = db.catalogue.Table(name);
    if (!def)
        return nullptr;
    auto t = storage::OpenBaseTable(db, *def, nextTableId++);
    if (t)
        db.tables[FoldedName(def->name)] = t;
    return t;
}

} // namespace kelvra
