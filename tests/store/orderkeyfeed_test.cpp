#include "store/enginesql.h"
#include "store/orderkeyfeed.h"
#include "store/sortkey.h"
#include "support/tempworkdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvra;

namespace {

// The keys korderkey gives, record by record in row id order.
std::vector<std::string> Keys(SqlConnection& sql)
{
    std::vector<std::string> keys;
    sqlite3_stmt* raw = sql.Prepare("SELECT korderkey('NT',n,t) FROM s.records ORDER BY id");
    OwnedStatement q(raw);
    while (raw && sqlite3_step(raw) == SQLITE_ROW)
        keys.emplace_back(static_cast<const char*>(sqlite3_column_blob(raw, 0)), sqlite3_column_bytes(raw, 0));
    return keys;
}

} // namespace

// Keys made ahead are taken only for the inputs they were made from: a feed
// in step gives the same keys as none, and so does one out of step (records
// in another order, or fewer of them), where korderkey makes its own.
TEST(OrderKeyFeed, GivesTheKeysKorderkeyWouldMake)
{
    test::TempWorkDir dir;
    const SortCollator collator(QStringLiteral("de_DE"));
    SqlConnection sql;
    ASSERT_TRUE(sql.Open(&collator));
    const std::string attach = "ATTACH DATABASE '" + dir.file(QStringLiteral("t.db")).toStdString() + "' AS s";
    ASSERT_TRUE(sql.Exec(attach) && sql.Exec("CREATE TABLE s.records(id INTEGER PRIMARY KEY, n REAL, t TEXT)"));
    ASSERT_TRUE(sql.Exec("BEGIN"));
    const char* titles[] = {"Tape 10", "tape 9", "\xc3\x84rger", "Zebra", "", "\xe2\x80\x9cQ\xe2\x80\x9d", "a"};
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(sql.Exec("INSERT INTO s.records(n,t) VALUES(" + std::to_string(i % 7) + ".5,'" + titles[i % 7] +
                             " " + std::to_string(i / 7) + "')"));
    ASSERT_TRUE(sql.Exec("COMMIT"));
    const std::vector<std::string> plain = Keys(sql);
    ASSERT_EQ(plain.size(), 5000u);

    for (const char* select : {"SELECT n,t FROM s.records ORDER BY id", "SELECT n,t FROM s.records ORDER BY id DESC",
                               "SELECT n,t FROM s.records WHERE id % 2 ORDER BY id", "SELECT no_such_column"}) {
        SCOPED_TRACE(select);
        SqlConnection reader;
        ASSERT_TRUE(reader.Open(&collator) && reader.Exec(attach));
        {
            OrderKeyFeed feed(reader, select, "NT", collator.Clone());
            sql.SetKeyFeed(&feed);
            EXPECT_EQ(Keys(sql), plain);
            sql.SetKeyFeed(nullptr);
        }
        EXPECT_FALSE(reader.HasFailure());
    }
}
