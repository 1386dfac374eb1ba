// Totals over a whole table in its order (Engine::VisitAmounts).
//
// Design notes:
//  1. Reading the records in an order through its index costs a seek into
//     the table file per record, a page read of its own for nearly every
//     one once the table outgrows the page cache: a summary of a million
//     videos would wait seconds for two fields. So the two fields are read
//     in one pass over the table file in its own order and kept by row id
//     (the group as an index into the distinct texts), and the order comes
//     from a walk of the order's index that reads row ids only, which never
//     touches the table file. The amounts are then visited in the order as
//     a walk through the records would give them, so sums come out to the
//     same bits.
//  2. The walk needs every record in the order's index: a derived table that
//     keeps its own keys (few records) or records deleted from the
//     collection since it was made reads them through its rows as every
//     page read does, fields and all.
#include "engineimpl.h"

#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <string>
#include <thread>
#include <unordered_map>

namespace kelvra {

namespace {

std::string_view TextAt(sqlite3_stmt* s, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(s, col))) : std::string_view();
}

// The group texts and amounts of the records, by row id, from one pass over
// the table file. Each record takes six bytes: its group as a number (the
// distinct texts are few) and its amount in hundredths when that gives the
// amount back to the bit, as prices do; any other amount is kept aside.
class AmountsById {
public:
    // False when the file could not be read (noted on the connection), or
    // when the groups are too many to be numbered (tooMany).
    bool Read(DatabaseState& db, const TableState& t, int groupColumn, int amountColumn, std::int64_t highest,
              bool& tooMany)
    {
        const TableState& b = t.Records();
        std::string sql = "SELECT id," + (groupColumn >= 0 ? "c" + std::to_string(groupColumn) : std::string("''")) +
                          ",c" + std::to_string(amountColumn) + " FROM " + b.qualified + " WHERE del=0";
        if (t.derived)
            sql += " AND " + MemberTerm(*t.rows);
        const OwnedStatement q(db.sql.Prepare(sql));
        if (!q.get())
            return false;
        if (t.derived)
            BindFilter(q.get(), *t.rows);
        group_.assign(size_t(highest) + 1, kNotHeld);
        cents_.assign(size_t(highest) + 1, 0);
        std::unordered_map<std::string_view, std::uint16_t> known;
        int rc;
        while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(q.get(), 0);
            if (id < 0 || id > highest)
                continue; // written since the highest was read: not in this read
            const std::string_view text = TextAt(q.get(), 1);
            auto it = known.find(text);
            if (it == known.end()) {
                if (groups_.size() >= kNotHeld) {
                    tooMany = true;
                    return false;
                }
                groups_.emplace_back(text);
                it = known.emplace(groups_.back(), std::uint16_t(groups_.size() - 1)).first;
            }
            group_[size_t(id)] = it->second;
            const double amount = sqlite3_column_double(q.get(), 2);
            const double hundredths = std::round(amount * 100);
            if (std::abs(hundredths) < kAside && hundredths / 100 == amount) {
                cents_[size_t(id)] = std::int32_t(hundredths);
            } else {
                cents_[size_t(id)] = kAside;
                aside_[id] = amount;
            }
        }
        if (rc != SQLITE_DONE) {
            db.sql.NoteFailure();
            return false;
        }
        return true;
    }
    bool Holds(std::int64_t id) const
    {
        return id >= 0 && size_t(id) < group_.size() && group_[size_t(id)] != kNotHeld;
    }
    std::string_view Group(std::int64_t id) const { return groups_[group_[size_t(id)]]; }
    double Amount(std::int64_t id) const
    {
        const std::int32_t c = cents_[size_t(id)];
        return c == kAside ? aside_.at(id) : double(c) / 100;
    }

private:
    static constexpr std::uint16_t kNotHeld = std::numeric_limits<std::uint16_t>::max();
    static constexpr std::int32_t kAside = std::numeric_limits<std::int32_t>::max();
    std::deque<std::string> groups_; // never moves what it holds: the map's views stay valid
    std::vector<std::uint16_t> group_;
    std::vector<std::int32_t> cents_;
    std::unordered_map<std::int64_t, double> aside_;
};

} // namespace

std::int64_t Engine::VisitAmounts(int session, int table, const QString& groupField, const QString& amountField,
                                  const AmountVisitor& visit) const
{
    const Cursor* c = d->Table(session, table);
    if (!c)
        return 0;
    const TableState& t = *c->table;
    const CatalogueTable& def = t.def;
    const int groupColumn = groupField.isEmpty() ? -1 : def.FieldIndex(groupField);
    const int amountColumn = def.FieldIndex(amountField);
    const QString what = QStringLiteral("%1 could not be read").arg(t.name);
    if ((!groupField.isEmpty() && (groupColumn < 0 || def.fields[size_t(groupColumn)].kind != FieldKind::Text)) ||
        amountColumn < 0 || def.fields[size_t(amountColumn)].kind != FieldKind::Number) {
        d->Fail(what, QStringLiteral("the totals need a text field and a number field"));
        return -1;
    }
    DatabaseState& db = *c->db;
    db.sql.ClearFailure();
    // Design note 2: through the table's rows, as a page read goes.
    const auto throughRows = [&]() -> std::int64_t {
        RowStream rows(*d, *c, true, {}, std::numeric_limits<int>::max());
        std::int64_t visited = 0;
        while (rows.Ready() && rows.Next()) {
            sqlite3_stmt* s = rows.Fields();
            visit(groupColumn >= 0 ? TextAt(s, 2 + groupColumn) : std::string_view(),
                  sqlite3_column_double(s, 2 + amountColumn));
            ++visited;
        }
        if (!rows.Ready() || rows.Failed()) {
            d->FailSql(db, what);
            return -1;
        }
        return visited;
    };
    if (c->order < 0 || (t.derived && (t.rows->kind == DerivedRows::Kind::Keyed || !t.rows->pinned.empty())))
        return throughRows();

    TableState& b = const_cast<TableState&>(t.Records());
    if (!d->PrepareOrder(db, const_cast<TableState&>(t), c->order)) {
        d->FailSql(db, what);
        return -1;
    }
    const ReadTogether together(db.sql);
    std::optional<std::int64_t> highest = d->HighestId(db, b);
    if (!highest) {
        d->FailSql(db, what);
        return -1;
    }
    if (t.derived && t.rows->kind == DerivedRows::Kind::Whole)
        highest = std::min(*highest, t.rows->maxId);
    // The order's row ids, walked beside the pass over the file on a
    // connection of their own (which sees what is committed only) when row
    // ids fit four bytes.
    const std::string e = b.OrderExpr(c->order);
    std::string sql = "SELECT id FROM " + b.qualified + " INDEXED BY " + b.IndexName(c->order) + " WHERE del=0";
    if (t.derived)
        sql += " AND " + MemberTerm(*t.rows);
    sql += " ORDER BY " + e + ",id";
    const auto walk = [&](SqlConnection& on, const std::function<bool(std::int64_t id)>& take) {
        const OwnedStatement q(on.Prepare(sql));
        if (!q.get())
            return false;
        if (t.derived)
            BindFilter(q.get(), *t.rows);
        int rc;
        while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
            if (!take(sqlite3_column_int64(q.get(), 0)))
                return true;
        }
        if (rc != SQLITE_DONE) {
            on.NoteFailure();
            return false;
        }
        return true;
    };
    std::vector<std::uint32_t> order;
    order.reserve(size_t(std::max<std::int64_t>(0, RecordCount(session, table))));
    SqlConnection* reader = !db.inTransaction && *highest <= std::int64_t(std::numeric_limits<std::uint32_t>::max())
                                ? d->Reader(db, b, 0)
                                : nullptr;
    bool walked = true;
    std::thread walker;
    if (reader)
        walker = std::thread([&] {
            walked = walk(*reader, [&](std::int64_t id) {
                order.push_back(std::uint32_t(id));
                return true;
            });
        });
    AmountsById amounts;
    bool tooMany = false;
    const bool read = amounts.Read(db, t, groupColumn, amountColumn, *highest, tooMany);
    if (walker.joinable())
        walker.join();
    if (!walked) {
        db.sql.NoteFailure(reader->TakeFailure());
        d->FailSql(db, what);
        return -1;
    }
    if (!read) {
        if (tooMany)
            return throughRows();
        d->FailSql(db, what);
        return -1;
    }
    // Both reads are of the same records: one the pass over the file did not
    // see is one the index holds and the table does not.
    std::int64_t visited = 0;
    bool held = true;
    const auto take = [&](std::int64_t id) {
        if (!amounts.Holds(id))
            return held = false;
        visit(amounts.Group(id), amounts.Amount(id));
        ++visited;
        return true;
    };
    if (reader) {
        for (const std::uint32_t id : order)
            if (!take(id))
                break;
    } else if (!walk(db.sql, take)) {
        d->FailSql(db, what);
        return -1;
    }
    if (!held) {
        d->Fail(what, QStringLiteral("its order index lists a record that it does not hold"));
        return -1;
    }
    return visited;
}

} // namespace kelvra
