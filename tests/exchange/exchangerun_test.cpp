/*
 * Runs whole exports and imports against real collections in temporary directories and compares
 * files, results, messages and stored records. A round trip exports from the fixture's program,
 * imports the file into a second program with its own directory, and compares the records with
 * what Through predicts for the chosen columns. Other tests write a file by hand and check the
 * records made from it, or bring about a failure: an impossible path, a size limit, a damaged
 * table or a killed process. Where a child process does the import, the parent judges the result
 * by opening the collection anew.
 */
#include "exchangefixture.h"
#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/sequentialdevice.h"

#include "exchange/exportrun.h"
#include "exchange/importrun.h"
#include "exchange/selection.h"

#include <QDir>

#include <csignal>
#include <cstring>
#include <numeric>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Column numbers start at 1, as field numbers do, so the list is 1, 2, 3 and so on up to
// kFieldCount.
std::vector<int> AllColumns()
{
    std::vector<int> all(kFieldCount);
    std::iota(all.begin(), all.end(), 1);
    return all;
}

// What a record holds after travelling through the given columns: the
// columns' fields trimmed, every other field empty.
VideoRecord Through(const VideoRecord& r, const std::vector<int>& columns)
{
    VideoRecord out;
    // Carets are taken out because the import hands text to the engine between carets, as in
    // Title=^Casablanca^. The price travels as a number and needs neither step.
    for (int e : columns)
        out.SetText(e, e == kListPriceElement ? r.Text(e) : TrimBlanks(WithoutCarets(r.Text(e))));
    return out;
}

// Records are matched by position, so both lists must be in the same order. They are taken by
// value because the keys are cleared first: the importing collection gives out its own keys, which
// need not match.
void ExpectSameFields(std::vector<VideoRecord> got, std::vector<VideoRecord> want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        got[i].KTABKey.clear();
        want[i].KTABKey.clear();
        for (int e = 1; e <= kFieldCount; ++e)
            EXPECT_EQ(got[i].Text(e), want[i].Text(e)) << "record " << i << " field " << FieldName(e).toStdString();
    }
}

} // namespace

class ExchangeRun : public ExchangeFixture {};

// Export with several column selections, import into an empty collection,
// and every field comes back.
TEST_F(ExchangeRun, RoundTripThroughEmptyCollection)
{
    for (const VideoRecord& v : SampleVideos())
        Add(v);
    // Reading the records back, instead of using SampleVideos again, gives them in the table's
    // Title order, the order in which the importing collection is read too. This works because
    // column 1, the title, is in each selection.
    const std::vector<VideoRecord> stored = AllRecords(app, app.collection.CollectionTable());
    const std::vector<std::vector<int>> selections = {
        AllColumns(),
        {9, 1, 26, 21},      // Year first, then Title, price and summary
        {28, 27, 1, 23, 24}, // reversed tail
    };
    for (const std::vector<int>& columns : selections) {
        SCOPED_TRACE(columns.size());
        // The selections have 28, 4 and 5 columns, so each gets a file name of its own.
        const QString path = dir.file(QStringLiteral("out%1.txt").arg(columns.size()));
        const ExportResult exported = RunExport(app.collection.engine(), app.collection.Session(),
                                                app.collection.CollectionTable(), path, columns, {});
        ASSERT_EQ(exported.status, ExportStatus::Complete);
        EXPECT_EQ(exported.count, 5);

        // The directory is declared before the program so that it outlives the collection opened
        // in it.
        TempWorkDir other;
        Program target;
        ASSERT_TRUE(OpenCollection(target, other.path()));
        // The exported file carries no column names. The import has to be given the same list in
        // the same order, or values would land in other fields.
        const ImportResult imported =
            RunImport(target.collection.engine(), target.collection.Session(), target.collection.CollectionTable(),
                      path, columns, target.settings.regional, {});
        EXPECT_EQ(imported.status, ImportStatus::Complete);
        EXPECT_EQ(imported.count, 5);
        EXPECT_EQ(imported.added, 5);
        std::vector<VideoRecord> want;
        for (const VideoRecord& r : stored)
            want.push_back(Through(r, columns));
        ExpectSameFields(AllRecords(target, target.collection.CollectionTable()), want);
    }
    EXPECT_TRUE(engineMessages.isEmpty());
}

TEST_F(ExchangeRun, DefaultSelectionWrites28QuotedValues)
{
    VideoRecord r;
    r.Title = QStringLiteral("Casablanca");
    r.Year = QStringLiteral("1942");
    r.OscarAward = QStringLiteral("Best Picture");
    Add(r);
    const ConfigRecord defaults = DefaultConfig();
    const QString path = dir.file(QStringLiteral("all.txt"));
    // The old file is much longer than the one line to come, so any rest of it would show in the
    // checks below.
    ASSERT_TRUE(WriteBytes(path, QByteArray(5000, 'o'))); // an older file is replaced whole
    RunExport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), path,
              ColumnList(defaults.ExportUse, defaults.ExportOrder), {});
    const QByteArray line = FileBytes(path);
    ASSERT_TRUE(line.endsWith("\r\n"));
    EXPECT_EQ(line.count("\r\n"), 1);
    // Splitting at commas is enough here because none of the values in this record contains one.
    // Column n is then found at index n - 1: Year, column 9, at 8 and ListPrice, column 26, at 25.
    const QList<QByteArray> values = line.chopped(2).split(',');
    ASSERT_EQ(values.size(), 28);
    EXPECT_EQ(values.front(), "\"Casablanca\"");
    EXPECT_EQ(values[8], "\"1942\"");
    EXPECT_EQ(values[25], "\"0\""); // ListPrice as a plain number
    EXPECT_EQ(values.back(), "\"Best Picture\"");
}

TEST_F(ExchangeRun, ExportOfEmptyTableCreatesNoFile)
{
    const QString path = dir.file(QStringLiteral("none.txt"));
    const ExportResult result =
        RunExport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), path, {1}, {});
    EXPECT_EQ(result.status, ExportStatus::NoRecords);
    EXPECT_EQ(ExportStatusMessage(result),
              QStringLiteral("Export Failed.  No database records were available for export."));
    // With nothing to write, not even an empty file may be left behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ExchangeRun, FileFailuresAreReportedAndChangeNothing)
{
    Add(SampleVideos()[0]);
    // A plain file stands where the path needs a folder, so creating the export fails whatever
    // rights the user running the test has.
    ASSERT_TRUE(WriteBytes(dir.file(QStringLiteral("plain")), "not a folder"));
    const ExportResult result =
        RunExport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(),
                  dir.file(QStringLiteral("plain/out.txt")), {1}, {});
    EXPECT_EQ(result.status, ExportStatus::CannotCreate);
    EXPECT_TRUE(ExportStatusMessage(result).startsWith(QStringLiteral("Export Failed.")));
    EXPECT_EQ(FileBytes(dir.file(QStringLiteral("plain"))), "not a folder");

    const ImportResult missing =
        RunImport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(),
                  dir.file(QStringLiteral("absent.txt")), {1}, app.settings.regional, {});
    EXPECT_EQ(missing.status, ImportStatus::CannotRead);
    EXPECT_EQ(ImportStatusMessages(missing),
              QStringList{QStringLiteral("Import Failed.  The file could not be read.  No records were added.")});
    // The record added at the start is still the single one in the table.
    EXPECT_EQ(AllRecords(app, app.collection.CollectionTable()).size(), 1u);
}

// A disk that fills while the file is written, and a collection that cannot
// be read to its end: the export says why and the earlier file stays whole.
TEST_F(ExchangeRun, ExportFailuresSayWhyAndKeepTheEarlierFile)
{
    // The 3000 records are inserted as one bulk, which is closed before the export reads them.
    // Each exported line takes 217 bytes, about 651,000 in all, so the limit of 65,536 bytes below
    // is met after some 300 lines, with part of the file already written.
    ASSERT_TRUE(app.collection.engine().BeginBulk(app.collection.Session()));
    for (int i = 0; i < 3000; ++i) {
        VideoRecord v;
        v.Title = QStringLiteral("Video %1").arg(i, 4, 10, QLatin1Char('0'));
        v.Description = QString(200, QLatin1Char('d'));
        ASSERT_TRUE(app.collection.engine().InsertRecord(app.collection.Session(), app.collection.CollectionTable(),
                                                         AssignmentListOf(v)));
    }
    ASSERT_TRUE(app.collection.engine().EndBulk(app.collection.Session()));
    const QString path = dir.file(QStringLiteral("out.txt"));
    ASSERT_TRUE(WriteBytes(path, "earlier export"));

    ExportResult full;
    {
        // The limit lives in its own block so that it ends before the steps that follow; the
        // result is declared outside to be checked afterwards.
        const FileSizeLimit limit(64 * 1024);
        full = RunExport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), path,
                         {1, 21}, {});
    }
    EXPECT_EQ(full.status, ExportStatus::CannotWrite);
    EXPECT_EQ(ExportStatusMessage(full), QStringLiteral("Export Failed.  The file could not be written completely: the "
                                                        "disk is full.  Any earlier file of that name is unchanged."));
    EXPECT_EQ(FileBytes(path), "earlier export");

    // The session is closed before its file is damaged, and a new program then opens the damaged
    // file.
    app.collection.engine().CloseSession(app.collection.Session());
    DamageMiddleThird(dir.file(QStringLiteral("K2TAB.DBF")));
    Program damaged;
    // Opening must still succeed: the damage lies in the middle of the file and is to be met while
    // the export reads the records.
    ASSERT_TRUE(OpenCollection(damaged, dir.path()));
    QStringList told;
    damaged.collection.engine().SetErrorCallback([&](const QString& m) { told << m; });
    const ExportResult unread = RunExport(damaged.collection.engine(), damaged.collection.Session(),
                                          damaged.collection.CollectionTable(), path, {1, 21}, {});
    EXPECT_EQ(unread.status, ExportStatus::CannotRead);
    EXPECT_EQ(ExportStatusMessage(unread), QStringLiteral("Export Failed.  The videos could not be read: database disk "
                                                          "image is malformed.  Any earlier file of that name is "
                                                          "unchanged."));
    EXPECT_TRUE(told.isEmpty()) << "told once, in the export's message";
    EXPECT_EQ(FileBytes(path), "earlier export");
    // The listing also shows any partly written file whose name begins with "out", which neither
    // failed export may leave behind.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("out*")}), QStringList{QStringLiteral("out.txt")});
}

TEST_F(ExchangeRun, LongFileNameIsKeptWhole)
{
    Add(SampleVideos()[0]);
    // The name alone has 124 characters, so the path is longer than 90 in whatever directory the
    // test runs. The listing at the end would show a shortened name.
    const QString name = QString(120, QLatin1Char('n')) + QStringLiteral(".txt");
    const QString path = dir.file(name);
    ASSERT_GT(path.size(), 90);
    ASSERT_EQ(
        RunExport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), path, {1}, {})
            .status,
        ExportStatus::Complete);
    EXPECT_EQ(FileBytes(path), "\"Casablanca\"\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("n*")}), QStringList{name});
}

// Values are trimmed, freed of carets and cut to the field lengths; short
// lines leave fields empty; extra values, blank lines and a header go.
TEST_F(ExchangeRun, LinesBecomeRecordsSoundly)
{
    const QString path = dir.file(QStringLiteral("in.txt"));
    ASSERT_TRUE(WriteBytes(path, "Title,Year,List Price\r\n"
                                 "\"  Ca^sa  \",\"194212\",\"12.50\"\r\n"
                                 "\r\n"
                                 "   \r\n"
                                 ",,\r\n"
                                 "\"Short\"\r\n"
                                 "\"Long\",\"2001\",\"$1,234.50\",\"extra\",\"more\"\r\n"
                                 "\"" +
                                     QByteArray(10000, 'x') + "\",\"1999\",\"abc\""));
    std::vector<std::int64_t> counts;
    const ImportResult result =
        RunImport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), path, {1, 9, 26},
                  app.settings.regional, [&](std::int64_t c) { counts.push_back(c); });
    // All eight lines count, but four add nothing: the header, the blank line, the line of blanks
    // and the line of bare commas. That leaves four records.
    EXPECT_EQ(result.count, 8);
    EXPECT_EQ(counts.back(), 8);
    EXPECT_EQ(result.added, 4);
    // Keys rise in the order of adding, so this order gives the records as they stood in the file;
    // by Title, "Long" would come before "Short".
    EXPECT_TRUE(app.collection.engine().SetOrder(app.collection.Session(), app.collection.CollectionTable(),
                                                 QStringLiteral("KTABKey")));
    const std::vector<VideoRecord> got = AllRecords(app, app.collection.CollectionTable());
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].Title, QStringLiteral("Casa"));
    // "194212" is cut to the four characters of the field.
    EXPECT_EQ(got[0].Year, QStringLiteral("1942"));
    EXPECT_EQ(got[0].ListPrice, 12.5);
    EXPECT_EQ(got[1].Title, QStringLiteral("Short"));
    EXPECT_EQ(got[1].Year, QString());
    // The currency sign and the thousands separator are dropped before the number is read.
    EXPECT_EQ(got[2].ListPrice, 1234.5);
    // "extra" is the fourth value where three columns were given. It must not slip into another
    // field such as Star1.
    EXPECT_EQ(got[2].Star1, QString());
    EXPECT_EQ(got[3].Title, QString(60, QLatin1Char('x')));
    // "abc" is no number, so the price becomes 0 and the record is still added.
    EXPECT_EQ(got[3].ListPrice, 0.0);
}

// A CSV as a spreadsheet writes it: quotes only where needed, numbers bare.
TEST_F(ExchangeRun, SpreadsheetCsvReadsCorrectly)
{
    const QString path = dir.file(QStringLiteral("sheet.csv"));
    // The byte-order mark is a literal of its own because the C of "Casablanca" is a hexadecimal
    // digit and would otherwise be read as part of the escape \xBF. The mark itself must not end
    // up in the first title. In the third row a lone LF inside quotes belongs to the title, and
    // the closing commas stand for an empty price and an empty star.
    ASSERT_TRUE(WriteBytes(path, "\xEF\xBB\xBF"
                                 "Casablanca,1942,12.5,Humphrey Bogart\r\n"
                                 "\"Gone with the Wind, Part 1\",1939,3.99,\"Vivien \"\"Scarlett\"\" Leigh\"\r\n"
                                 "\"Two\nlines\",2001,,\r\n"
                                 "Am\xc3\xa9lie,2001,7,Audrey Tautou\r\n"));
    const ImportResult result =
        RunImport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), path,
                  {1, 9, 26, 2}, app.settings.regional, {});
    EXPECT_EQ(result.added, 4);
    EXPECT_TRUE(app.collection.engine().SetOrder(app.collection.Session(), app.collection.CollectionTable(),
                                                 QStringLiteral("KTABKey")));
    const std::vector<VideoRecord> got = AllRecords(app, app.collection.CollectionTable());
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].Title, QStringLiteral("Casablanca"));
    EXPECT_EQ(got[0].Star1, QStringLiteral("Humphrey Bogart"));
    EXPECT_EQ(got[1].Title, QStringLiteral("Gone with the Wind, Part 1"));
    EXPECT_EQ(got[1].Year, QStringLiteral("1939"));
    EXPECT_EQ(got[1].ListPrice, 3.99);
    EXPECT_EQ(got[1].Star1, QStringLiteral("Vivien \"Scarlett\" Leigh"));
    EXPECT_EQ(got[2].Title, QStringLiteral("Two\nlines"));
    EXPECT_EQ(got[3].Title, QStringLiteral("Am\u00e9lie"));
}

// Beyond 16 bits the count goes on: 70,000 lines are counted to 70,000.
TEST_F(ExchangeRun, CountIsNotLimitedTo16Bits)
{
    QByteArray file;
    for (int i = 1; i <= 70000; ++i)
        file += "\"Video " + QByteArray::number(i) + "\"\r\n";
    const QString path = dir.file(QStringLiteral("big.txt"));
    ASSERT_TRUE(WriteBytes(path, file));
    // Keeps the count from the latest progress call; the last one must agree with the result. A
    // 16-bit counter would have wrapped round to 70,000 - 65,536 = 4,464.
    std::int64_t last = 0;
    const ImportResult result =
        RunImport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), path, {1},
                  app.settings.regional, [&](std::int64_t c) { last = c; });
    EXPECT_EQ(result.count, 70000);
    EXPECT_EQ(last, 70000);
    EXPECT_EQ(result.added, 70000);
    EXPECT_EQ(app.collection.engine().RecordCount(app.collection.Session(), app.collection.CollectionTable()), 70000);
    EXPECT_EQ(GroupedCount(last), QStringLiteral("70,000"));
}

// An import killed part way leaves a leading part of the file's records,
// none torn, and a key counter ahead of every stored key.
TEST_F(ExchangeRun, KilledImportLeavesLeadingPart)
{
    constexpr int lines = 20000;
    constexpr int killAt = 12345;
    QByteArray file;
    for (int i = 1; i <= lines; ++i)
        file += "\"Video " + QByteArray::number(i) + "\",\"" + QByteArray::number(1900 + i % 100) + "\",\"Summary " +
                QByteArray::number(i) + "\"\r\n";
    const QString path = dir.file(QStringLiteral("kill.txt"));
    ASSERT_TRUE(WriteBytes(path, file));
    // The child gets a copy of the open collection and is the one that uses it from here on. The
    // parent just waits and then opens the directory with a new program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunImport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), path, {1, 9, 21},
                  app.settings.regional, [](std::int64_t c) {
                      // SIGKILL cannot be caught, so no destructor, commit or flush runs in the
                      // child, much as when a process is stopped from outside.
                      if (c == killAt)
                          raise(SIGKILL);
                  });
        // Reached if the import ends without being killed; the parent then finds a normal exit,
        // and its check for a signal fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    Program after;
    ASSERT_TRUE(OpenCollection(after, dir.path()));
    EXPECT_TRUE(after.collection.engine().SetOrder(after.collection.Session(), after.collection.CollectionTable(),
                                                   QStringLiteral("KTABKey")));
    const std::vector<VideoRecord> got = AllRecords(after, after.collection.CollectionTable());
    // Records that were counted but not yet committed at the kill are gone, so fewer are stored
    // than were counted.
    EXPECT_LT(got.size(), std::size_t(killAt));
    int maxKey = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const QString n = QString::number(i + 1);
        ASSERT_EQ(got[i].Title, QStringLiteral("Video ") + n);
        ASSERT_EQ(got[i].Year, QString::number(1900 + (i + 1) % 100));
        ASSERT_EQ(got[i].Description, QStringLiteral("Summary ") + n);
        maxKey = std::max(maxKey, got[i].KTABKey.toInt());
    }
    QStringList messages;
    after.collection.engine().SetErrorCallback([&](const QString& m) { messages << m; });
    // An insert shows whether the key counter survived: a counter that had fallen behind would
    // give out a key already in use. The new record's key is then read back and compared with the
    // highest stored one.
    ASSERT_TRUE(after.collection.engine().InsertRecord(after.collection.Session(), after.collection.CollectionTable(),
                                                       QStringLiteral("Title=^New^")));
    EXPECT_GT(
        after.collection.engine()
            .GetFieldText(after.collection.Session(), after.collection.CollectionTable(), QStringLiteral("KTABKey"))
            .toInt(),
        maxKey);
    EXPECT_TRUE(messages.isEmpty());
}

TEST(ImportAssignmentList, NamesEveryFieldOnce)
{
    const RegionalSettings regional;
    const QString list = ImportAssignmentList(
        {QStringLiteral(" Casablanca "), QStringLiteral("1942"), QStringLiteral("12.50")}, {1, 9, 26}, regional);
    // The used columns come first, in the order given, and then the unused fields, beginning with
    // Star1. Texts are trimmed and set between carets, while the price is a bare number, so
    // "12.50" becomes 12.5.
    EXPECT_TRUE(list.startsWith(QStringLiteral("Title=^Casablanca^,Year=^1942^,ListPrice=12.5,Star1=^^,")));
    EXPECT_TRUE(list.endsWith(QStringLiteral("OscarAward=^^")));
    const auto parsed = ParseAssignmentList(list);
    ASSERT_TRUE(parsed.has_value());
    // Three fields come from the line and 25 are filled in as unused, which makes 28, each named
    // once.
    EXPECT_EQ(parsed->size(), 28u);
    // A used column absent from a short line is not named: the engine leaves
    // it empty; unused ListPrice is 0.
    const QString shortList = ImportAssignmentList({QStringLiteral("Only")}, {1, 9}, regional);
    EXPECT_FALSE(shortList.contains(QStringLiteral("Year=")));
    EXPECT_TRUE(shortList.contains(QStringLiteral(",ListPrice=0,")));
    // Year is in the column list but not in the line, so one of the 28 fields is left out.
    EXPECT_EQ(ParseAssignmentList(shortList)->size(), 27u);
}

// Our own export quotes every value, so no line of it is taken for a
// spreadsheet's header or for an empty row: a video titled "Title" of the
// year "Year", and one whose exported fields are all empty, come back too.
TEST_F(ExchangeRun, RoundTripKeepsHeaderLikeAndEmptyRecords)
{
    VideoRecord header;
    header.Title = QStringLiteral("Title");
    header.Year = QStringLiteral("Year");
    VideoRecord plain;
    plain.Title = QStringLiteral("Vertigo");
    VideoRecord empty; // sorts first once added
    empty.Star1 = QStringLiteral("Not exported");
    // The table grows by one record per pass and the full round trip is repeated. The file's first
    // line is thus the header-like record in the first two passes and the empty one in the third.
    for (const VideoRecord& r : {header, plain, empty}) {
        Add(r);
        const QString path = dir.file(QStringLiteral("out.txt"));
        ASSERT_EQ(RunExport(app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), path,
                            {1, 9}, {})
                      .status,
                  ExportStatus::Complete);
        TempWorkDir other;
        Program target;
        ASSERT_TRUE(OpenCollection(target, other.path()));
        RunImport(target.collection.engine(), target.collection.Session(), target.collection.CollectionTable(), path,
                  {1, 9}, target.settings.regional, {});
        std::vector<VideoRecord> want;
        // Through drops Star1, which is not among the columns, so the third record is expected
        // back with its fields empty, but it must still be there.
        for (const VideoRecord& stored : AllRecords(app, app.collection.CollectionTable()))
            want.push_back(Through(stored, {1, 9}));
        ExpectSameFields(AllRecords(target, target.collection.CollectionTable()), want);
    }
}

// A disk that fills part way: the run stops at the failure and says why,
// and the records a failed group commit took back are not told as added.
TEST_F(ExchangeRun, RecordsLostToAFullDiskAreNotToldAsAdded)
{
    // The descriptions alone come to 4,000,000 bytes, well over the 1 MB allowed below, so the
    // import cannot finish.
    QByteArray file;
    for (int i = 1; i <= 20000; ++i)
        file += "\"Video " + QByteArray::number(i) + "\",\"" + QByteArray(200, 'd') + "\"\r\n";
    const QString path = dir.file(QStringLiteral("full.txt"));
    ASSERT_TRUE(WriteBytes(path, file));
    // Made before the fork so that both processes hold it; the child's variables are out of the
    // parent's reach, and its result has to travel as bytes.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Files may not grow beyond 1 MB from now on: the disk is full.
        const FileSizeLimit limit(1024 * 1024);
        const ImportResult r = RunImport(app.collection.engine(), app.collection.Session(),
                                         app.collection.CollectionTable(), path, {1, 21}, app.settings.regional, {});
        const std::int64_t told[4] = {r.count, r.added, r.refused, std::int64_t(r.status)};
        // The messages are joined with a bar, so the check below that no bar occurs means that
        // there was a single message.
        const QByteArray texts = ImportStatusMessages(r).join(QLatin1Char('|')).toUtf8();
        (void)!write(pipeEnds[1], told, sizeof told);
        (void)!write(pipeEnds[1], texts.constData(), size_t(texts.size()));
        // Leaves without running destructors: the fixture copied by the fork belongs to the
        // parent, which still needs the directory.
        _exit(0);
    }
    // While the parent held a writing end itself, a read would wait for ever if the child ended
    // without writing.
    close(pipeEnds[1]);
    std::int64_t told[4] = {};
    // The four numbers have a fixed size and come first, so what follows them in the pipe is text
    // alone.
    ASSERT_EQ(read(pipeEnds[0], told, sizeof told), ssize_t(sizeof told));
    char buffer[2048] = {};
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer - 1);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A failed read gives -1, which is turned into an empty text and fails the checks on the
    // message.
    const QString texts = QString::fromUtf8(buffer, got > 0 ? int(got) : 0);

    Program after;
    ASSERT_TRUE(OpenCollection(after, dir.path()));
    const std::int64_t stored =
        after.collection.engine().RecordCount(after.collection.Session(), after.collection.CollectionTable());
    EXPECT_LT(told[0], 20000) << "the lines after the failure are not read";
    EXPECT_LT(stored, 20000);
    // The number told to the user must be what a new program finds on the disk, not what was
    // inserted before the commit failed.
    EXPECT_EQ(told[1], stored);
    // Each line read is either added or refused, so records taken back move to the refused ones
    // and the sum still matches the count.
    EXPECT_EQ(told[1] + told[2], told[0]);
    EXPECT_EQ(told[3], std::int64_t(ImportStatus::StoreFailed));
    EXPECT_TRUE(texts.startsWith(QStringLiteral("Import Failed.  ")) &&
                texts.contains(QStringLiteral(": database or disk is full")) &&
                texts.endsWith(QStringLiteral(" records were added.")) && !texts.contains(QLatin1Char('|')))
        << texts.toStdString();
}

TEST_F(ExchangeRun, SequentialDeviceImportsEveryLineInOrder)
{
    QByteArray file = "Title,Year\r\n";
    // Each pass writes two lines, a video and a row with just a comma. With the header that makes
    // 1 + 2 × 2000 = 4001 lines counted, of which the 2000 videos are added.
    for (int i = 1; i <= 2000; ++i)
        file += "\"Video " + QByteArray::number(i) + "\"," + QByteArray::number(1900 + i % 100) + "\r\n,\r\n";
    kelvra::test::SequentialDevice device(file); // read in the importing thread, as a pipe must be
    const ImportResult result = RunImport(app.collection.engine(), app.collection.Session(),
                                          app.collection.CollectionTable(), device, {1, 9}, app.settings.regional, {});
    EXPECT_EQ(result.count, 4001);
    EXPECT_EQ(result.added, 2000);
    // By Title, "Video 10" would come before "Video 2". In key order the loop below can check that
    // records were added in the order of the lines.
    EXPECT_TRUE(app.collection.engine().SetOrder(app.collection.Session(), app.collection.CollectionTable(),
                                                 QStringLiteral("KTABKey")));
    const std::vector<VideoRecord> got = AllRecords(app, app.collection.CollectionTable());
    ASSERT_EQ(got.size(), 2000u);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(got[i].Title, QStringLiteral("Video %1").arg(i + 1));
        ASSERT_EQ(got[i].Year, QString::number(1900 + (i + 1) % 100));
    }
}
