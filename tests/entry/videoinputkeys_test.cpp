/*
 * Tests the window's focus rules as plain functions on control names. TabTarget is given the
 * current control, a direction and a callable that tells which options are selected; it returns
 * the next control and whether to select its text, or nothing if the key must stay put.
 * ArrowTarget moves inside one option group.
 */
#include "entry/videoinputkeys.h"

#include <gtest/gtest.h>

#include <set>

using namespace kelvra;

namespace {

// Stands in for the window's buttons: TabTarget calls it with an option's name to learn whether
// that option is selected.
struct Selection {
    std::set<QString> selected;
    bool operator()(const QString& option) const { return selected.count(option) > 0; }
};

// Takes up to the given number of Tab steps, each from where the last one landed, and stops early
// when there is no target. The start itself is not in the result.
QStringList Walk(const QString& start, bool forward, const Selection& selection, int steps)
{
    QStringList seen;
    QString at = start;
    for (int i = 0; i < steps; ++i) {
        const auto move = TabTarget(at, forward, selection);
        if (!move)
            break;
        at = move->target;
        seen << at;
    }
    return seen;
}

const Selection kCleared{{"Movie", "VHS", "Stereo", "Color"}};

} // namespace

TEST(VideoInputKeys, ForwardWalkEntersGroupsAtTheirSelectedOption)
{
    // 38 steps lead from Title to Clear; the step from Help back to Title is checked apart.
    const QStringList walk = Walk("Title", true, kCleared, 38);
    const QStringList expected = {
        "Star1",      "Star2",         "Star3",        "Star4",        "Producer",    "Director",     "ReleasedBy",
        "Year",       "RunTime",       "TapeNum",      "CounterStart", "CounterStop", "ListPrice",    "Category",
        "Add",        "Rating",        "PersonalRate", "KeyWords",     "Description", "OscarNom",     "SelOscarNom",
        "OscarAward", "SelOscarAward", "Movie",        "VHS",          "Stereo",      "Color",        "RecSpeed",
        "NoiseRed",   "SurroundSound", "CloseCaption", "THX",          "OtherMisc",   "OtherMiscStr", "laserFormat",
        "Update",     "Cancel",        "Clear"};
    EXPECT_EQ(walk, expected);
    // Help wraps to Title without selecting its text.
    const auto wrap = TabTarget("Help", true, kCleared);
    ASSERT_TRUE(wrap);
    EXPECT_EQ(wrap->target, "Title");
    EXPECT_FALSE(wrap->selectText);
    EXPECT_EQ(TabTarget("Title", false, kCleared)->target, "Help");
}

TEST(VideoInputKeys, SelectingTextOnLanding)
{
    EXPECT_TRUE(TabTarget("Title", true, kCleared)->selectText);
    EXPECT_FALSE(TabTarget("KeyWords", true, kCleared)->selectText) << "Description is multi-line";
    EXPECT_TRUE(TabTarget("Description", true, kCleared)->selectText);
    EXPECT_FALSE(TabTarget("SelOscarAward", true, kCleared)->selectText);
}

TEST(VideoInputKeys, OtherFormatTextIsAStopOnlyBesideSelectedOther)
{
    const Selection other{{"Movie", "OtherFormat", "Stereo", "Color"}};
    EXPECT_EQ(TabTarget("OtherFormat", true, other)->target, "OtherFormatStr");
    EXPECT_EQ(TabTarget("OtherFormatStr", true, other)->target, "Stereo");
    // Going back from any sound option leaves the group, and the nearest stop before it is the
    // Other format's text.
    EXPECT_EQ(TabTarget("Mono", false, other)->target, "OtherFormatStr");
    EXPECT_EQ(TabTarget("OtherFormatStr", false, other)->target, "OtherFormat");
    // With VHS selected, the focus may stand on Other (arrows) and Tab goes on.
    EXPECT_EQ(TabTarget("OtherFormat", true, kCleared)->target, "Stereo");
    // The focus is on Beta although Other is selected, so Tab leaves the group without passing the
    // Other text.
    EXPECT_EQ(TabTarget("Beta", true, other)->target, "Stereo");
    EXPECT_EQ(TabTarget("Stereo", false, kCleared)->target, "VHS");
    EXPECT_EQ(TabTarget("Movie", false, kCleared)->target, "SelOscarAward");
}

TEST(VideoInputKeys, GroupWithoutSelectionStopsTheKey)
{
    // A group is entered at its selected option. With none selected there is nowhere to land, from
    // either side.
    const Selection noContent{{"VHS", "Stereo", "Color"}};
    EXPECT_FALSE(TabTarget("SelOscarAward", true, noContent));
    EXPECT_FALSE(TabTarget("VHS", false, noContent));
    const Selection noPicture{{"Movie", "VHS", "Stereo"}};
    EXPECT_FALSE(TabTarget("RecSpeed", false, noPicture));
    EXPECT_FALSE(TabTarget("Stereo", true, noPicture));
}

TEST(VideoInputKeys, ArrowsWrapInsideTheirGroup)
{
    // The flag is true for up: down from the last format wraps to the first, and up from the first
    // content option to the last.
    EXPECT_EQ(ArrowTarget("OtherFormat", false), "VHS");
    EXPECT_EQ(ArrowTarget("Movie", true), "HomeVideo");
    EXPECT_EQ(ArrowTarget("Stereo", false), "HiFi");
    EXPECT_EQ(ArrowTarget("Color", false), "BlackWhite");
    // Tick boxes and push buttons belong to no arrow group, so there is no target.
    EXPECT_FALSE(ArrowTarget("NoiseRed", true));
    EXPECT_FALSE(ArrowTarget("Update", false));
}
