// Reading a table ahead of its reader (Engine::StartReadAhead).
//
// Design notes:
//  1. A long report spends most of its time waiting for records: each one is
//     a seek into the table file from the order's index. Another thread reads
//     them meanwhile on a read-only connection of its own, in batches, into a
//     short queue that the caller empties; so reading and what the caller
//     does with the records (composing and writing pages) overlap.
//  2. The thread touches nothing of the engine's but its own connection and
//     the queue: the records a whole copy holds are a range of row ids, and
//     those deleted through it are skipped by the caller's side. A table of
//     a search (its records picked one by one) is not read ahead.
//  3. A write to the table makes what was read ahead stale: the next Visit
//     sees the table's generation changed and starts reading anew from the
//     last record it gave, so the caller sees what VisitRows would show.
#include "engineimpl.h"

#include "fieldcatalogue.h"

#include "common/handoff.h"

#include <memory>
#include <thread>

namespace kelvra {

namespace {

constexpr int kBatch = 256;
constexpr size_t kBatchesAhead = 4;

// Records read ahead: for each, its order key, its row id and the fields'
// texts, one after another in one buffer.
struct Batch {
    std::vector<std::string> keys;
    std::vector<std::int64_t> ids;
    std::string texts;
    std::vector<size_t> ends; // per record and field: where its text ends in texts
};

} // namespace

class ReadAhead::Impl {
public:
    Impl(EngineImpl& d, const Cursor& c, const RecordPosition& from, std::vector<int> fields)
        : d_(d), db_(*c.db), table_(c.table), order_(c.order), fields_(std::move(fields)), at_(from)
    {
    }
    ~Impl() { Stop(); }

    // Starts reading after at_; false when the reader could not be had (the
    // reason noted on the database's connection).
    bool Start()
    {
        DatabaseState& db = db_;
        Stop();
        generation_ = Generation(*table_);
        const TableState& b = table_->Records();
        connection_ = EngineImpl::OpenReader(db, b);
        if (!connection_) {
            db.sql.NoteFailure(QStringLiteral("a second reader could not be opened"));
            return false;
        }
        const std::string e = b.OrderExpr(order_);
        std::string sql = "SELECT " + e + ",id," + b.Columns() + " FROM " + b.qualified + " INDEXED BY " +
                          b.IndexName(order_) + " WHERE del=0";
        if (table_->derived)
            sql += " AND id<=" + std::to_string(table_->rows->maxId);
        if (at_.valid)
            sql += " AND " + e + ">=?1 AND (" + e + ">?1 OR id>?2)";
        sql += " ORDER BY " + e + ",id";
        sqlite3_stmt* raw = connection_->Prepare(sql);
        if (!raw) {
            db.sql.NoteFailure(connection_->TakeFailure());
            return false;
        }
        statement_ = raw;
        if (at_.valid) {
            sqlite3_bind_blob(raw, 1, at_.orderKey.constData(), int(at_.orderKey.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(raw, 2, at_.rowId);
        }
        failure_ = {};
        queue_ = std::make_unique<Handoff<Batch>>(kBatchesAhead);
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    int Visit(int count, const Engine::RowVisitor& visit, RecordPosition* last)
    {
        const QString what = QStringLiteral("%1 could not be read").arg(table_->name);
        db_.sql.ClearFailure();
        if (table_->dropped) {
            d_.Fail(what, QStringLiteral("the table is no longer there"));
            return -1;
        }
        // Design note 3.
        if (Generation(*table_) != generation_ && !Start()) {
            d_.FailSql(db_, what);
            return -1;
        }
        std::vector<std::string_view> views(fields_.size());
        int visited = 0;
        while (visited < count) {
            if (next_ >= current_.ids.size() && !Take())
                break;
            const size_t r = next_++;
            const std::int64_t id = current_.ids[r];
            at_ = RecordPosition{QByteArray::fromStdString(current_.keys[r]), id, true};
            if (table_->derived && table_->rows->dropped.count(id))
                continue;
            size_t from = r == 0 ? 0 : current_.ends[r * fields_.size() - 1];
            for (size_t k = 0; k < fields_.size(); ++k) {
                const size_t end = current_.ends[r * fields_.size() + k];
                views[k] = std::string_view(current_.texts).substr(from, end - from);
                from = end;
            }
            visit(views);
            ++visited;
        }
        // The reader's failure is known once its last batch is taken.
        if (ended_ && !failure_.reason.isEmpty()) {
            db_.sql.NoteFailure(failure_);
            d_.FailSql(db_, what);
            return -1;
        }
        if (visited > 0 && last)
            *last = at_;
        return visited;
    }

    RecordPosition Position() const { return at_; }

private:
    // The next batch becomes current; false at the end (or on a failure).
    bool Take()
    {
        std::optional<Batch> batch = queue_ ? queue_->Pop() : std::nullopt;
        if (!batch) {
            ended_ = true;
            return false;
        }
        current_ = std::move(*batch);
        next_ = 0;
        return true;
    }

    void Run()
    {
        const TableState& t = *table_;
        Batch batch;
        int rc;
        while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) {
            batch.keys.emplace_back(static_cast<const char*>(sqlite3_column_blob(statement_, 0)),
                                    size_t(sqlite3_column_bytes(statement_, 0)));
            batch.ids.push_back(sqlite3_column_int64(statement_, 1));
            for (const int f : fields_) {
                AppendField(t, f, batch.texts);
                batch.ends.push_back(batch.texts.size());
            }
            if (int(batch.ids.size()) == kBatch) {
                if (!queue_->Push(std::move(batch)))
                    return;
                batch = Batch{};
            }
        }
        if (!batch.ids.empty() && !queue_->Push(std::move(batch)))
            return;
        // Noted before the queue closes, which the taker sees after it.
        if (rc != SQLITE_DONE) {
            connection_->NoteFailure();
            failure_ = connection_->TakeFailure();
        }
        queue_->Close();
    }

    void AppendField(const TableState& t, int f, std::string& out) const
    {
        if (f < 0)
            return;
        const int col = 2 + f;
        switch (t.def.fields[size_t(f)].kind) {
        case FieldKind::Text:
            if (const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(statement_, col)))
                out.append(p, size_t(sqlite3_column_bytes(statement_, col)));
            break;
        case FieldKind::Number:
            out += PlainNumber(sqlite3_column_double(statement_, col)).toStdString();
            break;
        case FieldKind::Key:
            if (sqlite3_column_type(statement_, col) != SQLITE_NULL)
                out += std::to_string(sqlite3_column_int64(statement_, col));
            break;
        }
    }

    void Stop()
    {
        if (queue_)
            queue_->Stop();
        if (thread_.joinable())
            thread_.join();
        if (statement_)
            sqlite3_finalize(statement_);
        statement_ = nullptr;
        connection_.reset();
        queue_.reset();
        current_ = {};
        next_ = 0;
        ended_ = false;
    }

    EngineImpl& d_;
    DatabaseState& db_;
    std::shared_ptr<TableState> table_;
    int order_;
    std::vector<int> fields_;
    RecordPosition at_; // after the last record given
    std::uint64_t generation_ = 0;
    std::unique_ptr<SqlConnection> connection_;
    sqlite3_stmt* statement_ = nullptr;
    std::thread thread_;
    std::unique_ptr<Handoff<Batch>> queue_; // a new one for each start
    SqlFailure failure_;                    // the reader's, written before the queue closes
    Batch current_;
    size_t next_ = 0;
    bool ended_ = false; // the last batch was taken
};

ReadAhead::ReadAhead(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

ReadAhead::~ReadAhead() = default;

RecordPosition ReadAhead::Position() const
{
    return d->Position();
}

int ReadAhead::Visit(int count, const Engine::RowVisitor& visit, RecordPosition* last)
{
    return d->Visit(count, visit, last);
}

std::unique_ptr<ReadAhead> Engine::StartReadAhead(int session, int table, const RecordPosition& from,
                                                  const QStringList& fieldNames) const
{
    const Cursor* c = d->Table(session, table);
    if (!c || c->order < 0)
        return nullptr;
    const TableState& t = *c->table;
    // Design note 2: a catalogue table, or a copy of one.
    if (t.derived && (t.rows->kind != DerivedRows::Kind::Whole || !t.rows->pinned.empty()))
        return nullptr;
    DatabaseState& db = *c->db;
    // What a connection of its own can see: nothing left uncommitted.
    if (db.inTransaction)
        return nullptr;
    db.sql.ClearFailure();
    if (!d->PrepareOrder(db, const_cast<TableState&>(t), c->order))
        return nullptr;
    std::vector<int> fields;
    for (const QString& name : fieldNames)
        fields.push_back(t.def.FieldIndex(name));
    auto impl = std::make_unique<ReadAhead::Impl>(*d, *c, from, std::move(fields));
    if (!impl->Start()) {
        db.sql.ClearFailure();
        return nullptr;
    }
    return std::unique_ptr<ReadAhead>(new ReadAhead(std::move(impl)));
}

} // namespace kelvra
