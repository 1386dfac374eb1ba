/*
 * Checks that a table can be read in pages from remembered positions without moving the current
 * record, and that such a position can be returned to later. The fixture fills the table with
 * twenty numbered titles; the tests then chain calls, the position of one page's last row being
 * the start of the next page. Positions follow the table's current order, so a second order, equal
 * titles, a deleted record and both ends of the table are covered too.
 */
#include "enginetestfixture.h"

using namespace kelvra;
using kelvra::test::EngineFixture;

namespace {

class EnginePagingTest : public EngineFixture {
protected:
    void SetUp() override
    {
        // 7 and 20 share no factor, so (i * 7) % 20 gives each number from 0 to 19 once: keys 1,
        // 2, 3, 4, 5 get titles 00, 07, 14, 01, 08.
        EngineFixture::SetUp();
        // Titles 00..19 inserted in a scrambled order.
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(Add(QStringLiteral("Video %1").arg((i * 7) % 20, 2, 10, QLatin1Char('0'))));
    }

    static QStringList Titles(const std::vector<RowData>& rows)
    {
        QStringList out;
        for (const RowData& r : rows)
            out << r.fields.value(0);
        return out;
    }
    static QStringList Range(int from, int to)
    {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QStringLiteral("Video %1").arg(i, 2, 10, QLatin1Char('0'));
        return out;
    }
    std::vector<RowData> Read(const RecordPosition& from, int count, bool forward)
    {
        // Nope is no field of the table; it must come back as empty text so that the other values
        // keep their index.
        return engine.ReadRows(session, table, from, count, forward, {"Title", "KTABKey", "Nope"});
    }
};

} // namespace

TEST_F(EnginePagingTest, ReadRowsPagesForwardAndBackwardFromPositions)
{
    const RecordPosition current = engine.CurrentPosition(session, table);
    const auto first = Read({}, 5, true);
    EXPECT_EQ(Titles(first), Range(0, 4));
    ASSERT_EQ(first[0].fields.size(), 3);
    EXPECT_EQ(first[0].fields[2], "");
    // The start position is exclusive: a page read from Video 04 begins at Video 05.
    const auto second = Read(first.back().position, 5, true);
    EXPECT_EQ(Titles(second), Range(5, 9));
    // Backward pages come in table order and end just before the position.
    EXPECT_EQ(Titles(Read(second.front().position, 3, false)), Range(2, 4));
    EXPECT_EQ(Titles(Read(second.front().position, 50, false)), Range(0, 4));
    // Without a valid position a backward page starts from the end of the table.
    EXPECT_EQ(Titles(Read({}, 4, false)), Range(16, 19));
    EXPECT_EQ(Titles(Read(Read({}, 1, false)[0].position, 5, true)), QStringList{});
    EXPECT_TRUE(Read({}, 0, true).empty());
    // Reading does not move the current record.
    EXPECT_EQ(engine.CurrentPosition(session, table), current);
}

TEST_F(EnginePagingTest, GotoPositionReturnsToARecordOrToTheNextOneWhenItIsGone)
{
    const auto rows = Read({}, 20, true);
    ASSERT_EQ(rows.size(), 20u);
    ASSERT_TRUE(engine.GotoPosition(session, table, rows[7].position));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Video 07");
    EXPECT_EQ(engine.CurrentPosition(session, table), rows[7].position);
    ASSERT_TRUE(engine.DeleteRecord(session, table));
    // False tells that the record itself is gone, yet the engine has still moved, to the next
    // record in order.
    EXPECT_FALSE(engine.GotoPosition(session, table, rows[7].position));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Video 08");
    // A page read after a deleted record's position skips it.
    EXPECT_EQ(Titles(Read(rows[6].position, 2, true)), (QStringList{"Video 08", "Video 09"}));
    EXPECT_EQ(engine.RecordCount(session, table), 19);
    // An invalid position stands before the first record.
    EXPECT_FALSE(engine.GotoPosition(session, table, {}));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Video 00");
}

TEST_F(EnginePagingTest, PositionsFollowTheCurrentOrder)
{
    ASSERT_TRUE(engine.SetOrder(session, table, "KTABKey"));
    const auto byKey = Read({}, 3, true);
    QStringList keys;
    for (const RowData& r : byKey)
        keys << r.fields[1];
    // Keys compare as numbers; in text order the twenty keys would start 1, 10, 11.
    EXPECT_EQ(keys, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Titles(Read(byKey.back().position, 2, true)), (QStringList{"Video 01", "Video 08"}));
    ASSERT_TRUE(engine.GotoPosition(session, table, byKey[1].position));
    ASSERT_TRUE(engine.NextRecord(session, table));
    EXPECT_EQ(engine.GetFieldText(session, table, "KTABKey"), "3");
}

TEST_F(EnginePagingTest, DuplicateTitlesPageWithoutLosingOrRepeatingRecords)
{
    // Same sorts before Video, so page ends fall among the thirty equal titles. A position holding
    // the title alone could not tell where to go on.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(Add("Same"));
    std::vector<std::int64_t> seen;
    RecordPosition at;
    // 50 records in pages of 7 make seven full pages, one with a single record, then the empty
    // page that ends the loop.
    for (;;) {
        const auto page = Read(at, 7, true);
        if (page.empty())
            break;
        for (const RowData& r : page)
            seen.push_back(r.position.rowId);
        at = page.back().position;
    }
    EXPECT_EQ(seen.size(), 50u);
    // std::unique compares neighbours only, hence the sort; it returns the end when no row id came
    // twice.
    std::vector<std::int64_t> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(WalkBack().size(), 50);
}

TEST_F(EnginePagingTest, VisitRowsWalksTheOrderInPiecesLikeReadRows)
{
    ASSERT_TRUE(engine.InsertRecord(session, table, "Title=^Priced^,ListPrice=12.5"));
    const QStringList names = {"Title", "KTABKey", "ListPrice", "Nope"};
    std::vector<QStringList> visited;
    RecordPosition from;
    for (;;) {
        // The same variable gives the start and receives the last visited row's position, so each
        // call goes on after the previous one. 21 records come as 6, 6, 6 and 3, and the short
        // count ends the loop.
        const int n = engine.VisitRows(
            session, table, from, 6, names,
            [&](const std::vector<std::string_view>& values) {
                QStringList row;
                for (std::string_view v : values)
                    row << QString::fromUtf8(v.data(), qsizetype(v.size()));
                visited.push_back(row);
            },
            &from);
        if (n < 6)
            break;
    }
    const std::vector<RowData> all = engine.ReadRows(session, table, {}, 100, true, names);
    ASSERT_EQ(visited.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(visited[i], all[i].fields) << i;
    EXPECT_EQ(visited.front()[2], "12.5"); // "Priced" sorts first
    EXPECT_EQ(from, all.back().position);
    // Nothing follows the last record, so the output position must keep its value.
    RecordPosition untouched;
    EXPECT_EQ(engine.VisitRows(
                  session, table, all.back().position, 5, names, [](auto&) {}, &untouched),
              0);
    EXPECT_FALSE(untouched.valid);
}
