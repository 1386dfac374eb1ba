#include "engineimpl.h"

#include "fieldcatalogue.h"

namespace kelvra {

std::string EngineImpl::SelectList(const TableState& t, int order) const
{
    return "SELECT " + t.OrderExpr(order) + ",id," + t.Columns() + " FROM " + t.qualified + " WHERE del=0";
}

std::string EngineImpl::OrderBy(const TableState& t, int order, bool forward) const
{
    const std::string e = t.OrderExpr(order);
    return forward ? " ORDER BY " + e + ",id" : " ORDER BY " + e + " DESC,id DESC";
}

sqlite3_stmt* EngineImpl::PageQuery(DatabaseState& db, TableState& t, int order, bool forward, bool fromAnchor)
{
    if (!storage::EnsureIndex(db, t, order))
        return nullptr;
    const int purpose =
        forward ? (fromAnchor ? kPageForwardFrom : kPageForward) : (fromAnchor ? kPageBackFrom : kPageBack);
    return Slot(db, t, purpose, order, [&] {
        const std::string e = t.OrderExpr(order);
        std::string sql = SelectList(t, order);
        if (fromAnchor) {
            sql += forward ? " AND " + e + ">=?1 AND (" + e + ">?1 OR id>?2)"
                           : " AND " + e + "<=?1 AND (" + e + "<?1 OR id<?2)";
        }
        return sql + OrderBy(t, order, forward) + (fromAnchor ? " LIMIT ?3" : " LIMIT ?1");
    });
}

void EngineImpl::TakeRow(Cursor& c, sqlite3_stmt* stmt) const
{
    c.hasAnchor = true;
    c.onRecord = true;
    c.anchorKey = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    c.anchorRow = sqlite3_column_int64(stmt, 1);
    storage::ReadRow(stmt, 2, *c.table, c.row);
    c.rowGeneration = c.table->generation;
}

bool EngineImpl::Move(Cursor& c, bool forward, bool fromAnchor)
{
    c.db->sql.ClearFailure();
    sqlite3_stmt* raw = PageQuery(*c.db, *c.table, c.order, forward, fromAnchor);
    if (!raw)
        return FailSql(*c.db, QStringLiteral("%1 could not be read").arg(c.table->name));
    SqlStatement q(raw);
    if (fromAnchor) {
        q.Bind(1, c.anchorKey);
        q.Bind(2, c.anchorRow);
        q.Bind(3, std::int64_t{1});
    } else {
        q.Bind(1, std::int64_t{1});
    }
    const int rc = q.Step();
    if (rc == SQLITE_ROW) {
        TakeRow(c, raw);
        return true;
    }
    if (rc != SQLITE_DONE) {
        c.db->sql.NoteFailure();
        FailSql(*c.db, QStringLiteral("%1 could not be read").arg(c.table->name));
    }
    return false;
}

bool EngineImpl::LoadRow(const Cursor& c, std::int64_t rowId, QByteArray* key, RowValues& row, bool includeDeleted)
{
    sqlite3_stmt* raw = Slot(*c.db, *c.table, includeDeleted ? kLoadAnyRow : kLoadRow, c.order, [&] {
        std::string sql = "SELECT " + c.table->OrderExpr(c.order) + ",id," + c.table->Columns() + " FROM " +
                          c.table->qualified + " WHERE id=?1";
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
    storage::ReadRow(raw, 2, *c.table, row);
    return true;
}

const RowValues* EngineImpl::CurrentRow(const Cursor& c)
{
    if (!c.onRecord)
        return nullptr;
    if (c.rowGeneration != c.table->generation) {
        if (!LoadRow(c, c.anchorRow, nullptr, c.row))
            return nullptr;
        c.rowGeneration = c.table->generation;
    }
    return &c.row;
}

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
