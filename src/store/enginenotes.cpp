// Table notes live in a table "notes" of the table's own file, made with the
// first note, so that a note and the records written with it are committed
// (or taken back) together.
#include "engineimpl.h"

namespace kelvra {

namespace {
std::string NotesTable(const TableState& t)
{
    return t.schema + ".notes";
}
} // namespace

bool Engine::SetTableNote(int session, int table, const QString& name, const QString& value)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return d->Fail(QStringLiteral("A note could not be kept"), QStringLiteral("its table is not open"));
    TableState& t = *c->table;
    DatabaseState& db = *c->db;
    const QString what = QStringLiteral("A note could not be kept with %1").arg(t.name);
    if (t.derived)
        return d->Fail(what, QStringLiteral("a table made from the collection keeps no notes"));
    db.sql.ClearFailure();
    if (db.groupLost)
        return d->Fail(what, QStringLiteral("a write before it in the same bulk work failed"));
    if (!d->BeginWrite(db))
        return d->FailSql(db, what);
    bool ok = db.sql.Exec("CREATE TABLE IF NOT EXISTS " + NotesTable(t) + "(name TEXT PRIMARY KEY, value TEXT)");
    if (ok) {
        SqlStatement q(db.sql.Cached("INSERT OR REPLACE INTO " + NotesTable(t) + "(name,value) VALUES(?1,?2)", t.id));
        ok = bool(q);
        if (ok) {
            q.BindText(1, name);
            q.BindText(2, value);
            ok = q.Step() == SQLITE_DONE;
            if (!ok)
                db.sql.NoteFailure();
        }
    }
    SessionState& s = *d->Session(session);
    // In bulk work the note goes with the open group; it is no record, so it
    // counts towards no group's size.
    if (ok && s.bulk)
        return true;
    return d->FinishWrite(s, db, what, ok, false);
}

std::optional<QString> Engine::TableNote(int session, int table, const QString& name) const
{
    const Cursor* c = d->Table(session, table);
    if (!c) {
        d->Fail(QStringLiteral("A note could not be read"), QStringLiteral("its table is not open"));
        return std::nullopt;
    }
    const TableState& t = c->table->Records();
    DatabaseState& db = *c->db;
    const QString what = QStringLiteral("A note of %1 could not be read").arg(t.name);
    db.sql.ClearFailure();
    SqlStatement exists(
        db.sql.Cached("SELECT 1 FROM " + t.schema + ".sqlite_schema WHERE type='table' AND name='notes'", t.id));
    if (!exists) {
        d->FailSql(db, what);
        return std::nullopt;
    }
    const int rc = exists.Step();
    if (rc == SQLITE_DONE)
        return QString();
    if (rc != SQLITE_ROW) {
        db.sql.NoteFailure();
        d->FailSql(db, what);
        return std::nullopt;
    }
    SqlStatement q(db.sql.Cached("SELECT value FROM " + NotesTable(t) + " WHERE name=?1", t.id));
    if (!q) {
        d->FailSql(db, what);
        return std::nullopt;
    }
    q.BindText(1, name);
    const int step = q.Step();
    if (step == SQLITE_DONE)
        return QString();
    if (step != SQLITE_ROW) {
        db.sql.NoteFailure();
        d->FailSql(db, what);
        return std::nullopt;
    }
    return QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(q.get(), 0)),
                             sqlite3_column_bytes(q.get(), 0));
}

} // namespace kelvra
