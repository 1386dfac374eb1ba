#include "engine.h"

#include "engineimpl.h"
#include "fieldcatalogue.h"
#include "restriction.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra {

namespace {

QString Folded(const QString& name)
{
    return name.toCaseFolded();
}

// One bound value of a condition.
struct BoundValue {
    enum class Kind { Text, Integer, Real } kind = Kind::Text;
    QString text;
    std::int64_t integer = 0;
    double real = 0;
};

// Appends the SQL of a condition tree. Field names are looked up in the
// catalogue and become column names of the engine's own; values only ever
// become bound parameters. False for an unknown field.
bool ConditionSql(const RestrictionNode& node, const TableState& t, std::string& sql, std::vector<BoundValue>& values)
{
    if (node.kind == RestrictionNode::Kind::And || node.kind == RestrictionNode::Kind::Or) {
        sql += '(';
        for (size_t i = 0; i < node.children.size(); ++i) {
            if (i)
                sql += node.kind == RestrictionNode::Kind::And ? " AND " : " OR ";
            if (!ConditionSql(node.children[i], t, sql, values))
                return false;
        }
        sql += ')';
        return true;
    }
    const int field = t.def.FieldIndex(node.field);
    if (field < 0)
        return false;
    const std::string column = 'c' + std::to_string(field);
    if (node.kind == RestrictionNode::Kind::Contains) {
        sql += "kmatch(" + column + ",?)";
        values.push_back({BoundValue::Kind::Text, node.value});
        return true;
    }
    switch (t.def.fields[field].kind) {
    case FieldKind::Text:
        sql += column + "=?";
        values.push_back({BoundValue::Kind::Text, node.value});
        return true;
    case FieldKind::Key: {
        bool ok = false;
        const qlonglong v = TrimBlanks(node.value).toLongLong(&ok);
        // A key that is not a number matches no record.
        sql += ok ? column + "=?" : std::string("0");
        if (ok)
            values.push_back({BoundValue::Kind::Integer, {}, v});
        return true;
    }
    case FieldKind::Number: {
        bool ok = false;
        const double v = TrimBlanks(node.value).toDouble(&ok);
        sql += ok ? column + "=?" : std::string("0");
        if (ok)
            values.push_back({BoundValue::Kind::Real, {}, 0, v});
        return true;
    }
    }
    return false;
}

void BindValues(sqlite3_stmt* stmt, int first, const std::vector<BoundValue>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        const int p = first + int(i);
        const BoundValue& v = values[i];
        switch (v.kind) {
        case BoundValue::Kind::Text: {
            const QByteArray u = v.text.toUtf8();
            sqlite3_bind_text(stmt, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        case BoundValue::Kind::Integer:
            sqlite3_bind_int64(stmt, p, v.integer);
            break;
        case BoundValue::Kind::Real:
            sqlite3_bind_double(stmt, p, v.real);
            break;
        }
    }
}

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

class EngineImpl {
public:
    Engine::ErrorCallback onError;
    std::map<int, std::unique_ptr<SessionState>> sessions;
    std::map<int, Cursor> cursors;
    int nextSession = 1;
    int nextTable = 1;
    std::int64_t nextTableId = 1;

    void Error(const QString& message) const
    {
        if (onError)
            onError(message);
    }

    SessionState* Session(int session) const
    {
        auto it = sessions.find(session);
        return it == sessions.end() ? nullptr : it->second.get();
    }

    DatabaseState* Database(SessionState& s, const QString& name) const
    {
        auto it = s.databases.find(Folded(name));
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
        kAnyRecord
    };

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

    std::string SelectList(const TableState& t, int order) const
    {
        return "SELECT " + t.OrderExpr(order) + ",id," + t.Columns() + " FROM " + t.qualified + " WHERE del=0";
    }
    std::string OrderBy(const TableState& t, int order, bool forward) const
    {
        const std::string e = t.OrderExpr(order);
        return forward ? " ORDER BY " + e + ",id" : " ORDER BY " + e + " DESC,id DESC";
    }
    // Rows after (forward) or before an anchor; the expanded comparison lets
    // SQLite seek in the expression index.
    sqlite3_stmt* PageQuery(DatabaseState& db, TableState& t, int order, bool forward, bool fromAnchor)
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

    // Makes the statement's current row (order key, id, fields) current.
    void TakeRow(Cursor& c, sqlite3_stmt* stmt) const
    {
        c.hasAnchor = true;
        c.onRecord = true;
        c.anchorKey = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
        c.anchorRow = sqlite3_column_int64(stmt, 1);
        storage::ReadRow(stmt, 2, *c.table, c.row);
        c.rowGeneration = c.table->generation;
    }

    bool Move(Cursor& c, bool forward, bool fromAnchor)
    {
        sqlite3_stmt* raw = PageQuery(*c.db, *c.table, c.order, forward, fromAnchor);
        if (!raw)
            return false;
        SqlStatement q(raw);
        if (fromAnchor) {
            q.Bind(1, c.anchorKey);
            q.Bind(2, c.anchorRow);
            q.Bind(3, std::int64_t{1});
        } else {
            q.Bind(1, std::int64_t{1});
        }
        if (q.Step() != SQLITE_ROW)
            return false;
        TakeRow(c, raw);
        return true;
    }

    // Reads the record of a row id (not deleted) with the order key of the
    // cursor's order. False when it is gone.
    bool LoadRow(const Cursor& c, std::int64_t rowId, QByteArray* key, RowValues& row, bool includeDeleted = false)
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

    // The cached current row, read again when the table was written since.
    const RowValues* CurrentRow(const Cursor& c)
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

    // --- writes ----------------------------------------------------------------

    bool BeginWrite(DatabaseState& db)
    {
        if (db.inTransaction)
            return true;
        if (!db.sql.Exec("BEGIN"))
            return false;
        db.inTransaction = true;
        return true;
    }

    bool CommitGroup(DatabaseState& db)
    {
        if (!db.inTransaction)
            return true;
        // The counters go to disk before the records that use their keys.
        bool ok = storage::SyncCounters(db);
        ok = db.sql.Exec("COMMIT") && ok;
        if (!ok)
            db.sql.Exec("ROLLBACK");
        db.inTransaction = false;
        db.pendingWrites = 0;
        return ok;
    }

    bool EndWrite(SessionState& s, DatabaseState& db, bool ok)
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

    void Touched(TableState& t) { ++t.generation; }

    bool KeyTaken(const Cursor& c, std::int64_t key, std::int64_t exceptRow)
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

    // The key of a new record: from the counter file where the table has
    // one (written before the record, see the design notes), else one past
    // the highest key of the table.
    bool NextKey(SessionState& s, Cursor& c, std::int64_t& key)
    {
        TableState& t = *c.table;
        if (!t.def.counterFile.isEmpty()) {
            if (s.bulk)
                storage::HoldCounter(t);
            std::int32_t last = 0;
            if (!storage::ReadCounter(t, last)) {
                Error(QStringLiteral("Key counter file %1 not found").arg(t.def.counterFile));
                return false;
            }
            if (last == std::numeric_limits<std::int32_t>::max()) {
                Error(QStringLiteral("Unique Key"));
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

    // No record at all, deleted ones included.
    bool IsEmpty(DatabaseState& db, TableState& t)
    {
        sqlite3_stmt* raw = Slot(db, t, kAnyRecord, -1, [&] { return "SELECT 1 FROM " + t.qualified + " LIMIT 1"; });
        if (!raw)
            return false;
        SqlStatement q(raw);
        return q.Step() == SQLITE_DONE;
    }

    // Builds what a bulk load from empty left out.
    bool BuildDeferred(DatabaseState& db)
    {
        bool ok = true;
        for (auto& [name, t] : db.tables) {
            if (!t->indexesDeferred)
                continue;
            for (int o = 0; o < int(t->def.orders.size()); ++o)
                ok = storage::EnsureIndex(db, *t, o) && ok;
            t->indexesDeferred = false;
        }
        return ok;
    }

    bool StepWrite(sqlite3_stmt* stmt)
    {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return true;
        if ((rc & 0xff) == SQLITE_CONSTRAINT)
            Error(QStringLiteral("Unique Key"));
        return false;
    }

    bool Insert(SessionState& s, Cursor& c, const QString& list)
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

    bool Update(SessionState& s, Cursor& c, const QString& list)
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

    bool WriteSimple(SessionState& s, Cursor& c, int purpose, const std::string& sql, std::int64_t rowId)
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

    // --- tables ----------------------------------------------------------------

    // A table of the database by name: a derived one, or a catalogue table
    // (attached on first use).
    std::shared_ptr<TableState> Lookup(DatabaseState& db, const QString& name)
    {
        auto it = db.tables.find(Folded(name));
        if (it != db.tables.end())
            return it->second;
        const CatalogueTable* def = db.catalogue.Table(name);
        if (!def)
            return nullptr;
        auto t = storage::OpenBaseTable(db, *def, nextTableId++);
        if (t)
            db.tables[Folded(def->name)] = t;
        return t;
    }

    void Forget(DatabaseState& db, const std::shared_ptr<TableState>& t)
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
        db.tables.erase(Folded(t->name));
    }

    bool DropDerived(DatabaseState& db, const std::shared_ptr<TableState>& t)
    {
        std::shared_ptr<TableState> keep = t;
        Forget(db, keep);
        return db.sql.Exec("DROP TABLE IF EXISTS " + keep->qualified);
    }

    bool Derive(SessionState& s, DatabaseState& db, const QString& newName, const QString& expression)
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
        auto old = db.tables.find(Folded(newName));
        if (old != db.tables.end())
            DropDerived(db, old->second);
        db.tables[Folded(newName)] = t;
        (void)s;
        return true;
    }

    // The derived table has the source's columns with their types, so the
    // snapshot reads back exactly as the source did.
    std::string CreateTablePlain(const TableState& t, const TableState& source) const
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

    void CloseDatabase(DatabaseState& db)
    {
        CommitGroup(db);
        for (auto& [name, t] : db.tables) {
            storage::CloseCounter(*t);
            t->dropped = true;
        }
        db.tables.clear();
        db.sql.Close();
    }
};

Engine::Engine() : d(std::make_unique<EngineImpl>()) {}

Engine::~Engine()
{
    std::vector<int> open;
    for (const auto& [id, s] : d->sessions)
        open.push_back(id);
    for (int id : open)
        CloseSession(id);
}

void Engine::SetErrorCallback(ErrorCallback callback)
{
    d->onError = std::move(callback);
}

Engine::ErrorCallback Engine::GetErrorCallback() const
{
    return d->onError;
}

int Engine::OpenSession(const QString& name)
{
    if (name.trimmed().isEmpty())
        return 0;
    auto s = std::make_unique<SessionState>();
    s->name = name;
    const int id = d->nextSession++;
    d->sessions[id] = std::move(s);
    return id;
}

void Engine::CloseSession(int session)
{
    SessionState* s = d->Session(session);
    if (!s)
        return;
    for (auto it = d->cursors.begin(); it != d->cursors.end();) {
        if (it->second.session == session)
            it = d->cursors.erase(it);
        else
            ++it;
    }
    for (auto& [name, db] : s->databases)
        d->CloseDatabase(*db);
    d->sessions.erase(session);
}

bool Engine::OpenDatabase(int session, const QString& databaseName, const QString& catalogPath)
{
    SessionState* s = d->Session(session);
    if (!s || catalogPath.isEmpty())
        return false;
    if (d->Database(*s, databaseName))
        return true;
    if (!QFileInfo::exists(catalogPath)) {
        if (databaseName.compare(QLatin1String(kDatabaseName), Qt::CaseInsensitive) != 0 ||
            !WriteCatalogueFile(catalogPath, Kelvra2Catalogue()))
            return false;
    }
    auto catalogue = ReadCatalogueFile(catalogPath);
    if (!catalogue || catalogue->database.compare(databaseName, Qt::CaseInsensitive) != 0)
        return false;
    auto db = std::make_unique<DatabaseState>();
    db->name = catalogue->database;
    db->dir = QFileInfo(catalogPath).absolutePath();
    db->catalogue = std::move(*catalogue);
    if (!db->sql.Open())
        return false;
    // The companion file records the catalogue format; nothing reads it back
    // but it belongs to a database's working set.
    const QString companion = catalogPath + QLatin1Char('O');
    if (catalogPath.endsWith(QLatin1String(".SC"), Qt::CaseInsensitive) && !QFileInfo::exists(companion)) {
        QSaveFile f(companion);
        if (f.open(QIODevice::WriteOnly)) {
            f.write("Kelvra engine catalogue companion\nFormat=1\n");
            f.commit();
        }
    }
    s->databases[Folded(databaseName)] = std::move(db);
    return true;
}

bool Engine::SelectDatabase(int session, const QString& databaseName)
{
    SessionState* s = d->Session(session);
    if (!s)
        return false;
    DatabaseState* db = d->Database(*s, databaseName);
    if (!db)
        return false;
    s->selected = db;
    return true;
}

int Engine::OpenTable(int session, const QString& tableName)
{
    SessionState* s = d->Session(session);
    if (!s || !s->selected)
        return 0;
    DatabaseState& db = *s->selected;
    auto t = d->Lookup(db, tableName);
    if (!t)
        return 0;
    if (!t->derived && !storage::RebuildMissingIndexes(db, *t))
        return 0;
    Cursor c;
    c.session = session;
    c.db = &db;
    c.table = t;
    c.order = t->def.orders.empty() ? -1 : 0;
    const int id = d->nextTable++;
    d->cursors[id] = std::move(c);
    return id;
}

bool Engine::CloseTable(int session, int table)
{
    if (!d->Table(session, table))
        return false;
    d->cursors.erase(table);
    return true;
}

bool Engine::SetOrder(int session, int table, const QString& orderName)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    const int order = c->table->def.OrderIndex(orderName);
    if (order < 0 || !storage::EnsureIndex(*c->db, *c->table, order))
        return false;
    c->order = order;
    if (c->hasAnchor) {
        // The same record stays current, now placed in the new order. A
        // deleted record keeps its place until the table is packed.
        QByteArray key;
        RowValues row;
        if (d->LoadRow(*c, c->anchorRow, &key, row, true))
            c->anchorKey = key;
        else
            c->hasAnchor = c->onRecord = false;
    }
    return true;
}

QString Engine::CurrentOrder(int session, int table) const
{
    const Cursor* c = d->Table(session, table);
    if (!c || c->order < 0)
        return {};
    return c->table->def.orders[c->order].name;
}

bool Engine::FirstRecord(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    if (d->Move(*c, true, false))
        return true;
    c->hasAnchor = c->onRecord = false;
    return false;
}

bool Engine::LastRecord(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    if (d->Move(*c, false, false))
        return true;
    c->hasAnchor = c->onRecord = false;
    return false;
}

bool Engine::NextRecord(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    return d->Move(*c, true, c->hasAnchor);
}

bool Engine::PrevRecord(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c || !c->hasAnchor)
        return false;
    return d->Move(*c, false, true);
}

bool Engine::FindRecord(int session, int table, const QString& condition)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    auto tree = ParseRestriction(condition);
    if (!tree)
        return false;
    std::string where;
    std::vector<BoundValue> values;
    if (!ConditionSql(*tree, *c->table, where, values) || !storage::EnsureIndex(*c->db, *c->table, c->order))
        return false;
    const std::string sql =
        d->SelectList(*c->table, c->order) + " AND " + where + d->OrderBy(*c->table, c->order, true) + " LIMIT 1";
    // Finds by key repeat the same shape; other conditions are rare enough to
    // be prepared each time.
    const bool keep =
        tree->kind == RestrictionNode::Kind::Equal && c->table->def.FieldIndex(tree->field) == c->table->keyColumn;
    sqlite3_stmt* raw = keep ? c->db->sql.Cached(sql, c->table->id) : c->db->sql.Prepare(sql);
    if (!raw)
        return false;
    std::unique_ptr<OwnedStatement> owned(keep ? nullptr : new OwnedStatement(raw));
    SqlStatement q(keep ? raw : nullptr);
    BindValues(raw, 1, values);
    const bool found = sqlite3_step(raw) == SQLITE_ROW;
    if (found)
        d->TakeRow(*c, raw);
    if (keep) {
        sqlite3_reset(raw);
        sqlite3_clear_bindings(raw);
    }
    return found;
}

QString Engine::GetFieldText(int session, int table, const QString& fieldName) const
{
    const Cursor* c = d->Table(session, table);
    if (!c)
        return {};
    const int field = c->table->def.FieldIndex(fieldName);
    const RowValues* row = field >= 0 ? d->CurrentRow(*c) : nullptr;
    return row ? row->text[field] : QString();
}

double Engine::GetFieldNumber(int session, int table, const QString& fieldName) const
{
    const Cursor* c = d->Table(session, table);
    if (!c)
        return 0.0;
    const int field = c->table->def.FieldIndex(fieldName);
    const RowValues* row = field >= 0 ? d->CurrentRow(*c) : nullptr;
    if (!row)
        return 0.0;
    if (c->table->def.fields[field].kind != FieldKind::Text)
        return row->number[field];
    bool ok = false;
    const double v = TrimBlanks(row->text[field]).toDouble(&ok);
    return ok ? v : 0.0;
}

bool Engine::InsertRecord(int session, int table, const QString& assignments)
{
    Cursor* c = d->Table(session, table);
    return c && d->Insert(*d->Session(session), *c, assignments);
}

bool Engine::UpdateRecord(int session, int table, const QString& assignments)
{
    Cursor* c = d->Table(session, table);
    return c && d->Update(*d->Session(session), *c, assignments);
}

bool Engine::DeleteRecord(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c || !c->onRecord)
        return false;
    if (!d->WriteSimple(*d->Session(session), *c, EngineImpl::kDelete,
                        "UPDATE " + c->table->qualified + " SET del=1 WHERE id=?1", c->anchorRow))
        return false;
    c->onRecord = false; // the anchor stays: the next move continues from here
    return true;
}

bool Engine::PackTable(int session, int table)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    DatabaseState& db = *c->db;
    TableState& t = *c->table;
    // VACUUM runs outside any transaction: close the bulk group first.
    if (!d->CommitGroup(db))
        return false;
    if (!d->WriteSimple(*d->Session(session), *c, EngineImpl::kPack, "DELETE FROM " + t.qualified + " WHERE del=1", 0))
        return false;
    d->CommitGroup(db);
    if (t.derived)
        return true;
    // The rebuilt file goes through the write-ahead log; checkpointing it
    // at once is what actually hands the space back.
    return db.sql.Exec("VACUUM " + t.schema) && db.sql.Exec("PRAGMA " + t.schema + ".wal_checkpoint(TRUNCATE)");
}

bool Engine::BeginBulk(int session)
{
    SessionState* s = d->Session(session);
    if (!s)
        return false;
    s->bulk = true;
    return true;
}

bool Engine::EndBulk(int session)
{
    SessionState* s = d->Session(session);
    if (!s)
        return false;
    bool ok = true;
    for (auto& [name, db] : s->databases) {
        ok = d->CommitGroup(*db) && ok;
        ok = d->BuildDeferred(*db) && ok;
        for (auto& [tn, t] : db->tables)
            storage::CloseCounter(*t);
    }
    s->bulk = false;
    return ok;
}

bool Engine::CreateDerivedTable(int session, const QString& databaseName, const QString& newTableName,
                                const QString& expression)
{
    SessionState* s = d->Session(session);
    if (!s)
        return false;
    DatabaseState* db = d->Database(*s, databaseName);
    return db && d->Derive(*s, *db, newTableName, expression);
}

bool Engine::DropTable(int session, const QString& tableName)
{
    SessionState* s = d->Session(session);
    if (!s)
        return false;
    std::vector<DatabaseState*> order;
    if (s->selected)
        order.push_back(s->selected);
    for (auto& [name, db] : s->databases)
        order.push_back(db.get());
    for (DatabaseState* db : order) {
        auto it = db->tables.find(Folded(tableName));
        // Only derived tables are dropped: the catalogue's own tables hold the
        // collection and are never removed through this call.
        if (it != db->tables.end() && it->second->derived)
            return d->DropDerived(*db, it->second);
    }
    return false;
}

RecordPosition Engine::CurrentPosition(int session, int table) const
{
    const Cursor* c = d->Table(session, table);
    if (!c || !c->onRecord)
        return {};
    return RecordPosition{c->anchorKey, c->anchorRow, true};
}

bool Engine::GotoPosition(int session, int table, const RecordPosition& position)
{
    Cursor* c = d->Table(session, table);
    if (!c)
        return false;
    if (!position.valid) {
        c->hasAnchor = c->onRecord = false;
        d->Move(*c, true, false);
        return false;
    }
    QByteArray key;
    if (d->LoadRow(*c, position.rowId, &key, c->row)) {
        c->hasAnchor = c->onRecord = true;
        c->anchorKey = key;
        c->anchorRow = position.rowId;
        c->rowGeneration = c->table->generation;
        return true;
    }
    c->hasAnchor = true;
    c->onRecord = false;
    c->anchorKey = position.orderKey;
    c->anchorRow = position.rowId;
    d->Move(*c, true, true);
    return false;
}

std::vector<RowData> Engine::ReadRows(int session, int table, const RecordPosition& from, int count, bool forward,
                                      const QStringList& fieldNames) const
{
    std::vector<RowData> rows;
    const Cursor* c = d->Table(session, table);
    if (!c || count <= 0)
        return rows;
    std::vector<int> fields;
    for (const QString& name : fieldNames)
        fields.push_back(c->table->def.FieldIndex(name));
    sqlite3_stmt* raw = d->PageQuery(*c->db, *c->table, c->order, forward, from.valid);
    if (!raw)
        return rows;
    SqlStatement q(raw);
    if (from.valid) {
        q.Bind(1, from.orderKey);
        q.Bind(2, from.rowId);
        q.Bind(3, std::int64_t(count));
    } else {
        q.Bind(1, std::int64_t(count));
    }
    RowValues values;
    while (q.Step() == SQLITE_ROW) {
        RowData r;
        r.position = RecordPosition{q.Blob(0), q.Int(1), true};
        storage::ReadRow(raw, 2, *c->table, values);
        for (int f : fields)
            r.fields << (f >= 0 ? values.text[f] : QString());
        rows.push_back(std::move(r));
    }
    if (!forward)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

std::int64_t Engine::RecordCount(int session, int table) const
{
    const Cursor* c = d->Table(session, table);
    if (!c)
        return 0;
    TableState& t = *c->table;
    if (t.countCache >= 0 && t.countGeneration == t.generation)
        return t.countCache;
    sqlite3_stmt* raw = d->Slot(*c->db, t, EngineImpl::kCount, -1,
                                [&] { return "SELECT count(*) FROM " + t.qualified + " WHERE del=0"; });
    if (!raw)
        return 0;
    SqlStatement q(raw);
    if (q.Step() != SQLITE_ROW)
        return 0;
    t.countCache = q.Int(0);
    t.countGeneration = t.generation;
    return t.countCache;
}

QString Engine::TableName(int session, int table) const
{
    const Cursor* c = d->Table(session, table);
    return c ? c->table->name : QString();
}

QStringList Engine::TableFields(int session, int table) const
{
    const Cursor* c = d->Table(session, table);
    return c ? c->table->fieldNames : QStringList();
}

} // namespace kelvra
