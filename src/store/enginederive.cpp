#include "engineimpl.h"

#include "enginecondition.h"
#include "fieldcatalogue.h"

#include <QRegularExpression>

namespace kelvra {

void EngineImpl::Forget(DatabaseState& db, const std::shared_ptr<TableState>& t)
{
    for (auto it = cursors.begin(); it != cursors.end();) {
        if (it->second.table == t)
            it = cursors.erase(it);
        else
            ++it;
    }
    t->statements.clear();
    db.sql.Forget(t->id);
    t->dropped = true;
    db.tables.erase(FoldedName(t->name));
}

bool EngineImpl::DropDerived(DatabaseState& db, const std::shared_ptr<TableState>& t)
{
    std::shared_ptr<TableState> keep = t;
    Forget(db, keep);
    return storage::DetachDerivedStore(db, keep->schema);
}

bool EngineImpl::Derive(SessionState& s, DatabaseState& db, const QString& newName, const QString& expression)
{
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
    std::string where;
    std::vector<BoundValue> values;
    if (derivation->condition && !RestrictionSql(*derivation->condition, db, *source, where, values))
        return Fail(what, QStringLiteral("the expression %1 is not valid").arg(expression));
    const std::string schema = storage::AttachDerivedStore(db);
    if (schema.empty())
        return FailSql(db, what);

    auto t = std::make_shared<TableState>();
    t->id = nextTableId++;
    t->name = newName;
    t->def = source->def;
    t->def.name = newName;
    t->def.counterFile.clear();
    t->derived = true;
    t->dir = source->dir;
    t->collator = source->collator;
    t->schema = schema;
    t->bare = 't' + schema.substr(1);
    t->qualified = schema + '.' + t->bare;
    t->keyColumn = source->keyColumn;
    t->fieldNames = source->fieldNames;
    t->indexReady.assign(t->def.orders.size(), false);

    std::string fill = "INSERT INTO " + t->qualified + " SELECT id,0," + source->Columns() + " FROM " +
                       source->qualified + " WHERE del=0";
    if (!where.empty())
        fill += " AND " + where;
    fill += " ORDER BY id";

    // The table is made and filled in one transaction, or not at all.
    if (!db.sql.Exec("SAVEPOINT derive")) {
        const SqlFailure f = db.sql.TakeFailure();
        (void)storage::DetachDerivedStore(db, schema);
        db.sql.ClearFailure();
        return Fail(what, f.reason, f.diskFull);
    }
    bool ok = db.sql.Exec(CreateTablePlain(*t, *source));
    if (ok) {
        sqlite3_stmt* raw = db.sql.Prepare(fill);
        ok = raw != nullptr;
        if (ok) {
            OwnedStatement q(raw);
            BindValues(raw, 1, values);
            ok = sqlite3_step(raw) == SQLITE_DONE;
            if (!ok)
                db.sql.NoteFailure();
        }
    }
    if (ok)
        ok = db.sql.Exec("RELEASE derive");
    if (!ok) {
        const SqlFailure f = db.sql.TakeFailure();
        (void)db.sql.Exec("ROLLBACK TO derive");
        (void)db.sql.Exec("RELEASE derive");
        (void)storage::DetachDerivedStore(db, schema);
        db.sql.ClearFailure();
        return Fail(what, f.reason, f.diskFull);
    }
    auto old = db.tables.find(FoldedName(newName));
    if (old != db.tables.end() && !DropDerived(db, old->second)) {
        // The new snapshot is kept under its own store name; only the old
        // one's storage could not be given back.
        db.sql.ClearFailure();
    }
    db.tables[FoldedName(newName)] = t;
    (void)s;
    return true;
}

std::string EngineImpl::CreateTablePlain(const TableState& t, const TableState& source) const
{
    std::string sql = "CREATE TABLE " + t.qualified + "(id INTEGER PRIMARY KEY, del INTEGER NOT NULL DEFAULT 0";
    for (size_t i = 0; i < source.def.fields.size(); ++i) {
        const FieldKind k = source.def.fields[i].kind;
        sql += ",c" + std::to_string(i) +
               (k == FieldKind::Key      ? " INTEGER"
                : k == FieldKind::Number ? " REAL NOT NULL DEFAULT 0"
                                         : " TEXT NOT NULL DEFAULT ''");
    }
    return sql + ')';
}

bool EngineImpl::Abandon(SessionState& s)
{
    bool ok = true;
    for (auto& [name, db] : s.databases) {
        if (db->inTransaction) {
            db->sql.ClearFailure();
            if (!db->sql.TransactionEnded() && !db->sql.Exec("ROLLBACK")) {
                ok = false;
                FailSql(*db, QStringLiteral("The bulk work on the database %1 could not be taken back").arg(db->name));
            }
            db->inTransaction = false;
            db->pendingWrites = 0;
        }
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
    } else if (!CommitGroup(db)) {
        FailSql(db, QStringLiteral("The last records written to the database %1 could not be stored").arg(db.name));
    }
    db.inTransaction = false;
    for (auto& [name, t] : db.tables) {
        storage::CloseCounter(*t);
        t->dropped = true;
    }
    db.tables.clear();
    db.sql.Close();
}

} // namespace kelvra
