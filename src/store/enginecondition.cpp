#include "enginecondition.h"

#include "fieldcatalogue.h"

namespace kelvra {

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

} // namespace kelvra
