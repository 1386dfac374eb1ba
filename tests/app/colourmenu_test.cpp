// The colour, About and Other Products commands as the main window's menu
// reaches them, with the windows the program wires to it.
#include "common/colourscheme.h"
#include "mainwin/layer/windowlayer.h"
#include "mainwin/ui/aboutscreen.h"
#include "mainwin/ui/mainwindow.h"
#include "mainwin/ui/otherproducts.h"
#include "mainwin/ui/setcolorswindow.h"
#include "search/ui/searchcriteriawindow.h"
#include "support/collectionfixture.h"
#include "support/screenshot.h"
#include "support/scriptedprompts.h"
#include "support/windowtests.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kelvra {
namespace {

using test::CollectionFixture;
using test::LetClosedWindowsGo;
using test::ScriptedPrompts;

// A shown main window whose commands open the real colour, search, About and Other Products
// windows, with the questions answered by a script. Members are destroyed in reverse order, so
// main goes first, while the fixture and prompts that its constructor and commands were given
// still exist.
struct RunningProgram {
    RunningProgram() : f(3)
    {
        MainWindowCommands c;
        // The lambdas capture this and look main up only when a command runs, so they can be made
        // here although main is still null.
        c.openColours = [this](int id) { OpenColours(f.app.settings, prompts, *main, id); };
        c.openSearch = [this] {
            OpenSearchCriteria(f.app.collection, f.app.settings, f.app.searchCriteria, prompts, *main);
        };
        c.openAbout = [this] { OpenAbout(*main); };
        c.openOtherProducts = [this] { OpenOtherProducts(f.app.settings, prompts, *main); };
        main = std::make_unique<MainWindow>(f.app.collection, f.app.settings, prompts, c);
        main->show();
        EXPECT_TRUE(test::WaitUntilActive(main.get()));
    }
    ~RunningProgram()
    {
        // findChildren goes through the whole tree and also returns the plain widgets inside the
        // main window; isWindow picks out the separate windows a test left open.
        for (QWidget* w : main->findChildren<QWidget*>()) {
            if (w->isWindow())
                w->close();
        }
        // Done is asked last, so that a prompt raised while the windows close is counted as well.
        LetClosedWindowsGo();
        EXPECT_TRUE(prompts.Done());
    }
    // Finds a window by its object name among the descendants of main, so it must have main as an
    // ancestor. The tests assert that the result is not null before they use it.
    QWidget* Opened(const char* name) { return test::OnceActive(main->findChild<QWidget*>(QLatin1String(name))); }
    // grab renders the central widget afresh, so the pixel shows its present state; x and y count
    // from that widget's corner, not from the window frame.
    QColor ClientPixel(int x, int y) { return main->centralWidget()->grab().toImage().pixelColor(x, y); }

    CollectionFixture f;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> main;
};

TEST(ColourMenu, AllWindowsWineOkColoursTheMainWindowAtOnceAndTheSearchWindowWhenOpened)
{
    RunningProgram p;
    ASSERT_TRUE(p.f.ok());
    // Serves both as the index into PredefinedColourSets and as the number of Down presses below,
    // so the list must show the sets in the same order.
    const int wine = 8;
    const ColourSet& colours = PredefinedColourSets()[wine].colours;
    const QColor wineBackground = ToQColor(colours[Colour::Background]);
    // If the window started with this background, the pixel check after Ok would pass without any
    // change having been made.
    ASSERT_NE(p.ClientPixel(3, 3), wineBackground);

    p.main->MenuAction(307)->trigger();
    QWidget* w = p.Opened("SetColors");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "All Window Colors");
    EXPECT_FALSE(p.main->isEnabled());
    auto* sets = w->findChild<QComboBox*>("SetColors_Sets");
    sets->setFocus();
    // Home goes to row 0 whatever set was current, and eight Down presses then reach row 8. The
    // text is checked before Ok, so a changed order of the sets stops the test here.
    QTest::keyClick(sets, Qt::Key_Home);
    for (int i = 0; i < wine; ++i)
        QTest::keyClick(sets, Qt::Key_Down);
    ASSERT_EQ(sets->currentText(), "Wine");
    QTest::mouseClick(w->findChild<QPushButton*>("SetColors_Ok"), Qt::LeftButton);
    LetClosedWindowsGo();
    EXPECT_EQ(p.main->findChild<QWidget*>("SetColors"), nullptr);
    EXPECT_TRUE(p.main->isEnabled());
    // Entry 307 is for all windows, so the one choice must have reached each set in the
    // configuration, not just the main window's.
    for (const ColourSet& set : p.f.app.settings.config.ColourSets)
        EXPECT_EQ(set, colours);

    // The main window shows the new background at once, its frames too.
    const QImage client = p.main->centralWidget()->grab().toImage();
    EXPECT_EQ(client.pixelColor(3, 3), wineBackground);
    EXPECT_EQ(client.pixelColor(100, 6), ToQColor(colours[Colour::Light3D])) << "raised frame of the buttons";
    client.save(test::ScreenshotPath(p.f.dir.path(), "mainwindow-wine"));

    p.main->Search();
    QWidget* search = p.Opened("GetSearchCriteria");
    ASSERT_NE(search, nullptr);
    // The palette shows that the colour was handed to the window, the pixel that it is really
    // painted.
    EXPECT_EQ(search->palette().color(QPalette::Window), wineBackground);
    EXPECT_EQ(search->grab().toImage().pixelColor(2, 2), wineBackground);
}

TEST(ColourMenu, EachColourEntryOpensItsWindowAndCancelChangesNothing)
{
    RunningProgram p;
    const auto before = p.f.app.settings.config.ColourSets;
    const std::pair<int, const char*> entries[] = {{307, "All Window Colors"},    {302, "Main Window Colors"},
                                                   {303, "Edit Window Colors"},   {304, "Search Window Colors"},
                                                   {305, "Report Window Colors"}, {306, "Maintainence Window Colors"}};
    // Each pass opens and cancels one window. They all carry the object name SetColors, so the
    // title is what tells which menu entry was answered.
    for (const auto& [id, title] : entries) {
        p.main->MenuAction(id)->trigger();
        QWidget* w = p.Opened("SetColors");
        ASSERT_NE(w, nullptr) << id;
        EXPECT_EQ(w->windowTitle(), title);
        // Alt+C goes to the Background button, not to the button that cancels, so the window must
        // answer its shortcut wherever the key arrives.
        QTest::keyClick(w->findChild<QPushButton*>("SetColors_Background"), Qt::Key_C, Qt::AltModifier);
        LetClosedWindowsGo();
        EXPECT_EQ(p.main->findChild<QWidget*>("SetColors"), nullptr) << id;
        // The next pass triggers a menu action and waits for a new active window, so the main
        // window must be active again first.
        EXPECT_TRUE(test::WaitUntilActive(p.main.get()));
    }
    EXPECT_EQ(p.f.app.settings.config.ColourSets, before);
}

TEST(ColourMenu, HelpMenuOpensAboutAndTheShippedOtherProducts)
{
    RunningProgram p;
    p.main->MenuAction(602)->trigger();
    QWidget* about = p.Opened("AboutScreen");
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(p.main->isEnabled()) << "About disables the main window";
    // The key goes to whatever has the focus, so About must have given it to something that closes
    // the window on Return.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    LetClosedWindowsGo();
    EXPECT_EQ(p.main->findChild<QWidget*>("AboutScreen"), nullptr);
    EXPECT_TRUE(p.main->isEnabled());

    // The text the run command puts into a new collection.
    const QString shipped = QDir::cleanPath(QStringLiteral(KELVRA_TEST_DATA "/../../data/PRODUCTS.TXT"));
    // QFile::copy never overwrites, so this also stops the test if the collection already has a
    // PRODUCTS.TXT.
    ASSERT_TRUE(QFile::copy(shipped, p.f.dir.file("PRODUCTS.TXT")));
    p.main->MenuAction(604)->trigger();
    QWidget* products = p.Opened("OtherProducts");
    ASSERT_NE(products, nullptr);
    EXPECT_TRUE(p.main->isEnabled()) << "Other Products leaves the main window enabled";
    const QString text = products->findChild<QPlainTextEdit*>("OtherProducts_TextBox")->toPlainText();
    EXPECT_TRUE(text.startsWith("KELVRA VIDEOS")) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains("PRODUCTS.TXT"));
}

} // namespace
} // namespace kelvra
