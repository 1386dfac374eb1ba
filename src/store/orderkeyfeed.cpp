/*
 * Makes sort keys on a background thread and gives them out on the building thread. Run steps the
 * select, encodes each row's inputs, makes the key with AppendOrderKey and pushes batches into
 * handoff_. Take pops a batch when the current one is used up and hands out a key only if the
 * encoded inputs match. The two threads meet in handoff_; current_, next_, ended_ and asked_ are
 * touched by Take alone.
 */
#include "orderkeyfeed.h"

#include "enginesql.h"
#include "sortkey.h"

#include <cstring>

namespace kelvra {

namespace {

constexpr std::size_t kBatch = 1024;
constexpr std::size_t kBatchesAhead = 4;

// The inputs of a key as bytes that are equal exactly when the inputs are:
// a text by its length and bytes, a number or key by its eight bytes.
void EncodeInputs(const char* kinds, int count, sqlite3_value** values, std::string& out)
{
    out.clear();
    for (int i = 0; i < count; ++i) {
        sqlite3_value* v = values[i];
        switch (kinds[i]) {
        case 'N': {
            const double d = sqlite3_value_double(v);
            out.append(reinterpret_cast<const char*>(&d), sizeof d);
            break;
        }
        case 'K': {
            const sqlite3_int64 k = sqlite3_value_int64(v);
            out.append(reinterpret_cast<const char*>(&k), sizeof k);
            break;
        }
        default: {
            // The text call comes first because it may convert the value to UTF-8, and the byte
            // count must be that of the converted text.
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
            const int n = sqlite3_value_bytes(v);
            // The length in front keeps field borders apart: "ab", "c" and "a", "bc" would
            // otherwise encode alike. NULL and empty text both give length 0.
            out.append(reinterpret_cast<const char*>(&n), sizeof n);
            out.append(t ? t : "", t ? std::size_t(n) : 0);
        }
        }
    }
}

} // namespace

void AppendOrderKey(const SortCollator& collator, const char* kinds, int count, sqlite3_value** values, QByteArray& key)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            key += kSortSeparator;
        sqlite3_value* v = values[i];
        switch (kinds[i]) {
        case 'N':
            key += NumberSortKey(sqlite3_value_double(v));
            break;
        case 'K':
            key += IntegerSortKey(sqlite3_value_int64(v));
            break;
        default: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
            key += collator.TextKeyUtf8(t ? t : "", sqlite3_value_bytes(v));
        }
        }
    }
}

OrderKeyFeed::OrderKeyFeed(SqlConnection& reader, std::string select, std::string kinds,
                           std::unique_ptr<SortCollator> collator)
    : reader_(reader), select_(std::move(select)), kinds_(std::move(kinds)), collator_(std::move(collator)),
      handoff_(kBatchesAhead)
{
    thread_ = std::thread([this] { Run(); });
}

OrderKeyFeed::~OrderKeyFeed()
{
    // Stop comes before join so that a Run still pushing batches sees a refusal and leaves its
    // loop.
    handoff_.Stop();
    thread_.join();
}

void OrderKeyFeed::Run()
{
    sqlite3_stmt* raw = reader_.Prepare(select_);
    if (raw) {
        OwnedStatement q(raw);
        const int count = int(kinds_.size());
        std::vector<sqlite3_value*> values(std::size_t(count), nullptr);
        Batch batch;
        batch.reserve(kBatch);
        bool taken = true;
        while (taken && sqlite3_step(raw) == SQLITE_ROW) {
            for (int i = 0; i < count; ++i)
                values[std::size_t(i)] = sqlite3_column_value(raw, i);
            Entry& e = batch.emplace_back();
            EncodeInputs(kinds_.c_str(), count, values.data(), e.inputs);
            AppendOrderKey(*collator_, kinds_.c_str(), count, values.data(), e.key);
            if (batch.size() == kBatch) {
                taken = handoff_.Push(std::move(batch));
                batch = Batch();
                batch.reserve(kBatch);
            }
        }
        // The last rows rarely fill a batch: 2500 rows make two of 1024 and this one of 452.
        if (taken && !batch.empty())
            handoff_.Push(std::move(batch));
    }
    // A feed that could not read only leaves the keys to korderkey: nothing
    // of it is a failure of the build.
    reader_.ClearFailure();
    // Reached even when Prepare gave no statement, so that Take learns there is nothing more to
    // wait for.
    handoff_.Close();
}

bool OrderKeyFeed::Take(const char* kinds, int count, sqlite3_value** values, QByteArray& key)
{
    if (ended_ || count != int(kinds_.size()) || std::strcmp(kinds, kinds_.c_str()) != 0)
        return false;
    // Both are 0 at first, so the first call fetches a batch too.
    if (next_ == current_.size()) {
        std::optional<Batch> batch = handoff_.Pop();
        if (!batch) {
            ended_ = true;
            return false;
        }
        current_ = std::move(*batch);
        next_ = 0;
        if (current_.empty())
            return false;
    }
    EncodeInputs(kinds, count, values, asked_);
    Entry& e = current_[next_];
    // next_ stays put on a mismatch: with A and B waiting, a call for X misses, and a later call
    // for A still finds its key.
    if (e.inputs != asked_)
        return false;
    // Replaces what key held, whereas AppendOrderKey adds to it.
    key = std::move(e.key);
    ++next_;
    return true;
}

} // namespace kelvra
