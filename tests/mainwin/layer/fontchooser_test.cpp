/*
 * Builds FontChooser from an initial QFont and checks its family list, style list and size label,
 * which are found by object name. Choices go in through SelectFont, which reports whether the face
 * was found, and come back out through SelectedFont. The results depend on the installed fonts:
 * the Liberation faces have to be present and Courier New absent.
 */
#include "mainwin/layer/fontchooser.h"

#include "support/qtprinting.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace kelvra;

TEST(FontChooser, OffersScalableLatinFacesAtTheInitialSizeOnly)
{
    QFont initial(QStringLiteral("Liberation Mono"));
    initial.setPointSize(10);
    initial.setWeight(QFont::Bold);
    FontChooser chooser(initial, nullptr);
    auto* families = chooser.findChild<QListWidget*>("FontChooser_Family");
    auto* styles = chooser.findChild<QListWidget*>("FontChooser_Style");
    // findChild gives null when an object name changes, so the test stops here instead of
    // dereferencing it below.
    ASSERT_NE(families, nullptr);
    ASSERT_NE(styles, nullptr);
    ASSERT_GT(families->count(), 0);
    for (int i = 0; i < families->count(); ++i) {
        const QString family = families->item(i)->text();
        EXPECT_TRUE(QFontDatabase::isScalable(family)) << family.toStdString();
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin)) << family.toStdString();
    }
    EXPECT_EQ(families->currentItem()->text(), "Liberation Mono");
    EXPECT_EQ(chooser.findChild<QLabel*>("FontChooser_Size")->text(), "10") << "the size is shown, not offered";

    QFont chosen = chooser.SelectedFont();
    EXPECT_EQ(chosen.family(), "Liberation Mono");
    EXPECT_EQ(chosen.pointSize(), 10);
    EXPECT_EQ(chosen.weight(), QFont::Bold) << "the style nearest to the initial font's";
    EXPECT_FALSE(chosen.italic());

    // The family is matched without regard to case and comes back in its listed spelling.
    // SelectFont takes no size, so the 10 points can only come from the initial font.
    ASSERT_TRUE(chooser.SelectFont("liberation serif", QFont::Normal, true));
    chosen = chooser.SelectedFont();
    EXPECT_EQ(chosen.family(), "Liberation Serif");
    EXPECT_EQ(chosen.pointSize(), 10);
    EXPECT_TRUE(chosen.italic());
    EXPECT_EQ(chosen.weight(), QFont::Normal);
    EXPECT_FALSE(chooser.SelectFont("No Such Face", QFont::Normal, false));
}

TEST(FontChooser, OkWithoutAChoiceKeepsAFaceKnownByAnotherName)
{
    // The report's default face; the system has only a metric twin for it.
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSize(10);
    courier.setWeight(QFont::Bold);
    // QFont::family() repeats the name asked for, while QFontInfo names the face the system really
    // uses. If both were Courier New, the test would prove nothing about substitutes.
    ASSERT_NE(QFontInfo(courier).family(), "Courier New") << "the test needs Courier New to be missing";
    FontChooser chooser(courier, nullptr);
    auto* families = chooser.findChild<QListWidget*>("FontChooser_Family");
    EXPECT_EQ(families->currentItem()->text(), "Courier New") << "offered under its own name";
    // Accepting with the lists untouched is the path on which the substitute's name could replace
    // the one asked for.
    chooser.accept();
    const QFont chosen = chooser.SelectedFont();
    EXPECT_EQ(chosen.family(), "Courier New");
    EXPECT_EQ(chosen.weight(), QFont::Bold) << "in the style of the face that draws it";
    EXPECT_FALSE(chosen.italic());

    // Any other face chosen is stored by its own name.
    ASSERT_TRUE(chooser.SelectFont("Liberation Mono", QFont::Normal, false));
    EXPECT_EQ(chooser.SelectedFont().family(), "Liberation Mono");
}

TEST(FontChooser, FacesAreListedOnceByTheNamesUsersKnow)
{
    FontChooser chooser(QFont(QStringLiteral("Liberation Sans")), nullptr);
    auto* families = chooser.findChild<QListWidget*>("FontChooser_Family");
    QStringList names;
    for (int i = 0; i < families->count(); ++i)
        names << families->item(i)->text();
    for (const QString& name : names) {
        EXPECT_FALSE(name.contains(" [")) << name.toStdString();
        EXPECT_EQ(names.count(name), 1) << name.toStdString();
    }
    // A face the font database tells apart by its foundries ("C059 [UKWN]")
    // is one entry, and choosing it gives a font the system draws.
    for (const QString& family : QFontDatabase::families(QFontDatabase::Latin)) {
        // Bitmap faces are skipped because the chooser does not offer them. Where no family
        // carries a foundry, this loop checks nothing.
        if (!family.endsWith(']') || !QFontDatabase::isScalable(family))
            continue;
        // Cuts at the last " [", so "C059 [UKWN]" is looked up as "C059".
        const QString name = family.left(family.lastIndexOf(" ["));
        EXPECT_TRUE(names.contains(name)) << family.toStdString();
        ASSERT_TRUE(chooser.SelectFont(name, QFont::Normal, false));
        EXPECT_EQ(chooser.SelectedFont().family(), name);
        // Compares only the beginning, as the system may report the face with its foundry still
        // attached.
        EXPECT_TRUE(QFontInfo(chooser.SelectedFont()).family().startsWith(name)) << family.toStdString();
    }
}
