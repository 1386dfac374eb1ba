// Inner state of the engine, shared by its implementation files.
//
// Design notes:
//  1. One SQLite connection per open database of a session. Its main database
//     is private and in memory; every table file (<name>.DBF) is ATTACHed to
//     it under a schema name of the engine's own ("s1", "s2"), so no user text
//     ever names a schema.
//  2. A table is records(id INTEGER PRIMARY KEY, del, c0..cN): del marks a
//     deleted record, ci is the i-th catalogue field. Each named order is an
//     expression index korderkey(kinds, fields...) WHERE del=0, so the sort
//     keys are never stored twice and rebuilding an index recomputes them from
//     the fields themselves. The unique key has a plain UNIQUE index over all
//     records, deleted ones included, as they are still in the table.
//  3. Moves are keyset queries on the order's index: the next record is the
//     first with (key, id) after the current one, LIMIT 1; a page read is the
//     same query with LIMIT n. Cost does not depend on the position.
//  4. The key counter (first four bytes of the counter file) is read at every
//     insert, the duplicate check runs before it is touched, and it is written
//     and flushed before the record is committed: a crash leaves a gap in the
//     keys, never a duplicate, and a refused key leaves the counter alone.
//  5. Bulk mode commits every kBulkGroup writes (kLoadGroup in a load into
//     an empty table, which writes records only); the counter is still read
//     at every insert (in a load, at each group's first, the key's unique
//     index refusing a key given already), but the keys given are kept in
//     memory and written and synced once per group, before the group's
//     COMMIT; a key given to a record that was not written is given back.
//     A counter file changed from outside meanwhile counts. A group that is lost, taken
//     back or killed leaves the file as the last committed group left it (a
//     commit that fails after the write puts the old value back), so failed
//     bulk work moves no key on. A bulk load into an empty table (a first
//     import) drops the orders' indexes and builds them at the end: each
//     group then writes the new records only, not a page of every index per
//     record. A Whole bulk (the conversion) commits once at
//     its end and keeps its indexes: building them would have to commit.
//  6. The contains index (containsindex.h) is an external-content FTS5 table
//     "fts" beside the records, kept by triggers on them, so it is written in
//     the same transaction as the record (and rolled back with it). A bulk
//     load from empty drops it with the orders and builds it at the end in
//     one pass. The first order's descriptor stands for it too: Rebuild
//     Index and a lost descriptor build it anew, and so does a descriptor
//     naming other tokenizer rules.
//  7. A failure is reported where its cause is known: the SQL layer notes
//     SQLite's reason the moment a step fails (the ROLLBACK after it would
//     replace the message), storage notes the errno of the engine's own
//     files, and the call that failed tells what it was doing with that
//     reason. After a failed step the transaction is checked: SQLite rolls
//     back a whole transaction on its own after some full-disk and I/O
//     errors, and a bulk group then lost is reported as such, never taken
//     for still open.
//  8. A derived table stores nothing: it is the set of the collection
//     table's records that it holds (fixed when it is made) and reads their
//     fields from that table by row id, so making one writes no record and
//     needs no room, and dropping it frees a little memory. A table made from
//     another derived table holds records of the same collection table.
//     Three kinds, by how its orders are read:
//      - Whole, a copy of every record: the collection's own order indexes,
//        up to the highest row id there was when it was made;
//      - Walk, many records (at least one in kWalkDensity of the table): the
//        collection's order indexes, skipping the entries of other records by
//        their row id alone (kmember), so a page reads its own rows only;
//      - Keyed, few records: its own sort keys in memory, per order, made
//        when the order is first used from the records themselves.
//     A record deleted from the collection is no longer in the collection's
//     order indexes but is still in the tables derived before: they keep its
//     keys ("pinned") until the collection is packed, when it leaves them. A
//     change made to the collection shows in the tables that hold the record
//     at once, in their orders too; a change through a derived table is made
//     to the collection's record, and a deletion through one only leaves it.
//  9. Most of a search's time is reading the records its condition must be
//     checked on, one page of the table file each, from the system's file
//     cache. So a derivation over a large table reads it in parts of its row
//     ids at once, each part on a read-only connection of its own (opened on
//     first use, kept with the database) in a thread of its own. What is
//     stored is committed before, so every part reads the same records; a
//     part that fails fails the derivation with its reason.
// 10. Bulk loads make their records in the caller's threads
//     (InsertFieldTexts: texts ready to bind), leaving the writing thread
//     to write.
#pragma once

#include "engine.h"
#include "enginecatalogue.h"
#include "enginesql.h"
#include "restriction.h"
#include "rowset.h"
#include "sortkey.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kelvra {

inline constexpr int kBulkGroup = 1000;
// A load into an empty table writes its records only (its indexes come at
// the end), so its groups are larger: fewer commits, each a few megabytes.
inline constexpr int kLoadGroup = 8000;

// Memory that does not grow with the collection. Moves and page reads touch
// a few pages of an index; scans, searches and exports read the file through
// the system's file cache whatever the page cache holds; bulk loads append.
// So each table file's page cache is small, index builds sort in pieces of
// the main database's default cache with two helper threads, and the contains
// index is built in pieces of a few megabytes. A derived table holds a bit
// per row id of the collection, and the keys of its orders only when it has
// few records (under one in kWalkDensity).
inline constexpr int kTableCacheKiB = 4096;
inline constexpr int kSortThreads = 2;
inline constexpr int kContainsBuildBytes = 4 << 20;
inline constexpr std::int64_t kWalkDensity = 64;
// A derivation over a table of this many row ids or more reads it in parts,
// each on a connection of its own in a thread of its own, up to kReadParts
// at once (design note 9).
inline constexpr std::int64_t kPartedRows = 65536;
inline constexpr int kReadParts = 4;

struct RowValues {
    std::vector<QString> text;  // every field as text (numbers written plainly)
    std::vector<double> number; // Number and Key fields as numbers
};

// One bound value of a condition.
struct BoundValue {
    enum class Kind { Text, Integer, Real } kind = Kind::Text;
    QString text;
    std::int64_t integer = 0;
    double real = 0;
};

struct TableState;

// The records a derived table holds (design note 8).
struct DerivedRows {
    enum class Kind { Whole, Walk, Keyed };

    DerivedRows() : filter{&DerivedRows::HoldsThunk, this} {}
    DerivedRows(const DerivedRows&) = delete;
    DerivedRows& operator=(const DerivedRows&) = delete;
    // What a copy of the table holds: its records, not those deleted from it.
    std::unique_ptr<DerivedRows> Copy() const;

    Kind kind = Kind::Keyed;
    std::int64_t maxId = 0;         // Whole: the highest row id when it was made
    std::int64_t wholeCount = 0;    // Whole: the records it holds, those deleted through it included
    RowSet members;                 // Walk and Keyed
    std::set<std::int64_t> dropped; // deleted through this table, until it is packed
    // Members deleted from the collection since the table was made, with
    // their sort keys by order.
    std::map<std::int64_t, std::vector<QByteArray>> pinned;
    std::vector<std::optional<OrderKeys>> keys; // Keyed: by order, made at first use
    // Walk: where an order's records begin and end in the collection's order
    // index. A result gathered in one stretch of an order (a category in
    // "Category + Title") would otherwise walk every other record to its
    // first page, and again to learn that nothing lies before it.
    struct Edges {
        std::uint64_t generation = 0; // Generation() of the table when found; 0: not yet
        bool any = false;             // the index lists some of its records
        QByteArray firstKey, lastKey;
        std::int64_t firstId = 0, lastId = 0;
    };
    std::vector<Edges> edges; // by order, found at first use after a write
    RowFilter filter;         // kmember's: Holds

    // A record it holds that is not deleted from it (as the collection's order
    // indexes list it).
    bool Holds(std::int64_t id) const
    {
        return (kind == Kind::Whole ? id <= maxId : members.Contains(id)) && !dropped.count(id);
    }
    // Whether the record id (deletedInBase: deleted from the collection) is
    // one of the table's, not deleted from it unless includeDropped.
    bool Has(std::int64_t id, bool deletedInBase, bool includeDropped) const
    {
        const bool member = kind == Kind::Whole ? id <= maxId : members.Contains(id);
        return member && (includeDropped || !dropped.count(id)) && (!deletedInBase || pinned.count(id));
    }
    std::int64_t Count() const
    {
        return (kind == Kind::Whole ? wholeCount : members.Size()) - std::int64_t(dropped.size());
    }

private:
    static bool HoldsThunk(const void* self, std::int64_t id)
    {
        return static_cast<const DerivedRows*>(self)->Holds(id);
    }
};

// Binds the derived table's membership test (kmember's :f) to a statement.
inline void BindFilter(sqlite3_stmt* stmt, const DerivedRows& rows)
{
    if (const int i = sqlite3_bind_parameter_index(stmt, ":f"))
        sqlite3_bind_pointer(stmt, i, const_cast<RowFilter*>(&rows.filter), kRowFilterType, nullptr);
}

// The records a Walk or Whole derived table holds, as the collection's order
// index lists them: every live record up to the highest row id it had, or
// those kmember keeps.
inline std::string MemberTerm(const DerivedRows& rows)
{
    if (rows.kind != DerivedRows::Kind::Whole)
        return "kmember(:f,id)";
    std::string term = "id<=" + std::to_string(rows.maxId);
    return rows.dropped.empty() ? term : term + " AND kmember(:f,id)";
}

struct TableState {
    std::int64_t id = 0; // owner tag of its kept statements
    QString name;
    CatalogueTable def;
    bool derived = false;
    bool dropped = false;
    std::string schema;                           // "s1"; empty for a derived table
    std::string bare;                             // "records"
    std::string qualified;                        // schema.bare
    QString dir;                                  // directory of the catalogue and of the table's files
    std::shared_ptr<const SortCollator> collator; // makes the keys of its text orders
    int keyColumn = -1;
    std::vector<bool> indexReady; // an order's index is there (not yet after a bulk load from empty)
    std::uint64_t generation = 1; // bumped by every write, invalidates cached rows
    std::int64_t countCache = -1;
    std::uint64_t countGeneration = 0;
    int counterFd = -1; // held open only during bulk work
    // While it is held: the last key given, kept here and written with each
    // group before its commit (dirty: not written yet), what the file held
    // when it was last read or written, and the last key of what was
    // committed, to which a failed group goes back.
    std::int32_t counterValue = 0;
    std::int32_t counterOnDisk = 0;
    std::int32_t counterCommitted = 0;
    bool counterKnown = false;
    bool counterDirty = false;
    bool indexesDeferred = false; // bulk load from empty: orders built at EndBulk
    std::vector<bool> inContains; // per field: in the contains index
    bool containsReady = false;   // the contains index is there and kept with every write
    QStringList fieldNames;
    // A derived table: the collection table whose records it holds, and which.
    std::shared_ptr<TableState> base;
    std::unique_ptr<DerivedRows> rows;
    // Statements of this table by purpose and order, kept by the connection
    // until the table is dropped or the database closed.
    std::map<int, sqlite3_stmt*> statements;

    std::string Columns() const;                   // "c0,c1,..."
    std::string OrderExpr(int order) const;        // "korderkey('TT',c9,c1)" or "x''"
    std::string IndexName(int order) const;        // "o1", unqualified
    QString FilePath(const QString& suffix) const; // dir/name + suffix
    QString NdxPath(int number) const;             // dir/name00n.NDX
    QString CounterPath() const;
    // The table whose records are read: itself, or a derived table's base.
    TableState& Records() { return derived ? *base : *this; }
    const TableState& Records() const { return derived ? *base : *this; }
};

// Changes with every write to what a table shows: for a derived table, its
// own and its collection table's.
inline std::uint64_t Generation(const TableState& t)
{
    return t.generation + (t.derived ? t.base->generation : 0);
}

struct DatabaseState {
    QString name;
    QString dir;
    std::shared_ptr<const SortCollator> collator; // the session's, for every table of the database
    Catalogue catalogue;
    SqlConnection sql;
    std::map<QString, std::shared_ptr<TableState>> tables; // by case-folded name
    int nextSchema = 1;
    int nextDerived = 1;
    bool inTransaction = false;
    int pendingWrites = 0;
    bool keepWhole = false; // a Whole bulk group is open: nothing commits before EndBulk
    bool groupLost = false; // that group failed: its writes are gone, later ones refused
    bool loading = false;   // a bulk load into an empty table is open (kLoadGroup)
    // Connections that only read a catalogue table's file, by its schema
    // name: a derivation reads parts of the table on them at once.
    std::map<std::string, std::vector<std::unique_ptr<SqlConnection>>> readers;
};

struct SessionState {
    QString name;
    std::map<QString, std::unique_ptr<DatabaseState>> databases; // by case-folded name
    DatabaseState* selected = nullptr;
    bool bulk = false;
    BulkCommit bulkCommit = BulkCommit::InGroups;
};

struct Cursor {
    int session = 0;
    DatabaseState* db = nullptr;
    std::shared_ptr<TableState> table;
    int order = -1;
    // The keyset anchor: where the current record stands (or stood, when it
    // was deleted) in the current order.
    bool hasAnchor = false;
    QByteArray anchorKey;
    std::int64_t anchorRow = 0;
    bool onRecord = false;
    mutable RowValues row;
    mutable std::uint64_t rowGeneration = 0;
};

class EngineImpl;

// The records of a table in one of its orders, one after another, the way
// moves, page reads and finds read them: after (forward) or before a position,
// or from an end when it is not valid; at most limit of them; only those
// matching a condition (SQL over the fields, with its values) when one is
// given. A derived table's come from the collection's order index merged with
// its pinned records, or from its own keys (design note 8).
class RowStream {
public:
    // keysOnly: the records' positions only, Fields() not to be read, so a
    // record held in the order's index costs no read of the table file.
    RowStream(EngineImpl& d, const Cursor& c, bool forward, const RecordPosition& from, int limit,
              const std::string& where = {}, const std::vector<BoundValue>& values = {}, bool keysOnly = false);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // False when the reading could not start (the reason is noted on the
    // connection).
    bool Ready() const { return ready_; }
    // Moves to the next record; false at the end, or when a read failed
    // (Failed, the reason noted on the connection).
    bool Next();
    bool Failed() const { return failed_; }

    std::string_view Key() const;
    std::int64_t Id() const;
    // The current record's fields: field i is column 2 + i.
    sqlite3_stmt* Fields() const { return fromKeys_ ? fetch_ : sql_; }

private:
    bool StepSql();
    bool StepKeys();
    bool Ahead(std::string_view keyA, std::int64_t idA, std::string_view keyB, std::int64_t idB) const;

    DatabaseState& db_;
    TableState& t_;
    bool forward_;
    int limit_;
    int given_ = 0;
    bool ready_ = false;
    bool failed_ = false;
    std::vector<BoundValue> values_;
    // The order index part: a statement whose rows are (key, id, fields).
    sqlite3_stmt* sql_ = nullptr;
    bool sqlOwned_ = false;
    bool sqlHead_ = false; // a row is there, not given yet
    bool sqlEnd_ = true;
    // The keys part: entries read one by one, each record fetched by its id.
    const OrderKeys* keys_ = nullptr;
    OrderKeys pinnedKeys_;
    bool deletedOnly_ = false; // the pinned records: the order index gives the others
    std::ptrdiff_t at_ = 0;    // the next entry to try
    sqlite3_stmt* fetch_ = nullptr;
    bool fetchOwned_ = false;
    bool keysHead_ = false;
    std::string_view keysKey_; // the keys part's record, when keysHead_
    std::int64_t keysId_ = 0;
    std::optional<ReadTogether> together_; // while records are fetched one by one
    // The part the current record came from.
    bool fromKeys_ = false;
    bool consumed_ = false; // the current record is given: its part steps on at the next Next
};

inline QString FoldedName(const QString& name)
{
    return name.toCaseFolded();
}

// The engine's inner workings behind the handles (engine*.cpp).
class EngineImpl {
public:
    Engine::ErrorCallback onError;
    std::map<int, std::unique_ptr<SessionState>> sessions;
    std::map<int, Cursor> cursors;
    int nextSession = 1;
    int nextTable = 1;
    std::int64_t nextTableId = 1;
    std::optional<QString> collationLocale; // the default one until set
    std::shared_ptr<const SortCollator> collator;

    // The collator of databases opened from now on, made at first use. A
    // language whose collation cannot be had is told then, once; the orders
    // still work, in the order the collator falls back to.
    const std::shared_ptr<const SortCollator>& Collator()
    {
        if (!collator) {
            const QString locale = collationLocale.value_or(DefaultCollationLocale());
            collator = std::make_shared<const SortCollator>(locale);
            if (!collator->Failure().isEmpty())
                Fail(locale.isEmpty()
                         ? QStringLiteral("The orders could not take the collation common to all languages")
                         : QStringLiteral("The orders could not take the collation of %1").arg(locale),
                     collator->Failure());
        }
        return collator;
    }

    mutable EngineFailure lastFailure;

    // Tells the callback; message is the whole text, reason its "why".
    void Report(const QString& message, const QString& reason, bool diskFull) const
    {
        lastFailure = EngineFailure{message, reason, diskFull};
        if (onError)
            onError(message);
    }
    // A message that is its own reason ("Unique Key").
    void Error(const QString& message) const { Report(message, message, false); }
    // "what: reason"; returns false for the caller's return.
    bool Fail(const QString& what, const QString& reason, bool diskFull = false) const
    {
        Report(what + QStringLiteral(": ") + reason, reason, diskFull);
        return false;
    }
    // With the reason the connection noted.
    bool FailSql(DatabaseState& db, const QString& what) const
    {
        const SqlFailure f = db.sql.TakeFailure();
        return Fail(what, f.reason, f.diskFull);
    }
    // Reports a failed write; lost counts the writes of its bulk group that
    // went with it ("..., and the 999 records written before it were lost
    // with it").
    bool FailWithGroup(DatabaseState& db, const QString& what, int lost);

    SessionState* Session(int session) const
    {
        auto it = sessions.find(session);
        return it == sessions.end() ? nullptr : it->second.get();
    }

    DatabaseState* Database(SessionState& s, const QString& name) const
    {
        auto it = s.databases.find(FoldedName(name));
        return it == s.databases.end() ? nullptr : it->second.get();
    }

    Cursor* Table(int session, int table)
    {
        auto it = cursors.find(table);
        if (it == cursors.end() || it->second.session != session || it->second.table->dropped)
            return nullptr;
        return &it->second;
    }
    const Cursor* Table(int session, int table) const { return const_cast<EngineImpl*>(this)->Table(session, table); }

    // --- SQL of the moves, kept per table and order ---------------------------

    enum Purpose {
        kPageForward = 1,
        kPageForwardFrom,
        kPageBack,
        kPageBackFrom,
        kLoadRow,
        kLoadAnyRow,
        kKeyTaken,
        kMaxKey,
        kInsert,
        kUpdate,
        kDelete,
        kPack,
        kCount,
        kAnyRecord,
        kFetchRow,
        kReadRecord,
        kOrderKeyOf,
        kStillThere,
        kHighestId,
        kKeysForward,
        kKeysForwardFrom,
        kKeysBack,
        kKeysBackFrom
    };
    static int PagePurpose(bool forward, bool fromAnchor, bool keysOnly)
    {
        if (keysOnly)
            return forward ? (fromAnchor ? kKeysForwardFrom : kKeysForward) : (fromAnchor ? kKeysBackFrom : kKeysBack);
        return forward ? (fromAnchor ? kPageForwardFrom : kPageForward) : (fromAnchor ? kPageBackFrom : kPageBack);
    }

    // A statement of a table, found by purpose and order without building its
    // SQL again: the hot paths (moves, page reads, inserts) run thousands of
    // times a second.
    template <typename MakeSql>
    sqlite3_stmt* Slot(DatabaseState& db, TableState& t, int purpose, int order, MakeSql make)
    {
        const int code = purpose * 1024 + order + 1;
        auto it = t.statements.find(code);
        if (it != t.statements.end())
            return it->second;
        sqlite3_stmt* stmt = db.sql.Cached(make(), t.id);
        if (stmt)
            t.statements[code] = stmt;
        return stmt;
    }

    // The integer of a one-row query of a table kept like Slot's; nullopt
    // when it could not be read (the reason noted).
    template <typename MakeSql>
    std::optional<std::int64_t> Scalar(DatabaseState& db, TableState& t, int purpose, MakeSql make)
    {
        sqlite3_stmt* raw = Slot(db, t, purpose, -1, make);
        if (!raw)
            return std::nullopt;
        SqlStatement q(raw);
        if (q.Step() != SQLITE_ROW) {
            db.sql.NoteFailure();
            return std::nullopt;
        }
        return q.Int(0);
    }

    std::string SelectList(const TableState& t, int order) const;
    std::string OrderBy(const TableState& t, int order, bool forward) const;
    // Rows after (forward) or before an anchor; the expanded comparison lets
    // SQLite seek in the expression index.
    sqlite3_stmt* PageQuery(DatabaseState& db, TableState& t, int order, bool forward, bool fromAnchor,
                            bool keysOnly = false);

    // Makes an order of a table ready to be read in: a catalogue table's
    // index (after a bulk load from empty), or a derived table's keys or the
    // index of its collection table. False (the reason noted) when it could
    // not be made.
    bool PrepareOrder(DatabaseState& db, TableState& t, int order);

    // Makes the stream's current row (order key, id, fields) current.
    void TakeRow(Cursor& c, const RowStream& rows) const;

    bool Move(Cursor& c, bool forward, bool fromAnchor);

    // Reads the record of a row id (not deleted) with the order key of the
    // cursor's order. False when it is gone.
    bool LoadRow(const Cursor& c, std::int64_t rowId, QByteArray* key, RowValues& row, bool includeDeleted = false);

    // The cached current row, read again when the table was written since.
    const RowValues* CurrentRow(const Cursor& c);

    // Records of a catalogue table not marked deleted; nullopt when they could
    // not be counted (the reason noted).
    std::optional<std::int64_t> LiveCount(DatabaseState& db, TableState& t);

    // --- writes ----------------------------------------------------------------

    bool BeginWrite(DatabaseState& db);

    bool CommitGroup(DatabaseState& db);

    // After a write step that worked: commits it (alone, or with its group
    // when the group is full). On failure the reason is noted and *lost is
    // the number of earlier writes the failed commit took with it.
    bool EndWrite(SessionState& s, DatabaseState& db, int* lost);
    // After a write step that failed (reason noted): a write of its own is
    // rolled back; in a bulk group, SQLite may have taken the whole group
    // back, and the number of writes so lost is returned (0 otherwise).
    int AfterFailedStep(SessionState& s, DatabaseState& db);
    // After the step of a record's insert or update (stepped: it worked):
    // commits it, or reports what failed with the writes lost with it. A
    // refused key (told) has been reported already when it took nothing else.
    bool FinishWrite(SessionState& s, DatabaseState& db, const QString& what, bool stepped, bool told);

    void Touched(TableState& t) { ++t.generation; }

    // Whether another record holds key; nullopt when that could not be read.
    std::optional<bool> KeyTaken(const Cursor& c, std::int64_t key, std::int64_t exceptRow);

    // The key of a new record: from the counter file where the table has
    // one (written before the record, see the design notes), else one past
    // the highest key of the table.
    bool NextKey(SessionState& s, Cursor& c, std::int64_t& key);
    bool RecoverCounter(SessionState& s, Cursor& c, std::int32_t& last);
    bool KeyAfterHighest(Cursor& c, std::int64_t& key);

    // No record at all, deleted ones included.
    bool IsEmpty(DatabaseState& db, TableState& t);

    // Builds what a bulk load from empty left out.
    bool BuildDeferred(DatabaseState& db);

    // Runs a write statement. A refused key is told as "Unique Key" at once;
    // any other failure is noted on the connection for the caller to report.
    bool StepWrite(DatabaseState& db, sqlite3_stmt* stmt);

    bool Insert(SessionState& s, Cursor& c, const QString& list);
    bool InsertTexts(SessionState& s, Cursor& c, const std::vector<std::string>& fields);
    // The checks both inserts start with; false (reported) when the table
    // takes no record now.
    bool MayInsert(Cursor& c, const QString& what);
    // What both inserts do before the record is written: the deferral of a
    // bulk load's indexes, the new key, the open transaction. False when the
    // insert cannot go on (reported).
    bool BeforeInsert(SessionState& s, Cursor& c, const QString& what, std::int64_t* key);
    // What both inserts do after the record's step: a key given to a record
    // that was not written goes back, then FinishWrite; the table has
    // changed when it returns true.
    bool AfterInsert(SessionState& s, Cursor& c, const QString& what, std::int64_t key, bool stepped, bool told);
    sqlite3_stmt* InsertStatement(DatabaseState& db, TableState& t);

    // Through a derived table: the change is made to the collection's record
    // (design note 8), and nothing is written when it changes nothing.
    bool Update(SessionState& s, Cursor& c, const QString& list);
    bool UpdateRecordOf(SessionState& s, Cursor& c, const QString& list, const QString& what, bool skipUnchanged);

    // One statement as one write; failures are left noted for the caller,
    // with *lost as for EndWrite.
    bool WriteSimple(SessionState& s, Cursor& c, int purpose, const std::string& sql, std::int64_t rowId, int* lost);

    // Rolls back what bulk work left open; in Whole mode all of it.
    bool Abandon(SessionState& s);

    // --- tables ----------------------------------------------------------------

    // A table of the database by name: a derived one, or a catalogue table
    // (attached on first use).
    std::shared_ptr<TableState> Lookup(DatabaseState& db, const QString& name);

    void Forget(DatabaseState& db, const std::shared_ptr<TableState>& t);

    bool DropDerived(DatabaseState& db, const std::shared_ptr<TableState>& t);

    bool Derive(SessionState& s, DatabaseState& db, const QString& newName, const QString& expression);

    // The records of a derivation with a condition (SQL over the collection
    // table's fields, with its values) from source; false when they could not
    // be read (the reason noted).
    bool SelectRows(DatabaseState& db, TableState& source, const RestrictionNode& condition, DerivedRows& rows);
    // Row ids of a query over the row id range [lo, hi] of the catalogue
    // table b, in parts at once (design note 9). The query's parameters: the
    // contains-index query at 1 when match is given, then the range's two
    // ends, then values. False when a part failed (the reason noted).
    bool PartedIds(DatabaseState& db, TableState& b, const std::string& sql, const std::optional<std::string>& match,
                   const std::vector<BoundValue>& values, std::int64_t lo, std::int64_t hi,
                   std::vector<std::int64_t>& ids);
    // The highest row id of a catalogue table, deleted records included (new
    // records get higher ones); nullopt when it could not be read (the
    // reason noted).
    std::optional<std::int64_t> HighestId(DatabaseState& db, TableState& b);
    // Read-only connection number index (from 0) on the file of the catalogue
    // table b, under the same schema name, so the same SQL reads it; opened on
    // first use and kept with the database. nullptr when it cannot be had.
    SqlConnection* Reader(DatabaseState& db, const TableState& b, size_t index);
    static std::unique_ptr<SqlConnection> OpenReader(DatabaseState& db, const TableState& b);
    // The keys of one order of a Keyed derived table, from its records.
    bool BuildKeys(DatabaseState& db, TableState& t, int order);
    // The edges of one order of a Walk derived table, found again after a
    // write; nullptr when the index could not be read (the reason noted).
    const DerivedRows::Edges* WalkEdges(DatabaseState& db, TableState& t, int order);
    // Its kept statements, whose SQL no longer fits what the table holds.
    void ForgetStatements(DatabaseState& db, TableState& t);

    // What a write to a catalogue table means for the tables derived from it
    // (design note 8): a deleted record is pinned where it is held (its
    // values, read before the deletion, give its keys), a changed one moves
    // in their own keys, and a pack takes the records it purged out of them.
    bool DerivedHold(const DatabaseState& db, const TableState& b, std::int64_t id) const;
    void AfterBaseDelete(DatabaseState& db, TableState& b, std::int64_t id, const RowValues& row);
    void AfterBaseUpdate(DatabaseState& db, TableState& b, std::int64_t id, const RowValues& row);
    void AfterBasePack(DatabaseState& db, TableState& b);

    void CloseDatabase(DatabaseState& db);
};

// Storage operations (enginestorage.cpp).
namespace storage {
// The sort key of an order computed from a row, equal to what the index holds.
QByteArray OrderKey(const TableState& t, int order, const RowValues& row);
// Attaches the file of a catalogue table, creating it empty when absent, and
// rebuilds every index whose descriptor file is missing.
std::shared_ptr<TableState> OpenBaseTable(DatabaseState& db, const CatalogueTable& def, std::int64_t id);
bool RebuildMissingIndexes(DatabaseState& db, TableState& t);
// Builds the contains index of a catalogue table in one pass over its records
// when it is not there (a table without contains fields has none).
bool EnsureContainsIndex(DatabaseState& db, TableState& t);
// Builds an order's index of a catalogue table that is not there yet (after a
// bulk load from empty, or a lost descriptor); its descriptor is written after
// the index is committed.
bool EnsureIndex(DatabaseState& db, TableState& t, int order);
// Commits an open bulk group, counters synced first. False when the commit
// failed (the group is then rolled back, the reason noted). A Whole group is
// committed only at the end of its bulk work (endOfBulk); before that the
// call fails, so nothing that needs a commit can split it.
bool CommitOpenGroup(DatabaseState& db, bool endOfBulk = false);
// Before a bulk load into an empty catalogue table: the orders' descriptors go
// first, then their indexes, so a crash in between or during the load leaves
// descriptors missing and the next OpenTable builds the indexes.
bool DeferIndexes(DatabaseState& db, TableState& t);
// Empty row of the table: "" texts, 0 numbers.
RowValues EmptyRow(const TableState& t);
// Reads fields c0.. starting at column first of a statement's current row.
void ReadRow(sqlite3_stmt* stmt, int first, const TableState& t, RowValues& row);
void BindRow(sqlite3_stmt* stmt, int first, const TableState& t, const RowValues& row);
// One field (index into the catalogue's fields) of a statement's current row
// whose field c0 is at column first, as ReadRow gives its text.
QString FieldText(sqlite3_stmt* stmt, int first, const TableState& t, int field);
// The same into text, whose room is used again when it has enough.
void FieldTextInto(sqlite3_stmt* stmt, int first, const TableState& t, int field, QString& text);

// False with errno set when the file could not be read or written.
bool ReadCounter(TableState& t, std::int32_t& value);
bool WriteCounter(TableState& t, std::int32_t value, bool sync);
// Keeps the counter file open for bulk work, the keys given in memory
// (written by SyncCounters before each commit).
void HoldCounter(TableState& t);
// A key given in bulk work to a record that was not written, given back.
void GiveBackKey(TableState& t, std::int64_t key);
void CloseCounter(TableState& t);
// A new counter file holding value, written whole or not at all. On failure
// *error is the errno.
bool CreateCounterFile(const QString& path, std::int32_t value, int* error = nullptr);
// Bulk work: writes and syncs the counters that moved since the last commit,
// before the COMMIT of their records. Failures are noted on the connection.
bool SyncCounters(DatabaseState& db);
// After that COMMIT worked.
void CountersCommitted(DatabaseState& db);
// After the open group was lost or taken back: the counters go back to what
// was committed, in memory and in their files.
void ForgetUncommittedKeys(DatabaseState& db);

} // namespace storage

} // namespace kelvra
