#include "mainwin/layer/fontchooser.h"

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

    ASSERT_TRUE(chooser.SelectFont("liberation serif", QFont::Normal, true));
    chosen = chooser.SelectedFont();
    EXPECT_EQ(chosen.family(), "Liberation Serif");
    EXPECT_EQ(chosen.pointSize(), 10);
    EXPECT_TRUE(chosen.italic());
    EXPECT_EQ(chosen.weight(), QFont::Normal);
    EXPECT_FALSE(chooser.SelectFont("No Such Face", QFont::Normal, false));
}

TEST(FontChooser, AFaceKnownByAnotherNameIsShownAsTheFaceGivenForIt)
{
    // The report's default face; the system has a metric twin for it.
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSize(10);
    courier.setWeight(QFont::Bold);
    FontChooser chooser(courier, nullptr);
    const QFont chosen = chooser.SelectedFont();
    EXPECT_EQ(chosen.family(), QFontInfo(courier).family());
    EXPECT_EQ(chosen.weight(), QFont::Bold);
    EXPECT_FALSE(chosen.italic());
}
