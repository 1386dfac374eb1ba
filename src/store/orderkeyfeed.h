// Sort keys of one order made ahead, in a thread of their own, while SQLite
// builds the order's index: the collator's work, most of a build's, then
// overlaps the build's scan, sort and writes.
//
// SQLite asks korderkey for the key of each record in turn, in row id order.
// The feed reads the same records, in the same order, on a connection of its
// own and hands over each record's inputs with its key. korderkey takes a
// key only when the inputs it is asked about are, byte for byte, those the
// key was made from; any other call makes its own key. So the index holds
// the keys korderkey would have made, whatever the order of the calls; a
// feed that falls out of step or fails only makes the build slower.
#pragma once

#include "common/handoff.h"

#include <sqlite3.h>

#include <QByteArray>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kelvra {

class SortCollator;
class SqlConnection;

// The sort key of an order from SQLite values, kinds holding one letter per
// value (T text, N number, K key), appended to key.
void AppendOrderKey(const SortCollator& collator, const char* kinds, int count, sqlite3_value** values,
                    QByteArray& key);

class OrderKeyFeed {
public:
    // select: one row per record the build visits, in the build's order, the
    // order's fields as its columns. The reader and the collator are the
    // feed's own until it is destroyed.
    OrderKeyFeed(SqlConnection& reader, std::string select, std::string kinds, std::unique_ptr<SortCollator> collator);
    ~OrderKeyFeed();
    OrderKeyFeed(const OrderKeyFeed&) = delete;
    OrderKeyFeed& operator=(const OrderKeyFeed&) = delete;

    // The next key made ahead, when it was made from these very inputs.
    // Called from the building thread only.
    bool Take(const char* kinds, int count, sqlite3_value** values, QByteArray& key);

private:
    struct Entry {
        std::string inputs;
        QByteArray key;
    };
    using Batch = std::vector<Entry>;

    void Run();

    SqlConnection& reader_;
    const std::string select_;
    const std::string kinds_;
    const std::unique_ptr<SortCollator> collator_;
    Handoff<Batch> handoff_;
    Batch current_;
    std::size_t next_ = 0;
    bool ended_ = false;
    std::string asked_; // the inputs of the call being answered
    std::thread thread_;
};

} // namespace kelvra
