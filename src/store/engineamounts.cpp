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

#include <deque>
#include <limits>
#include <string>
#include <unordered_map>

namespace kelvra {

namespace {

constexpr std::uint32_t kNotHeld = std::numeric_limits<std::uint32_t>::max();

std::string_view TextAt(sqlite3_stmt* s, int col)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(s, col))) : std::string_view();
}

// The group texts and amounts of the records in one pass over the table file.
class AmountsById {
public:
    bool Read(DatabaseState& db, const TableState& t, int groupColumn, int amountColumn)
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
        std::unordered_map<std::string_view, std::uint32_t> known;
        int rc;
        while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(q.get(), 0);
            if (id < 0)
                continue;
            const std::string_view text = TextAt(q.get(), 1);
            auto it = known.find(text);
            if (it == known.end()) {
                groups_.emplace_back(text);
                it = known.emplace(groups_.back(), std::uint32_t(groups_.size() - 1)).first;
            }
            if (size_t(id) >= group_.size()) {
                group_.resize(size_t(id) + 1 + group_.size() / 2, kNotHeld);
                amount_.resize(group_.size());
            }
            group_[size_t(id)] = it->second;
            amount_[size_t(id)] = sqlite3_column_double(q.get(), 2);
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
    double Amount(std::int64_t id) const { return amount_[size_t(id)]; }

private:
    std::deque<std::string> groups_; // never moves what it holds: the map's views stay valid
    std::vector<std::uint32_t> group_;
    std::vector<double> amount_;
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
    const bool indexWalk =
        c->order >= 0 && (!t.derived || (t.rows->kind != DerivedRows::Kind::Keyed && t.rows->pinned.empty()));
    if (!indexWalk) {
        // Design note 2: through the table's rows, as a page read goes.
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
    }
    TableState& b = const_cast<TableState&>(t.Records());
    if (!d->PrepareOrder(db, const_cast<TableState&>(t), c->order)) {
        d->FailSql(db, what);
        return -1;
    }
    const ReadTogether together(db.sql);
    AmountsById amounts;
    if (!amounts.Read(db, t, groupColumn, amountColumn)) {
        d->FailSql(db, what);
        return -1;
    }
    const std::string e = b.OrderExpr(c->order);
    std::string sql = "SELECT id FROM " + b.qualified + " INDEXED BY " + b.IndexName(c->order) + " WHERE del=0";
    if (t.derived)
        sql += " AND " + MemberTerm(*t.rows);
    sql += " ORDER BY " + e + ",id";
    const OwnedStatement q(db.sql.Prepare(sql));
    if (!q.get()) {
        d->FailSql(db, what);
        return -1;
    }
    if (t.derived)
        BindFilter(q.get(), *t.rows);
    std::int64_t visited = 0;
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        const std::int64_t id = sqlite3_column_int64(q.get(), 0);
        // A record the pass over the file did not see is one the index holds
        // and the table does not: the two reads disagree.
        if (!amounts.Holds(id)) {
            d->Fail(what, QStringLiteral("its order index lists a record that it does not hold"));
            return -1;
        }
        visit(amounts.Group(id), amounts.Amount(id));
        ++visited;
    }
    if (rc != SQLITE_DONE) {
        db.sql.NoteFailure();
        d->FailSql(db, what);
        return -1;
    }
    return visited;
}

} // namespace kelvra
