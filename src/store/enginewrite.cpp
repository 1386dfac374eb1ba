/*
 * Carries out the engine's changes to its SQLite tables: inserts, updates, the simpler statements
 * given to WriteSimple, and the choice of new keys. An insert or update checks its input, opens or
 * joins a transaction through BeginWrite, steps a prepared statement and ends in FinishWrite,
 * which commits at once or, in bulk work, leaves the group open until it is large enough. The
 * steps share the DatabaseState: inTransaction, pendingWrites and groupLost, which once set makes
 * later writes refuse. Failure reasons wait on the connection until a message takes them, and a
 * cursor is moved only after its write has succeeded.
 */
#include "engineimpl.h"

#include "fieldcatalogue.h"

#include "common/systemerror.h"
#include "common/textformat.h"
#include "common/windows1252.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace kelvra {

namespace {
// The highest key a counter file can give: a counter at 9999998 still yields 9999999, and the
// insert after that is refused.
constexpr std::int32_t kLastKey = 9999999;
}

namespace {

// A number field's value from its text: 0 when the text is not a number.
double NumberOfText(const QString& text)
{
    bool ok = false;
    const QString v = TrimBlanks(text);
    // Blank text skips the conversion and leaves ok false, so it ends as 0 by the same path as
    // text that does not parse.
    const double d = v.isEmpty() ? 0.0 : v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// The first `chars` characters of valid UTF-8 text, as LeftChars counts them
// in its QString: one per code point.
std::string_view LeftUtf8(std::string_view text, int chars)
{
    // A character takes at least one byte, so text with no more bytes than the limit cannot have
    // too many characters.
    if (text.size() <= std::size_t(chars))
        return text;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. The cut falls just
        // before the first byte of the character after the limit, so none is split: "aéb" cut to 2
        // is the bytes 61 C3 A9 62, and the return at index 3 keeps "aé".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == chars)
                return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

bool IsAscii(std::string_view text)
{
    // The bytes are ORed together, so the top bit of the result is set if a single byte has it.
    // Empty text counts as ASCII.
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// Applies an assignment list to a row. Texts are cut to the field's length;
// a price that is not a number counts as 0. False for a key that is not one.
bool ApplyAssignments(const TableState& t, const std::vector<Assignment>& entries, RowValues& row, bool allowKey)
{
    // The entries are applied in order, so the last one wins when a field is named twice. A false
    // return can leave the row half changed; both callers work on a local row and drop it then.
    for (const Assignment& a : entries) {
        const int i = t.def.FieldIndex(a.field);
        if (i < 0)
            return false;
        const CatalogueField& f = t.def.fields[i];
        switch (f.kind) {
        case FieldKind::Text:
            row.text[i] = LeftChars(a.value, std::min(f.length, kMaxText));
            break;
        case FieldKind::Number: {
            const double d = NumberOfText(a.value);
            row.number[i] = d;
            // The text is made from the parsed number and not from what was typed, so both forms
            // of the field agree even when the input was no number.
            row.text[i] = PlainNumber(d);
            break;
        }
        // Without allowKey the value is not even parsed, so a malformed key in an insert's list
        // does no harm. With it, blank or fractional text fails the whole list.
        case FieldKind::Key: {
            if (!allowKey)
                break; // the key is always the engine's own on insert
            bool ok = false;
            const qlonglong v = TrimBlanks(a.value).toLongLong(&ok);
            if (!ok)
                return false;
            row.number[i] = double(v);
            row.text[i] = QString::number(v);
            break;
        }
        }
    }
    return true;
}

} // namespace

// Joins the group already open, or starts one. A plain BEGIN takes no write lock in SQLite; the
// lock is asked for at the first writing statement, so a busy database can still show up there.
bool EngineImpl::BeginWrite(DatabaseState& db)
{
    if (db.inTransaction)
        return true;
    if (!db.sql.Exec("BEGIN"))
        return false;
    db.inTransaction = true;
    return true;
}

bool EngineImpl::CommitGroup(DatabaseState& db)
{
    return storage::CommitOpenGroup(db);
}

namespace {
const QString kBulkLostReason = QStringLiteral("a write before it in the same bulk work failed");
} // namespace

// Called after a step that succeeded. Outside bulk work the write is its own transaction and is
// committed here. On failure, lost tells how many earlier writes went with this one.
bool EngineImpl::EndWrite(SessionState& s, DatabaseState& db, int* lost)
{
    *lost = 0;
    if (!s.bulk)
        return CommitGroup(db);
    // The increment stands first so that the write is counted even when keepWhole holds the group
    // open past its usual size.
    if (++db.pendingWrites < (db.loading ? kLoadGroup : kBulkGroup) || db.keepWhole)
        return true;
    // Read before the commit so that the count does not depend on what the commit does to it. If a
    // commit of 200 pending writes fails, lost is 199: the current write is the one the message is
    // about.
    const int group = db.pendingWrites;
    if (CommitGroup(db))
        return true;
    // The failed commit took this write back with its whole group.
    *lost = group - 1;
    return false;
}

// Builds the one message for a failed write, taking the reason off the connection. Here lost
// counts earlier records only; at 0 the message is left as it is.
bool EngineImpl::FailWithGroup(DatabaseState& db, const QString& what, int lost)
{
    const SqlFailure f = db.sql.TakeFailure();
    if (lost <= 0)
        return Fail(what, f.reason, f.diskFull);
    const QString with = lost == 1 ? QStringLiteral(", and the record written before it was lost with it")
                                   : QStringLiteral(", and the %1 records written before it were lost with it")
                                         .arg(Trim(GroupedNumberText(lost, 0, 0)));
    return Fail(what + with, f.reason, f.diskFull);
}

// Settles the transaction after a step. A true stepped means the statement succeeded; a true told
// means the user has already seen a message for its failure.
bool EngineImpl::FinishWrite(SessionState& s, DatabaseState& db, const QString& what, bool stepped, bool told)
{
    int lost = 0;
    if (!stepped) {
        lost = AfterFailedStep(s, db);
        // A duplicate key already told is not reported twice. If the failure also took earlier
        // records with it, that loss is still news, so a second message is given.
        return told && lost == 0 ? false : FailWithGroup(db, what, lost);
    }
    return EndWrite(s, db, &lost) || FailWithGroup(db, what, lost);
}

// Cleans up after a failed step and returns the number of earlier writes lost. The failure itself
// stays noted on the connection for the caller to report.
int EngineImpl::AfterFailedStep(SessionState& s, DatabaseState& db)
{
    if (!s.bulk) {
        // Our own transaction of one write: taken back whole.
        const SqlFailure f = db.sql.TakeFailure();
        // SQLite can end a transaction on its own, for instance on a full disk, and a ROLLBACK
        // would then fail for want of one.
        if (db.inTransaction && !db.sql.TransactionEnded())
            (void)db.sql.Exec("ROLLBACK");
        db.inTransaction = false;
        // Whatever the ROLLBACK noted is dropped and the write's own failure put back, so that the
        // message gives the first cause.
        db.sql.ClearFailure();
        db.sql.NoteFailure(f);
        return 0;
    }
    if (!db.inTransaction || !db.sql.TransactionEnded())
        return 0; // only the failed statement was taken back
    // SQLite took the whole open group back on its own: it is gone, not open.
    const int lost = db.pendingWrites;
    // The count just read needs no subtraction, unlike the one in EndWrite: the failed write never
    // reached the increment there. Clearing both fields lets the next BeginWrite open a new
    // transaction.
    db.inTransaction = false;
    db.pendingWrites = 0;
    storage::ForgetUncommittedKeys(db);
    // Work that must be kept whole cannot go on once its first part is gone. The flag makes
    // MayInsert, UpdateRecordOf and WriteSimple refuse what follows, so the rest is not stored
    // alone.
    if (db.keepWhole)
        db.groupLost = true;
    return lost;
}

// Has three answers: true, false, and nullopt when the query failed, so callers test the optional
// before its value. The row exceptRow is left out, which keeps a record from clashing with itself;
// NextKey passes 0. The query does not look at del, so records marked deleted still hold their
// keys.
std::optional<bool> EngineImpl::KeyTaken(const Cursor& c, std::int64_t key, std::int64_t exceptRow)
{
    sqlite3_stmt* raw = Slot(*c.db, *c.table, kKeyTaken, -1, [&] {
        return "SELECT 1 FROM " + c.table->qualified + " WHERE c" + std::to_string(c.table->keyColumn) +
               "=?1 AND id<>?2 LIMIT 1";
    });
    if (!raw)
        return std::nullopt;
    SqlStatement q(raw);
    q.Bind(1, key);
    q.Bind(2, exceptRow);
    const int rc = q.Step();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    c.db->sql.NoteFailure();
    return std::nullopt;
}

// One more than the highest key of the table, deleted records included.
bool EngineImpl::KeyAfterHighest(Cursor& c, std::int64_t& key)
{
    TableState& t = *c.table;
    // max() over an empty table is NULL, which coalesce turns into 0, so the first key is 1; with
    // keys 3 and 7 the result is 8. An aggregate query yields one row even then, so any other
    // result is a failure.
    sqlite3_stmt* raw = Slot(*c.db, t, kMaxKey, -1, [&] {
        return "SELECT coalesce(max(c" + std::to_string(t.keyColumn) + "),0)+1 FROM " + t.qualified;
    });
    if (!raw)
        return false;
    SqlStatement q(raw);
    if (q.Step() != SQLITE_ROW) {
        c.db->sql.NoteFailure();
        return false;
    }
    key = q.Int(0);
    return true;
}

// A counter file lost beside its records (deleted, or left short by a write
// that failed) is made again from the highest key the table holds, deleted
// records included: what the key reset would write, and never a key in use.
// Failures are noted on the connection.
bool EngineImpl::RecoverCounter(SessionState& s, Cursor& c, std::int32_t& last)
{
    TableState& t = *c.table;
    std::int64_t next = 0;
    if (!KeyAfterHighest(c, next))
        return false;
    // The counter holds the last key given, not the next one, hence the step back. An empty table
    // gives 0.
    const std::int64_t highest = next - 1;
    // Checked before the casts below, which would otherwise cut a larger key to 32 bits and store
    // a wrong counter.
    if (highest < 0 || highest > std::numeric_limits<std::int32_t>::max()) {
        c.db->sql.NoteFailure(QStringLiteral("the keys of the table do not fit in it"));
        return false;
    }
    // A held descriptor would still point at the short file being replaced.
    storage::CloseCounter(t);
    int error = 0;
    if (!storage::CreateCounterFile(t.CounterPath(), std::int32_t(highest), &error)) {
        c.db->sql.NoteFileFailure(error);
        return false;
    }
    // Bulk work keeps the file open between inserts, so the descriptor closed above is replaced by
    // one on the new file.
    if (s.bulk)
        storage::HoldCounter(t);
    last = std::int32_t(highest);
    return true;
}

// Finds the key for the next insert and, where the table has a counter file, writes it there
// before the record exists. AfterInsert hands the key back if the insert's step then fails.
// Problems are told here, so a caller only has to return false.
bool EngineImpl::NextKey(SessionState& s, Cursor& c, std::int64_t& key)
{
    TableState& t = *c.table;
    const QString what = QStringLiteral("A record could not be added to %1").arg(t.name);
    if (!t.def.counterFile.isEmpty()) {
        if (s.bulk)
            storage::HoldCounter(t);
        // A load into an empty table reads the file at its groups' first
        // inserts only; its other keys follow the last one given, and the
        // key's unique index refuses one given already (design note 5).
        const bool inLoad = s.bulk && t.indexesDeferred && c.db->inTransaction && c.db->pendingWrites > 0 &&
                            t.counterFd >= 0 && t.counterKnown;
        std::int32_t last = inLoad ? t.counterValue : 0;
        if (!inLoad && !storage::ReadCounter(t, last)) {
            // errno is read at once, because the file and database calls in RecoverCounter may
            // change it.
            const bool absent = errno == ENOENT;
            if (!RecoverCounter(s, c, last)) {
                const SqlFailure f = c.db->sql.TakeFailure();
                // A missing file that cannot be made again is reported as not found, except when
                // the disk is full: that cause is the more useful one to tell.
                if (absent && !f.diskFull)
                    return Fail(QStringLiteral("Key counter file %1 not found").arg(t.def.counterFile), f.reason);
                return Fail(QStringLiteral("Key counter file %1 could not be written").arg(t.def.counterFile), f.reason,
                            f.diskFull);
            }
        }
        // Keys are at most seven digits wide.
        if (last >= kLastKey) {
            Error(QStringLiteral("The collection has given its last key (%1).  No more videos can be added.")
                      .arg(kLastKey));
            return false;
        }
        key = std::int64_t(last) + 1;
        const std::optional<bool> taken = inLoad ? std::optional<bool>(false) : KeyTaken(c, key, 0);
        if (!taken)
            return FailSql(*c.db, what);
        if (*taken) {
            Error(QStringLiteral("Unique Key"));
            return false;
        }
        if (!storage::WriteCounter(t, std::int32_t(key), !s.bulk)) {
            // Saved first, since building the message may change errno.
            const int error = errno;
            return Fail(QStringLiteral("Key counter file %1 could not be written").arg(t.def.counterFile),
                        SystemErrorText(error), IsDiskFullError(error));
        }
        return true;
    }
    // A table without a counter file takes its key from the records themselves.
    return KeyAfterHighest(c, key) || FailSql(*c.db, what);
}

// A query that fails gives false, so BeforeInsert does not put off the indexes of a table it could
// not look into. Records marked deleted count as records here.
bool EngineImpl::IsEmpty(DatabaseState& db, TableState& t)
{
    sqlite3_stmt* raw = Slot(db, t, kAnyRecord, -1, [&] { return "SELECT 1 FROM " + t.qualified + " LIMIT 1"; });
    if (!raw)
        return false;
    SqlStatement q(raw);
    return q.Step() == SQLITE_DONE;
}

// Ends a load by building the indexes that were put off. It goes on after a failure so that the
// other indexes and tables still get theirs, and returns false if anything failed.
bool EngineImpl::BuildDeferred(DatabaseState& db)
{
    db.loading = false;
    bool ok = true;
    for (auto& [name, t] : db.tables) {
        if (!t->indexesDeferred)
            continue;
        for (int o = 0; o < int(t->def.orders.size()); ++o) {
            if (!storage::EnsureIndex(db, *t, o)) {
                // Its descriptor is missing, so the next OpenTable builds it.
                // The first failure is told; the others most likely share
                // its cause.
                if (ok)
                    FailSql(
                        db,
                        QStringLiteral("The index %1 of %2 could not be built").arg(t->def.orders[o].name, t->name));
                else
                    db.sql.ClearFailure();
                ok = false;
            }
        }
        // Cleared even if an index failed, which also makes NextKey go back to reading the counter
        // and asking KeyTaken.
        t->indexesDeferred = false;
        if (!storage::EnsureContainsIndex(db, *t)) {
            // Searches scan meanwhile; the first descriptor does not name
            // the index, so the next OpenTable builds it.
            if (ok)
                FailSql(db, QStringLiteral("The contains index of %1 could not be built").arg(t->name));
            else
                db.sql.ClearFailure();
            ok = false;
        }
    }
    return ok;
}

// Tells a broken constraint to the user at once and notes nothing; other failures are noted and
// left for the caller to tell. Callers rely on this: a failed step with no failure noted means the
// message has been given.
bool EngineImpl::StepWrite(DatabaseState& db, sqlite3_stmt* stmt)
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return true;
    // Extended result codes keep the primary code in their low byte: SQLITE_CONSTRAINT_UNIQUE is
    // 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
        Error(QStringLiteral("Unique Key"));
    else
        db.sql.NoteFailure();
    return false;
}

// Prepares an insert in a fixed order. Indexes are put off first because NextKey looks at
// indexesDeferred, and the transaction comes last so that a refused key does not open one.
bool EngineImpl::BeforeInsert(SessionState& s, Cursor& c, const QString& what, std::int64_t* key)
{
    TableState& t = *c.table;
    DatabaseState& db = *c.db;
    // The cheap flags are tested before IsEmpty, which runs a query; once the indexes are
    // deferred, the later inserts of the load skip it.
    if (s.bulk && s.bulkCommit == BulkCommit::InGroups && !t.derived && !t.indexesDeferred && IsEmpty(db, t) &&
        !storage::DeferIndexes(db, t))
        return FailSql(db, what);
    if (t.keyColumn >= 0 && !NextKey(s, c, *key))
        return false;
    if (!BeginWrite(db))
        return FailSql(db, what);
    return true;
}

bool EngineImpl::AfterInsert(SessionState& s, Cursor& c, const QString& what, std::int64_t key, bool stepped, bool told)
{
    TableState& t = *c.table;
    // Only a failed step returns its key here, and before FinishWrite settles the transaction.
    // Tables without a key column were given none.
    if (!stepped && t.keyColumn >= 0)
        storage::GiveBackKey(t, key);
    if (!FinishWrite(s, *c.db, what, stepped, told))
        return false;
    // Comes before the callers' reading of Generation, so that the row they keep is stamped with
    // the state after the write.
    Touched(t);
    return true;
}

// Field i is bound to parameter i + 1, so two fields give VALUES(0,?1,?2), the leading 0 being
// del. This needs Columns() to list the fields in their defined order.
sqlite3_stmt* EngineImpl::InsertStatement(DatabaseState& db, TableState& t)
{
    return Slot(db, t, kInsert, -1, [&] {
        std::string sql = "INSERT INTO " + t.qualified + "(del," + t.Columns() + ") VALUES(0";
        for (size_t i = 0; i < t.def.fields.size(); ++i)
            sql += ",?" + std::to_string(i + 1);
        return sql + ')';
    });
}

bool EngineImpl::MayInsert(Cursor& c, const QString& what)
{
    // An old failure left on the connection would make a duplicate key look untold, since told is
    // worked out from HasFailure after the step.
    c.db->sql.ClearFailure();
    if (c.table->derived)
        return Fail(what, QStringLiteral("videos are added to the collection, not to a table made from it"));
    if (c.db->groupLost)
        return Fail(what, kBulkLostReason);
    return true;
}

bool EngineImpl::Insert(SessionState& s, Cursor& c, const QString& list)
{
    TableState& t = *c.table;
    DatabaseState& db = *c.db;
    const QString what = QStringLiteral("A record could not be added to %1").arg(t.name);
    if (!MayInsert(c, what))
        return false;
    auto entries = ParseAssignmentList(list, t.fieldNames);
    // Fields the list does not name keep the values of this empty row.
    RowValues row = storage::EmptyRow(t);
    if (!entries || !ApplyAssignments(t, *entries, row, false))
        return Fail(what, QStringLiteral("its assignment list is not valid"));
    std::int64_t key = 0;
    if (!BeforeInsert(s, c, what, &key))
        return false;
    if (t.keyColumn >= 0) {
        row.number[t.keyColumn] = double(key);
        row.text[t.keyColumn] = QString::number(key);
    }
    // If no statement can be had, both flags stay false and AfterInsert treats it as a failed step
    // not yet told.
    bool ok = false;
    bool told = false;
    std::int64_t rowId = 0;
    if (sqlite3_stmt* raw = InsertStatement(db, t)) {
        SqlStatement q(raw);
        storage::BindRow(raw, 1, t, row);
        ok = StepWrite(db, raw);
        told = !ok && !db.sql.HasFailure();
        // Read before AfterInsert runs any further statement. After a failed step the value
        // belongs to some earlier insert, but the return below keeps it from being used.
        rowId = sqlite3_last_insert_rowid(db.sql.handle());
    }
    if (!AfterInsert(s, c, what, key, ok, told))
        return false;
    c.hasAnchor = c.onRecord = true;
    // Worked out while row still has its contents; it is moved into the cursor two lines on.
    c.anchorKey = storage::OrderKey(t, c.order, row);
    c.anchorRow = rowId;
    c.row = std::move(row);
    c.rowGeneration = Generation(t);
    return true;
}

// The insert for ready-made UTF-8 texts, one per field in field order. It binds them without
// building a RowValues, and the text given for a key field is ignored.
bool EngineImpl::InsertTexts(SessionState& s, Cursor& c, const std::vector<std::string>& fields)
{
    TableState& t = *c.table;
    DatabaseState& db = *c.db;
    const QString what = QStringLiteral("A record could not be added to %1").arg(t.name);
    if (!MayInsert(c, what))
        return false;
    if (fields.size() != t.def.fields.size())
        return Fail(what, QStringLiteral("its fields are not those of the table"));
    std::int64_t key = 0;
    if (!BeforeInsert(s, c, what, &key))
        return false;
    bool ok = false;
    bool told = false;
    if (sqlite3_stmt* raw = InsertStatement(db, t)) {
        SqlStatement q(raw);
        for (size_t i = 0; i < t.def.fields.size(); ++i) {
            const int p = int(i) + 1;
            const CatalogueField& f = t.def.fields[i];
            switch (f.kind) {
            case FieldKind::Text: {
                const int chars = std::min(f.length, kMaxText);
                const std::string_view text = fields[i];
                // Text that is not UTF-8 goes the way a QString reads it.
                if (IsAscii(text) || IsValidUtf8(QByteArray::fromRawData(text.data(), qsizetype(text.size())))) {
                    const std::string_view cut = LeftUtf8(text, chars);
                    // SQLITE_STATIC makes no copy: the bytes belong to the caller's fields, which
                    // outlive the step below.
                    sqlite3_bind_text(raw, p, cut.data(), int(cut.size()), SQLITE_STATIC);
                } else {
                    const QByteArray u =
                        LeftChars(QString::fromUtf8(text.data(), qsizetype(text.size())), chars).toUtf8();
                    // The converted bytes die at the end of this block, before the step, so SQLite
                    // must make its own copy.
                    sqlite3_bind_text(raw, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                }
                break;
            }
            case FieldKind::Number:
                sqlite3_bind_double(
                    raw, p,
                    fields[i].empty() ? 0.0
                                      : NumberOfText(QString::fromUtf8(fields[i].data(), qsizetype(fields[i].size()))));
                break;
            case FieldKind::Key:
                if (int(i) == t.keyColumn)
                    sqlite3_bind_int64(raw, p, key);
                else
                    sqlite3_bind_null(raw, p);
                break;
            }
        }
        ok = StepWrite(db, raw);
        told = !ok && !db.sql.HasFailure();
    }
    if (!AfterInsert(s, c, what, key, ok, told))
        return false;
    // The row was never built in memory, so the cursor is left without a current record, and an
    // Update straight after is refused.
    c.hasAnchor = c.onRecord = false;
    return true;
}

// Changes the current record. For a derived table the change goes to the base table's record,
// which is found by the same row id.
bool EngineImpl::Update(SessionState& s, Cursor& c, const QString& list)
{
    TableState& t = *c.table;
    const QString what = QStringLiteral("The record could not be changed in %1").arg(t.name);
    if (!t.derived)
        return UpdateRecordOf(s, c, list, what, false);
    c.db->sql.ClearFailure();
    if (!c.onRecord)
        return Fail(what, QStringLiteral("there is no current record"));
    // The record stands for a video of the collection: the change is made
    // there, through a cursor of the collection table on that record.
    Cursor record;
    record.session = c.session;
    record.db = c.db;
    record.table = t.base;
    record.order = c.order;
    record.hasAnchor = record.onRecord = true;
    record.anchorRow = c.anchorRow;
    QByteArray key;
    RowValues row;
    // Only asks whether the record is still in the derived table; the row read here is not used.
    if (!LoadRow(c, c.anchorRow, &key, row))
        return c.db->sql.HasFailure() ? FailSql(*c.db, what)
                                      : Fail(what, QStringLiteral("the record is no longer there"));
    if (!UpdateRecordOf(s, record, list, what, true))
        return false;
    Touched(t);
    // The change may have moved the record within the cursor's order, so its row and order key are
    // read again. If it is not found the cursor keeps its old row, and the update still counts as
    // done.
    if (LoadRow(c, c.anchorRow, &key, c.row)) {
        c.anchorKey = key;
        c.rowGeneration = Generation(t);
    }
    return true;
}

// The update proper, on a base table. The text in what comes from the caller, so that an error
// names the table the user was working in.
bool EngineImpl::UpdateRecordOf(SessionState& s, Cursor& c, const QString& list, const QString& what,
                                bool skipUnchanged)
{
    TableState& t = *c.table;
    DatabaseState& db = *c.db;
    db.sql.ClearFailure();
    if (db.groupLost)
        return Fail(what, kBulkLostReason);
    if (!c.onRecord)
        return Fail(what, QStringLiteral("there is no current record"));
    auto entries = ParseAssignmentList(list, t.fieldNames);
    if (!entries)
        return Fail(what, QStringLiteral("its assignment list is not valid"));
    RowValues row;
    // The stored row is read afresh and the assignments laid over it, because the statement below
    // writes every field, not just the changed ones.
    if (!LoadRow(c, c.anchorRow, nullptr, row))
        return db.sql.HasFailure() ? FailSql(db, what) : Fail(what, QStringLiteral("the record is no longer there"));
    const QString oldKey = t.keyColumn >= 0 ? row.text[t.keyColumn] : QString();
    RowValues before;
    if (skipUnchanged)
        before = row;
    if (!ApplyAssignments(t, *entries, row, true))
        return Fail(what, QStringLiteral("its assignment list is not valid"));
    // The same change made through the collection a moment ago (an edit in
    // search mode changes both) is not written again.
    if (skipUnchanged && row.text == before.text && row.number == before.number)
        return true;
    // A key assigned its present value needs no check. A new one is looked up with this record
    // left out.
    if (t.keyColumn >= 0 && row.text[t.keyColumn] != oldKey) {
        const std::optional<bool> taken = KeyTaken(c, std::int64_t(row.number[t.keyColumn]), c.anchorRow);
        if (!taken)
            return FailSql(db, what);
        if (*taken) {
            Error(QStringLiteral("Unique Key"));
            return false;
        }
    }
    if (!BeginWrite(db))
        return FailSql(db, what);
    bool ok = false;
    bool told = false;
    // The row id takes the parameter after the fields: with two fields the text is SET c0=?1,c1=?2
    // WHERE id=?3.
    sqlite3_stmt* raw = Slot(db, t, kUpdate, -1, [&] {
        std::string sql = "UPDATE " + t.qualified + " SET ";
        for (size_t i = 0; i < t.def.fields.size(); ++i)
            sql += (i ? ",c" : "c") + std::to_string(i) + "=?" + std::to_string(i + 1);
        return sql + " WHERE id=?" + std::to_string(t.def.fields.size() + 1);
    });
    if (raw) {
        SqlStatement q(raw);
        storage::BindRow(raw, 1, t, row);
        q.Bind(int(t.def.fields.size()) + 1, c.anchorRow);
        ok = StepWrite(db, raw);
        told = !ok && !db.sql.HasFailure();
    }
    if (!FinishWrite(s, db, what, ok, told))
        return false;
    Touched(t);
    AfterBaseUpdate(db, t, c.anchorRow, row);
    QByteArray key;
    if (LoadRow(c, c.anchorRow, &key, c.row)) {
        c.anchorKey = key;
        c.rowGeneration = Generation(t);
    }
    return true;
}

// Runs a statement that needs at most a row id, with the same grouping as other writes. It gives
// no message itself: the reason stays on the connection, and lost tells the caller how many
// earlier writes went too.
bool EngineImpl::WriteSimple(SessionState& s, Cursor& c, int purpose, const std::string& sql, std::int64_t rowId,
                             int* lost)
{
    DatabaseState& db = *c.db;
    *lost = 0;
    if (db.groupLost) {
        db.sql.NoteFailure(kBulkLostReason);
        return false;
    }
    if (!BeginWrite(db))
        return false;
    bool ok = false;
    if (sqlite3_stmt* raw = Slot(db, *c.table, purpose, -1, [&] { return sql; })) {
        SqlStatement q(raw);
        // A rowId of 0 means the statement has no parameter to bind.
        if (rowId)
            q.Bind(1, rowId);
        // Steps directly and not through StepWrite, so a broken constraint is noted like any other
        // failure instead of being told as a duplicate key.
        ok = q.Step() == SQLITE_DONE;
        if (!ok)
            db.sql.NoteFailure();
    }
    if (!ok) {
        *lost = AfterFailedStep(s, db);
        return false;
    }
    if (!EndWrite(s, db, lost))
        return false;
    Touched(*c.table);
    return true;
}

} // namespace kelvra
