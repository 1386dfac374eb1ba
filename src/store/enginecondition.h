// Restriction trees to SQL: field names become the engine's own column
// names, values become bound parameters, nothing of the user's text is ever
// part of the SQL.
#pragma once

#include "engineimpl.h"
#include "restriction.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

// One bound value of a condition.
struct BoundValue {
    enum class Kind { Text, Integer, Real } kind = Kind::Text;
    QString text;
    std::int64_t integer = 0;
    double real = 0;
};

// Appends the SQL of a condition tree on table t. "=" is an exact comparison
// (a key or number that is not one matches nothing), "~" the case-insensitive
// pattern match. False for a field the table does not have.
bool ConditionSql(const RestrictionNode& node, const TableState& t, std::string& sql, std::vector<BoundValue>& values);
// The same, narrowed first by the table's contains index where the condition
// allows it: the rows are exactly those of ConditionSql. The index is asked
// how common the pattern's trigrams are, to pick the ones worth using.
bool RestrictionSql(const RestrictionNode& node, DatabaseState& db, const TableState& t, std::string& sql,
                    std::vector<BoundValue>& values);
// Binds values to parameters first, first + 1, ...
void BindValues(sqlite3_stmt* stmt, int first, const std::vector<BoundValue>& values);

} // namespace kelvra
