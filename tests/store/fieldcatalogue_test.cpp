/*
 * Checks the field lookups, the assignment-list text and the character and number helpers, with no
 * engine involved. A list joins Name=value pairs with commas, and carets around a value let it
 * contain commas itself.
 */
#include "store/fieldcatalogue.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(FieldCatalogue, LookupsByElementAndName)
{
    EXPECT_EQ(FieldName(1), "Title");
    EXPECT_EQ(FieldName(26), "ListPrice");
    EXPECT_EQ(FieldName(0), "");
    EXPECT_EQ(FieldName(29), "");
    EXPECT_EQ(ElementOf("personalrate"), 16);
    EXPECT_EQ(ElementOf("Nope"), 0);
    // Labels are numbered apart from elements: ListPrice is element 26, but its label is 29.
    EXPECT_EQ(DisplayLabel(29), "List Price");
    EXPECT_EQ(DisplayLabel(30), "Quantity");
    EXPECT_EQ(ViewerHeading(10), "Play Time");
    EXPECT_EQ(FieldLength(21), 110);
    EXPECT_EQ(FieldLength(QStringLiteral("KTABKey")), 7);
}

TEST(FieldCatalogue, AssignmentListOfEmptyRecordNamesAllFields)
{
    const QString list = AssignmentListOf(VideoRecord{});
    EXPECT_TRUE(list.startsWith("Title=^^,Star1=^^"));
    EXPECT_TRUE(list.contains(",ListPrice=0,"));
    EXPECT_TRUE(list.endsWith("OscarAward=^^"));
    auto parsed = ParseAssignmentList(list);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size(), 28u);
}

TEST(FieldCatalogue, CaretsAreRemovedFromValues)
{
    EXPECT_EQ(BuildAssignmentList({{"Title", "A ^B^ C"}}), "Title=^A B C^");
}

TEST(FieldCatalogue, ParseRejectsMalformedLists)
{
    // In turn: no value, unclosed caret, unknown field, text after the closing caret, trailing
    // comma, repeated field, caret inside an unquoted value.
    for (const char* bad :
         {"Title", "Title=^abc", "Nope=^x^", "Title=^a^x", "Title=^a^,", "Title=^a^,Title=^b^", "ListPrice=1^2"}) {
        EXPECT_FALSE(ParseAssignmentList(QString::fromUtf8(bad))) << bad;
    }
    auto ok = ParseAssignmentList("Title=^Heat, the film^,ListPrice=^12.5^,Year=^1995^");
    ASSERT_TRUE(ok);
    EXPECT_EQ((*ok)[0].value, "Heat, the film");
    EXPECT_EQ((*ok)[1].value, "12.5");
}

TEST(FieldCatalogue, CharactersNotBytes)
{
    // The film symbol takes two QChars, so size() would be 8; LeftChars must not split the pair.
    const QString s = QString::fromUtf8("Été 🎬 x");
    EXPECT_EQ(CharCount(s), 7);
    EXPECT_EQ(LeftChars(s, 5), QString::fromUtf8("Été 🎬"));
    EXPECT_EQ(PlainNumber(12.5), "12.5");
    EXPECT_EQ(PlainNumber(0), "0");
    EXPECT_EQ(PlainNumber(19.99), "19.99");
}
