#include "engineimpl.h"

#include "fieldcatalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra {

namespace {
constexpr std::int32_t kLastKey = 9999999;
}

namespace {

// Applies an assignment list to a row. Texts are cut to the field's length;
// a price that is not a number counts as 0. False for a key that is not one.
bool ApplyAssignments(const TableState& t, const std::vector<Assignment>& entries, RowValues& row, bool allowKey)
{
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
            bool ok = false;
            const QString v = TrimBlanks(a.value);
            double d = v.isEmpty() ? 0.0 : v.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                d = 0.0;
            row.number[i] = d;
            row.text[i] = PlainNumber(d);
            break;
        }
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

bool EngineImpl::EndWrite(SessionState& s, DatabaseState& db, bool ok)
{
    if (s.bulk) {
        if (++db.pendingWrites >= kBulkGroup)
            return CommitGroup(db) && ok;
        return ok;
    }
    if (!ok) {
        db.sql.Exec("ROLLBACK");
        db.inTransaction = false;
        return false;
    }
    return CommitGroup(db);
}

bool EngineImpl::KeyTaken(const Cursor& c, std::int64_t key, std::int64_t exceptRow)
{
    sqlite3_stmt* raw = Slot(*c.db, *c.table, kKeyTaken, -1, [&] {
        return "SELECT 1 FROM " + c.table->qualified + " WHERE c" + std::to_string(c.table->keyColumn) +
               "=?1 AND id<>?2 LIMIT 1";
    });
    if (!raw)
        return true;
    SqlStatement q(raw);
    q.Bind(1, key);
    q.Bind(2, exceptRow);
    return q.Step() == SQLITE_ROW;
}

// One more than the highest key of the table, deleted records included.
bool EngineImpl::KeyAfterHighest(Cursor& c, std::int64_t& key)
{
    TableState& t = *c.table;
    sqlite3_stmt* raw = Slot(*c.db, t, kMaxKey, -1, [&] {
        return "SELECT coalesce(max(c" + std::to_string(t.keyColumn) + "),0)+1 FROM " + t.qualified;
    });
    if (!raw)
        return false;
    SqlStatement q(raw);
    if (q.Step() != SQLITE_ROW)
        return false;
    key = q.Int(0);
    return true;
}

// A counter file lost beside its records (deleted, or left short by a write
// that failed) is made again from the highest key the table holds, deleted
// records included: what the key reset would write, and never a key in use.
bool EngineImpl::RecoverCounter(SessionState& s, Cursor& c, std::int32_t& last)
{
    TableState& t = *c.table;
    std::int64_t next = 0;
    if (!KeyAfterHighest(c, next))
        return false;
    const std::int64_t highest = next - 1;
    if (highest < 0 || highest > std::numeric_limits<std::int32_t>::max())
        return false;
    // A held descriptor would still point at the short file being replaced.
    storage::CloseCounter(t);
    if (!storage::CreateCounterFile(t.CounterPath(), std::int32_t(highest)))
        return false;
    if (s.bulk)
        storage::HoldCounter(t);
    last = std::int32_t(highest);
    return true;
}

bool EngineImpl::NextKey(SessionState& s, Cursor& c, std::int64_t& key)
{
    TableState& t = *c.table;
    if (!t.def.counterFile.isEmpty()) {
        if (s.bulk)
            storage::HoldCounter(t);
        std::int32_t last = 0;
        if (!storage::ReadCounter(t, last) && !RecoverCounter(s, c, last)) {
            Error(QStringLiteral("Key counter file %1 not found").arg(t.def.counterFile));
            return false;
        }
        // Keys are at most seven digits wide.
        if (last >= kLastKey) {
            Error(QStringLiteral("The collection has given its last key (%1).  No more videos can be added.")
                      .arg(kLastKey));
            return false;
        }
        key = std::int64_t(last) + 1;
        if (KeyTaken(c, key, 0)) {
            Error(QStringLiteral("Unique Key"));
            return false;
        }
        if (!storage::WriteCounter(t, std::int32_t(key), !s.bulk)) {
            Error(QStringLiteral("Key counter file %1 could not be written").arg(t.def.counterFile));
            return false;
        }
        return true;
    }
    return KeyAfterHighest(c, key);
}

bool EngineImpl::IsEmpty(DatabaseState& db, TableState& t)
{
    sqlite3_stmt* raw = Slot(db, t, kAnyRecord, -1, [&] { return "SELECT 1 FROM " + t.qualified + " LIMIT 1"; });
    if (!raw)
        return false;
    SqlStatement q(raw);
    return q.Step() == SQLITE_DONE;
}

bool EngineImpl::BuildDeferred(DatabaseState& db)
{
    bool ok = true;
    for (auto& [name, t] : db.tables) {
        if (!t->indexesDeferred)
            continue;
        for (int o = 0; o < int(t->def.orders.size()); ++o)
            ok = storage::EnsureIndex(db, *t, o) && ok;
        t->indexesDeferred = false;
        ok = storage::EnsureContainsIndex(db, *t) && ok;
    }
    return ok;
}

bool EngineImpl::StepWrite(sqlite3_stmt* stmt)
{
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return true;
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
        Error(QStringLiteral("Unique Key"));
    return false;
}

bool EngineImpl::Insert(SessionState& s, Cursor& c, const QString& list)
{
    TableState& t = *c.table;
    auto entries = ParseAssignmentList(list, t.fieldNames);
    if (!entries)
        return false;
    RowValues row = storage::EmptyRow(t);
    if (!ApplyAssignments(t, *entries, row, false))
        return false;
    if (s.bulk && !t.derived && !t.indexesDeferred && IsEmpty(*c.db, t) && !storage::DeferIndexes(*c.db, t))
        return false;
    if (t.keyColumn >= 0) {
        std::int64_t key = 0;
        if (!NextKey(s, c, key))
            return false;
        row.number[t.keyColumn] = double(key);
        row.text[t.keyColumn] = QString::number(key);
    }
    if (!BeginWrite(*c.db))
        return false;
    bool ok = false;
    std::int64_t rowId = 0;
    sqlite3_stmt* raw = Slot(*c.db, t, kInsert, -1, [&] {
        std::string sql = "INSERT INTO " + t.qualified + "(del," + t.Columns() + ") VALUES(0";
        for (size_t i = 0; i < t.def.fields.size(); ++i)
            sql += ",?" + std::to_string(i + 1);
        return sql + ')';
    });
    if (raw) {
        SqlStatement q(raw);
        storage::BindRow(raw, 1, t, row);
        ok = StepWrite(raw);
        rowId = sqlite3_last_insert_rowid(c.db->sql.handle());
    }
    if (!EndWrite(s, *c.db, ok))
        return false;
    Touched(t);
    c.hasAnchor = c.onRecord = true;
    c.anchorKey = storage::OrderKey(t, c.order, row);
    c.anchorRow = rowId;
    c.row = std::move(row);
    c.rowGeneration = t.generation;
    return true;
}

bool EngineImpl::Update(SessionState& s, Cursor& c, const QString& list)
{
    TableState& t = *c.table;
    if (!c.onRecord)
        return false;
    auto entries = ParseAssignmentList(list, t.fieldNames);
    if (!entries)
        return false;
    RowValues row;
    if (!LoadRow(c, c.anchorRow, nullptr, row))
        return false;
    const QString oldKey = t.keyColumn >= 0 ? row.text[t.keyColumn] : QString();
    if (!ApplyAssignments(t, *entries, row, true))
        return false;
    if (t.keyColumn >= 0 && row.text[t.keyColumn] != oldKey &&
        KeyTaken(c, std::int64_t(row.number[t.keyColumn]), c.anchorRow)) {
        Error(QStringLiteral("Unique Key"));
        return false;
    }
    if (!BeginWrite(*c.db))
        return false;
    bool ok = false;
    sqlite3_stmt* raw = Slot(*c.db, t, kUpdate, -1, [&] {
        std::string sql = "UPDATE " + t.qualified + " SET ";
        for (size_t i = 0; i < t.def.fields.size(); ++i)
            sql += (i ? ",c" : "c") + std::to_string(i) + "=?" + std::to_string(i + 1);
        return sql + " WHERE id=?" + std::to_string(t.def.fields.size() + 1);
    });
    if (raw) {
        SqlStatement q(raw);
        storage::BindRow(raw, 1, t, row);
        q.Bind(int(t.def.fields.size()) + 1, c.anchorRow);
        ok = StepWrite(raw);
    }
    if (!EndWrite(s, *c.db, ok))
        return false;
    Touched(t);
    QByteArray key;
    if (LoadRow(c, c.anchorRow, &key, c.row)) {
        c.anchorKey = key;
        c.rowGeneration = t.generation;
    }
    return true;
}

bool EngineImpl::WriteSimple(SessionState& s, Cursor& c, int purpose, const std::string& sql, std::int64_t rowId)
{
    if (!BeginWrite(*c.db))
        return false;
    bool ok = false;
    if (sqlite3_stmt* raw = Slot(*c.db, *c.table, purpose, -1, [&] { return sql; })) {
        SqlStatement q(raw);
        if (rowId)
            q.Bind(1, rowId);
        ok = q.Step() == SQLITE_DONE;
    }
    if (!EndWrite(s, *c.db, ok))
        return false;
    Touched(*c.table);
    return true;
}

} // namespace kelvra
