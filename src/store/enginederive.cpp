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
    auto derivation = ParseDerivation(expression);
    if (!derivation)
        return false;
    static const QRegularExpression validName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    if (!validName.match(newName).hasMatch() || db.catalogue.Table(newName))
        return false;
    auto source = Lookup(db, derivation->source);
    if (!source)
        return false;
    std::string where;
    std::vector<BoundValue> values;
    if (derivation->condition && !RestrictionSql(*derivation->condition, db, *source, where, values))
        return false;
    const std::string schema = storage::AttachDerivedStore(db);
    if (schema.empty())
        return false;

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
        storage::DetachDerivedStore(db, schema);
        return false;
    }
    bool ok = db.sql.Exec(CreateTablePlain(*t, *source));
    if (ok) {
        sqlite3_stmt* raw = db.sql.Prepare(fill);
        ok = raw != nullptr;
        if (ok) {
            OwnedStatement q(raw);
            BindValues(raw, 1, values);
            ok = sqlite3_step(raw) == SQLITE_DONE;
        }
    }
    if (ok && !db.sql.Exec("RELEASE derive"))
        ok = false;
    if (!ok) {
        db.sql.Exec("ROLLBACK TO derive");
        db.sql.Exec("RELEASE derive");
        storage::DetachDerivedStore(db, schema);
        return false;
    }
    auto old = db.tables.find(FoldedName(newName));
    if (old != db.tables.end())
        DropDerived(db, old->second);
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

void EngineImpl::CloseDatabase(DatabaseState& db)
{
    CommitGroup(db);
    for (auto& [name, t] : db.tables) {
        storage::CloseCounter(*t);
        t->dropped = true;
    }
    db.tables.clear();
    db.sql.Close();
}

} // namespace kelvra
