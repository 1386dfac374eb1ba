// Restriction trees to SQL: field names become the engine's own column
// names, values become bound parameters, nothing of the user's text is ever
// part of the SQL.
#pragma once

#include "engineimpl.h"
#include "restriction.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvra {

// Appends the SQL of a condition tree on table t, its columns named with
// prefix ("r."). "=" is an exact comparison (a key or number that is not one
// matches nothing), "~" the case-insensitive pattern match. False for a field
// the table does not have.
bool ConditionSql(const RestrictionNode& node, const TableState& t, std::string& sql, std::vector<BoundValue>& values,
                  const char* prefix = "");
// The query of t's contains index (FTS5, bound as text) whose rows include
// every row satisfying node; nullopt when the index cannot narrow it. The
// index is asked how common the pattern's trigrams are, to pick the ones
// worth using.
std::optional<std::string> ContainsMatch(const RestrictionNode& node, DatabaseState& db, const TableState& t);
// The same, narrowed first by the table's contains index where the condition
// allows it (ContainsMatch): the rows are exactly those of ConditionSql.
bool RestrictionSql(const RestrictionNode& node, DatabaseState& db, const TableState& t, std::string& sql,
                    std::vector<BoundValue>& values);
// Binds values to parameters first, first + 1, ...
void BindValues(sqlite3_stmt* stmt, int first, const std::vector<BoundValue>& values);

} // namespace kelvra
