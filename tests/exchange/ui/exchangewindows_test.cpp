#include "exchange/exchangefixture.h"

#include "exchange/ui/doexport.h"
#include "exchange/ui/doimport.h"
#include "exchange/ui/progressbox.h"
#include "support/screenshot.h"
#include "support/scriptedprompts.h"
#include "support/windowtests.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <set>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Records the count each progress box shows when it is painted.
class ProgressSpy : public QObject {
public:
    // A filter on the application object sees the events of its widgets, so the spy also catches a
    // box that is created and destroyed inside a single click. It must exist before that click.
    ProgressSpy() { qApp->installEventFilter(this); }
    ~ProgressSpy() override { qApp->removeEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the box handles the event, so the text noted is the one about to
        // be painted. A count that was set but replaced before any paint is not recorded.
        if (event->type() == QEvent::Paint)
            if (auto* box = qobject_cast<ProgressBox*>(watched))
                painted << box->CountText();
        // False passes the event on; with true the box would never paint.
        return false;
    }
};

} // namespace

class ExchangeWindows : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        main.Follow(app.collection);
    }
    // Runs after a failed ASSERT too, so a window left open by a broken test does not outlive it.
    // Only direct children are listed, because deleting a window deletes its controls, and a full
    // list would then hold dangling pointers.
    void TearDown() override
    {
        for (QWidget* w : main.Window()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            delete w;
        EXPECT_TRUE(prompts.Done());
    }

    // Finds an open window by object name, or gives null. Deletions that are still pending are
    // carried out first; without this a window that had closed itself could still be found, and
    // the tests that expect null after a finished run would fail.
    QWidget* Window(const char* name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* w = main.Window()->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        // As for the user, the window is on screen before its button is used.
        if (w) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile
            // in a function that returns a pointer.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }
    template <class T> T* Control(QWidget* window, const QString& name) const { return ControlNamed<T>(window, name); }
    // In the window's picture, the order boxes of the fields in use (1-based)
    // show their numbers in dark text and the others are greyed; nothing is
    // cut or outside the window.
    void ExpectPictureShowsInUse(QWidget* w, const char* name, const std::set<int>& used) const
    {
        const Screenshot shot(w, dir.path(), QLatin1String(name));
        // The two windows name their controls alike apart from this prefix; %1 takes the field
        // number.
        const QString prefix = w->objectName() == QLatin1String("DoExport")
                                   ? QStringLiteral("DoExport_ExpColOrder[%1]")
                                   : QStringLiteral("DoImport_ImpColOrder[%1]");
        for (int i = 1; i <= 28; ++i) {
            const int darkest = shot.Darkest(Control<QLineEdit>(w, prefix.arg(i)));
            // Checks both directions: with {1, 9} in use, boxes 1 and 9 must have a pixel darker
            // than 80 and the other 26 must have none.
            EXPECT_EQ(darkest < 80, used.count(i) == 1) << name << " field " << i << ": darkest " << darkest;
        }
        // Comparing with an empty list, not just testing for emptiness, makes a failure print the
        // entries found.
        EXPECT_EQ(CutOrOutside(w), QStringList()) << name;
    }

    // The import window with only the title in use, the file chooser to
    // answer with path.
    QWidget* OpenTitleImport(const QString& path)
    {
        // The configuration arrays count from 0 and the fields from 1, so element 0 is field 1,
        // the title. They are set before the window opens, because it takes its starting selection
        // from them.
        app.settings.config.ImportUse.fill(0);
        app.settings.config.ImportUse[0] = 1;
        OpenImport(app.collection, app.settings, prompts, main);
        // Only the file answer is queued here. The caller adds the messages it expects and then
        // presses the button. The window returned may be null, so callers check it.
        prompts.ExpectFile(path);
        return Window("DoImport");
    }

    ScriptedPrompts prompts;
    MainWindowStandIn main;
};

TEST_F(ExchangeWindows, ExportWindowShowsAndTogglesTheSelection)
{
    // Element 1 is field 2 and element 4 is field 5: below, check box [2] starts unchecked and
    // order box [5] shows 7.
    app.settings.config.ExportUse[1] = 0;
    app.settings.config.ExportOrder[4] = 7;
    OpenExport(app.collection, app.settings, prompts, main);
    QWidget* w = Window("DoExport");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ascii Delimited Database Export"));
    // The main window stays usable while this one is open, which is what allows the second call of
    // OpenExport at the end of this test.
    EXPECT_TRUE(main.Window()->isEnabled());
    EXPECT_TRUE(test::FramedAs(w, 540, 450));
    auto* use2 = Control<QCheckBox>(w, QStringLiteral("DoExport_ExpUseCol[2]"));
    auto* order2 = Control<QLineEdit>(w, QStringLiteral("DoExport_ExpColOrder[2]"));
    EXPECT_EQ(use2->text(), QStringLiteral("Actor 1"));
    EXPECT_FALSE(use2->isChecked());
    EXPECT_FALSE(order2->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(w, QStringLiteral("DoExport_ExpColOrder[5]"))->text(), QStringLiteral("7"));
    EXPECT_EQ(w->focusWidget(), Control<QCheckBox>(w, QStringLiteral("DoExport_ExpUseCol[1]")));
    // Two clicks test both directions and leave field 2 unused again, the state that the picture
    // check relies on.
    QTest::mouseClick(use2, Qt::LeftButton);
    EXPECT_TRUE(use2->isChecked());
    EXPECT_TRUE(order2->isEnabled());
    QTest::mouseClick(use2, Qt::LeftButton);
    EXPECT_FALSE(order2->isEnabled());
    std::set<int> used;
    for (int i = 1; i <= 28; ++i)
        used.insert(i);
    // Leaves 27 fields, all but field 2.
    used.erase(2);
    ExpectPictureShowsInUse(w, "doexport", used);
    {
        // The box lives only in this block, so it is gone before the Tab order is tested.
        ProgressBox box(w, QStringLiteral("DoExport_Progress"));
        box.SetCount(1234567);
        // The count has to be flushed to the screen before the picture is taken.
        box.Flush();
        EXPECT_EQ(box.CountText(), QStringLiteral("1,234,567"));
        // The box is whole, across the middle of the window, its count painted.
        const Screenshot shot(w, dir.path(), QStringLiteral("doexport-progress"));
        EXPECT_TRUE(shot.ShowsWhole(&box));
        // Centres of odd and even widths differ by half a pixel before rounding, hence the
        // allowance of 1.
        EXPECT_LE(std::abs(shot.RectOf(&box).center().x() - w->rect().center().x()), 1);
        // Looks only at the right half of the box, in a band 30 pixels high starting 40 down. For
        // a box 200 wide that is x from 100 to 195, stopping 4 short of the edge. A value below 80
        // means dark text was drawn there.
        EXPECT_LT(shot.Darkest(shot.RectOf(&box, QRect(box.width() / 2, 40, box.width() / 2 - 4, 30))), 80);
    }

    // Tab follows the rows: check box, its order box, the next check box.
    auto* use1 = Control<QCheckBox>(w, QStringLiteral("DoExport_ExpUseCol[1]"));
    use1->setFocus();
    QTest::keyClick(use1, Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), Control<QLineEdit>(w, QStringLiteral("DoExport_ExpColOrder[1]")));
    QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w->focusWidget(), use2);

    // Every element's label shows whole.
    for (int e = 1; e <= kFieldCount; ++e) {
        auto* box = Control<QCheckBox>(w, QStringLiteral("DoExport_ExpUseCol[%1]").arg(e));
        // The size hint is the width Qt needs for the check mark and the full label, so a narrower
        // box would cut its text.
        EXPECT_GE(box->width(), box->sizeHint().width()) << DisplayLabel(e).toStdString();
    }

    // A second "&Export" brings the same window to the front, also from
    // the task bar.
    w->showMinimized();
    OpenExport(app.collection, app.settings, prompts, main);
    // One child of that name shows that the call reused the window and made no second one.
    EXPECT_EQ(main.Window()->findChildren<QWidget*>(QStringLiteral("DoExport"), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_FALSE(w->isMinimized());
}

TEST_F(ExchangeWindows, FailedCheckKeepsWindowAndSelectsOrder)
{
    OpenExport(app.collection, app.settings, prompts, main);
    QWidget* w = Window("DoExport");
    ASSERT_NE(w, nullptr);
    // Unchecking field 2 leaves 27 fields in use, so orders may run from 1 to 27, while field 28
    // still has order 28. That one value makes the check fail.
    QTest::mouseClick(Control<QCheckBox>(w, QStringLiteral("DoExport_ExpUseCol[2]")), Qt::LeftButton);
    prompts.Expect(QStringLiteral("Invalid order specified.  Order must be between 1 and 27.  Please correct."),
                   PromptAnswer::Ok, QStringLiteral("Invalid Order"));
    QTest::mouseClick(Control<QPushButton>(w, QStringLiteral("DoExport_Ok")), Qt::LeftButton);
    auto* order28 = Control<QLineEdit>(w, QStringLiteral("DoExport_ExpColOrder[28]"));
    EXPECT_EQ(w->focusWidget(), order28);
    // The wrong number is not only focused but selected, so typing replaces it.
    EXPECT_EQ(order28->selectedText(), QStringLiteral("28"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, PromptIcon::Exclamation);
    EXPECT_NE(Window("DoExport"), nullptr);
    // The configuration file must not appear when the check fails.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Kelvra2.CFG"))));

    // A cancelled chooser stores nothing and leaves the window open.
    Control<QLineEdit>(w, QStringLiteral("DoExport_ExpColOrder[28]"))->setText(QStringLiteral("2"));
    order28->setText(QStringLiteral("2"));
    // Fields 2 and 28 swap their orders, and the next click takes field 2 back into use. All 28
    // fields then have different orders from 1 to 28, so the check passes and the chooser is
    // reached.
    Control<QLineEdit>(w, QStringLiteral("DoExport_ExpColOrder[2]"))->setText(QStringLiteral("28"));
    QTest::mouseClick(Control<QCheckBox>(w, QStringLiteral("DoExport_ExpUseCol[2]")), Qt::LeftButton);
    prompts.ExpectFile(QString());
    QTest::mouseClick(Control<QPushButton>(w, QStringLiteral("DoExport_Ok")), Qt::LeftButton);
    EXPECT_NE(Window("DoExport"), nullptr);
    // The box now says 2, but the settings keep 28: what was typed is not taken over when the
    // chooser is cancelled.
    EXPECT_EQ(app.settings.config.ExportOrder[27], 28);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Kelvra2.CFG"))));
}

TEST_F(ExchangeWindows, SearchModeExportWritesTheSearchResult)
{
    for (const VideoRecord& v : SampleVideos())
        Add(v);
    VideoRecord match;
    match.Title = QStringLiteral("Another 1942 film");
    match.Year = QStringLiteral("1942");
    Add(match);
    // Builds the search result as a table of its own. The carets quote the text value in the
    // engine's expression, and the restriction keeps the two films of 1942.
    ASSERT_TRUE(app.collection.engine().CreateDerivedTable(app.collection.Session(), QStringLiteral("Kelvra2"),
                                                           QStringLiteral("VidSrch"),
                                                           QStringLiteral("K2TAB RESTRICT (Year = ^1942^)")));
    app.collection.AdoptSearchTable(
        app.collection.engine().OpenTable(app.collection.Session(), QStringLiteral("VidSrch")));
    // Title order fixes the order of the lines in the exported file: "Another 1942 film" comes
    // before "Casablanca".
    EXPECT_TRUE(app.collection.engine().SetOrder(app.collection.Session(), app.collection.SearchTable(),
                                                 QStringLiteral("Title")));
    app.collection.SetSearchMode(true);
    // Clears all the fields, then uses only title and year. Order 1 for the year and 2 for the
    // title puts the year first in each line, against the field order.
    app.settings.config.ExportUse.fill(0);
    app.settings.config.ExportUse[0] = app.settings.config.ExportUse[8] = 1;
    app.settings.config.ExportOrder[0] = 2; // Title after Year
    app.settings.config.ExportOrder[8] = 1;

    OpenExport(app.collection, app.settings, prompts, main);
    QWidget* w = Window("DoExport");
    ASSERT_NE(w, nullptr);
    ExpectPictureShowsInUse(w, "doexport-search", {1, 9});
    const QString path = dir.file(QStringLiteral("search.txt"));
    prompts.ExpectFile(path);
    prompts.Expect(QStringLiteral("Export Complete"), PromptAnswer::Ok, QStringLiteral("Export Status"));
    ProgressSpy spy;
    QTest::mouseClick(Control<QPushButton>(w, QStringLiteral("DoExport_Ok")), Qt::LeftButton);

    EXPECT_EQ(FileBytes(path), "\"1942\",\"Another 1942 film\"\r\n\"1942\",\"Casablanca\"\r\n");
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].title, QStringLiteral("Export File"));
    EXPECT_EQ(prompts.fileRequests[0].filter, QStringLiteral("Text Files (*.txt);;All Files (*.*)"));
    EXPECT_EQ(prompts.fileRequests[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(main.shownTables, std::vector<int>{app.collection.SearchTable()});
    // Two records were written, so a count of 2 must have been painted at some point. Other counts
    // may have been painted as well.
    EXPECT_TRUE(spy.painted.contains(QStringLiteral("2")));
    EXPECT_EQ(Window("DoExport"), nullptr);
    // Reads the configuration back from disk, not from app.settings, to show that a completed
    // export saved it.
    ConfigRecord saved;
    LoadConfig(dir.path(), saved);
    EXPECT_EQ(saved.ExportOrder[8], 1);
    EXPECT_EQ(saved.ExportUse[1], 0);
}

TEST_F(ExchangeWindows, ImportFillsAnEmptyCollection)
{
    const QString path = dir.file(QStringLiteral("in.txt"));
    // The blank third line gives no record but is counted: the test expects 2 records and a
    // progress count of 3.
    ASSERT_TRUE(WriteBytes(path, "\"Casablanca\",\"1942\"\r\n\"Vertigo\",\"1958\"\r\n\r\n"));
    app.settings.config.ImportUse.fill(0);
    app.settings.config.ImportUse[0] = app.settings.config.ImportUse[8] = 1;
    // The year is the second value in each line. The title's order is left at its starting value.
    app.settings.config.ImportOrder[8] = 2;
    OpenImport(app.collection, app.settings, prompts, main);
    QWidget* w = Window("DoImport");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ascii Delimited Import"));
    EXPECT_EQ(Control<QPushButton>(w, QStringLiteral("DoImport_Ok"))->text(), QStringLiteral("Import"));
    ExpectPictureShowsInUse(w, "doimport", {1, 9});
    prompts.ExpectFile(path);
    prompts.Expect(QStringLiteral("Import Complete"), PromptAnswer::Ok, QStringLiteral("Import Status"));
    ProgressSpy spy;
    QTest::mouseClick(Control<QPushButton>(w, QStringLiteral("DoImport_Ok")), Qt::LeftButton);

    EXPECT_EQ(prompts.fileRequests.at(0).title, QStringLiteral("Import List"));
    const std::vector<VideoRecord> got = AllRecords(app, app.collection.CollectionTable());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Title, QStringLiteral("Casablanca"));
    EXPECT_EQ(got[1].Year, QStringLiteral("1958"));
    EXPECT_EQ(main.recordCommandsEnabled, 1);
    EXPECT_EQ(main.shownTables, std::vector<int>{app.collection.CollectionTable()});
    EXPECT_TRUE(spy.painted.contains(QStringLiteral("3")));
    EXPECT_EQ(Window("DoImport"), nullptr);
    ConfigRecord saved;
    LoadConfig(dir.path(), saved);
    EXPECT_EQ(saved.ImportOrder[8], 2);
}

// A UTF-8 file with one line of Windows-1252: every line keeps its text, and
// the window says after "Import Complete" how many lines were not UTF-8.
TEST_F(ExchangeWindows, ImportTellsTheLinesReadAsWindows1252)
{
    const QString path = dir.file(QStringLiteral("in.txt"));
    // Only the second line is not UTF-8, so the message uses the singular form. The curly quotes
    // in the third are valid UTF-8 and remain part of the title.
    ASSERT_TRUE(WriteBytes(path, "\"Am\xc3\xa9lie\"\r\n\"Caf\xe9\"\r\n\"\xe2\x80\x9cM\xe2\x80\x9d\"\r\n"));
    QWidget* w = OpenTitleImport(path);
    ASSERT_NE(w, nullptr);
    prompts.Expect(QStringLiteral("Import Complete"), PromptAnswer::Ok, QStringLiteral("Import Status"));
    prompts.Expect(QStringLiteral("1 line was read as Windows-1252 text.  It was not valid UTF-8."), PromptAnswer::Ok,
                   QStringLiteral("Import Status"));
    QTest::mouseClick(Control<QPushButton>(w, QStringLiteral("DoImport_Ok")), Qt::LeftButton);

    QStringList titles;
    for (const VideoRecord& r : AllRecords(app, app.collection.CollectionTable()))
        titles << r.Title;
    // The order in which the table returns its records does not matter here, so the titles are
    // sorted. By code unit, A comes before C, and both before the curly quote.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Am\u00e9lie"), QStringLiteral("Caf\u00e9"),
                                   QStringLiteral("\u201cM\u201d")}));
}

TEST_F(ExchangeWindows, ImportInSearchModeShowsTheSearchResultAgain)
{
    Add(SampleVideos()[0]);
    // With no restriction, the search table takes in the one record that the collection holds at
    // this moment.
    ASSERT_TRUE(app.collection.engine().CreateDerivedTable(app.collection.Session(), QStringLiteral("Kelvra2"),
                                                           QStringLiteral("VidSrch"), QStringLiteral("K2TAB")));
    app.collection.AdoptSearchTable(
        app.collection.engine().OpenTable(app.collection.Session(), QStringLiteral("VidSrch")));
    app.collection.SetSearchMode(true);
    const QString path = dir.file(QStringLiteral("in.txt"));
    ASSERT_TRUE(WriteBytes(path, "\"New one\"\r\n"));
    QWidget* w = OpenTitleImport(path);
    ASSERT_NE(w, nullptr);
    prompts.Expect(QStringLiteral("Import Complete"), PromptAnswer::Ok, QStringLiteral("Import Status"));
    QTest::mouseClick(Control<QPushButton>(w, QStringLiteral("DoImport_Ok")), Qt::LeftButton);
    EXPECT_EQ(app.collection.engine().RecordCount(app.collection.Session(), app.collection.CollectionTable()), 2);
    // The new record goes to the collection only; the search result is not rebuilt and stays at 1.
    EXPECT_EQ(app.collection.engine().RecordCount(app.collection.Session(), app.collection.SearchTable()), 1);
    EXPECT_EQ(main.shownTables, std::vector<int>{app.collection.SearchTable()});
    // The import must also leave the collection in title order.
    EXPECT_EQ(app.collection.engine().CurrentOrder(app.collection.Session(), app.collection.CollectionTable()),
              QStringLiteral("Title"));
}

// The order box follows its check box however the box changed: a click, the
// Space key, or a screen reader's toggle action, which clicks nothing.
TEST_F(ExchangeWindows, OrderBoxFollowsItsCheckBoxHoweverItChanged)
{
    struct Way {
        const char* name;
        std::function<void(QCheckBox*)> change;
    };
    const Way ways[] = {
        {"click", [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton); }},
        {"Space",
         [](QCheckBox* box) {
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Space);
         }},
        {"accessible toggle",
         [](QCheckBox* box) {
             QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
             // An ASSERT in here leaves only the lambda, not the test. The check on isChecked()
             // after the call is what stops the test when nothing was toggled.
             ASSERT_NE(a, nullptr);
             ASSERT_NE(a->actionInterface(), nullptr);
             // This changes the state without a click, so an order box tied to clicks alone would
             // fall out of step with its check box.
             a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         }},
        {"accessible press",
         [](QCheckBox* box) {
             QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
             ASSERT_NE(a, nullptr);
             a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
             // The wait also runs the event loop, which the delayed click needs; a plain sleep
             // would not deliver it.
             QTest::qWait(250); // a pressed button clicks when its 100 ms animation ends
         }},
    };
    for (const char* windowName : {"DoExport", "DoImport"}) {
        const bool isExport = QLatin1String(windowName) == QLatin1String("DoExport");
        isExport ? OpenExport(app.collection, app.settings, prompts, main)
                 : OpenImport(app.collection, app.settings, prompts, main);
        QWidget* w = Window(windowName);
        ASSERT_NE(w, nullptr);
        // Gives, for example, "DoExport_Exp", which with "UseCol[3]" makes the control name
        // "DoExport_ExpUseCol[3]".
        const QString prefix = QLatin1String(windowName) + (isExport ? QStringLiteral("_Exp") : QStringLiteral("_Imp"));
        auto* use = Control<QCheckBox>(w, prefix + QStringLiteral("UseCol[3]"));
        auto* order = Control<QLineEdit>(w, prefix + QStringLiteral("ColOrder[3]"));
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(windowName) + ", " + way.name);
            const bool before = use->isChecked();
            // Each way is used twice, once in each direction, so the next way starts from the same
            // state. The ASSERTs guard this: if the box had not changed, comparing it with its
            // order box would prove nothing.
            way.change(use);
            ASSERT_NE(use->isChecked(), before);
            EXPECT_EQ(order->isEnabled(), use->isChecked());
            way.change(use);
            ASSERT_EQ(use->isChecked(), before);
            EXPECT_EQ(order->isEnabled(), use->isChecked());
        }
        w->close();
    }
}
