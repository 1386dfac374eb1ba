// The contains index: an FTS5 table over a table's searched text fields,
// tokenized into trigrams of case-folded characters by a tokenizer of our own,
// so that it folds exactly as the "~" comparison does.
//
// The index only ever narrows a search: the rows it gives are then checked by
// the whole condition, with the same comparison a scan uses. That holds
// because every piece of a pattern between its stars occurs in the folded
// text of a matching field, so every trigram of the piece is among the
// field's trigrams. A term whose pieces are all shorter than three characters
// (or a field outside the index) narrows nothing and is answered by the scan.
#pragma once

#include "restriction.h"

#include <sqlite3.h>

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvra {

struct TableState;

inline constexpr const char* kTrigramTokenizer = "ktrigram";

// Registers the tokenizer on a connection (FTS5 must be compiled in).
bool RegisterTrigramTokenizer(sqlite3* db);

// Names the tokenizer's rules (its own version and the Unicode version of its
// case folding): an index made under other rules is built anew.
QString TrigramRulesIdentity();

// One trigram of a pattern and where it stands: the piece between stars and
// the character it starts at.
struct PatternTrigram {
    std::string text;
    int piece = 0;
    int start = 0;
};

// The trigrams of the folded pieces of a "~" pattern (or of the whole value
// of an "=" term when exact is set), each once; empty when no piece has three
// characters.
std::vector<PatternTrigram> PatternTrigrams(const QString& pattern, bool exact);

// The FTS5 query term of one trigram in one index column: 'c3 : "abc"'.
std::string TrigramQuery(int field, const std::string& trigram);

// How many records hold a trigram in a column (an estimate will do).
using TrigramFrequency = std::function<double(int field, const std::string& trigram)>;

// The trigrams worth asking the index for: a trigram's whole list of records
// is read to answer it, while every record it lets through is read and
// checked, so the rarest ones are taken first, then others that stand apart
// from them while they still thin out the records to check by more than they
// cost to read.
std::vector<PatternTrigram> ChooseTrigrams(std::vector<PatternTrigram> trigrams, const std::vector<double>& frequency,
                                           double records);

// The FTS5 query that every row satisfying node satisfies, over the index
// columns of table t; nullopt when the index cannot narrow the condition.
// The query quotes every trigram, so no text of the user's is ever read as
// query syntax. frequency and records (the table's size) choose the trigrams.
std::optional<std::string> ContainsQuery(const RestrictionNode& node, const TableState& t,
                                         const TrigramFrequency& frequency, double records);

} // namespace kelvra
