#include "mainwin/ui/aboutscreen.h"
#include "windowfixture.h"

#include "mainwin/layer/windowlayer.h"
#include "support/screenshot.h"
#include "support/tempworkdir.h"
#include "support/windowtests.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

using test::MainWindowStandIn;

class About : public ::testing::Test {
protected:
    // A test that stops at a failed ASSERT leaves the window open, so it is deleted here while
    // main still exists. After a normal close the lookup gives null, and deleting null does
    // nothing.
    ~About() override
    {
        delete Window();
        test::LetClosedWindowsGo();
    }
    QWidget* Open()
    {
        OpenAbout(main);
        return test::OnceActive(Window());
    }
    // The lookup gives null when no About window exists, so Ok(), which goes through the result,
    // needs an open window.
    QWidget* Window() { return main.Window()->findChild<QWidget*>("AboutScreen"); }
    QPushButton* Ok() { return Window()->findChild<QPushButton*>("AboutScreen_OK"); }
    bool Closed()
    {
        test::LetClosedWindowsGo();
        return Window() == nullptr;
    }

    MainWindowStandIn main;
    test::TempWorkDir pictures;
};

// The columns and rows of rect that hold a pixel other than white.
QRect InkBounds(const QImage& image, const QRect& rect)
{
    // A null rectangle united with another gives the other, so the first inked pixel starts the
    // box. Ink at (3, 5) and (7, 6) gives columns 3 to 7 and rows 5 to 6. An all-white area leaves
    // the result null, which callers detect with isValid().
    QRect ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::white))
                ink = ink.united(QRect(x, y, 1, 1));
        }
    }
    return ink;
}

TEST_F(About, WindowAndButton)
{
    QWidget* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "About");
    EXPECT_EQ(w->pos(), QPoint(120, 90)) << "screen position, as every window of the program";
    EXPECT_TRUE(test::FramedAs(w, 400, 280));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "fixed size";
    EXPECT_TRUE(w->windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowSystemMenuHint) << "a caption without a system menu";
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(main.Window()->isEnabled()) << "the main window is disabled while About is open";

    QPushButton* ok = Ok();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(ok->size(), QSize(60, 26));
    // Both sides round down alike: in a client area 400 wide, (400 - 1) / 2 is 199, and a button
    // 60 wide at x 170 spans 170 to 229 with its centre at 199.
    EXPECT_EQ(ok->geometry().center().x(), (w->width() - 1) / 2) << "centred in the client area";
    EXPECT_GE(ok->y(), 240) << "at the bottom";
    EXPECT_LE(ok->geometry().bottom(), 279);
    EXPECT_EQ(ok->font().pixelSize(), 13);
    EXPECT_TRUE(ok->font().bold());
    EXPECT_EQ(QApplication::focusWidget(), ok);
    EXPECT_EQ(ok->palette().color(QPalette::Active, QPalette::ButtonText),
              QApplication::palette().color(QPalette::Active, QPalette::WindowText));

    // The window passes the keyboard to OK whenever it gets it.
    ok->clearFocus();
    w->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), ok);
}

TEST_F(About, OkEnterAndTheCloseCommandCloseIt)
{
    // Each pass opens the window anew, so reopening after each kind of close is covered too.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ASSERT_NE(Open(), nullptr);
        if (way == 0)
            QTest::mouseClick(Ok(), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(Ok(), Qt::Key_Return);
        else
            Window()->close();
        ASSERT_TRUE(Closed());
        EXPECT_TRUE(main.Window()->isEnabled());
        EXPECT_TRUE(test::WaitUntilActive(main.Window())) << "the main window has the keyboard back";
    }
}

TEST_F(About, TextsAndPicturesWhereTheyBelong)
{
    const AboutTexts texts = AboutScreenTexts();
    EXPECT_EQ(texts.version, "Version 2.07");
    EXPECT_TRUE(texts.notice.contains("Kelvra Videos"));
    EXPECT_TRUE(texts.notice.contains("2026"));
    EXPECT_FALSE(texts.credit.isEmpty());
    EXPECT_FALSE(texts.reserved.isEmpty());

    QWidget* w = Open();
    ASSERT_NE(w, nullptr);
    const QImage shot = w->grab().toImage();
    const QString path = test::ScreenshotPath(pictures.path(), "about");
    EXPECT_TRUE(shot.save(path)) << path.toStdString();

    // The two pictures at their places, in their natural sizes.
    const QImage program = QImage(":/pictures/PROGLOGO").convertToFormat(shot.format());
    // Images of different formats do not compare equal, so both pictures take the format of the
    // shot first.
    const QImage maker = QImage(":/pictures/MYLOGO").convertToFormat(shot.format());
    ASSERT_EQ(program.size(), QSize(320, 100));
    ASSERT_EQ(maker.size(), QSize(51, 52));
    EXPECT_EQ(program.colorCount(), 0) << "compared as plain pixels";
    EXPECT_EQ(shot.copy(QRect(QPoint(39, 18), program.size())), program);
    EXPECT_EQ(shot.copy(QRect(QPoint(28, 204), maker.size())), maker);

    // Each line of text centred in its band, in black on white.
    struct Band {
        const char* what;
        int top, bottom;
    };
    const Band bands[] = {{"version", 119, 142}, {"notice", 148, 171}, {"credit", 172, 195}, {"reserved", 196, 219}};
    for (const Band& b : bands) {
        // The maker's logo shares the last band's rows at the left.
        const int left = b.top >= 196 ? 80 : 0;
        const QRect ink = InkBounds(shot, QRect(QPoint(left, b.top), QPoint(shot.width() - 1, b.bottom)));
        ASSERT_TRUE(ink.isValid()) << b.what;
        // Compares the left and right margins: ink from 100 to 298 in a width of 400 leaves 100
        // and 101. Ink coordinates count from the image's edge, so this also holds for the band
        // searched from 80.
        EXPECT_LE(std::abs(ink.left() - (shot.width() - 1 - ink.right())), 3) << b.what << " is centred";
        EXPECT_GT(ink.height(), 6) << b.what;
        int dark = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left(); x <= ink.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The condition adds 1 or 0. Pale edge pixels from smoothing and coloured pixels
                // do not count.
                dark += c.lightness() < 96 && c.saturation() < 20;
            }
        }
        EXPECT_GT(dark, 40) << b.what << " in black";
    }
    EXPECT_FALSE(InkBounds(shot, QRect(0, 143, shot.width(), 4)).isValid())
        << "white between the version and the notice";
    EXPECT_EQ(shot.pixelColor(shot.width() - 5, 275), QColor(Qt::white)) << "white background";
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::white));
    QTest::mouseClick(Ok(), Qt::LeftButton);
}

} // namespace
} // namespace kelvra
