/*
 * Checks the predefined colour sets, the link between menu commands and window colour sets, and
 * the pair of 3D edge colours. The table of expected sets is plain text that is split and compared
 * slot by slot with what the program offers. The menu test follows a command id to its target,
 * reads the working set for that target and stores a changed one back. Filling sets with distinct
 * greys shows which of them were read or overwritten.
 */
#include "common/colourscheme.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

// The predefined sets as the colour window lists them: name, then the eight
// colours as red,green,blue.
const char* const kPredefined[] = {
    "Monochrome 255,255,255 0,0,0 0,0,0 255,255,255 0,0,0 0,0,0 192,192,192 0,0,0",
    "Gray_Mist 192,192,192 0,0,0 0,0,0 255,255,255 0,0,0 0,0,0 255,255,255 127,127,127",
    "Midnight_Black 0,0,0 192,192,192 255,255,255 127,127,127 0,0,0 255,255,255 255,255,255 127,127,127",
    "Desert_Sunset 255,255,128 0,0,0 0,0,0 255,255,0 0,0,0 0,0,0 255,255,255 127,127,127",
    "Easter_Pastel 255,128,255 0,0,255 0,0,0 128,0,128 0,255,255 0,0,0 255,255,255 127,127,127",
    "Ocean_Blue 0,255,255 255,0,0 0,0,0 255,255,255 0,0,128 0,0,0 255,255,255 127,127,127",
    "Fiery_Red 255,0,0 0,0,128 0,0,0 255,255,255 255,0,0 0,0,0 255,255,255 127,127,127",
    "Christmas_Season 0,255,0 255,255,255 255,0,0 255,0,0 255,255,255 255,0,0 255,255,255 127,127,127",
    "Wine 128,0,64 255,0,0 255,0,255 128,0,128 255,0,0 255,0,255 255,255,255 127,127,127",
    "More_Pastels 0,255,128 255,0,255 128,0,128 0,255,255 0,0,255 128,0,128 255,255,255 127,127,127",
    "Green_Glow 0,0,0 0,255,0 0,255,0 0,255,0 0,0,0 0,255,0 255,255,255 127,127,127",
    "Camouflage 128,128,0 0,128,0 127,127,127 0,128,128 192,192,192 127,127,127 255,255,255 127,127,127",
};

TEST(ColourScheme, TheTwelvePredefinedSets)
{
    // Must hold before the loop, which uses one index for both tables.
    ASSERT_EQ(std::size(kPredefined), PredefinedColourSets().size());
    for (size_t i = 0; i < std::size(kPredefined); ++i) {
        const QStringList words = QString::fromLatin1(kPredefined[i]).split(' ');
        const NamedColourSet& set = PredefinedColourSets()[i];
        // Blanks separate the fields of a row, so names carry underscores in their place:
        // "Gray_Mist" stands for "Gray Mist".
        EXPECT_EQ(set.name, QString(words[0]).replace('_', ' '));
        for (int c = 0; c < kColoursPerSet; ++c) {
            // Word 0 is the name, which moves slot c to word c + 1. For Gray Mist, slot 3 is word
            // 4, "255,255,255".
            const QStringList rgb = words[c + 1].split(',');
            EXPECT_EQ(set.colours[size_t(c)], Rgb(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt()))
                << set.name.toStdString() << " slot " << c;
        }
    }
}

TEST(ColourScheme, TargetsOfTheColourMenu)
{
    struct Case {
        int id;
        const char* title;
        int set;
        bool all;
    };
    // Command 307 starts from the main window's colours but stores into all sets; 302 to 306 read
    // and store a single set.
    const Case cases[] = {{307, "All Window Colors", ColourSetIndex::Main, true},
                          {302, "Main Window Colors", ColourSetIndex::Main, false},
                          {303, "Edit Window Colors", ColourSetIndex::Edit, false},
                          {304, "Search Window Colors", ColourSetIndex::Search, false},
                          {305, "Report Window Colors", ColourSetIndex::Report, false},
                          {306, "Maintainence Window Colors", ColourSetIndex::Maintenance, false}};
    std::array<ColourSet, kColourSetCount> sets{};
    // Set s gets the grey (s, s, s), so a comparison that succeeds also identifies the set.
    for (int s = 0; s < kColourSetCount; ++s)
        sets[size_t(s)].fill(Rgb(s, s, s));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto target = ColourTargetFor(c.id);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->title, c.title);
        EXPECT_EQ(target->set, c.set);
        EXPECT_EQ(target->allWindows, c.all);
        EXPECT_EQ(WorkingSetFor(*target, sets), sets[size_t(c.set)]);

        // A fresh copy for each command, so that what one case stored cannot hide a missing store
        // in the next.
        auto stored = sets;
        ColourSet working;
        working.fill(Rgb(9, 9, 9));
        StoreWorkingSet(working, *target, stored);
        // The condition groups as (c.all || s == c.set). For 304 the Search set alone must turn to
        // (9, 9, 9) and the others keep their grey; for 307 all of them change.
        for (int s = 0; s < kColourSetCount; ++s)
            EXPECT_EQ(stored[size_t(s)], c.all || s == c.set ? working : sets[size_t(s)]) << s;
    }
    // 301 and 308 lie directly outside the valid range 302 to 307, and ids without a target give
    // an empty result.
    for (int id : {0, 301, 308, 310})
        EXPECT_FALSE(ColourTargetFor(id)) << id;
}

TEST(ColourScheme, ThreeDChoices)
{
    ColourSet set{};
    EXPECT_EQ(ThreeDChoices()[0].name, "White & Gray");
    EXPECT_EQ(ThreeDChoices()[1].name, "Gray & Black");
    ApplyThreeDChoice(set, 1);
    EXPECT_EQ(set[Colour::Light3D], Rgb(192, 192, 192));
    EXPECT_EQ(set[Colour::Dark3D], Rgb(0, 0, 0));
    EXPECT_EQ(ThreeDChoiceOf(set), 1);
    ApplyThreeDChoice(set, 0);
    EXPECT_EQ(set[Colour::Light3D], Rgb(255, 255, 255));
    EXPECT_EQ(set[Colour::Dark3D], Rgb(127, 127, 127));
    EXPECT_EQ(ThreeDChoiceOf(set), 0);
    // Choice 0 was applied just before, so an index past the end must leave white in place.
    ApplyThreeDChoice(set, 2);
    EXPECT_EQ(set[Colour::Light3D], Rgb(255, 255, 255)) << "no third choice";
    // Any light but white shows as Gray & Black.
    set[Colour::Light3D] = Rgb(1, 2, 3);
    // The choice is read back from the light colour: (1, 2, 3) is not white, so the answer is 1
    // although the dark colour still belongs to choice 0.
    EXPECT_EQ(ThreeDChoiceOf(set), 1);
    for (int c = 0; c < kColoursPerSet; ++c)
        EXPECT_EQ(set[size_t(c)] & 0xFF000000u, 0u) << "the high byte stays zero";
}

} // namespace
} // namespace kelvra
