#include "engineimpl.h"

#include "common/chartext.h"
#include "common/fileutil.h"
#include "common/safefile.h"
#include "common/testpoint.h"

#include "containsindex.h"
#include "fieldcatalogue.h"
#include "sortkey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kelvra {

std::string TableState::Columns() const
{
    std::string out;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        if (i)
            out += ',';
        out += 'c' + std::to_string(i);
    }
    return out;
}

std::string TableState::OrderExpr(int order) const
{
    if (order < 0 || order >= int(def.orders.size()))
        return "x''";
    std::string kinds, args;
    for (const QString& f : def.orders[order].fields) {
        const int i = def.FieldIndex(f);
        const FieldKind kind = def.fields[i].kind;
        kinds += kind == FieldKind::Key ? 'K' : kind == FieldKind::Number ? 'N' : 'T';
        args += ",c" + std::to_string(i);
    }
    return "korderkey('" + kinds + "'" + args + ")";
}

std::string TableState::IndexName(int order) const
{
    return "o" + std::to_string(order + 1);
}

QString TableState::FilePath(const QString& suffix) const
{
    return PathInDir(dir, def.name + suffix);
}

QString TableState::NdxPath(int number) const
{
    return FilePath(QStringLiteral("%1.NDX").arg(number, 3, 10, QLatin1Char('0')));
}

QString TableState::CounterPath() const
{
    return PathInDir(dir, def.counterFile);
}

namespace storage {

QByteArray OrderKey(const TableState& t, int order, const RowValues& row)
{
    QByteArray key;
    if (order < 0 || order >= int(t.def.orders.size()))
        return key;
    bool first = true;
    for (const QString& f : t.def.orders[order].fields) {
        if (!first)
            key += kSortSeparator;
        first = false;
        const int i = t.def.FieldIndex(f);
        switch (t.def.fields[i].kind) {
        case FieldKind::Text:
            key += t.collator->TextKey(row.text[i]);
            break;
        case FieldKind::Number:
            key += NumberSortKey(row.number[i]);
            break;
        case FieldKind::Key:
            key += IntegerSortKey(std::int64_t(row.number[i]));
            break;
        }
    }
    return key;
}

namespace {

std::string ColumnType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Key:
        return "INTEGER";
    case FieldKind::Number:
        return "REAL NOT NULL DEFAULT 0";
    case FieldKind::Text:
        break;
    }
    return "TEXT NOT NULL DEFAULT ''";
}

std::string CreateTableSql(const TableState& t, const std::string& qualified)
{
    std::string sql = "CREATE TABLE " + qualified + "(id INTEGER PRIMARY KEY, del INTEGER NOT NULL DEFAULT 0";
    for (size_t i = 0; i < t.def.fields.size(); ++i)
        sql += ",c" + std::to_string(i) + ' ' + ColumnType(t.def.fields[i].kind);
    return sql + ')';
}

std::string CreateIndexSql(const TableState& t, int order)
{
    return "CREATE INDEX " + t.schema + '.' + t.IndexName(order) + " ON " + t.bare + '(' + t.OrderExpr(order) +
           ") WHERE del=0";
}

std::string CreateKeyIndexSql(const TableState& t)
{
    return "CREATE UNIQUE INDEX IF NOT EXISTS " + t.schema + ".ukey ON " + t.bare + "(c" + std::to_string(t.keyColumn) +
           ')';
}

bool OrderHasText(const TableState& t, int order)
{
    for (const QString& f : t.def.orders[order].fields) {
        if (t.def.fields[t.def.FieldIndex(f)].kind == FieldKind::Text)
            return true;
    }
    return false;
}

// The line of a text order's descriptor that names the collator its keys
// came from.
QByteArray CollationLine(const TableState& t)
{
    return "Collation=" + t.collator->Identity().toUtf8() + '\n';
}

// The line of the first order's descriptor that stands for the contains
// index: its fields and the tokenizer's rules.
QByteArray ContainsLine(const TableState& t)
{
    return "Contains=" + t.def.contains.join(QLatin1Char(',')).toUtf8() + "; " + TrigramRulesIdentity().toUtf8() + '\n';
}

// The descriptor says which index the file stands for; its presence is what
// counts: a missing descriptor means "build this index anew". A text order's
// descriptor also names its collator. A failure is noted on the connection.
bool WriteDescriptor(DatabaseState& db, const TableState& t, int number, const QString& what, bool collated,
                     bool contains = false)
{
    QByteArray text = QStringLiteral("Kelvra engine index\nTable=%1\nIndex=%2\n").arg(t.def.name, what).toUtf8();
    if (collated)
        text += CollationLine(t);
    if (contains)
        text += ContainsLine(t);
    int error = 0;
    if (WriteFileSafely(t.NdxPath(number), text, &error))
        return true;
    db.sql.NoteFileFailure(error);
    return false;
}

bool WriteOrderDescriptor(DatabaseState& db, const TableState& t, int order)
{
    return WriteDescriptor(db, t, order + 1, t.def.orders[order].name, OrderHasText(t, order),
                           order == 0 && t.containsReady);
}

bool DescriptorHasLine(const TableState& t, int number, const QByteArray& wanted)
{
    QFile f(t.NdxPath(number));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : f.read(64 * 1024).split('\n')) {
        if (line + '\n' == wanted)
            return true;
    }
    return false;
}

// An order's index is there and in order: its descriptor exists and, for a
// text order, names the collator of this session (keys of another language
// or another collator version would be out of order).
bool OrderIndexCurrent(const TableState& t, int order)
{
    if (!OrderHasText(t, order))
        return QFileInfo::exists(t.NdxPath(order + 1));
    return DescriptorHasLine(t, order + 1, CollationLine(t));
}

std::string ContainsColumns(const TableState& t, const char* prefix)
{
    std::string out;
    for (const QString& f : t.def.contains)
        out += std::string(out.empty() ? "" : ",") + prefix + 'c' + std::to_string(t.def.FieldIndex(f));
    return out;
}

std::vector<std::string> DropContainsSql(const TableState& t)
{
    const std::string s = t.schema + '.';
    return {"DROP TRIGGER IF EXISTS " + s + "fts_insert", "DROP TRIGGER IF EXISTS " + s + "fts_delete",
            "DROP TRIGGER IF EXISTS " + s + "fts_update", "DROP TABLE IF EXISTS " + s + "fts"};
}

// The index over the records' contains fields, filled in one pass, and the
// triggers that keep it with every later insert, update and purge. The index
// holds no copy of the texts (they are read from the records), and no
// positions: a search only asks which records hold all of its trigrams.
std::vector<std::string> CreateContainsSql(const TableState& t)
{
    const std::string s = t.schema + '.';
    const std::string cols = ContainsColumns(t, ""), oldCols = ContainsColumns(t, "old."),
                      newCols = ContainsColumns(t, "new.");
    const std::string add = "INSERT INTO fts(rowid," + cols + ") VALUES(new.id," + newCols + ");";
    const std::string remove = "INSERT INTO fts(fts,rowid," + cols + ") VALUES('delete',old.id," + oldCols + ");";
    return {"CREATE VIRTUAL TABLE " + s + "fts USING fts5(" + cols +
                ",content='records',content_rowid='id',tokenize='" + kTrigramTokenizer + "',detail=column)",
            "INSERT INTO " + s + "fts(fts, rank) VALUES('hashsize', " + std::to_string(kContainsBuildBytes) + ')',
            "INSERT INTO " + s + "fts(fts) VALUES('rebuild')",
            "CREATE TRIGGER " + s + "fts_insert AFTER INSERT ON records BEGIN " + add + " END",
            "CREATE TRIGGER " + s + "fts_delete AFTER DELETE ON records BEGIN " + remove + " END",
            "CREATE TRIGGER " + s + "fts_update AFTER UPDATE OF " + cols + " ON records BEGIN " + remove + add +
                " END"};
}

// Whether the contains index and its three triggers are in the file; nullopt
// when the file could not be read (the reason is noted).
std::optional<bool> ContainsTablesPresent(DatabaseState& db, const TableState& t)
{
    sqlite3_stmt* raw = db.sql.Prepare("SELECT count(*) FROM " + t.schema +
                                       ".sqlite_schema WHERE name IN ('fts','fts_insert','fts_delete','fts_update')");
    if (!raw)
        return std::nullopt;
    OwnedStatement q(raw);
    if (sqlite3_step(raw) != SQLITE_ROW) {
        db.sql.NoteFailure();
        return std::nullopt;
    }
    return sqlite3_column_int(raw, 0) == 4;
}

bool Transaction(DatabaseState& db, const std::vector<std::string>& statements)
{
    // Inside a bulk group the statements join the open transaction.
    const bool own = !db.inTransaction;
    if (own && !db.sql.Exec("BEGIN"))
        return false;
    for (const std::string& s : statements) {
        if (!db.sql.Exec(s)) {
            if (own)
                db.sql.Exec("ROLLBACK");
            return false;
        }
    }
    return !own || db.sql.Exec("COMMIT") || (db.sql.Exec("ROLLBACK"), false);
}

} // namespace

std::shared_ptr<TableState> OpenBaseTable(DatabaseState& db, const CatalogueTable& def, std::int64_t id)
{
    auto t = std::make_shared<TableState>();
    t->id = id;
    t->name = def.name;
    t->def = def;
    t->dir = db.dir;
    t->collator = db.collator;
    t->schema = 's' + std::to_string(db.nextSchema++);
    t->bare = "records";
    t->qualified = t->schema + ".records";
    t->keyColumn = def.uniqueKey.isEmpty() ? -1 : def.FieldIndex(def.uniqueKey);
    t->indexReady.assign(def.orders.size(), true);
    t->inContains.assign(def.fields.size(), false);
    for (const QString& f : def.contains)
        t->inContains[size_t(def.FieldIndex(f))] = true;
    for (const CatalogueField& f : def.fields)
        t->fieldNames << f.name;

    const QString path = t->FilePath(QStringLiteral(".DBF"));
    {
        sqlite3_stmt* raw = db.sql.Prepare("ATTACH DATABASE ?1 AS " + t->schema);
        if (!raw)
            return nullptr;
        OwnedStatement attach(raw);
        const QByteArray p = path.toUtf8();
        sqlite3_bind_text(raw, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(raw) != SQLITE_DONE) {
            db.sql.NoteFailure();
            return nullptr;
        }
    }
    auto detach = [&] {
        db.sql.Exec("DETACH DATABASE " + t->schema);
        return nullptr;
    };
    // A file that is not one of ours fails here, before anything is written.
    if (!db.sql.Exec("PRAGMA " + t->schema + ".journal_mode=WAL") ||
        !db.sql.Exec("PRAGMA " + t->schema + ".synchronous=NORMAL") ||
        !db.sql.Exec("PRAGMA " + t->schema + ".cache_size=-" + std::to_string(kTableCacheKiB)))
        return detach();

    bool exists = false;
    {
        sqlite3_stmt* raw = db.sql.Prepare("SELECT count(*) FROM " + t->schema +
                                           ".sqlite_schema WHERE type='table' AND name='records'");
        if (!raw)
            return detach();
        OwnedStatement q(raw);
        exists = sqlite3_step(raw) == SQLITE_ROW && sqlite3_column_int(raw, 0) > 0;
    }
    if (!exists) {
        std::vector<std::string> ddl{CreateTableSql(*t, t->qualified)};
        if (t->keyColumn >= 0)
            ddl.push_back(CreateKeyIndexSql(*t));
        for (int o = 0; o < int(def.orders.size()); ++o)
            ddl.push_back(CreateIndexSql(*t, o));
        if (!def.contains.isEmpty() && db.sql.HasTrigrams()) {
            for (std::string& s : CreateContainsSql(*t))
                ddl.push_back(std::move(s));
            t->containsReady = true;
        }
        if (!Transaction(db, ddl))
            return detach();
        // The descriptors and the counter are working files of the new table
        // like its records: a new table without them is not made.
        bool written = true;
        for (int o = 0; o < int(def.orders.size()) && written; ++o)
            written = WriteOrderDescriptor(db, *t, o);
        if (written && t->keyColumn >= 0)
            written = WriteDescriptor(db, *t, int(def.orders.size()) + 1, def.uniqueKey, false);
        if (!written)
            return detach();
        int error = 0;
        if (!def.counterFile.isEmpty() && !QFileInfo::exists(t->CounterPath()) &&
            !CreateCounterFile(t->CounterPath(), 0, &error)) {
            db.sql.NoteFileFailure(error);
            return detach();
        }
    } else {
        // The file must have the layout the catalogue describes.
        sqlite3_stmt* raw = db.sql.Prepare("SELECT * FROM " + t->qualified + " LIMIT 0");
        if (!raw)
            return detach();
        OwnedStatement q(raw);
        if (sqlite3_column_count(raw) != int(def.fields.size()) + 2) {
            db.sql.NoteFailure(QStringLiteral("the file does not hold the fields of its catalogue"));
            return detach();
        }
    }
    return t;
}

bool RebuildMissingIndexes(DatabaseState& db, TableState& t)
{
    const int orders = int(t.def.orders.size());
    // Read before an order's rebuild rewrites the first descriptor.
    if (!t.indexesDeferred) {
        t.containsReady = false;
        if (!t.def.contains.isEmpty() && db.sql.HasTrigrams() && DescriptorHasLine(t, 1, ContainsLine(t))) {
            const std::optional<bool> present = ContainsTablesPresent(db, t);
            if (!present)
                return false;
            t.containsReady = *present;
        }
    }
    for (int o = 0; o < orders; ++o) {
        if (OrderIndexCurrent(t, o))
            continue;
        // A bulk load from empty builds its deferred orders at its end.
        if (t.indexesDeferred && !t.indexReady[o])
            continue;
        t.indexReady[o] = false;
        if (!EnsureIndex(db, t, o))
            return false;
    }
    if (t.keyColumn >= 0 && !QFileInfo::exists(t.NdxPath(orders + 1))) {
        if (!CommitOpenGroup(db) || !Transaction(db, {CreateKeyIndexSql(t), "REINDEX " + t.schema + ".ukey"}))
            return false;
        if (!WriteDescriptor(db, t, orders + 1, t.def.uniqueKey, false))
            return false;
    }
    return t.indexesDeferred || EnsureContainsIndex(db, t);
}

bool EnsureContainsIndex(DatabaseState& db, TableState& t)
{
    if (t.derived || t.containsReady || t.def.orders.empty())
        return true;
    if (!CommitOpenGroup(db))
        return false;
    std::vector<std::string> ddl = DropContainsSql(t);
    // Without the tokenizer (an SQLite without FTS5) every search scans.
    if (!t.def.contains.isEmpty() && db.sql.HasTrigrams()) {
        for (std::string& s : CreateContainsSql(t))
            ddl.push_back(std::move(s));
    }
    if (!Transaction(db, ddl))
        return false;
    if (t.def.contains.isEmpty() || !db.sql.HasTrigrams())
        return true;
    t.containsReady = true;
    // Committed first, then described. Like an order's, a descriptor that
    // cannot be written costs the next open a rebuild, nothing else.
    if (t.indexReady[0] && !WriteOrderDescriptor(db, t, 0))
        db.sql.ClearFailure();
    return true;
}

bool CommitOpenGroup(DatabaseState& db, bool endOfBulk)
{
    if (!db.inTransaction)
        return true;
    if (db.keepWhole && !endOfBulk) {
        db.sql.NoteFailure(QStringLiteral("records are being added that must be stored all together"));
        return false;
    }
    // The counters go to disk before the records that use their keys; when
    // they cannot, the records are not committed either.
    bool ok = SyncCounters(db);
    if (ok) {
        AtTestPoint(TestPoint::EngineCommitting);
        ok = db.sql.Exec("COMMIT");
    }
    if (ok) {
        AtTestPoint(TestPoint::EngineCommitted);
        CountersCommitted(db);
    } else {
        db.sql.Exec("ROLLBACK");
        ForgetUncommittedKeys(db);
    }
    db.inTransaction = false;
    db.pendingWrites = 0;
    return ok;
}

bool EnsureIndex(DatabaseState& db, TableState& t, int order)
{
    if (order < 0 || order >= int(t.indexReady.size()) || t.indexReady[order])
        return true;
    // A catalogue table's index must be committed before its descriptor says
    // it is there: finish an open bulk group first.
    if (!t.derived && !CommitOpenGroup(db))
        return false;
    if (!Transaction(db, {"DROP INDEX IF EXISTS " + t.schema + '.' + t.IndexName(order), CreateIndexSql(t, order)}))
        return false;
    t.indexReady[order] = true;
    // The index is there and in use; a descriptor that could not be written
    // only has it built once more at the next open.
    if (!t.derived && !WriteOrderDescriptor(db, t, order))
        db.sql.ClearFailure();
    return true;
}

bool DeferIndexes(DatabaseState& db, TableState& t)
{
    if (t.derived || t.indexesDeferred)
        return true;
    for (int o = 0; o < int(t.def.orders.size()); ++o) {
        QFile::remove(t.NdxPath(o + 1));
        if (!Transaction(db, {"DROP INDEX IF EXISTS " + t.schema + '.' + t.IndexName(o)}))
            return false;
        t.indexReady[o] = false;
    }
    // The contains index goes with the first descriptor.
    if (!Transaction(db, DropContainsSql(t)))
        return false;
    t.containsReady = false;
    t.indexesDeferred = true;
    db.loading = true;
    return true;
}

RowValues EmptyRow(const TableState& t)
{
    RowValues row;
    row.text.resize(t.def.fields.size());
    row.number.assign(t.def.fields.size(), 0.0);
    for (size_t i = 0; i < t.def.fields.size(); ++i) {
        if (t.def.fields[i].kind == FieldKind::Number)
            row.text[i] = QStringLiteral("0");
    }
    return row;
}

void ReadRow(sqlite3_stmt* stmt, int first, const TableState& t, RowValues& row)
{
    const size_t n = t.def.fields.size();
    row.text.resize(n);
    row.number.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const int col = first + int(i);
        switch (t.def.fields[i].kind) {
        case FieldKind::Text: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
            row.text[i] = QString::fromUtf8(p ? p : "", sqlite3_column_bytes(stmt, col));
            break;
        }
        case FieldKind::Number:
            row.number[i] = sqlite3_column_double(stmt, col);
            row.text[i] = PlainNumber(row.number[i]);
            break;
        case FieldKind::Key:
            if (sqlite3_column_type(stmt, col) == SQLITE_NULL) {
                row.text[i].clear();
            } else {
                const std::int64_t v = sqlite3_column_int64(stmt, col);
                row.number[i] = double(v);
                row.text[i] = QString::number(v);
            }
            break;
        }
    }
}

void FieldTextInto(sqlite3_stmt* stmt, int first, const TableState& t, int field, QString& text)
{
    const int col = first + field;
    switch (t.def.fields[size_t(field)].kind) {
    case FieldKind::Text: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        Utf8Into(std::string_view(p ? p : "", size_t(sqlite3_column_bytes(stmt, col))), text);
        return;
    }
    case FieldKind::Number:
        text = PlainNumber(sqlite3_column_double(stmt, col));
        return;
    case FieldKind::Key:
        if (sqlite3_column_type(stmt, col) == SQLITE_NULL)
            text.clear();
        else
            text.setNum(sqlite3_column_int64(stmt, col));
        return;
    }
    text.clear();
}

QString FieldText(sqlite3_stmt* stmt, int first, const TableState& t, int field)
{
    QString text;
    FieldTextInto(stmt, first, t, field, text);
    return text;
}

void BindRow(sqlite3_stmt* stmt, int first, const TableState& t, const RowValues& row)
{
    for (size_t i = 0; i < t.def.fields.size(); ++i) {
        const int p = first + int(i);
        switch (t.def.fields[i].kind) {
        case FieldKind::Text: {
            const QByteArray u = row.text[i].toUtf8();
            sqlite3_bind_text(stmt, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            break;
        }
        case FieldKind::Number:
            sqlite3_bind_double(stmt, p, row.number[i]);
            break;
        case FieldKind::Key:
            if (row.text[i].isEmpty())
                sqlite3_bind_null(stmt, p);
            else
                sqlite3_bind_int64(stmt, p, std::int64_t(row.number[i]));
            break;
        }
    }
}

namespace {
int OpenCounter(const TableState& t)
{
    const QByteArray path = QFile::encodeName(t.CounterPath());
    // An existing file only: the counter is never made up behind a table.
    return ::open(path.constData(), O_RDWR | O_CLOEXEC);
}

// The four bytes of the counter as a signed little-endian number.
bool ReadCounterFile(int fd, std::int32_t& value)
{
    unsigned char b[4];
    errno = 0;
    if (::pread(fd, b, 4, 0) != 4) {
        errno = errno ? errno : EIO; // a short file reads as an I/O error
        return false;
    }
    value = std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                         std::uint32_t(b[3]) << 24);
    return true;
}
} // namespace

bool ReadCounter(TableState& t, std::int32_t& value)
{
    const bool held = t.counterFd >= 0;
    const int fd = held ? t.counterFd : OpenCounter(t);
    if (fd < 0)
        return false;
    const bool ok = ReadCounterFile(fd, value);
    const int error = errno;
    if (!held)
        ::close(fd);
    if (!ok) {
        errno = error;
        return false;
    }
    if (held) {
        // The file as bulk work left it: the keys given since are in memory.
        // Any other value was written from outside, and counts.
        if (t.counterKnown && value == t.counterOnDisk) {
            value = t.counterValue;
        } else {
            t.counterValue = t.counterOnDisk = t.counterCommitted = value;
            t.counterKnown = true;
            t.counterDirty = false;
        }
    }
    return true;
}

namespace {
bool WriteCounterFile(int fd, std::int32_t value, bool sync)
{
    const auto u = std::uint32_t(value);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    // A short write is tried on for the rest: the next attempt says why it
    // stopped (no room).
    errno = 0;
    ssize_t done = 0;
    while (done < 4) {
        const ssize_t n = ::pwrite(fd, b + done, size_t(4 - done), done);
        if (n <= 0)
            break;
        done += n;
    }
    bool ok = done == 4;
    if (ok && sync)
        ok = ::fdatasync(fd) == 0;
    errno = ok ? 0 : errno ? errno : EIO;
    return ok;
}
} // namespace

bool WriteCounter(TableState& t, std::int32_t value, bool sync)
{
    const bool held = t.counterFd >= 0;
    // Bulk work writes the counter with each group, before its commit.
    if (held && !sync) {
        t.counterValue = value;
        t.counterKnown = true;
        t.counterDirty = true;
        return true;
    }
    const int fd = held ? t.counterFd : OpenCounter(t);
    if (fd < 0)
        return false;
    const bool ok = WriteCounterFile(fd, value, sync);
    const int error = errno;
    if (!held) {
        ::close(fd);
    } else if (ok) {
        t.counterValue = t.counterOnDisk = t.counterCommitted = value;
        t.counterKnown = true;
        t.counterDirty = false;
    }
    errno = error;
    return ok;
}

void GiveBackKey(TableState& t, std::int64_t key)
{
    // Only a key kept in memory goes back: one in the file stays given (a
    // gap, never a duplicate).
    if (t.counterFd >= 0 && t.counterKnown && t.counterDirty && t.counterValue == key) {
        t.counterValue = std::int32_t(key - 1);
        t.counterDirty = t.counterValue != t.counterOnDisk;
    }
}

void HoldCounter(TableState& t)
{
    if (t.counterFd < 0) {
        t.counterFd = OpenCounter(t);
        t.counterKnown = t.counterDirty = false;
    }
}

bool CreateCounterFile(const QString& path, std::int32_t value, int* error)
{
    const auto u = std::uint32_t(value);
    const char bytes[4] = {char(u & 0xff), char((u >> 8) & 0xff), char((u >> 16) & 0xff), char((u >> 24) & 0xff)};
    return WriteFileSafely(path, QByteArray(bytes, 4), error);
}

void CloseCounter(TableState& t)
{
    // Keys still unwritten were given to records that were not committed:
    // the file keeps the last key of what was.
    if (t.counterFd >= 0)
        ::close(t.counterFd);
    t.counterFd = -1;
    t.counterKnown = t.counterDirty = false;
}

bool SyncCounters(DatabaseState& db)
{
    bool ok = true;
    for (auto& [name, t] : db.tables) {
        if (t->counterFd < 0)
            continue;
        // A value written from outside since the keys of this group were
        // read counts when it is higher: a load reads the file at its
        // groups' first inserts only.
        std::int32_t outside = 0;
        if (t->counterDirty && ReadCounterFile(t->counterFd, outside) && outside != t->counterOnDisk &&
            outside > t->counterValue)
            t->counterValue = outside;
        if ((t->counterDirty && !WriteCounterFile(t->counterFd, t->counterValue, false)) ||
            ::fdatasync(t->counterFd) != 0) {
            db.sql.NoteFileFailure(errno);
            ok = false;
            continue;
        }
        t->counterOnDisk = t->counterValue;
        t->counterDirty = false;
    }
    return ok;
}

void CountersCommitted(DatabaseState& db)
{
    for (auto& [name, t] : db.tables) {
        if (t->counterFd >= 0 && t->counterKnown)
            t->counterCommitted = t->counterValue;
    }
}

void ForgetUncommittedKeys(DatabaseState& db)
{
    for (auto& [name, t] : db.tables) {
        if (t->counterFd < 0 || !t->counterKnown)
            continue;
        t->counterValue = t->counterCommitted;
        t->counterDirty = false;
        // The file may hold the keys of a commit that failed after they were
        // written. Should it not take the old value, the keys stay given: a
        // gap, never a duplicate.
        if (t->counterOnDisk != t->counterCommitted && WriteCounterFile(t->counterFd, t->counterCommitted, true))
            t->counterOnDisk = t->counterCommitted;
    }
}

} // namespace storage
} // namespace kelvra
