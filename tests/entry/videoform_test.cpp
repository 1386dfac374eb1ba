/*
 * Tests the step between a stored video and the input form, without a window. FormOfRecord turns a
 * record into a form, and FormAssignments and FormAssignmentList turn a form into field values for
 * the engine, the latter as one text with values set between carets. Options are held as indexes
 * into option lists, drop lists as an optional text. Much of the checking concerns what gets lost
 * or kept on the way: unknown options, blanks, carets and overlong texts.
 */
#include "entry/videoform.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

// Returns the first value given for the field. A missing field is recorded as a failure, because
// the empty result alone would satisfy a test that expects an empty value.
QString ValueOf(const std::vector<Assignment>& list, const QString& field)
{
    for (const Assignment& a : list) {
        if (a.field == field)
            return a.value;
    }
    ADD_FAILURE() << "no " << field.toStdString();
    return {};
}

} // namespace

TEST(VideoForm, ClearedFormDefaults)
{
    const VideoForm f = ClearedForm();
    EXPECT_EQ(f.Year, "0");
    EXPECT_EQ(f.RunTime, "0");
    EXPECT_EQ(f.CounterStart, "0");
    EXPECT_EQ(f.CounterStop, "0");
    // A cleared price is a bare "0", not the "0.00" that TwoDecimals gives for zero.
    EXPECT_EQ(f.ListPrice, "0");
    EXPECT_EQ(ContentOptions()[f.Content], "Movie");
    EXPECT_EQ(FormatOptions()[f.Format], "VHS");
    EXPECT_EQ(SoundOptions()[f.Sound], "Stereo");
    EXPECT_EQ(PictureOptions()[f.Picture], "Color");
    // The optional must hold an empty text, meaning that the blank entry is selected. An optional
    // without a value would not compare equal and stands for a list with no selection.
    EXPECT_EQ(f.Category.selected, QString());
    EXPECT_EQ(f.RecSpeed.selected, QString());
    EXPECT_FALSE(f.OtherMisc);
    EXPECT_EQ(f.Misc, (std::array<bool, 4>{}));
}

TEST(VideoForm, AssignmentListInFixedOrder)
{
    VideoForm f = ClearedForm();
    f.Title = "  Heat  ";
    f.Star1 = " Al Pacino ";
    f.ListPrice = " 12.50";
    f.PersonalRate.selected = "Great";
    const QString list = FormAssignmentList(f);
    // Texts are trimmed and set between carets; the price is a number and goes in bare, so "
    // 12.50" becomes 12.50.
    EXPECT_TRUE(list.startsWith("Title=^Heat^,Star1=^Al Pacino^,Star2=^^,Star3=^^,Star4=^^,Producer=^^,Director=^^,"
                                "KeyWords=^^,OscarNom=^^,OscarAward=^^,ReleasedBy=^^,Description=^^,MediaNum=^^,"
                                "Year=^0^,RunTime=^0^,CounterStart=^0^,CounterStop=^0^,Content=^Movie^,Format=^VHS^,"
                                "Sound=^Stereo^,Picture=^Color^,ListPrice=12.50,Miscellaneous=^^,RecSpeed=^^,"))
        << list.toStdString();
    EXPECT_TRUE(list.endsWith(",Category=^^,PersonalRate=^Great^")) << list.toStdString();
    ASSERT_TRUE(ParseAssignmentList(list));
    EXPECT_EQ(ParseAssignmentList(list)->size(), 28u);
}

TEST(VideoForm, MiscellaneousWriting)
{
    struct Case {
        std::array<bool, 4> boxes;
        bool other;
        const char* otherText;
        const char* stored;
    };
    // A ticked option is written with a comma after it and the parts are joined by blanks. The
    // Other text comes last, trimmed and without a comma, and is left out when its box is not
    // ticked.
    const Case cases[] = {
        {{true, false, false, true}, false, "", "Noise Reduction, THX,"},
        {{false, true, false, false}, true, "Dolby", "Surround Sound, Dolby"},
        {{false, false, false, false}, true, "  Dolby  ", "Dolby"},
        {{true, true, true, true}, true, "", "Noise Reduction, Surround Sound, Close Captioned, THX,"},
        {{false, false, false, false}, false, "ignored", ""},
    };
    for (const Case& c : cases) {
        VideoForm f;
        f.Misc = c.boxes;
        f.OtherMisc = c.other;
        f.OtherMiscStr = QString::fromUtf8(c.otherText);
        EXPECT_EQ(MiscellaneousText(f), QString::fromUtf8(c.stored));
    }
}

TEST(VideoForm, MiscellaneousReading)
{
    struct Case {
        const char* stored;
        std::array<bool, 4> boxes;
        bool other;
        const char* otherText;
    };
    // Pieces between commas are matched with the option names in any order. A piece that matches
    // none becomes the Other text, and the later of two wins, so "Alpha, Beta" keeps "Beta". The
    // comma at the end of "THX," does not count as an empty Other text.
    const Case cases[] = {
        {"Noise Reduction, THX,", {true, false, false, true}, false, ""},
        {"Surround Sound, Dolby", {false, true, false, false}, true, "Dolby"},
        {"Alpha, Beta", {}, true, "Beta"},
        {"Close Captioned,Noise Reduction", {true, false, true, false}, false, ""},
        {"thx", {}, true, "thx"}, // option names match with case
        {"", {}, false, ""},
        {"Dolby Digital extra", {}, true, "Dolby Digital extra"},
    };
    for (const Case& c : cases) {
        VideoForm f;
        ReadMiscellaneous(QString::fromUtf8(c.stored), f);
        EXPECT_EQ(f.Misc, c.boxes) << c.stored;
        EXPECT_EQ(f.OtherMisc, c.other) << c.stored;
        EXPECT_EQ(f.OtherMiscStr, QString::fromUtf8(c.otherText)) << c.stored;
    }
}

TEST(VideoForm, RecordRoundTrip)
{
    VideoRecord r;
    r.Title = "Heat";
    r.Content = "Television";
    r.Format = "Laser Disc";
    r.Sound = "Hi Fi";
    r.Picture = "B & W";
    r.ListPrice = 12.5;
    r.Miscellaneous = "Noise Reduction, THX,";
    r.Category = "Drama";
    r.RecSpeed = "SP";
    const VideoForm f = FormOfRecord(r);
    EXPECT_EQ(f.ListPrice, "12.50");
    EXPECT_EQ(ContentOptions()[f.Content], "Television");
    // Laser Disc is the third format, counted from 0.
    EXPECT_EQ(f.Format, 2);
    EXPECT_EQ(f.Category.selected, "Drama");
    const auto list = FormAssignments(f);
    EXPECT_EQ(ValueOf(list, "Content"), "Television");
    EXPECT_EQ(ValueOf(list, "Format"), "Laser Disc");
    EXPECT_EQ(ValueOf(list, "Sound"), "Hi Fi");
    EXPECT_EQ(ValueOf(list, "Picture"), "B & W");
    EXPECT_EQ(ValueOf(list, "ListPrice"), "12.50");
    EXPECT_EQ(ValueOf(list, "Miscellaneous"), "Noise Reduction, THX,");
    EXPECT_EQ(ValueOf(list, "RecSpeed"), "SP");
}

TEST(VideoForm, UnknownOptionTextsLoadUnselectedAndStoreEmpty)
{
    // Content, Sound and Picture have no place for an unknown text, so "Cartoon" loads as -1 and
    // is stored back empty. Format differs: an empty text selects Other with nothing in its box.
    VideoRecord r;
    r.Content = "Cartoon";
    r.Sound = "";
    r.Picture = "color"; // case differs
    r.Format = "";
    const VideoForm f = FormOfRecord(r);
    EXPECT_EQ(f.Content, -1);
    EXPECT_EQ(f.Sound, -1);
    EXPECT_EQ(f.Picture, -1);
    EXPECT_EQ(f.Format, kFormatOther);
    EXPECT_EQ(f.OtherFormatStr, "");
    const auto list = FormAssignments(f);
    for (const char* field : {"Content", "Sound", "Picture", "Format"})
        EXPECT_EQ(ValueOf(list, field), "") << field;
}

TEST(VideoForm, OtherFormatKeepsBlanksStarsAreTrimmed)
{
    VideoForm f = ClearedForm();
    f.Format = kFormatOther;
    f.OtherFormatStr = " 8mm ";
    f.Star2 = " 8mm ";
    const auto list = FormAssignments(f);
    // The same " 8mm " keeps its blanks as a format and loses them as a star.
    EXPECT_EQ(ValueOf(list, "Format"), " 8mm ");
    EXPECT_EQ(ValueOf(list, "Star2"), "8mm");
}

TEST(VideoForm, DropListWithoutSelectionKeepsLoadedText)
{
    VideoRecord r;
    r.Category = "Film Noir";
    VideoForm f = FormOfRecord(r);
    // A reset optional is how the form says that nothing is selected. The text loaded from the
    // record is then written back, so saving does not wipe a category missing from the pick list.
    f.Category.selected.reset(); // not among the drop list's entries
    f.Rating.selected = "PG";
    EXPECT_EQ(ValueOf(FormAssignments(f), "Category"), "Film Noir");
    EXPECT_EQ(ValueOf(FormAssignments(f), "Rating"), "PG");
}

TEST(VideoForm, CaretsAndOverlongValuesNeverBreakTheList)
{
    VideoForm f = ClearedForm();
    // Left in place, the carets would end the title early and slip in a second Year. They are
    // dropped, and the rest stays as plain title text.
    f.Title = "Heat^,Year=^1999";
    f.Format = kFormatOther;
    f.OtherFormatStr = "Video 8 Hi-8"; // 12 typed, the field holds 10
    f.OtherMisc = true;
    f.OtherMiscStr = QString(100, 'm');
    f.Description = QString(200, 'd');
    f.Category.selected = "Drama^";
    f.ListPrice = "1e3"; // not a plain number: never reaches the list
    const auto list = FormAssignments(f);
    EXPECT_EQ(ValueOf(list, "Title"), "Heat,Year=1999");
    EXPECT_EQ(ValueOf(list, "Format"), "Video 8 Hi");
    // Overlong texts are cut to the field: 100 characters to 80 here, and 200 to 110 for the
    // description.
    EXPECT_EQ(ValueOf(list, "Miscellaneous").size(), 80);
    EXPECT_EQ(ValueOf(list, "Description").size(), 110);
    EXPECT_EQ(ValueOf(list, "Category"), "Drama");
    EXPECT_EQ(ValueOf(list, "ListPrice"), "0");
    const auto parsed = ParseAssignmentList(FormAssignmentList(f));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size(), 28u);
    // Index 13 follows Title, four stars, Producer, Director, KeyWords, two Oscar fields,
    // ReleasedBy, Description and MediaNum.
    EXPECT_EQ((*parsed)[13].value, "0") << "Year is untouched by the title";
}

TEST(VideoForm, PriceShownWithTwoDecimals)
{
    // -0.001 rounds to zero and must not keep its minus sign; large prices get no thousands
    // separators.
    const std::pair<double, const char*> cases[] = {
        {0, "0.00"}, {12.5, "12.50"}, {-0.001, "0.00"}, {1234567.891, "1234567.89"}};
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(TwoDecimals(value), QString::fromLatin1(shown)) << value;
}
