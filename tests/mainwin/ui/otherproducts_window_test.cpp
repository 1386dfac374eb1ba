#include "common/productstext.h"
#include "mainwin/ui/otherproducts.h"
#include "windowfixture.h"

#include "app/program.h"
#include "mainwin/layer/windowlayer.h"
#include "support/files.h"
#include "support/screenshot.h"
#include "support/tempworkdir.h"
#include "support/windowtests.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kelvra {
namespace {

using test::MainWindowStandIn;
using test::TempWorkDir;

const QString kNotLoaded = QStringLiteral("Text file containing other product information could not be loaded.");

class OtherProducts : public ::testing::Test {
protected:
    OtherProducts() { app.settings.WorkDir = dir.path(); }
    ~OtherProducts() override
    {
        // Deleting null does nothing, so this also suits tests whose window never opened or has
        // closed. It runs before the members go, while the settings, prompts and main window still
        // exist.
        delete Window();
        test::LetClosedWindowsGo();
        EXPECT_TRUE(prompts.Done());
    }
    QWidget* Open()
    {
        OpenOtherProducts(app.settings, prompts, main);
        return test::OnceActive(Window());
    }
    // Looked up afresh on each call, so it gives null once the window has closed and been deleted.
    // TextBox needs an open window.
    QWidget* Window() { return main.Window()->findChild<QWidget*>("OtherProducts"); }
    QPlainTextEdit* TextBox() { return Window()->findChild<QPlainTextEdit*>("OtherProducts_TextBox"); }
    void Write(const QByteArray& bytes) { test::WriteAll(dir.file("PRODUCTS.TXT"), bytes); }

    TempWorkDir dir;
    Program app;
    MainWindowStandIn main;
    test::ChooserPrompts prompts;
};

TEST_F(OtherProducts, ShowsTheFileBesideTheMainWindow)
{
    // Covers three rules of loading at once: CR LF becomes a single line end, a line of 300
    // characters is cut to 255 with the rest dropped, and a last line without an end is given one.
    Write("First line\r\n" + QByteArray(300, 'x') + "\r\nLast line without a line end");
    QWidget* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Other Products");
    EXPECT_EQ(w->pos(), QPoint(0, 20)) << "screen position, as every window of the program";
    EXPECT_TRUE(test::FramedAs(w, 640, 420));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "fixed size";
    EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(main.Window()->isEnabled()) << "the main window stays enabled";
    EXPECT_TRUE(prompts.messages.empty());

    QPlainTextEdit* box = TextBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), "First line\n" + QString(255, 'x') + "\nLast line without a line end\n");
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_NE(box->frameShape(), QFrame::NoFrame);
    // The sunken frame is drawn two pixels outside the text box, so the box grown by two on each
    // side must still fit in the window.
    EXPECT_TRUE(QRect(0, 0, 640, 420).contains(box->geometry().adjusted(-2, -2, 2, 2)));
    EXPECT_GE(box->width(), 600) << "filling the window but a margin";
    EXPECT_GE(box->height(), 380);
    EXPECT_EQ(box->font().pixelSize(), 12);
    EXPECT_FALSE(box->font().bold());
    EXPECT_TRUE(QFontInfo(box->font()).fixedPitch()) << QFontInfo(box->font()).family().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(box, "typed");
    EXPECT_FALSE(box->toPlainText().contains("typed"));

    const QImage shot = w->grab().toImage();
    EXPECT_TRUE(shot.save(test::ScreenshotPath(dir.path(), "otherproducts")));
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(0, 255, 0)) << "bright green background";
    EXPECT_EQ(shot.pixelColor(w->width() - 3, 417), QColor(0, 255, 0));
    // The sunken frame: grey at the top and left, white at the bottom and right.
    const QRect frame = box->geometry().adjusted(-2, -2, 1, 1);
    EXPECT_EQ(shot.pixelColor(frame.center().x(), frame.top()), QColor(127, 127, 127));
    EXPECT_EQ(shot.pixelColor(frame.left(), frame.center().y()), QColor(127, 127, 127));
    EXPECT_EQ(shot.pixelColor(frame.center().x(), frame.bottom()), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(frame.right(), frame.center().y()), QColor(Qt::white));

    // A second command brings back the window that is open.
    w->showMinimized();
    OpenOtherProducts(app.settings, prompts, main);
    EXPECT_EQ(main.Window()->findChildren<QPlainTextEdit*>("OtherProducts_TextBox").size(), 1);
    EXPECT_FALSE(w->isMinimized());
    w->close();
    test::LetClosedWindowsGo();
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(OtherProducts, AnEmptyFileOpensAnEmptyTextBoxWithoutAMessage)
{
    Write("");
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(TextBox()->toPlainText(), "");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(OtherProducts, AFileOverTheLimitEndsWithTheNote)
{
    QByteArray bytes;
    // The 2000 lines come to about 97,000 characters, enough to pass the limit and have the text
    // cut.
    for (int i = 0; i < 2000; ++i)
        bytes += "A line of other product information, number " + QByteArray::number(i) + "\n";
    Write(bytes);
    ASSERT_NE(Open(), nullptr);
    const QString text = TextBox()->toPlainText();
    EXPECT_TRUE(text.startsWith("A line of other product information, number 0\n"));
    EXPECT_TRUE(text.endsWith("\n" + ProductsCutNote() + "\n")) << text.right(100).toStdString();
    EXPECT_LE(text.size() + text.count('\n'), kProductsTextLimit) << "line ends count twice, as in the box";
    TextBox()->verticalScrollBar()->setValue(TextBox()->verticalScrollBar()->maximum());
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(OtherProducts, AFileThatCannotBeReadGivesAMessageAndNoWindow)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        QString text;
    };
    // Each case fails at a different point. Opening a pipe for reading normally waits for a
    // writer, so that case would hang if the loader did not rule it out first. The link to the
    // process's memory can be opened, but reading from its start fails, which leads to the other
    // message.
    const Case cases[] = {
        {"missing", [](const QString&) {}, kNotLoaded},
        {"a directory of that name", [this](const QString&) { QDir(dir.path()).mkdir("PRODUCTS.TXT"); }, kNotLoaded},
        {"a pipe nobody writes to", [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
         kNotLoaded},
        {"a read that fails", [](const QString& path) { QFile::link(QStringLiteral("/proc/self/mem"), path); },
         QString()}, // the reason is the system's
    };
    const QString path = dir.file("PRODUCTS.TXT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away what the previous case made. One call handles the directory, the other the
        // pipe or link, and the one that does not apply simply fails. Removing a link leaves its
        // target alone.
        QDir(dir.path()).rmdir("PRODUCTS.TXT");
        QFile::remove(path);
        c.make(path);
        // Without this the count of one message below would include those of earlier cases.
        prompts.messages.clear();
        prompts.Expect(c.text, PromptAnswer::Ok, QStringLiteral("File Not Loaded"));
        OpenOtherProducts(app.settings, prompts, main);
        test::LetClosedWindowsGo();
        EXPECT_EQ(Window(), nullptr);
        ASSERT_EQ(prompts.messages.size(), 1u);
        const MessageRequest& m = prompts.messages.front();
        EXPECT_EQ(m.icon, PromptIcon::Exclamation);
        EXPECT_EQ(m.beep, Beep::Exclamation);
        EXPECT_EQ(m.buttons, PromptButtons::Ok);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(m.text.startsWith("Text file containing other product information could not be read "
                                          "completely ("))
                << m.text.toStdString();
        }
        EXPECT_TRUE(main.Window()->isEnabled());
    }
}

TEST_F(OtherProducts, TheFileIsFoundWhateverTheCaseOfItsName)
{
    // Where file names are case-sensitive this is a different name from PRODUCTS.TXT, so the
    // loader has to match without regard to case itself.
    test::WriteAll(dir.file("Products.txt"), "found\n");
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(TextBox()->toPlainText(), "found\n");
}

} // namespace
} // namespace kelvra
