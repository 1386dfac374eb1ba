/*
 * Builds the row id sets and sorted key lists of derived tables. A Builder takes ids in any order,
 * and Finish sorts them and settles on a bitmap or a list, a choice that Contains and Erase follow
 * through dense_. OrderKeys lays its keys end to end in data_ and sorts only the small entries
 * that point into it. UpperBound, LowerBound and Insert search by halving, so Sort must have run
 * after the last Add.
 */
#include "rowset.h"

#include <algorithm>

namespace kelvra {

RowSet RowSet::Builder::Finish()
{
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
    RowSet set;
    set.size_ = std::int64_t(ids_.size());
    // A bitmap while it costs at most a few bytes per id (or a megabyte).
    const std::int64_t highest = ids_.empty() ? 0 : ids_.back();
    // Ten ids up to 8,000,000 need a bitmap of 1,000,000 bytes, within 40 + 1,048,576, and get
    // one; up to 80,000,000 it would be 10,000,000 bytes and the list is kept. A negative id has
    // no bit and forces the list.
    set.dense_ = ids_.empty() || (ids_.front() >= 0 && highest / 8 <= 4 * set.size_ + (1 << 20));
    if (!set.dense_) {
        set.sorted_ = std::move(ids_);
        return set;
    }
    set.bits_.assign(size_t(highest / 64 + 1), 0);
    for (const std::int64_t id : ids_)
        set.bits_[size_t(id / 64)] |= std::uint64_t{1} << (id % 64);
    return set;
}

bool RowSet::Contains(std::int64_t id) const
{
    if (!dense_)
        return std::binary_search(sorted_.begin(), sorted_.end(), id);
    if (id < 0 || size_t(id / 64) >= bits_.size())
        return false;
    return (bits_[size_t(id / 64)] >> (id % 64)) & 1;
}

void RowSet::Erase(std::int64_t id)
{
    // An absent id must stop here, or size_ would drop without an id being removed.
    if (!Contains(id))
        return;
    --size_;
    if (dense_) {
        bits_[size_t(id / 64)] &= ~(std::uint64_t{1} << (id % 64));
        return;
    }
    sorted_.erase(std::lower_bound(sorted_.begin(), sorted_.end(), id));
}

void OrderKeys::Add(const QByteArray& key, std::int64_t id)
{
    // An offset stays right when data_ moves as it grows; a pointer would not.
    entries_.push_back({std::uint32_t(data_.size()), std::uint32_t(key.size()), id});
    data_.append(key.constData(), size_t(key.size()));
}

void OrderKeys::Sort()
{
    std::sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
        const std::string_view ka(data_.data() + a.offset, a.length), kb(data_.data() + b.offset, b.length);
        const int c = ka.compare(kb);
        return c < 0 || (c == 0 && a.id < b.id);
    });
}

bool OrderKeys::Less(const Entry& e, std::string_view key, std::int64_t id) const
{
    const int c = std::string_view(data_.data() + e.offset, e.length).compare(key);
    return c < 0 || (c == 0 && e.id < id);
}

size_t OrderKeys::UpperBound(std::string_view key, std::int64_t id) const
{
    // The first entry after (key, id): every one before it is at or below it.
    const auto it = std::partition_point(entries_.begin(), entries_.end(), [&](const Entry& e) {
        // With the entries (a,1), (a,3), (b,2), UpperBound(a,3) is 2 and LowerBound(a,3) is 1.
        const int c = std::string_view(data_.data() + e.offset, e.length).compare(key);
        return c < 0 || (c == 0 && e.id <= id);
    });
    return size_t(it - entries_.begin());
}

size_t OrderKeys::LowerBound(std::string_view key, std::int64_t id) const
{
    const auto it =
        std::partition_point(entries_.begin(), entries_.end(), [&](const Entry& e) { return Less(e, key, id); });
    return size_t(it - entries_.begin());
}

void OrderKeys::Erase(std::int64_t id)
{
    // The entries are ordered by key, so an id has to be searched for one by one. The key's bytes
    // stay in data_, which keeps the other offsets valid.
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it != entries_.end())
        entries_.erase(it);
}

void OrderKeys::Insert(const QByteArray& key, std::int64_t id)
{
    const size_t at = LowerBound(std::string_view(key.constData(), size_t(key.size())), id);
    const Entry e{std::uint32_t(data_.size()), std::uint32_t(key.size()), id};
    data_.append(key.constData(), size_t(key.size()));
    entries_.insert(entries_.begin() + std::ptrdiff_t(at), e);
}

} // namespace kelvra
