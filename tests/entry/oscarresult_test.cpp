#include "entry/oscarresult.h"

#include "store/fieldcatalogue.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(OscarResult, JoinsSelectedEntries)
{
    EXPECT_EQ(OscarResultText({}), "");
    EXPECT_EQ(OscarResultText({"Best Picture"}), "Best Picture");
    EXPECT_EQ(OscarResultText({"Best Actor", "Best Director", "Best Picture"}),
              "Best Actor, Best Director, Best Picture");
}

TEST(OscarResult, CutAt110Characters)
{
    const QString a = QString(30, 'a'), b = QString(30, 'b'), c = QString(30, 'c'), d = QString(30, 'd');
    // a, b, c fill 96 characters with their separators; d crosses 110 and is cut; e is dropped.
    const QString cut = OscarResultText({a, b, c, d, "e"});
    EXPECT_EQ(cut, a + ", " + b + ", " + c + ", " + QString(14, 'd'));
    EXPECT_EQ(CharCount(cut), 110);

    // Exactly 110 with the separators before the crossing entry: the text ends in ", ".
    const QString p = QString(26, 'p'); // 4 * (26 + 2) = 112: use 3 of 26 plus one of 24
    const QString q = QString(24, 'q');
    const QString filled = OscarResultText({p, p, p, q, QString(28, 'r'), "s"});
    // p,p,p,q with separators = 3*28 + 26 = 110
    EXPECT_EQ(filled, p + ", " + p + ", " + p + ", " + q + ", ");

    // A last entry that ends at 110 or 111 with its separator keeps all of itself.
    const QString x = QString(53, 'x'), y = QString(55, 'y');
    EXPECT_EQ(OscarResultText({x, y}), x + ", " + y); // 110 without the separator
}

TEST(OscarResult, CutNeverSplitsACharacter)
{
    const QString clapper = QString::fromUtf8("🎬");
    QString wide;
    for (int i = 0; i < 30; ++i)
        wide += clapper;
    const QString r = OscarResultText({wide, wide, wide, wide});
    EXPECT_EQ(CharCount(r), 110);
    EXPECT_TRUE(r.endsWith(clapper));
}
