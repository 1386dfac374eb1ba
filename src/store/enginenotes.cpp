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
    db.sql.ClearFailure();
    // One row or none; nullopt (reported) when the statement failed.
    auto row = [&](SqlStatement& q) -> std::optional<bool> {
        const int rc = q ? q.Step() : SQLITE_ERROR;
        if (rc == SQLITE_ROW || rc == SQLITE_DONE)
            return rc == SQLITE_ROW;
        if (q)
            db.sql.NoteFailure();
        d->FailSql(db, QStringLiteral("A note of %1 could not be read").arg(t.name));
        return std::nullopt;
    };
    SqlStatement exists(
        db.sql.Cached("SELECT 1 FROM " + t.schema + ".sqlite_schema WHERE type='table' AND name='notes'", t.id));
    const std::optional<bool> made = row(exists);
    if (!made || !*made)
        return made ? std::optional<QString>(QString()) : std::nullopt;
    SqlStatement q(db.sql.Cached("SELECT value FROM " + NotesTable(t) + " WHERE name=?1", t.id));
    if (q)
        q.BindText(1, name);
    const std::optional<bool> found = row(q);
    if (!found || !*found)
        return found ? std::optional<QString>(QString()) : std::nullopt;
    return QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(q.get(), 0)),
                             sqlite3_column_bytes(q.get(), 0));
}

} // namespace kelvra
