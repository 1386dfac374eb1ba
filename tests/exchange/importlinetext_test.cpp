// An import keeps every line's text: each line is read in its own character
// set, and the records stored are those the lines' assignment lists describe.
#include "exchangefixture.h"

#include "exchange/delimitedreader.h"
#include "exchange/importrun.h"

#include <QBuffer>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Sets the engine to read the collection in KTABKey order before collecting the records. Callers
// compare the result by position with the lines of the file, or with a second collection, so both
// sides need the same fixed order.
std::vector<VideoRecord> InKeyOrder(Program& app)
{
    Collection& c = app.collection;
    EXPECT_TRUE(c.engine().SetOrder(c.Session(), c.CollectionTable(), QStringLiteral("KTABKey")));
    return AllRecords(app, c.CollectionTable());
}

// Value n of a line goes to the field whose 1-based number is columns[n], so {1} puts the single
// value of each line in the title.
ImportResult Import(Program& app, const QString& path, const std::vector<int>& columns)
{
    Collection& c = app.collection;
    return RunImport(c.engine(), c.Session(), c.CollectionTable(), path, columns, app.settings.regional, {});
}

} // namespace

class ImportLineText : public ExchangeFixture {};

TEST_F(ImportLineText, EachLineIsReadInItsOwnCharacterSet)
{
    const QString e = QStringLiteral("\u00e9");
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList titles;
        std::int64_t windows1252Lines;
    };
    // A lone 0xE9 before the closing quote is no valid UTF-8, so that line counts as Windows-1252,
    // where 0xE9 is é and 0x93 and 0x94 are the curly quotes. Choice and count are per line: the
    // mixed file gives 2, not 4. In new cases, note that a hex escape swallows following letters a
    // to f.
    const std::vector<Case> cases = {
        {"UTF-8 file with one bad line",
         "\"Am\xc3\xa9lie\"\r\n\"Caf\xe9\"\r\n\"\xe2\x80\x9cQuoted\xe2\x80\x9d\"\r\n",
         {"Am" + e + "lie", "Caf" + e, QStringLiteral("\u201cQuoted\u201d")},
         1},
        {"Windows-1252 file",
         "\"Caf\xe9\"\r\n\"\x93Quoted\x94\"\r\n",
         {"Caf" + e, QStringLiteral("\u201cQuoted\u201d")},
         2},
        {"file with a byte-order mark", "\xEF\xBB\xBF\"Am\xc3\xa9lie\"\r\n", {"Am" + e + "lie"}, 0},
        {"mixed lines", "\"\xc3\xa9\"\r\n\"\xe9\"\r\n\"\xc3\xa9\"\r\n\"\xe9\"\r\n", {e, e, e, e}, 2},
    };
    // Each case gets a collection of its own, so the titles read back come from that case's file
    // only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir other;
        Program target;
        ASSERT_TRUE(OpenCollection(target, other.path()));
        const QString path = other.file(QStringLiteral("in.txt"));
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        const ImportResult result = Import(target, path, {1});
        EXPECT_EQ(result.windows1252Lines, c.windows1252Lines);
        QStringList titles;
        for (const VideoRecord& r : InKeyOrder(target))
            titles << r.Title;
        EXPECT_EQ(titles, c.titles);
        // With a count of 0 this one text is all that is expected; the second text depends on the
        // count, with its own wording for exactly 1.
        QStringList texts{QStringLiteral("Import Complete")};
        if (c.windows1252Lines == 1)
            texts << QStringLiteral("1 line was read as Windows-1252 text.  It was not valid UTF-8.");
        else if (c.windows1252Lines > 1)
            texts << QStringLiteral("%1 lines were read as Windows-1252 text.  They were not valid UTF-8.")
                         .arg(c.windows1252Lines);
        EXPECT_EQ(ImportStatusMessages(result), texts);
    }
}

// The run makes its records straight from the bytes read; each must be the
// record that the line's assignment list gives the engine, field for field:
// carets, blanks, cuts at the field lengths (also inside a character and
// before blanks), prices in their several forms, short and long lines.
TEST_F(ImportLineText, RecordsAreThoseTheirAssignmentListsDescribe)
{
    const std::vector<int> columns{1, 26, 9, 24, 2};
    // 59 characters put the next one at position 60, the last that the title keeps.
    const QByteArray title59 = QByteArray(59, 'x');
    // The fourth line has six values for five columns and the fifth line only one; both still
    // become records, hence the 6 expected below.
    const QByteArray file = "\"  Ca^sa^  \",\"12.50\",\" 1942 \",\"key words\",\"^^\"\r\n"
                            "\"" +
                            title59 +
                            " yz\",\"$1,234.5\",\"19421\",\"\",\"Star\"\r\n"
                            "\"" +
                            title59 +
                            "\xc3\xa9\xc3\xa9\",\"1e3\",\"\",\"k\xe2\x80\x94w\"\r\n"
                            "\"" +
                            title59 +
                            "\xe9\xe9 \",\"abc\",\"1999\",\"\x93k\x94\",\"x\",\"extra\"\r\n"
                            "\"Short\"\r\n"
                            "\"12,50\",\"12,50\",\"-0\",\"" +
                            QByteArray(100, 'k') + "\",\"" + QByteArray(30, ' ') + "s\"\r\n";
    const QString path = dir.file(QStringLiteral("in.txt"));
    ASSERT_TRUE(WriteBytes(path, file));
    EXPECT_EQ(Import(app, path, columns).added, 6);

    TempWorkDir other;
    Program reference;
    ASSERT_TRUE(OpenCollection(reference, other.path()));
    // QBuffer takes a pointer to a byte array that can be changed, and file is const.
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    DelimitedReader reader(buffer, int(columns.size()));
    ASSERT_TRUE(reader.Start());
    std::vector<QString> values;
    // The reference takes the slower path, one assignment list and one insert per line, in file
    // order so that its keys rise with the lines too.
    Collection& r = reference.collection;
    while (reader.ReadLine(values))
        ASSERT_TRUE(r.engine().InsertRecord(r.Session(), r.CollectionTable(),
                                            ImportAssignmentList(values, columns, reference.settings.regional)));
    const std::vector<VideoRecord> got = InKeyOrder(app);
    const std::vector<VideoRecord> want = InKeyOrder(reference);
    // Has to stop the test on a difference, as the loop indexes both lists up to the size of the
    // first.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        for (int e = 1; e <= kFieldCount; ++e)
            EXPECT_EQ(got[i].Text(e), want[i].Text(e)) << "line " << i + 1 << " field " << FieldName(e).toStdString();
        EXPECT_EQ(got[i].ListPrice, want[i].ListPrice) << "line " << i + 1;
    }
    // " yz" makes 62 characters; the cut at 60 leaves 59 and a blank, and the blank goes. In the
    // next line two é make 61, and the cut keeps the first é whole, though it is two bytes in the
    // file.
    EXPECT_EQ(got[1].Title, QString::fromLatin1(title59));
    EXPECT_EQ(got[2].Title, QString::fromLatin1(title59) + QChar(0xe9));
}
