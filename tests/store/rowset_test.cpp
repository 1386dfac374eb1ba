#include "store/rowset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kelvra;

namespace {

std::vector<std::int64_t> Ids(const RowSet& set)
{
    std::vector<std::int64_t> out;
    set.ForEach([&](std::int64_t id) { out.push_back(id); });
    return out;
}

} // namespace

// Dense ids (a table's row ids) and scattered ones (which a bitmap would make
// huge) hold and give back the same.
TEST(RowSet, DenseAndScatteredIdsAreHeldAndGivenInOrder)
{
    const std::vector<std::vector<std::int64_t>> cases = {
        {},
        {1},
        {5, 3, 64, 63, 65, 3, 1000},
        {7, std::int64_t{1} << 40, 12, (std::int64_t{1} << 40) + 1},
    };
    for (const std::vector<std::int64_t>& ids : cases) {
        RowSet::Builder b;
        for (const std::int64_t id : ids)
            b.Add(id);
        RowSet set = b.Finish();
        std::vector<std::int64_t> expected = ids;
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(Ids(set), expected);
        EXPECT_EQ(set.Size(), std::int64_t(expected.size()));
        for (const std::int64_t id : expected)
            EXPECT_TRUE(set.Contains(id)) << id;
        EXPECT_FALSE(set.Contains(2));
        EXPECT_FALSE(set.Contains(-1));
        if (!expected.empty()) {
            set.Erase(expected.back());
            set.Erase(expected.back()); // twice is once
            EXPECT_FALSE(set.Contains(expected.back()));
            EXPECT_EQ(set.Size(), std::int64_t(expected.size()) - 1);
        }
    }
}

// Entries sorted by key then id; the bounds are those of keyset reads: the
// first entry after a position, the first at or after it.
TEST(OrderKeys, SortedByKeyThenIdWithKeysetBounds)
{
    OrderKeys keys;
    keys.Add("b", 2);
    keys.Add("a", 9);
    keys.Add("b", 1);
    keys.Add("", 4);
    keys.Sort();
    ASSERT_EQ(keys.Size(), 4u);
    const std::vector<std::pair<std::string, std::int64_t>> order = {{"", 4}, {"a", 9}, {"b", 1}, {"b", 2}};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(std::string(keys.Key(i)), order[i].first);
        EXPECT_EQ(keys.Id(i), order[i].second);
    }
    EXPECT_EQ(keys.UpperBound("b", 1), 3u);
    EXPECT_EQ(keys.LowerBound("b", 1), 2u);
    EXPECT_EQ(keys.UpperBound("b", 0), 2u); // just before a record's own place
    EXPECT_EQ(keys.UpperBound("c", 0), 4u);
    EXPECT_EQ(keys.LowerBound("", 0), 0u);
    keys.Erase(9);
    keys.Insert("c", 9);
    EXPECT_EQ(std::string(keys.Key(3)), "c");
    EXPECT_EQ(keys.Id(3), 9);
    EXPECT_EQ(keys.Size(), 4u);
}
