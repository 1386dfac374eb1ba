#include "containsindex.h"

#include "engineimpl.h"
#include "sortkey.h"

#include <QChar>

#include <algorithm>
#include <cstring>

namespace kelvra {

namespace {

// Byte length of the character at p[i]: its lead byte and the continuation
// bytes that follow, at most as many as the lead byte announces. A stray
// byte is a character of its own. A valid piece of a pattern therefore falls
// into the same characters wherever it occurs in a text, valid or not.
size_t CharLength(const unsigned char* p, size_t i, size_t n)
{
    const unsigned char b = p[i];
    size_t want = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    size_t len = 1;
    while (want-- > 0 && i + len < n && (p[i + len] & 0xC0) == 0x80)
        ++len;
    return len;
}

// Start offsets of the characters of s, and s.size() at the end.
std::vector<size_t> CharStarts(std::string_view s)
{
    std::vector<size_t> starts;
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size(); i += CharLength(p, i, s.size()))
        starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

// --- the tokenizer -------------------------------------------------------------

int CreateTokenizer(void*, const char**, int, Fts5Tokenizer** out)
{
    // Stateless: any non-null handle will do.
    static char handle;
    *out = reinterpret_cast<Fts5Tokenizer*>(&handle);
    return SQLITE_OK;
}

void DeleteTokenizer(Fts5Tokenizer*) {}

// Every run of three characters of the folded text is one token, in order.
// The offsets name the same characters in the text as given.
int Tokenize(Fts5Tokenizer*, void* context, int, const char* text, int size,
             int (*token)(void*, int, const char*, int, int, int))
{
    if (size <= 0)
        return SQLITE_OK;
    thread_local std::string folded;
    FoldUtf8(std::string_view(text, size_t(size)), folded);
    const auto* f = reinterpret_cast<const unsigned char*>(folded.data());
    const auto* o = reinterpret_cast<const unsigned char*>(text);
    const size_t fn = folded.size(), on = size_t(size);
    size_t fStart[3] = {}, oStart[3] = {};
    size_t fi = 0, oi = 0, count = 0;
    while (fi < fn) {
        fStart[count % 3] = fi;
        oStart[count % 3] = oi;
        ++count;
        fi += CharLength(f, fi, fn);
        if (oi < on)
            oi += CharLength(o, oi, on);
        if (count >= 3) {
            const size_t first = count % 3; // the oldest of the three
            const int rc = token(context, 0, folded.data() + fStart[first], int(fi - fStart[first]),
                                 int(std::min(oStart[first], on)), int(oi));
            if (rc != SQLITE_OK)
                return rc;
        }
    }
    return SQLITE_OK;
}

fts5_api* Fts5Api(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    sqlite3_bind_pointer(s, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(s);
    sqlite3_finalize(s);
    return api;
}

// --- queries -------------------------------------------------------------------

std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

std::optional<std::string> TermQuery(const RestrictionNode& node, const TableState& t,
                                     const TrigramFrequency& frequency, double records)
{
    const int field = t.def.FieldIndex(node.field);
    if (field < 0 || size_t(field) >= t.inContains.size() || !t.inContains[size_t(field)])
        return std::nullopt;
    std::vector<PatternTrigram> trigrams = PatternTrigrams(node.value, node.kind == RestrictionNode::Kind::Equal);
    if (trigrams.empty())
        return std::nullopt;
    // Long patterns: a spread of their trigrams is enough to choose from.
    constexpr size_t kMaxProbes = 24;
    if (trigrams.size() > kMaxProbes) {
        std::vector<PatternTrigram> some;
        for (size_t k = 0; k < kMaxProbes; ++k)
            some.push_back(trigrams[k * (trigrams.size() - 1) / (kMaxProbes - 1)]);
        trigrams = std::move(some);
    }
    std::vector<double> counts;
    for (const PatternTrigram& g : trigrams)
        counts.push_back(frequency ? frequency(field, g.text) : records);
    std::string q;
    for (const PatternTrigram& g : ChooseTrigrams(std::move(trigrams), counts, records))
        q += (q.empty() ? "" : " AND ") + TrigramQuery(field, g.text);
    return '(' + q + ')';
}

} // namespace

bool RegisterTrigramTokenizer(sqlite3* db)
{
    fts5_api* api = Fts5Api(db);
    if (!api)
        return false;
    static fts5_tokenizer tokenizer = {CreateTokenizer, DeleteTokenizer, Tokenize};
    return api->xCreateTokenizer(api, kTrigramTokenizer, nullptr, &tokenizer, nullptr) == SQLITE_OK;
}

QString TrigramRulesIdentity()
{
    return QStringLiteral("trigrams of simply case-folded characters 1, Unicode %1")
        .arg(int(QChar::currentUnicodeVersion()));
}

std::vector<PatternTrigram> PatternTrigrams(const QString& pattern, bool exact)
{
    std::string folded;
    FoldUtf8(pattern.toStdString(), folded);
    std::vector<std::string_view> pieces;
    if (exact) {
        pieces.push_back(folded);
    } else {
        std::string_view rest(folded);
        for (;;) {
            const size_t star = rest.find('*');
            pieces.push_back(rest.substr(0, star));
            if (star == std::string_view::npos)
                break;
            rest.remove_prefix(star + 1);
        }
    }
    std::vector<PatternTrigram> all;
    for (size_t p = 0; p < pieces.size(); ++p) {
        const std::string_view piece = pieces[p];
        const std::vector<size_t> starts = CharStarts(piece);
        for (size_t i = 0; i + 3 < starts.size(); ++i) {
            std::string text(piece.substr(starts[i], starts[i + 3] - starts[i]));
            if (std::none_of(all.begin(), all.end(), [&](const PatternTrigram& g) { return g.text == text; }))
                all.push_back({std::move(text), int(p), int(i)});
        }
    }
    return all;
}

std::string TrigramQuery(int field, const std::string& trigram)
{
    return 'c' + std::to_string(field) + " : " + Quoted(trigram);
}

std::vector<PatternTrigram> ChooseTrigrams(std::vector<PatternTrigram> trigrams, const std::vector<double>& frequency,
                                           double records)
{
    // Reading one more record to check costs about as much as reading this
    // many entries of a trigram's list.
    constexpr double kCheckCost = 32;
    constexpr size_t kMost = 6;
    std::vector<size_t> order(trigrams.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frequency[a] < frequency[b]; });
    records = std::max(records, 1.0);
    std::vector<PatternTrigram> chosen;
    double left = records; // records expected to pass the chosen trigrams
    auto overlaps = [&](const PatternTrigram& g) {
        return std::any_of(chosen.begin(), chosen.end(), [&](const PatternTrigram& c) {
            return c.piece == g.piece && std::abs(c.start - g.start) < 3;
        });
    };
    for (size_t i : order) {
        const PatternTrigram& g = trigrams[i];
        const double share = std::min(1.0, frequency[i] / records);
        if (!chosen.empty() && (overlaps(g) || left * (1 - share) * kCheckCost <= frequency[i]))
            continue;
        chosen.push_back(g);
        left *= share;
        if (chosen.size() == kMost || left < 1)
            break;
    }
    return chosen;
}

std::optional<std::string> ContainsQuery(const RestrictionNode& node, const TableState& t,
                                         const TrigramFrequency& frequency, double records)
{
    switch (node.kind) {
    case RestrictionNode::Kind::Contains:
    case RestrictionNode::Kind::Equal:
        return TermQuery(node, t, frequency, records);
    case RestrictionNode::Kind::And: {
        // Any term that narrows narrows the whole conjunction.
        std::string q;
        for (const RestrictionNode& child : node.children) {
            if (auto sub = ContainsQuery(child, t, frequency, records))
                q += (q.empty() ? "(" : " AND (") + *sub + ')';
        }
        if (q.empty())
            return std::nullopt;
        return q;
    }
    case RestrictionNode::Kind::Or: {
        // Only when every alternative narrows.
        std::string q;
        for (const RestrictionNode& child : node.children) {
            auto sub = ContainsQuery(child, t, frequency, records);
            if (!sub)
                return std::nullopt;
            q += (q.empty() ? "(" : " OR (") + *sub + ')';
        }
        return q;
    }
    }
    return std::nullopt;
}

} // namespace kelvra
