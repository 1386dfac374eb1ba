/*
 * Runs imports against a table whose next keys are already taken, once by calling the import
 * directly and once by clicking through its window. Each test adds sample videos first, then
 * overwrites the start of the counter file, then writes a file with one quoted title per line and
 * imports it. The order matters: the videos must hold their keys before the counter is set back,
 * or nothing would collide. The fixture's list of engine messages shows whether a refusal was
 * reported outside the result.
 */
#include "exchange/exchangefixture.h"

#include "exchange/importrun.h"
#include "exchange/ui/doimport.h"
#include "support/scriptedprompts.h"
#include "support/windowtests.h"

#include <QPushButton>
#include <QTest>

using namespace kelvra;
using namespace kelvra::test;

class RefusedInserts : public ExchangeFixture {};

// A stale key counter makes the engine refuse inserts: they are counted,
// not shown one by one, and the callback in force is given back.
TEST_F(RefusedInserts, AreCountedNotShown)
{
    for (int i = 0; i < 3; ++i)
        Add(SampleVideos()[i]);
    QFile counter(dir.file(QStringLiteral("K2TAB.DBB")));
    ASSERT_TRUE(counter.open(QIODevice::ReadWrite));
    // ReadWrite opens without truncating and starts at offset 0, so just the first four bytes
    // change and the rest of the file stays.
    counter.write(QByteArray("\x01\x00\x00\x00", 4));
    counter.close();
    const QString path = dir.file(QStringLiteral("in.txt"));
    ASSERT_TRUE(WriteBytes(path, "\"A\"\r\n\"B\"\r\n\"C\"\r\n\"D\"\r\n"));
    const ImportResult result = RunImport(app.collection.engine(), app.collection.Session(),
                                          app.collection.CollectionTable(), path, {1}, app.settings.regional, {});
    EXPECT_EQ(result.count, 4);
    EXPECT_GE(result.refused, 1);
    // Each of the four lines ends up as either added or refused. With three refused, for example,
    // one is added and the table must hold 3 + 1 = 4 records.
    EXPECT_EQ(result.added + result.refused, 4);
    EXPECT_EQ(app.collection.engine().RecordCount(app.collection.Session(), app.collection.CollectionTable()),
              3 + result.added);
    const QStringList texts = ImportStatusMessages(result);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Import Complete"));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("not added")));
    EXPECT_TRUE(engineMessages.isEmpty()) << engineMessages.join(QLatin1Char('|')).toStdString();
    // The test's own callback is back in force afterwards.
    EXPECT_FALSE(app.collection.engine().InsertRecord(app.collection.Session(), app.collection.CollectionTable(),
                                                      QStringLiteral("Title=^E^")));
    EXPECT_EQ(engineMessages, QStringList{QStringLiteral("Unique Key")});
}

// The window tells the count after "Import Complete", in one box.
TEST_F(RefusedInserts, WindowReportsTheCountAfterImportComplete)
{
    Add(SampleVideos()[0]);
    Add(SampleVideos()[1]);
    QFile counter(dir.file(QStringLiteral("K2TAB.DBB")));
    ASSERT_TRUE(counter.open(QIODevice::ReadWrite));
    counter.write(QByteArray("\x01\x00\x00\x00", 4));
    counter.close();
    const QString path = dir.file(QStringLiteral("in.txt"));
    ASSERT_TRUE(WriteBytes(path, "\"A\"\r\n\"B\"\r\n\"C\"\r\n"));
    ScriptedPrompts prompts;
    MainWindowStandIn main;
    OpenImport(app.collection, app.settings, prompts, main);
    QWidget* w = main.Window()->findChild<QWidget*>(QStringLiteral("DoImport"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(w, nullptr);
    // The answers are queued before the click, because the whole import runs inside it.
    prompts.ExpectFile(path);
    prompts.Expect(QStringLiteral("Import Complete"), PromptAnswer::Ok, QStringLiteral("Import Status"));
    // All three lines are refused although two videos exist, so a refused insert must not move the
    // counter on to a free key.
    prompts.Expect(QStringLiteral("3 records were not added.  The database refused them."), PromptAnswer::Ok,
                   QStringLiteral("Import Status"));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("DoImport_Ok")), Qt::LeftButton);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(main.recordCommandsEnabled, 0);
    EXPECT_TRUE(engineMessages.isEmpty());
}
