#include "enginecondition.h"

#include "containsindex.h"
#include "fieldcatalogue.h"

namespace kelvra {

// Appends the SQL of a condition tree. Field names are looked up in the
// catalogue and become column names of the engine's own; values only ever
// become bound parameters. False for an unknown field.
bool ConditionSql(const RestrictionNode& node, const TableState& t, std::string& sql, std::vector<BoundValue>& values,
                  const char* prefix)
{
    if (node.kind == RestrictionNode::Kind::And || node.kind == RestrictionNode::Kind::Or) {
        sql += '(';
        for (size_t i = 0; i < node.children.size(); ++i) {
            if (i)
                sql += node.kind == RestrictionNode::Kind::And ? " AND " : " OR ";
            if (!ConditionSql(node.children[i], t, sql, values, prefix))
                return false;
        }
        sql += ')';
        return true;
    }
    const int field = t.def.FieldIndex(node.field);
    if (field < 0)
        return false;
    const std::string column = prefix + ('c' + std::to_string(field));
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

namespace {

// Records holding a trigram in a column, judged from where its 256th record
// stands among the row ids: the index gives records in row id order, so only
// that much of the trigram's list is read, and rarer trigrams are counted
// exactly.
class TrigramProbe {
public:
    TrigramProbe(DatabaseState& db, const TableState& t) : db_(db), t_(t)
    {
        if (sqlite3_stmt* raw = db.sql.Cached(
                "SELECT (SELECT min(id) FROM " + t.qualified + "),(SELECT max(id) FROM " + t.qualified + ')', t.id)) {
            SqlStatement q(raw);
            if (q.Step() == SQLITE_ROW) {
                first_ = q.Int(0);
                span_ = double(q.Int(1) - first_ + 1);
            }
        }
    }

    double Records() const { return span_; }

    double operator()(int field, const std::string& trigram) const
    {
        constexpr int kProbe = 256;
        sqlite3_stmt* raw =
            db_.sql.Cached("SELECT rowid FROM " + t_.schema + ".fts WHERE fts MATCH ?1 LIMIT ?2", t_.id);
        if (!raw)
            return span_;
        SqlStatement q(raw);
        const std::string match = TrigramQuery(field, trigram);
        sqlite3_bind_text(raw, 1, match.data(), int(match.size()), SQLITE_TRANSIENT);
        q.Bind(2, std::int64_t{kProbe});
        int count = 0;
        std::int64_t last = first_;
        int rc = SQLITE_DONE;
        while ((rc = q.Step()) == SQLITE_ROW) {
            ++count;
            last = q.Int(0);
        }
        if (count < kProbe)
            return rc == SQLITE_DONE ? count : span_;
        return kProbe * span_ / double(std::max<std::int64_t>(1, last - first_ + 1));
    }

private:
    DatabaseState& db_;
    const TableState& t_;
    std::int64_t first_ = 0;
    double span_ = 0;
};

} // namespace

std::optional<std::string> ContainsMatch(const RestrictionNode& node, DatabaseState& db, const TableState& t)
{
    if (!t.containsReady)
        return std::nullopt;
    // The probes only choose trigrams: one that cannot be read counts as
    // common, and its reason is not kept, since a failure of the index
    // itself is told by the query that uses it.
    const bool noted = db.sql.HasFailure();
    const TrigramProbe probe(db, t);
    auto query = ContainsQuery(node, t, std::cref(probe), probe.Records());
    if (!noted)
        db.sql.ClearFailure();
    return query;
}

bool RestrictionSql(const RestrictionNode& node, DatabaseState& db, const TableState& t, std::string& sql,
                    std::vector<BoundValue>& values)
{
    if (const auto query = ContainsMatch(node, db, t)) {
        sql += "id IN (SELECT rowid FROM " + t.schema + ".fts WHERE fts MATCH ?) AND ";
        values.push_back({BoundValue::Kind::Text, QString::fromStdString(*query)});
    }
    return ConditionSql(node, t, sql, values);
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

} // namespace kelvra
