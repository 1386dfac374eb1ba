/*
 * Lets the engine run SQL on one SQLite connection and teaches that connection to match patterns,
 * build sort keys and filter rows. Open has to succeed first: it creates the key memo, then the
 * handle, then registers the functions that queries and index expressions call back into.
 * Statements from Cached stay in a map until Forget or Close finalizes them. Failures from all
 * these calls land in one slot that holds the first reason, so an operation clears it at its start
 * and takes it when reporting.
 */
#include "enginesql.h"

#include "containsindex.h"
#include "engineimpl.h"
#include "enginevfs.h"
#include "fieldcatalogue.h"
#include "sortkey.h"
#include "textkeymemo.h"

#include "common/systemerror.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace kelvra {

namespace {

// kmatch(value, pattern): the "~" comparison. The compiled pattern is kept
// with the statement, so a scan folds only the field values.
void MatchFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* pattern = static_cast<FoldedPattern*>(sqlite3_get_auxdata(ctx, 1));
    if (!pattern) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        const int n = sqlite3_value_bytes(argv[1]);
        pattern = new FoldedPattern(QString::fromUtf8(p ? p : "", n));
        sqlite3_set_auxdata(ctx, 1, pattern, [](void* v) { delete static_cast<FoldedPattern*>(v); });
        // SQLite may run the destructor inside sqlite3_set_auxdata, for instance when memory runs
        // out, so the pointer is fetched again instead of using one that may be freed.
        pattern = static_cast<FoldedPattern*>(sqlite3_get_auxdata(ctx, 1));
        if (!pattern) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    switch (sqlite3_value_type(argv[0])) {
    // A NULL field is matched as empty text, so the result is an integer and not SQL NULL.
    case SQLITE_NULL:
        sqlite3_result_int(ctx, pattern->Matches({}));
        return;
    case SQLITE_FLOAT: {
        // PlainNumber is also what ReadRow uses for number fields, so the pattern meets the text a
        // reader gets; SQLite itself would write 3 as 3.0.
        const std::string text = PlainNumber(sqlite3_value_double(argv[0])).toStdString();
        sqlite3_result_int(ctx, pattern->Matches(text));
        return;
    }
    default: {
        // The text is asked for before its length: the first call may convert the value, such as
        // an integer key to digits, and the length must be that of the converted text.
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const int n = sqlite3_value_bytes(argv[0]);
        sqlite3_result_int(ctx, pattern->Matches(std::string_view(t ? t : "", size_t(n))));
    }
    }
}

// korderkey(kinds, v1, v2, ...): the sort key of an order, kinds holding one
// letter per field (T text, N number, K key). Used to rebuild an index from
// the stored fields; inserts compute the same key in C++.
void OrderKeyFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* memo = static_cast<TextKeyMemo*>(sqlite3_user_data(ctx));
    const auto* kinds = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // One letter per value: kinds "TN" needs argc 3. A shorter string would let the loop below
    // read past its end.
    if (!kinds || int(strlen(kinds)) != argc - 1) {
        sqlite3_result_error(ctx, "korderkey: kinds do not match the values", -1);
        return;
    }
    QByteArray key;
    for (int i = 1; i < argc; ++i) {
        // Separators stand between fields only, as in storage::OrderKey; the two must build the
        // same bytes, or positions taken from one would not fit an index built with the other.
        if (i > 1)
            key += kSortSeparator;
        sqlite3_value* v = argv[i];
        switch (kinds[i - 1]) {
        case 'N':
            key += NumberSortKey(sqlite3_value_double(v));
            break;
        case 'K':
            // A NULL key reads as 0 here, which agrees with the 0.0 that EmptyRow and ReadRow
            // leave in the row's number.
            key += IntegerSortKey(sqlite3_value_int64(v));
            break;
        default: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
            memo->Append(std::string_view(t ? t : "", size_t(sqlite3_value_bytes(v))), key);
        }
        }
    }
    sqlite3_result_blob(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// kmember(filter, id): see RowFilter.
void MemberFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The pointer is null unless it was bound under the same type name; the answer is then 0 and
    // the row is left out.
    const auto* filter = static_cast<const RowFilter*>(sqlite3_value_pointer(argv[0], kRowFilterType));
    sqlite3_result_int(ctx, filter && filter->holds(filter->self, sqlite3_value_int64(argv[1])));
}

} // namespace

SqlConnection::SqlConnection() = default;

SqlConnection::~SqlConnection()
{
    // Runs before the members are destroyed, so the memo that korderkey points to is still there
    // while the handle closes.
    Close();
}

bool SqlConnection::Open(const SortCollator* collator)
{
    Close();
    if (!collator) {
        NoteFailure(QStringLiteral("the orders have no collation"));
        return false;
    }
    keys_ = std::make_unique<TextKeyMemo>(*collator);
    // The table files attached later use the connection's file layer.
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        EngineVfsName()) != SQLITE_OK) {
        // A failed open usually still yields a handle that carries the message. Close then
        // releases it and leaves the noted reason alone.
        NoteFailure(db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory"));
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_extended_result_codes(db_, 1);
    // SQLite accepts only deterministic functions in an index expression, which is where korderkey
    // is used. kmember goes without that flag, since its answer depends on the filter object
    // behind the pointer.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function(db_, "kmatch", 2, flags, nullptr, MatchFunction, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function(db_, "korderkey", -1, flags, keys_.get(), OrderKeyFunction, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_function(db_, "kmember", 2, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, MemberFunction, nullptr,
                                nullptr) != SQLITE_OK) {
        NoteFailure();
        Close();
        return false;
    }
    // Without the tokenizer (an SQLite without FTS5) every search scans.
    trigrams_ = RegisterTrigramTokenizer(db_);
    // Index builds sort with helper threads beside this one; for speed only.
    if (!Exec("PRAGMA threads=" + std::to_string(kSortThreads)))
        ClearFailure();
    return true;
}

void SqlConnection::Close()
{
    // Finalized before the handle is closed: sqlite3_close_v2 would otherwise keep the connection
    // alive until its last statement is gone.
    for (auto& [sql, entry] : cache_)
        sqlite3_finalize(entry.stmt);
    cache_.clear();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    trigrams_ = false;
}

bool SqlConnection::Exec(const std::string& sql)
{
    if (!db_)
        return false;
    // Drops a file error left by earlier work, so that NoteFailure does not blame it for this
    // statement.
    ClearLastFileError();
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    NoteFailure();
    return false;
}

sqlite3_stmt* SqlConnection::Cached(const std::string& sql, std::int64_t owner)
{
    if (!db_)
        return nullptr;
    auto it = cache_.find(sql);
    // A hit returns the same statement object and keeps its first owner, so two uses of one SQL
    // text must not overlap.
    if (it != cache_.end())
        return it->second.stmt;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        NoteFailure();
        sqlite3_finalize(stmt);
        return nullptr;
    }
    cache_.emplace(sql, Entry{stmt, owner});
    return stmt;
}

sqlite3_stmt* SqlConnection::Prepare(const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        if (db_)
            NoteFailure();
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

void SqlConnection::NoteFailure()
{
    if (noted_)
        return;
    if (!db_)
        return NoteFailure(QStringLiteral("the database is not open"));
    const int code = sqlite3_extended_errcode(db_);
    const int error = LastFileError();
    SqlFailure f;
    // The low byte is the primary code: SQLITE_IOERR_READ is 266, and 266 & 0xff gives 10,
    // SQLITE_IOERR. A full disk may also show only in the file layer's error.
    f.diskFull = (code & 0xff) == SQLITE_FULL || IsDiskFullError(error);
    f.reason = QString::fromUtf8(sqlite3_errmsg(db_));
    // SQLite's "disk I/O error" alone does not say what went wrong.
    const int primary = code & 0xff;
    if (!f.diskFull && error != 0 && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN))
        f.reason += QStringLiteral(" (") + SystemErrorText(error) + QLatin1Char(')');
    failure_ = f;
    noted_ = true;
}

void SqlConnection::NoteFileFailure(int error)
{
    if (noted_)
        return;
    // With no errno given the text falls back to that of EIO, while diskFull is still judged from
    // the value passed in.
    failure_ = SqlFailure{SystemErrorText(error ? error : EIO), IsDiskFullError(error)};
    noted_ = true;
}

void SqlConnection::NoteFailure(const QString& reason)
{
    if (noted_)
        return;
    failure_ = SqlFailure{reason, false};
    noted_ = true;
}

void SqlConnection::NoteFailure(const SqlFailure& failure)
{
    if (noted_)
        return;
    failure_ = failure;
    noted_ = true;
}

SqlFailure SqlConnection::TakeFailure()
{
    SqlFailure f = noted_ ? failure_ : SqlFailure{QStringLiteral("the reason is not known"), false};
    // Emptying the slot lets the next failure be noted; until then it would be ignored.
    ClearFailure();
    return f;
}

void SqlConnection::ClearFailure()
{
    noted_ = false;
    failure_ = {};
    ClearLastFileError();
}

void SqlConnection::Forget(std::int64_t owner)
{
    // No SqlStatement may still hold one of these statements, as its destructor would reset a
    // finalized one. erase returns the next entry, so only the other branch advances.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.owner == owner) {
            sqlite3_finalize(it->second.stmt);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace kelvra
