// The in-memory parts of a derived table: which records of the collection it
// holds (a set of row ids) and, for a table of few records, its orders (their
// sort keys, in order).
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

// Row ids, as a bitmap while they are dense (the row ids of a table run from 1
// with few gaps, so a million records take 125 KB), else as a sorted list.
// Built once from the ids of a derivation; afterwards ids are only taken out.
class RowSet {
public:
    class Builder {
    public:
        void Add(std::int64_t id) { ids_.push_back(id); }
        RowSet Finish();

    private:
        std::vector<std::int64_t> ids_;
    };

    bool Contains(std::int64_t id) const;
    void Erase(std::int64_t id);
    std::int64_t Size() const { return size_; }

    // Calls f(id) for every id in ascending order.
    template <typename F> void ForEach(F&& f) const
    {
        if (!dense_) {
            for (const std::int64_t id : sorted_)
                f(id);
            return;
        }
        for (size_t w = 0; w < bits_.size(); ++w) {
            for (std::uint64_t word = bits_[w]; word != 0; word &= word - 1)
                f(std::int64_t(w * 64 + size_t(__builtin_ctzll(word))));
        }
    }

private:
    bool dense_ = true;
    std::vector<std::uint64_t> bits_;  // dense: bit i of word w is id 64w + i
    std::vector<std::int64_t> sorted_; // sparse
    std::int64_t size_ = 0;
};

// The sort keys of one order of a derived table with their row ids, sorted
// by (key, id) as the order's index would be. The keys live in one buffer, so
// an entry costs its key and 16 bytes.
class OrderKeys {
public:
    void Add(const QByteArray& key, std::int64_t id);
    // After the Adds of a build.
    void Sort();

    size_t Size() const { return entries_.size(); }
    std::string_view Key(size_t i) const { return {data_.data() + entries_[i].offset, entries_[i].length}; }
    std::int64_t Id(size_t i) const { return entries_[i].id; }
    // The first entry after (key, id), and the first at or after it.
    size_t UpperBound(std::string_view key, std::int64_t id) const;
    size_t LowerBound(std::string_view key, std::int64_t id) const;

    void Erase(std::int64_t id);
    // Puts an entry in its place.
    void Insert(const QByteArray& key, std::int64_t id);

private:
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
        std::int64_t id;
    };
    bool Less(const Entry& e, std::string_view key, std::int64_t id) const;
    std::string data_;
    std::vector<Entry> entries_;
};

} // namespace kelvra
