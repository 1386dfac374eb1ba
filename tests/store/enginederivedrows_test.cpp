// Derived tables as sets of the collection's records: every kind (a whole
// copy, many records read in the collection's orders, few records with keys
// of their own) read in every order, forward, backward and by pages; changes
// made to the collection and through the derived tables; tables derived from
// derived ones; and a derivation large enough to be read in parts.
#include "enginetestfixture.h"

#include "support/filesizelimit.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace kelvra;
using kelvra::test::EngineFixture;
using kelvra::test::FileSizeLimit;

namespace {

constexpr int kVideos = 400;
const char* const kCategories[] = {"Drama", "Comedy", "Action", "Horror", "Western"};

// The three kinds, by how many records they hold: all of them, a fifth (at
// least one in 64), and three (under one in 64).
struct Kind {
    const char* name;
    const char* expression;
    std::function<bool(int key)> holds;
};
const Kind kKinds[] = {
    {"whole copy", "K2TAB", [](int) { return true; }},
    {"many records", "K2TAB RESTRICT (Category = ^Drama^)", [](int key) { return (key - 1) % 5 == 0; }},
    {"few records", "K2TAB RESTRICT (KTABKey = ^6^ .OR. KTABKey = ^16^ .OR. KTABKey = ^231^)",
     [](int key) { return key == 6 || key == 16 || key == 231; }},
};

void PrintTo(const Kind& kind, std::ostream* os)
{
    *os << kind.name;
}

class EngineDerivedRowsTest : public EngineFixture, public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Titles out of the keys' order, and ties in every grouped order.
        for (int i = 0; i < kVideos; ++i)
            ASSERT_TRUE(Add(QStringLiteral("T%1").arg((i * 7919) % kVideos, 3, 10, QLatin1Char('0')),
                            QStringLiteral("Category=^%1^,Year=^%2^,Rating=^R%3^,ListPrice=^%4^")
                                .arg(QLatin1String(kCategories[i % 5]))
                                .arg(1950 + (i * 37) % 60)
                                .arg(i % 3)
                                .arg((i * 7) % 100 + 0.01 * i)));
    }

    int Derive(const QString& name, const QString& expression)
    {
        if (!engine.CreateDerivedTable(session, "Kelvra2", name, expression))
            return 0;
        return engine.OpenTable(session, name);
    }

    // Keys of a table walked in its current order.
    QStringList Keys(int t) { return Walk("KTABKey", t); }
    QStringList KeysBack(int t) { return WalkBack("KTABKey", t); }

    // Keys of the collection in an order, those held only.
    QStringList Expected(const QString& order, const std::function<bool(int)>& holds, const std::set<int>& gone = {})
    {
        EXPECT_TRUE(engine.SetOrder(session, table, order));
        QStringList out;
        for (const QString& key : Keys(table)) {
            if (holds(key.toInt()) && !gone.count(key.toInt()))
                out << key;
        }
        EXPECT_TRUE(engine.SetOrder(session, table, "Title"));
        return out;
    }

    // Keys read page by page, forward from the start or backward from the end.
    QStringList Pages(int t, bool forward, int size)
    {
        QStringList out;
        RecordPosition from;
        for (;;) {
            const std::vector<RowData> rows = engine.ReadRows(session, t, from, size, forward, {"KTABKey"});
            QStringList page;
            for (const RowData& r : rows)
                page << r.fields[0];
            out = forward ? out + page : page + out;
            if (int(rows.size()) < size)
                return out;
            from = forward ? rows.back().position : rows.front().position;
        }
    }
};

} // namespace

TEST_P(EngineDerivedRowsTest, ReadsInEveryOrderAsTheCollectionWould)
{
    const Kind& kind = GetParam();
    {
        const int t = Derive("VidSrch", kind.expression);
        ASSERT_NE(t, 0);
        EXPECT_EQ(engine.CurrentOrder(session, t), "Title") << "a table starts in its first order";
        const QStringList all = Expected("Title", kind.holds);
        EXPECT_EQ(engine.RecordCount(session, t), all.size());
        for (const QString& order : OrderNames()) {
            SCOPED_TRACE(order.toStdString());
            ASSERT_TRUE(engine.SetOrder(session, t, order));
            const QStringList expected = Expected(order, kind.holds);
            EXPECT_EQ(Keys(t), expected);
            EXPECT_EQ(KeysBack(t), expected);
            EXPECT_EQ(Pages(t, true, 7), expected);
            EXPECT_EQ(Pages(t, false, 7), expected);
            // Back to a position in the middle, and on from there.
            const std::vector<RowData> head = engine.ReadRows(session, t, {}, 2, true, {"KTABKey"});
            ASSERT_FALSE(head.empty());
            ASSERT_TRUE(engine.GotoPosition(session, t, head.front().position));
            EXPECT_EQ(engine.GetFieldText(session, t, "KTABKey"), expected.front());
            EXPECT_EQ(engine.NextRecord(session, t), expected.size() > 1);
            ASSERT_TRUE(engine.LastRecord(session, t));
            EXPECT_EQ(engine.GetFieldText(session, t, "KTABKey"), expected.back());
        }
        // Finds take its own records only, the first in its order.
        ASSERT_TRUE(engine.SetOrder(session, t, "Title"));
        for (int key : {5, 6, 231}) {
            EXPECT_EQ(engine.FindRecord(session, t, KeyCondition(QString::number(key))), kind.holds(key)) << key;
        }
        ASSERT_TRUE(engine.FindRecord(session, t, "Rating ~ ^R*^"));
        EXPECT_EQ(engine.GetFieldText(session, t, "KTABKey"), all.front());
        EXPECT_EQ(engine.TableFields(session, t), engine.TableFields(session, table));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

// The totals' reading (group and amount of every record in the order) gives
// what a walk through the records gives, in every order, for the collection
// and the derived table alike, and still when records were deleted from the
// collection and through the derived table since it was made.
TEST_P(EngineDerivedRowsTest, AmountsComeAsAWalkThroughTheRecordsGivesThem)
{
    using Amounts = std::vector<std::pair<std::string, double>>;
    const auto walked = [&](int t, const QString& group) {
        Amounts out;
        for (bool found = engine.FirstRecord(session, t); found; found = engine.NextRecord(session, t))
            out.emplace_back(group.isEmpty() ? std::string() : engine.GetFieldText(session, t, group).toStdString(),
                             engine.GetFieldNumber(session, t, "ListPrice"));
        return out;
    };
    const auto visited = [&](int t, const QString& group) {
        Amounts out;
        const std::int64_t n = engine.VisitAmounts(
            session, t, group, "ListPrice", [&](std::string_view g, double a) { out.emplace_back(std::string(g), a); });
        EXPECT_EQ(n, std::int64_t(out.size()));
        return out;
    };
    const Kind& kind = GetParam();
    const int t = Derive("VidPrintTable", kind.expression);
    ASSERT_NE(t, 0);
    const auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const QString& order : OrderNames()) {
            for (const QString& group : {QStringLiteral("Category"), QString()}) {
                SCOPED_TRACE((order + " / " + group).toStdString());
                for (int handle : {t, table}) {
                    ASSERT_TRUE(engine.SetOrder(session, handle, order));
                    const Amounts expected = walked(handle, group);
                    ASSERT_FALSE(expected.empty());
                    EXPECT_EQ(visited(handle, group), expected);
                }
            }
        }
    };
    compare("as derived");
    // Key 6 leaves the derived table; key 231 leaves the collection and stays
    // in the derived table.
    ASSERT_TRUE(engine.FindRecord(session, t, KeyCondition("6")));
    ASSERT_TRUE(engine.DeleteRecord(session, t));
    ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition("231")));
    ASSERT_TRUE(engine.DeleteRecord(session, table));
    compare("after deletions");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();

    EXPECT_EQ(engine.VisitAmounts(session, t, "ListPrice", "Title", [](std::string_view, double) {}), -1)
        << "totals of a number by a text are refused";
    EXPECT_EQ(errors.size(), 1);
}

// A read ahead gives, run by run, what VisitRows gives from the same place:
// for the collection and a whole copy of it (the others are not read ahead),
// with a video deleted through the copy, and after a change made while it
// reads.
TEST_P(EngineDerivedRowsTest, ReadAheadGivesTheRunsThatVisitRowsGives)
{
    const QStringList fields = {"KTABKey", "Title", "Category", "ListPrice"};
    const auto runs = [](const std::function<int(RecordPosition&, const Engine::RowVisitor&)>& read) {
        QStringList out;
        RecordPosition from;
        for (;;) {
            QString run;
            const int n = read(from, [&](const std::vector<std::string_view>& values) {
                for (std::string_view v : values)
                    run += QString::fromUtf8(v.data(), qsizetype(v.size())) + '|';
                run += ';';
            });
            EXPECT_GE(n, 0);
            out << run;
            if (n < 7)
                return out;
        }
    };
    const auto byVisitRows = [&](int t) {
        return runs([&](RecordPosition& from, const Engine::RowVisitor& visit) {
            return engine.VisitRows(session, t, from, 7, fields, visit, &from);
        });
    };
    const Kind& kind = GetParam();
    const int t = Derive("VidPrintTable", kind.expression);
    ASSERT_NE(t, 0);
    ASSERT_TRUE(engine.FindRecord(session, t, KeyCondition("6")));
    ASSERT_TRUE(engine.DeleteRecord(session, t));
    for (int handle : {t, table}) {
        ASSERT_TRUE(engine.SetOrder(session, handle, "Category + Title"));
        std::unique_ptr<ReadAhead> ahead = engine.StartReadAhead(session, handle, {}, fields);
        if (handle == t && kind.expression != QLatin1String("K2TAB")) {
            EXPECT_EQ(ahead, nullptr) << "only a whole copy is read ahead";
            continue;
        }
        ASSERT_NE(ahead, nullptr);
        const QStringList expected = byVisitRows(handle);
        bool changed = false;
        const QStringList got = runs([&](RecordPosition& from, const Engine::RowVisitor& visit) {
            EXPECT_EQ(ahead->Position(), from);
            return ahead->Visit(7, visit, &from);
        });
        EXPECT_EQ(got, expected);

        // A change while it reads: the runs after it show it.
        ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition("396")));
        const QString title = engine.GetFieldText(session, table, "Title");
        ahead = engine.StartReadAhead(session, handle, {}, fields);
        ASSERT_NE(ahead, nullptr);
        const QStringList after = runs([&](RecordPosition& from, const Engine::RowVisitor& visit) {
            if (!changed && from.valid) {
                changed = true;
                EXPECT_TRUE(engine.FindRecord(session, table, KeyCondition("396")));
                EXPECT_TRUE(engine.UpdateRecord(session, table, "Title=^Zz late^"));
            }
            return ahead->Visit(7, visit, &from);
        });
        EXPECT_TRUE(after.join(QString()).contains("|Zz late|")) << "the change shows in a later run";
        EXPECT_TRUE(engine.FindRecord(session, table, KeyCondition("396")));
        EXPECT_TRUE(engine.UpdateRecord(session, table, "Title=^" + title + "^"));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

// What is done to the collection shows in the tables derived before: a change
// at once and in their orders, a new video never, a deleted one in its place
// until the collection is packed.
TEST_P(EngineDerivedRowsTest, ChangesToTheCollectionShowInTheTablesDerivedBefore)
{
    const QStringList orders = {"Title", "Year + Title", "Category + Title"};
    const Kind& kind = GetParam();
    {
        const int t = Derive("VidSrch", kind.expression);
        ASSERT_NE(t, 0);
        // An order used before the changes; the others are first used after.
        ASSERT_TRUE(engine.SetOrder(session, t, "Year + Title"));
        ASSERT_TRUE(engine.FirstRecord(session, t));

        // Key 6, held by every kind, moves to the end of the title order.
        ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition("6")));
        ASSERT_TRUE(engine.UpdateRecord(session, table, "Title=^Zz moved^,Year=^2020^"));
        std::map<QString, QStringList> before;
        for (const QString& order : orders)
            before[order] = Expected(order, kind.holds);
        // Key 231, held by every kind, is deleted; a new video matches every
        // condition but comes too late.
        ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition("231")));
        ASSERT_TRUE(engine.DeleteRecord(session, table));
        ASSERT_TRUE(Add("Aa new", "Category=^Drama^"));
        for (const QString& order : orders) {
            SCOPED_TRACE(order.toStdString());
            ASSERT_TRUE(engine.SetOrder(session, t, order));
            EXPECT_EQ(Keys(t), before[order]);
            EXPECT_EQ(KeysBack(t), before[order]);
            EXPECT_EQ(Pages(t, true, 3), before[order]);
            EXPECT_EQ(Pages(t, false, 3), before[order]);
        }
        ASSERT_TRUE(engine.SetOrder(session, t, "Title"));
        ASSERT_TRUE(engine.LastRecord(session, t));
        EXPECT_EQ(engine.GetFieldText(session, t, "Title"), "Zz moved");
        const std::int64_t held = before["Title"].size();
        EXPECT_EQ(engine.RecordCount(session, t), held);
        ASSERT_TRUE(engine.FindRecord(session, t, KeyCondition("231")));
        EXPECT_EQ(engine.GetFieldText(session, t, "Category"), "Drama");

        // Packing the collection takes the deleted video out for good.
        ASSERT_TRUE(engine.PackTable(session, table));
        const std::int64_t after = held - 1;
        EXPECT_EQ(engine.RecordCount(session, t), after);
        EXPECT_FALSE(Keys(t).contains("231"));
        EXPECT_FALSE(engine.FindRecord(session, t, KeyCondition("231")));
        // Nor does a new video come in under the row id of a purged one.
        for (const char* key : {"401", "400"}) {
            ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition(key)));
            ASSERT_TRUE(engine.DeleteRecord(session, table));
        }
        ASSERT_TRUE(engine.PackTable(session, table));
        ASSERT_TRUE(Add("Ab newer", "Category=^Drama^"));
        const QString newer = engine.GetFieldText(session, table, "KTABKey");
        EXPECT_EQ(engine.RecordCount(session, t), after - (kind.holds(400) ? 1 : 0));
        EXPECT_FALSE(Keys(t).contains(newer));
        EXPECT_FALSE(engine.FindRecord(session, t, KeyCondition(newer)));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

// A change through a derived table is made to the collection's video and
// shows, in order, wherever the video is held; the same change made again
// (an edit in search mode stores the video, then gives the search result the
// change) writes nothing. A deletion through it only takes the video out of
// it, and packing it forgets the video there for good.
TEST_P(EngineDerivedRowsTest, ChangesAndDeletionsThroughItAsSearchModeMakesThem)
{
    const Kind& kind = GetParam();
    const int t = Derive("VidSrch", kind.expression);
    const int other = Derive("VidPrintTable", "K2TAB");
    ASSERT_NE(t, 0);
    ASSERT_NE(other, 0);
    ASSERT_TRUE(engine.SetOrder(session, t, "Title"));

    // The edit of search mode: the collection first, then the result.
    ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition("6")));
    ASSERT_TRUE(engine.UpdateRecord(session, table, "Title=^Zz edited^,Year=^1901^"));
    ASSERT_TRUE(engine.FindRecord(session, t, KeyCondition("6")));
    {
        const FileSizeLimit full(FileSizeLimit::kNoRoomForRecords);
        EXPECT_TRUE(engine.UpdateRecord(session, t, "Title=^Zz edited^,Year=^1901^"));
    }
    EXPECT_EQ(engine.GetFieldText(session, t, "Title"), "Zz edited");
    EXPECT_FALSE(engine.NextRecord(session, t)) << "it sorts by what is stored";

    // A change through it alone reaches the collection and the other table.
    ASSERT_TRUE(engine.FindRecord(session, t, KeyCondition("16")));
    ASSERT_TRUE(engine.UpdateRecord(session, t, "Title=^Aa through^"));
    EXPECT_EQ(engine.GetFieldText(session, t, "Title"), "Aa through");
    EXPECT_FALSE(engine.PrevRecord(session, t));
    ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition("16")));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "Aa through");
    ASSERT_TRUE(engine.SetOrder(session, other, "Title"));
    ASSERT_TRUE(engine.FirstRecord(session, other));
    EXPECT_EQ(engine.GetFieldText(session, other, "KTABKey"), "16");
    // A key another video has is refused there as anywhere.
    errors.clear();
    EXPECT_FALSE(engine.UpdateRecord(session, t, "KTABKey=^6^"));
    EXPECT_EQ(errors, QStringList{"Unique Key"});

    // The delete of search mode: the collection's video, then the result's.
    const std::int64_t held = engine.RecordCount(session, t);
    ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition("231")));
    ASSERT_TRUE(engine.DeleteRecord(session, table));
    ASSERT_TRUE(engine.FindRecord(session, t, KeyCondition("231")));
    errors.clear();
    EXPECT_FALSE(engine.UpdateRecord(session, t, "Title=^Gone^"));
    EXPECT_EQ(errors, QStringList{"The record could not be changed in VidSrch: the record is no longer there"});
    ASSERT_TRUE(engine.DeleteRecord(session, t));
    EXPECT_FALSE(engine.FindRecord(session, t, KeyCondition("231")));
    EXPECT_EQ(engine.RecordCount(session, t), held - 1);
    // One deleted through it alone stays in the collection and elsewhere.
    ASSERT_TRUE(engine.FindRecord(session, t, KeyCondition("16")));
    ASSERT_TRUE(engine.DeleteRecord(session, t));
    EXPECT_TRUE(engine.NextRecord(session, t)) << "moves go on from where it was";
    EXPECT_FALSE(Keys(t).contains("16"));
    EXPECT_EQ(engine.RecordCount(session, t), held - 2);
    EXPECT_TRUE(engine.FindRecord(session, table, KeyCondition("16")));
    EXPECT_TRUE(engine.FindRecord(session, other, KeyCondition("16")));
    ASSERT_TRUE(engine.PackTable(session, t));
    EXPECT_EQ(engine.RecordCount(session, t), held - 2);
    EXPECT_FALSE(engine.FindRecord(session, t, KeyCondition("16")));
    ASSERT_TRUE(engine.PackTable(session, table));
    EXPECT_EQ(engine.RecordCount(session, t), held - 2);
    EXPECT_EQ(engine.RecordCount(session, other), kVideos - 1);

    // Videos are added to the collection only.
    errors.clear();
    EXPECT_FALSE(engine.InsertRecord(session, t, "Title=^New^"));
    EXPECT_EQ(errors, QStringList{"A record could not be added to VidSrch: videos are added to the collection, not to "
                                  "a table made from it"});
    EXPECT_EQ(engine.RecordCount(session, table), kVideos - 1);
}

// A table derived from a derived one holds what the first holds when it is
// made: not what was deleted through the first before, still what is deleted
// through it after, and the videos deleted from the collection meanwhile.
TEST_P(EngineDerivedRowsTest, TablesDerivedFromItHoldWhatItHolds)
{
    const Kind& kind = GetParam();
    const int t = Derive("VidSrch", kind.expression);
    ASSERT_NE(t, 0);
    ASSERT_TRUE(engine.SetOrder(session, t, "Category + Title"));
    ASSERT_TRUE(engine.FindRecord(session, t, KeyCondition("16")));
    ASSERT_TRUE(engine.DeleteRecord(session, t));
    ASSERT_TRUE(engine.FindRecord(session, table, KeyCondition("231")));
    ASSERT_TRUE(engine.DeleteRecord(session, table));
    const std::set<int> dropped{16};
    const auto holds = [&](int key) { return kind.holds(key) && !dropped.count(key); };

    const int copy = Derive("VidPrintTable", "VidSrch");
    const int narrowed = Derive("TempSrch", "VidSrch RESTRICT (Rating = ^R1^ .OR. KTABKey = ^231^)");
    ASSERT_NE(copy, 0);
    ASSERT_NE(narrowed, 0);
    ASSERT_TRUE(engine.FindRecord(session, t, KeyCondition("6")));
    ASSERT_TRUE(engine.DeleteRecord(session, t));
    for (const QString& order : {QStringLiteral("Title"), QStringLiteral("Year + Title")}) {
        SCOPED_TRACE(order.toStdString());
        ASSERT_TRUE(engine.SetOrder(session, copy, order));
        ASSERT_TRUE(engine.SetOrder(session, narrowed, order));
        // The collection's order, with the video deleted from it in its place.
        QStringList expected = Expected(order, holds, {231});
        ASSERT_TRUE(engine.FindRecord(session, copy, KeyCondition("231")));
        const RecordPosition at = engine.CurrentPosition(session, copy);
        const std::vector<RowData> before = engine.ReadRows(session, copy, at, 1000, false, {"KTABKey"});
        expected.insert(qsizetype(before.size()), "231");
        EXPECT_EQ(Keys(copy), expected);
        QStringList rated;
        for (const QString& key : expected) {
            ASSERT_TRUE(engine.FindRecord(session, copy, KeyCondition(key)));
            if (engine.GetFieldText(session, copy, "Rating") == "R1" || key == "231")
                rated << key;
        }
        EXPECT_EQ(Keys(narrowed), rated);
        EXPECT_EQ(KeysBack(narrowed), rated);
    }
    EXPECT_EQ(engine.RecordCount(session, copy), engine.RecordCount(session, t) + 1);
    ASSERT_TRUE(engine.DropTable(session, "VidSrch"));
    EXPECT_TRUE(engine.FindRecord(session, copy, KeyCondition("6"))) << "a table of its own";
    ASSERT_TRUE(engine.PackTable(session, table));
    EXPECT_FALSE(engine.FindRecord(session, copy, KeyCondition("231")));
    EXPECT_FALSE(engine.FindRecord(session, narrowed, KeyCondition("231")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, EngineDerivedRowsTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A search over a table of many row ids reads it in parts at once; the
// parts together give exactly what one pass gives, with or without the
// contains index.
TEST_F(EngineFixture, LargeDerivationsReadInPartsGiveWhatOnePassGives)
{
    constexpr int kMany = 70000;
    ASSERT_TRUE(engine.BeginBulk(session));
    for (int i = 1; i <= kMany; ++i)
        ASSERT_TRUE(engine.InsertRecord(session, table,
                                        QStringLiteral("Title=^Video %1 %2^,Star1=^S%3^")
                                            .arg(i)
                                            .arg(i % 97 ? QStringLiteral("x") : QStringLiteral("heat"))
                                            .arg(i % 1013)));
    ASSERT_TRUE(engine.EndBulk(session));
    struct Case {
        const char* condition;
        std::function<bool(int)> holds;
    };
    const Case cases[] = {
        {"Title ~ ^*heat*^", [](int i) { return i % 97 == 0; }},
        {"Star1 = ^S5^", [](int i) { return i % 1013 == 5; }},
        {"Title ~ ^*9 x*^", [](int i) { return i % 10 == 9 && i % 97 != 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        ASSERT_TRUE(engine.CreateDerivedTable(session, "Kelvra2", "VidSrch",
                                              QStringLiteral("K2TAB RESTRICT (%1)").arg(c.condition)));
        const int t = engine.OpenTable(session, "VidSrch");
        ASSERT_TRUE(engine.SetOrder(session, t, "KTABKey"));
        QStringList expected;
        for (int i = 1; i <= kMany; ++i) {
            if (c.holds(i))
                expected << QString::number(i);
        }
        EXPECT_EQ(engine.RecordCount(session, t), expected.size());
        EXPECT_EQ(Walk("KTABKey", t), expected);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}
