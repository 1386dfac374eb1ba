// Thin RAII layer over one SQLite connection of the engine: statements
// prepared once and kept per SQL text, a guard that resets a statement after
// use (so VACUUM and DROP never meet a statement in progress), the SQL
// functions the engine's queries rely on, and the reason of the latest
// failure, kept until the engine reports it.
#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kelvra {

class SortCollator;
class TextKeyMemo;

// What kmember(?, id) asks, bound as a pointer of type kRowFilterType: whether
// a derived table holds the record id. A scan of the collection's own order
// index asks it of every entry, from the row id in the index, so the records
// themselves are read only for the rows it keeps.
struct RowFilter {
    bool (*holds)(const void* self, std::int64_t id) = nullptr;
    const void* self = nullptr;
};
inline constexpr const char* kRowFilterType = "kelvra_rowfilter";

class SqlStatement {
public:
    explicit SqlStatement(sqlite3_stmt* stmt) : s_(stmt) {}
    ~SqlStatement()
    {
        if (s_) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
    }
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    explicit operator bool() const { return s_ != nullptr; }
    sqlite3_stmt* get() const { return s_; }

    void Bind(int i, const QByteArray& blob)
    {
        sqlite3_bind_blob(s_, i, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    }
    void BindText(int i, const QString& text)
    {
        const QByteArray u = text.toUtf8();
        sqlite3_bind_text(s_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
    void Bind(int i, double v) { sqlite3_bind_double(s_, i, v); }
    void BindNull(int i) { sqlite3_bind_null(s_, i); }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(s_); }

    QByteArray Blob(int col) const
    {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(s_, col)), sqlite3_column_bytes(s_, col));
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }

private:
    sqlite3_stmt* s_;
};

// Why a step failed, in SQLite's words and the system's.
struct SqlFailure {
    QString reason;        // "database or disk is full", "disk I/O error (input/output error)"
    bool diskFull = false; // no room: a full disk, a quota or a file-size limit
};

class SqlConnection {
public:
    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens a private in-memory main database to which table files are
    // attached, and registers the engine's SQL functions; the orders' keys
    // come from collator, which must outlive the connection.
    bool Open(const SortCollator* collator);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    // The contains index's tokenizer is registered (SQLite has FTS5).
    bool HasTrigrams() const { return trigrams_; }
    sqlite3* handle() const { return db_; }

    // Exec, Cached and Prepare note their own failures.
    bool Exec(const std::string& sql);
    // Prepared once per SQL text and kept; nullptr on a prepare error. The
    // owner tag names the table the statement reads, for Forget.
    sqlite3_stmt* Cached(const std::string& sql, std::int64_t owner = 0);
    // Prepared for this use only (conditions whose shape varies); the caller
    // finalizes it.
    sqlite3_stmt* Prepare(const std::string& sql);
    // Finalizes the kept statements of one owner (a table about to be
    // dropped or rebuilt).
    void Forget(std::int64_t owner);

    // Takes the reason of the call that just failed on this connection. It
    // must be taken at once: the ROLLBACK that usually follows would replace
    // SQLite's message with its own. The first failure noted is the one
    // kept, until it is taken or cleared: what fails while cleaning up after
    // it is not the cause.
    void NoteFailure();
    // A failure outside SQLite (a file of the engine's own), by its errno.
    void NoteFileFailure(int error);
    // A failure that has a reason of the engine's own.
    void NoteFailure(const QString& reason);
    // A reason taken before, noted again (after cleaning up).
    void NoteFailure(const SqlFailure& failure);
    bool HasFailure() const { return noted_; }
    // The noted reason, which is then forgotten.
    SqlFailure TakeFailure();
    // Forgets what an earlier failure left (at the start of a call).
    void ClearFailure();
    // True when SQLite has ended the open transaction on its own (it rolls
    // back the whole transaction after some failures of a full disk or an
    // I/O error).
    bool TransactionEnded() const { return db_ && sqlite3_get_autocommit(db_); }

private:
    sqlite3* db_ = nullptr;
    bool trigrams_ = false;
    std::unique_ptr<TextKeyMemo> keys_; // korderkey's, for this connection's thread

    SqlFailure failure_;
    bool noted_ = false;
    struct Entry {
        sqlite3_stmt* stmt;
        std::int64_t owner;
    };
    std::map<std::string, Entry> cache_;
};

// One read transaction over several statements that read together (a record
// fetched by id after another), so that each does not take the file's locks
// and look at its log on its own. Nothing when a transaction is open already.
// No write may start while it lives.
class ReadTogether {
public:
    explicit ReadTogether(SqlConnection& sql) : db_(sql.handle())
    {
        own_ = db_ && sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadTogether()
    {
        if (own_ && !sqlite3_get_autocommit(db_) && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadTogether(const ReadTogether&) = delete;
    ReadTogether& operator=(const ReadTogether&) = delete;

private:
    sqlite3* db_;
    bool own_ = false;
};

// Owns a statement from SqlConnection::Prepare.
class OwnedStatement {
public:
    explicit OwnedStatement(sqlite3_stmt* s) : s_(s) {}
    ~OwnedStatement() { sqlite3_finalize(s_); }
    OwnedStatement(const OwnedStatement&) = delete;
    OwnedStatement& operator=(const OwnedStatement&) = delete;
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_;
};

} // namespace kelvra
