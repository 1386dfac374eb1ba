/*
 * Checks that the trigram index behind "contains" searches gives the same answers as a plain scan
 * and keeps up with the table. Searches go through the engine as derived tables or finds, while
 * the index is counted over a separate SQLite connection to the table file, which sees committed
 * work only. Other tests lose or alter the index and its descriptor files while the session is
 * closed and expect the next open to restore them. The same closing and reopening shows text
 * orders being rebuilt for another collation locale. Bulk loads are covered both when they are
 * ended and when they are abandoned.
 */
#include "enginetestfixture.h"

#include "store/containsindex.h"

#include <QFile>

#include <sqlite3.h>

#include <set>

using namespace kelvra;
using kelvra::test::EngineFixture;

namespace {

// Adds helpers for deriving tables, comparing their titles regardless of order, and looking into
// the index without the engine.
class EngineContainsTest : public EngineFixture {
protected:
    // Titles of a derived table, sorted for comparison.
    std::multiset<QString> Titles(const QString& name)
    {
        const int t = engine.OpenTable(session, name);
        // A marker title keeps a table that could not be opened from passing for an empty result.
        if (!t)
            return {"<no table>"};
        const QStringList titles = Walk("Title", t);
        // Tests derive and read the same names many times over, so the handle is given back after
        // each reading.
        engine.CloseTable(session, t);
        return {titles.begin(), titles.end()};
    }

    bool Derive(const QString& name, const QString& expression)
    {
        return engine.CreateDerivedTable(session, "Kelvra2", name, expression);
    }

    // Records the contains index itself gives for a query, read from the
    // table file beside the engine; -1 when there is no index.
    int IndexCount(const std::string& match) const
    {
        sqlite3* db = nullptr;
        // Stays -1 if the file cannot be opened or the query cannot be prepared, as when there is
        // no fts table. An index without a match gives 0, and the tests tell the two apart.
        int n = -1;
        // The tokenizer has to be registered here too, because SQLite knows it only on the
        // connection where that was done.
        if (sqlite3_open_v2(dir.file("K2TAB.DBF").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                SQLITE_OK &&
            RegisterTrigramTokenizer(db)) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM fts WHERE fts MATCH ?1", -1, &s, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(s, 1, match.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(s) == SQLITE_ROW)
                    n = sqlite3_column_int(s, 0);
            }
            // Finalizing comes before closing, since sqlite3_close refuses while a statement is
            // open. A null statement, left by a failed prepare, is harmless.
            sqlite3_finalize(s);
        }
        // A connection that failed to open still has to be closed.
        sqlite3_close(db);
        return n;
    }

    // The index folds case, so callers pass the trigram in lower case: "hea" also counts "Heat".
    int TitleIndexCount(const char* trigram) const { return IndexCount(TrigramQuery(1, trigram)); }

    // Pads the number to three digits: 1 gives K2TAB001.NDX.
    QString Ndx(int n) const { return dir.file(QStringLiteral("K2TAB%1.NDX").arg(n, 3, 10, QLatin1Char('0'))); }
};

} // namespace

TEST_F(EngineContainsTest, IndexAndScanGiveTheSameRecordsForEveryPattern)
{
    const char* const titles[] = {"Heat",
                                  "The HEAT of the night",
                                  "heat wave",
                                  "Cold",
                                  "Sch\u00F6n",
                                  "SCH\u00D6N und gut",
                                  "Stra\u00DFe",
                                  "STRASSE",
                                  "GRO\u1E9E",
                                  "\u03A3\u038A\u03A3\u03A5\u03A6\u039F\u03A3",
                                  "\u00C6r\u00F8",
                                  "\u00DCber alles",
                                  "na\u00EFve caf\u00E9",
                                  "It's 100% real",
                                  "under_score",
                                  "a%b",
                                  "say \"cheese\"",
                                  "A*B",
                                  "AxxB",
                                  "Tape 2",
                                  "Tape 10",
                                  "x",
                                  "xy",
                                  "",
                                  "\u0130stanbul",
                                  "\u212Aelvin",
                                  "\U0001F600 smile \U0001F600",
                                  "heat heat heat"};
    const char* const keyWords[] = {"space war", "sea music", "war", "spacewar", "", "SPACE"};
    int n = 0;
    for (const char* t : titles) {
        // Keywords repeat every six records and every third record is a comedy, so the combined
        // conditions below select different parts of the table.
        const QString more = QStringLiteral("KeyWords=^%1^,Category=^%2^")
                                 .arg(QString::fromUtf8(keyWords[n % std::size(keyWords)]),
                                      n % 3 ? QStringLiteral("Drama") : QStringLiteral("Comedy"));
        ASSERT_TRUE(Add(QString::fromUtf8(t), more)) << t;
        ++n;
    }
    // A copy has no contains index: its derivations always scan.
    ASSERT_TRUE(Derive("Plain", "K2TAB"));
    // Without this check a missing index would go unnoticed, as both sides of the comparison would
    // then be scans.
    ASSERT_GT(TitleIndexCount("hea"), 0);

    // Patterns such as "*ea*", "xy" and the empty one have no piece of three characters, so
    // trigrams cannot narrow them. Others have wildcards within a word, or put a case variant
    // against the stored spelling.
    const char* const patterns[] = {"*heat*",
                                    "*HEAT*",
                                    "*Heat*",
                                    "heat*",
                                    "*wave",
                                    "*he*at*",
                                    "*hea*",
                                    "*ea*",
                                    "*e*",
                                    "*h*",
                                    "**",
                                    "*",
                                    "",
                                    "x",
                                    "xy",
                                    "*xy*",
                                    "*xyz*",
                                    "*sch\u00F6n*",
                                    "*SCH\u00D6N*",
                                    "*stra\u00DFe*",
                                    "*STRA\u1E9EE*",
                                    "*strasse*",
                                    "*gro\u00DF*",
                                    "*\u03C3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2*",
                                    "*\u03C3\u03C5\u03C6*",
                                    "*\u00E6r\u00F8*",
                                    "*\u00FCber*",
                                    "*\u00EFve*",
                                    "*CAF\u00C9*",
                                    "*cafe*",
                                    "*100%*",
                                    "*%*",
                                    "*_*",
                                    "*r_s*",
                                    "*\"cheese\"*",
                                    "*\"*",
                                    "*'s 1*",
                                    "*a*b*",
                                    "*tape 1*",
                                    "*ape 1*",
                                    "*kelvin*",
                                    "*\u0130st*",
                                    "*istanbul*",
                                    "*\U0001F600 s*",
                                    "*heat heat*",
                                    "h*t",
                                    "*space*",
                                    "*war*",
                                    "*spa*war*",
                                    "SPACE*",
                                    "*ac*"};
    for (const char* pattern : patterns) {
        const QString p = QString::fromUtf8(pattern);
        // With .AND. one side may narrow the search for both. With .OR. it may not: Category is
        // not in the index, so narrowing by Title alone would lose records that match through
        // Category only.
        for (const QString& condition :
             {QStringLiteral("Title ~ ^%1^").arg(p), QStringLiteral("KeyWords ~ ^%1^").arg(p),
              QStringLiteral("Title ~ ^%1^ .AND. Category = ^Drama^").arg(p),
              QStringLiteral("Title ~ ^%1^ .AND. KeyWords ~ ^*war*^").arg(p),
              QStringLiteral("(Title ~ ^%1^ .OR. KeyWords ~ ^*sea*^)").arg(p),
              QStringLiteral("(Title ~ ^%1^ .OR. Category ~ ^%1^)").arg(p), QStringLiteral("Title = ^%1^").arg(p)}) {
            ASSERT_TRUE(Derive("Indexed", "K2TAB RESTRICT (" + condition + ")")) << condition.toStdString();
            ASSERT_TRUE(Derive("Scanned", "Plain RESTRICT (" + condition + ")")) << condition.toStdString();
            // Both tables hold the same records, so any difference comes from the way they were
            // searched.
            EXPECT_EQ(Titles("Indexed"), Titles("Scanned")) << condition.toStdString();
        }
    }
    // A few the scan would also get right, stated outright.
    ASSERT_TRUE(Derive("Indexed", "K2TAB RESTRICT (Title ~ ^*HEAT*^)"));
    EXPECT_EQ(Titles("Indexed"),
              (std::multiset<QString>{"Heat", "The HEAT of the night", "heat wave", "heat heat heat"}));
    ASSERT_TRUE(Derive("Indexed", "K2TAB RESTRICT (Title ~ ^*stra\u00DFe*^)"));
    // Sharp s is not expanded to ss, so "STRASSE" is not found.
    EXPECT_EQ(Titles("Indexed"), (std::multiset<QString>{"Stra\u00DFe"}));
    // Finds narrow the same way.
    ASSERT_TRUE(engine.FindRecord(session, table, "Title ~ ^*ight*^"));
    EXPECT_EQ(engine.GetFieldText(session, table, "Title"), "The HEAT of the night");
    EXPECT_FALSE(engine.FindRecord(session, table, "Title ~ ^*ightx*^"));
}

TEST_F(EngineContainsTest, IndexFollowsEveryWriteInItsTransaction)
{
    ASSERT_TRUE(Add("Heat"));
    // The count comes from a second connection, so the index entry must already be committed when
    // Add returns.
    EXPECT_EQ(TitleIndexCount("hea"), 1);
    // The inserted record is still current. Its old trigrams have to go as the new ones come in.
    ASSERT_TRUE(engine.UpdateRecord(session, table, "Title=^Cold Front^"));
    EXPECT_EQ(TitleIndexCount("hea"), 0);
    EXPECT_EQ(TitleIndexCount("fro"), 1);
    // A deleted record stays in the index until the pack, but is found no more.
    ASSERT_TRUE(engine.DeleteRecord(session, table));
    EXPECT_EQ(TitleIndexCount("fro"), 1);
    ASSERT_TRUE(Derive("VidSrch", "K2TAB RESTRICT (Title ~ ^*front*^)"));
    // The search leaves the deleted record out even though its index entry still matches.
    EXPECT_TRUE(Titles("VidSrch").empty());
    ASSERT_TRUE(engine.PackTable(session, table));
    EXPECT_EQ(TitleIndexCount("fro"), 0);

    // A bulk load from empty builds the index once at its end; meanwhile a
    // search scans and still finds everything.
    ASSERT_TRUE(engine.BeginBulk(session));
    // Every hundredth title is a "Heat", from 0 to 2400, which makes 25 of the 2500.
    for (int i = 0; i < 2500; ++i)
        ASSERT_TRUE(Add(i % 100 ? QStringLiteral("Video %1").arg(i) : QStringLiteral("Heat %1").arg(i)));
    // The expected value is -1 and not 0: during the load the second connection finds no index to
    // query at all.
    EXPECT_EQ(IndexCount("c1 : \"hea\""), -1);
    ASSERT_TRUE(Derive("VidSrch", "K2TAB RESTRICT (Title ~ ^*heat*^)"));
    EXPECT_EQ(Titles("VidSrch").size(), 25u);
    // Added after the search but before EndBulk, so the index built at the end must hold 26.
    ASSERT_TRUE(Add("Heat again"));
    ASSERT_TRUE(engine.EndBulk(session));
    EXPECT_EQ(TitleIndexCount("hea"), 26);
    ASSERT_TRUE(Derive("VidSrch", "K2TAB RESTRICT (Title ~ ^*heat*^)"));
    EXPECT_EQ(Titles("VidSrch").size(), 26u);
    // And keeps it up afterwards.
    ASSERT_TRUE(Add("Heat last"));
    EXPECT_EQ(TitleIndexCount("hea"), 27);
}

TEST_F(EngineContainsTest, IndexIsBuiltAnewWhenLostOrDescribedOtherwise)
{
    for (const char* t : {"Heat", "Cold", "heat wave"})
        ASSERT_TRUE(Add(t));
    EXPECT_TRUE(QFile(Ndx(1)).open(QIODevice::ReadOnly) && QFile(Ndx(1)).size() > 0);
    // The leading newline in the searched text makes sure that the entry starts a line of its own
    // in the descriptor.
    auto contained = [&] {
        QFile f(Ndx(1));
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("\nContains=Title,KeyWords; ");
    };
    EXPECT_TRUE(contained());

    // Rebuild Index: the order descriptors go, the index comes back whole.
    engine.CloseSession(session);
    // Descriptors 1 to 7 are removed; K2TAB008.NDX stays in place.
    for (int n = 1; n <= 7; ++n)
        ASSERT_TRUE(QFile::remove(Ndx(n)));
    Open();
    EXPECT_TRUE(contained());
    EXPECT_EQ(TitleIndexCount("hea"), 2);

    // A descriptor written before the index existed (or under other rules).
    engine.CloseSession(session);
    {
        QFile f(Ndx(1));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        // A QFile that is open cannot be opened again in another mode, so it is closed between
        // reading and rewriting. The enclosing block ends its life, and so flushes the text,
        // before the engine opens the collection.
        f.close();
        text = text.left(text.indexOf("Contains="));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    Open();
    EXPECT_TRUE(contained());
    EXPECT_EQ(TitleIndexCount("hea"), 2);

    // The index's tables lost behind the engine's back.
    engine.CloseSession(session);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("K2TAB.DBF").toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_TRUE(RegisterTrigramTokenizer(db));
        // The descriptor still names the index here, so the engine has to notice that the tables
        // themselves are gone.
        ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER fts_insert; DROP TABLE fts", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    Open();
    EXPECT_EQ(TitleIndexCount("hea"), 2);
    ASSERT_TRUE(Add("Heat three"));
    // The dropped trigger must be back too, or the new record would be missing from the index.
    EXPECT_EQ(TitleIndexCount("hea"), 3);
    ASSERT_TRUE(Derive("VidSrch", "K2TAB RESTRICT (Title ~ ^*heat*^)"));
    EXPECT_EQ(Titles("VidSrch"), (std::multiset<QString>{"Heat", "heat wave", "Heat three"}));
}

TEST_F(EngineContainsTest, TrigramsAreTakenRarestFirstAndOnlyWhileTheyPay)
{
    // "*ab*cdef*": pieces shorter than three characters give none.
    const std::vector<PatternTrigram> trigrams = PatternTrigrams("*ab*cdef*", false);
    // "cdef" holds 4 - 3 + 1 = 2 trigrams, and "ab" holds none.
    ASSERT_EQ(trigrams.size(), 2u);
    EXPECT_EQ(trigrams[0].text, "cde");
    EXPECT_EQ(trigrams[1].text, "def");
    EXPECT_TRUE(PatternTrigrams("*ab*", false).empty());
    EXPECT_EQ(PatternTrigrams("ABC", true).front().text, "abc");
    // The rarest first; an overlapping one is skipped; a common one that
    // would hardly thin out what is left is not read at all.
    const std::vector<PatternTrigram> six = PatternTrigrams("*abcdefgh*", false);
    // The counts belong to abc, bcd, cde, def, efg and fgh in that order, out of a million
    // records. The rarest, cde with 4000, is taken first. The runner-up bcd shares letters with
    // it, as do the three common ones. That leaves fgh: at 30000 in a million it would cut the
    // 4000 to about 120 if the two were unrelated.
    const std::vector<double> counts = {900000, 5000, 4000, 900000, 900000, 30000};
    const std::vector<PatternTrigram> chosen = ChooseTrigrams(six, counts, 1000000);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].text, "cde");
    EXPECT_EQ(chosen[1].text, "fgh");
}

TEST_F(EngineContainsTest, OrdersFollowTheLanguageAndAreBuiltAgainForAnother)
{
    // The fixture has already opened a session, so it is closed and opened again for the new
    // locale to take hold.
    engine.CloseSession(session);
    engine.SetCollationLocale("sv_SE");
    Open();
    for (const char* t : {"\u00C4rger", "Zorro", "Apa"})
        ASSERT_TRUE(Add(t));
    // Swedish puts this letter after Z, while German sorts it with A, so the same three titles
    // show which language built the order.
    EXPECT_EQ(Walk(), (QStringList{"Apa", "Zorro", "\u00C4rger"}));

    // Another language: every text order is built again at the next open.
    engine.CloseSession(session);
    engine.SetCollationLocale("de_DE");
    Open();
    EXPECT_EQ(Walk(), (QStringList{"Apa", "\u00C4rger", "Zorro"}));
    EXPECT_EQ(WalkBack(), (QStringList{"Apa", "\u00C4rger", "Zorro"}));
    // A second order is checked as well, so that rebuilding the title order alone would not be
    // enough.
    ASSERT_TRUE(engine.SetOrder(session, table, "Year + Title"));
    EXPECT_EQ(Walk(), (QStringList{"Apa", "\u00C4rger", "Zorro"}));
    QFile title(Ndx(1));
    ASSERT_TRUE(title.open(QIODevice::ReadOnly));
    EXPECT_TRUE(title.readAll().contains("\nCollation=ICU collator ")) << "descriptor names its collator";

    // A descriptor without its collator (an older index) is built anew too.
    engine.CloseSession(session);
    {
        // The locale stays the same this time, so the missing line is the only sign that the order
        // must be rebuilt. The block closes the file before the engine reads it.
        QFile f(Ndx(1));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Kelvra engine index\nTable=K2TAB\nIndex=Title\n");
    }
    Open();
    QFile again(Ndx(1));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().contains("\nCollation=ICU collator "));
    EXPECT_EQ(Walk(), (QStringList{"Apa", "\u00C4rger", "Zorro"}));
}

// A Whole bulk (the conversion) keeps the index with every record; nothing
// of either is committed before its end, and taking the work back takes
// back the index's entries too.
TEST_F(EngineContainsTest, WholeBulkWorkIsKeptOrTakenBackWithItsIndex)
{
    // The abandoned pass runs first and must leave the table empty; otherwise the counts of the
    // second pass would not come out at 1500.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "ended" : "abandoned");
        ASSERT_TRUE(engine.BeginBulk(session, BulkCommit::Whole));
        for (int i = 0; i < 1500; ++i)
            ASSERT_TRUE(Add(QStringLiteral("Heat %1").arg(i)));
        // The expected value is 0 and not -1: unlike in the default bulk, the index exists
        // throughout, but its new entries are not yet committed and so do not show on the second
        // connection.
        EXPECT_EQ(TitleIndexCount("hea"), 0);
        ASSERT_TRUE(keep ? engine.EndBulk(session) : engine.AbandonBulk(session));
        EXPECT_EQ(TitleIndexCount("hea"), keep ? 1500 : 0);
        ASSERT_TRUE(Derive("VidSrch", "K2TAB RESTRICT (Title ~ ^*heat 14*^)"));
        // The pattern matches 14, 140 to 149 and 1400 to 1499, which is 1 + 10 + 100 = 111 titles.
        EXPECT_EQ(Titles("VidSrch").size(), keep ? 111u : 0u);
    }
    ASSERT_TRUE(Add("Heat again"));
    // After the bulk has ended, a single insert reaches the index at once again: 1500 + 1.
    EXPECT_EQ(TitleIndexCount("hea"), 1501);
}
