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
    return db.sql.Exec("DROP TABLE IF EXISTS " + keep->qualified);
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
    if (derivation->condition && !ConditionSql(*derivation->condition, *source, where, values))
        return false;
    if (!storage::AttachDerivedStore(db))
        return false;

    auto t = std::make_shared<TableState>();
    t->id = nextTableId++;
    t->name = newName;
    t->def = source->def;
    t->def.name = newName;
    t->def.counterFile.clear();
    t->derived = true;
    t->dir = source->dir;
    t->schema = "dv";
    t->bare = 't' + std::to_string(db.nextDerived++);
    t->qualified = "dv." + t->bare;
    t->keyColumn = source->keyColumn;
    t->fieldNames = source->fieldNames;
    t->indexReady.assign(t->def.orders.size(), false);

    std::string fill = "INSERT INTO " + t->qualified + " SELECT id,0," + source->Columns() + " FROM " +
                       source->qualified + " WHERE del=0";
    if (!where.empty())
        fill += " AND " + where;
    fill += " ORDER BY id";

    // A savepoint works inside an open bulk group as well as on its own.
    if (!db.sql.Exec("SAVEPOINT derive"))
        return false;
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
    if (!ok) {
        db.sql.Exec("ROLLBACK TO derive");
        db.sql.Exec("RELEASE derive");
        return false;
    }
    if (!db.sql.Exec("RELEASE derive")) {
        db.sql.Exec("ROLLBACK TO derive");
        db.sql.Exec("RELEASE derive");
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
