/*
 * Checks what CheckViewerInput reports first for a given input, and how StoreViewerInput and
 * ViewerInputFrom carry an input into a settings record and back. Both tests start from the valid
 * input of ThreeColumns. In the table-driven test a case's small function changes that input, and
 * the answer is compared with the message, caption, field and element the case names. Together the
 * cases fix the order of the checks: something selected, widths, order range, then duplicate
 * orders.
 */
#include "mainwin/viewerconfig.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace kelvra {
namespace {

// Elements 1 (Title), 2 (Actor 1) and 9 (Year) shown as columns 1..3; every
// other element unchecked with junk in its fields, which must not matter.
ViewerInput ThreeColumns()
{
    ViewerInput in;
    // The store test relies on these texts as well: it expects "junk" to be stored as 0 and 99999
    // as 32767.
    for (int i = 0; i < kFieldCount; ++i) {
        in.orderText[i] = "junk";
        in.widthText[i] = "99999";
    }
    // Elements count from 1 and the arrays from 0, so element 9 is at index 8.
    for (int e : {1, 2, 9}) {
        in.use[e - 1] = true;
        in.widthText[e - 1] = "20";
    }
    in.orderText[0] = "1";
    in.orderText[1] = "2";
    in.orderText[8] = "3";
    in.pageSizeText = "50";
    return in;
}

// One row of the table: change is applied to a fresh ThreeColumns input, and the remaining members
// say what must come back. With an empty message they are not looked at, so passing cases leave
// them at their defaults. The element counts from 1, unlike the indexes used inside change.
struct ViewerCase {
    const char* name;
    std::function<void(ViewerInput&)> change;
    QString message; // empty: the checks pass
    QString caption;
    ViewerField field = ViewerField::UseCol;
    int element = 0;
};
// Its name, in the test's name and in a failure.
void PrintTo(const ViewerCase& c, std::ostream* os)
{
    *os << c.name;
}

// The texts are compared whole, so the two blanks between sentences count. The 3 in kOrder3 is the
// number of checked elements in ThreeColumns, not a fixed limit: with every element checked,
// orders up to kFieldCount pass.
const QString kZero = "Invalid width specified.  Width must be greater than zero.  Please correct.";
const QString kOver = "Invalid width specified.  Width must be less or equal to 200.  Please correct.";
const QString kPage = "Invalid page size specified.  The page size must be between 10 and 1000.  Please correct.";
const QString kOrder3 = "Invalid order specified.  Order must be between 1 and 3.  Please correct.";

class ViewerChecks : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(ViewerChecks, FirstFailureWithItsMessageAndField)
{
    const ViewerCase& c = GetParam();
    ViewerInput in = ThreeColumns();
    c.change(in);
    const auto failure = CheckViewerInput(in);
    if (c.message.isEmpty()) {
        // The streamed message is evaluated only if the expectation fails, which is when failure
        // holds a value to read.
        EXPECT_FALSE(failure.has_value()) << failure->message.toStdString();
        return;
    }
    // An ASSERT rather than an EXPECT, because the lines below read through the optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message.toStdString(), c.message.toStdString());
    EXPECT_EQ(failure->caption.toStdString(), c.caption.toStdString());
    EXPECT_EQ(failure->field, c.field);
    // The page size belongs to no element, so its cases give none and whatever is reported is
    // ignored.
    if (c.field != ViewerField::PageSize) {
        EXPECT_EQ(failure->element, c.element);
    }
    // Text is to be selected for widths, orders and the page size; UseCol is the one field without
    // text to select.
    EXPECT_EQ(failure->selectText, c.field != ViewerField::UseCol);
}

// The limits are tried on both sides: width 200 passes and 201 fails, page sizes 10 and 1000 pass
// while 9 and 1001 fail. The width 65537 would become 1, a valid width, if it were cut to 16 bits
// before the check, so that case must end in kOver.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewerChecks,
    ::testing::Values(
        ViewerCase{"Valid", [](ViewerInput&) {}, {}, {}},
        ViewerCase{"NothingChecked", [](ViewerInput& in) { in.use.fill(false); },
                   "No items have been selected for the video viewer.  At least one item must be selected.  Please "
                   "correct.",
                   "No Viewer Items", ViewerField::UseCol, 1},
        ViewerCase{"WidthZero", [](ViewerInput& in) { in.widthText[1] = "0"; }, kZero, "Invalid Width",
                   ViewerField::ColWidth, 2},
        ViewerCase{"WidthLettersCountAsZero", [](ViewerInput& in) { in.widthText[8] = "wide"; }, kZero,
                   "Invalid Width", ViewerField::ColWidth, 9},
        ViewerCase{"WidthNegative", [](ViewerInput& in) { in.widthText[0] = " -5 "; }, kZero, "Invalid Width",
                   ViewerField::ColWidth, 1},
        ViewerCase{"Width201", [](ViewerInput& in) { in.widthText[0] = "201"; }, kOver, "Invalid Width",
                   ViewerField::ColWidth, 1},
        ViewerCase{"Width200Accepted", [](ViewerInput& in) { in.widthText[0] = " 200 "; }, {}, {}},
        ViewerCase{"WidthSixDigits", [](ViewerInput& in) { in.widthText[0] = "123456"; }, kOver, "Invalid Width",
                   ViewerField::ColWidth, 1},
        ViewerCase{"WidthBeyond16BitsDoesNotWrap", [](ViewerInput& in) { in.widthText[0] = "65537"; }, kOver,
                   "Invalid Width", ViewerField::ColWidth, 1},
        ViewerCase{"WidthHugeDoesNotOverflow", [](ViewerInput& in) { in.widthText[0] = QString(40, '9'); }, kOver,
                   "Invalid Width", ViewerField::ColWidth, 1},
        ViewerCase{"WidthCheckedBeforeOrder",
                   [](ViewerInput& in) {
                       // Element 1 has a bad order and element 9 a bad width. The width is
                       // reported although its element comes later, so all widths are checked
                       // before the first order.
                       in.orderText[0] = "7";
                       in.widthText[8] = "0";
                   },
                   kZero, "Invalid Width", ViewerField::ColWidth, 9},
        ViewerCase{"OrdersOneTwoFour", [](ViewerInput& in) { in.orderText[8] = "4"; }, kOrder3, "Invalid Order",
                   ViewerField::ColOrder, 9},
        ViewerCase{"OrderZero", [](ViewerInput& in) { in.orderText[1] = "x"; }, kOrder3, "Invalid Order",
                   ViewerField::ColOrder, 2},
        ViewerCase{"OrderCheckedBeforeDuplicates",
                   [](ViewerInput& in) {
                       // Elements 1 and 2 now share order 1, yet the out-of-range order of element
                       // 9 is reported: duplicates are looked for only once the orders are in
                       // range.
                       in.orderText[1] = "1";
                       in.orderText[8] = "70000";
                   },
                   kOrder3, "Invalid Order", ViewerField::ColOrder, 9},
        ViewerCase{"DuplicateNamesEarlierElementFirst", [](ViewerInput& in) { in.orderText[8] = "2"; },
                   "Duplicate order specified.  \"Actor 1\" and \"Year\" are the same.  Please correct.",
                   "Invalid Order", ViewerField::ColOrder, 9},
        ViewerCase{"DuplicateOfFirstPair", [](ViewerInput& in) { in.orderText[1] = " 1"; },
                   "Duplicate order specified.  \"Title\" and \"Actor 1\" are the same.  Please correct.",
                   "Invalid Order", ViewerField::ColOrder, 2},
        ViewerCase{"PageSize9", [](ViewerInput& in) { in.pageSizeText = "9"; }, kPage, "Invalid Order",
                   ViewerField::PageSize},
        ViewerCase{"PageSize1001", [](ViewerInput& in) { in.pageSizeText = "1001"; }, kPage, "Invalid Order",
                   ViewerField::PageSize},
        ViewerCase{"PageSizeLetters", [](ViewerInput& in) { in.pageSizeText = "ten"; }, kPage, "Invalid Order",
                   ViewerField::PageSize},
        ViewerCase{"PageSize10Accepted", [](ViewerInput& in) { in.pageSizeText = "10"; }, {}, {}},
        ViewerCase{"PageSize1000Accepted", [](ViewerInput& in) { in.pageSizeText = "1000"; }, {}, {}},
        ViewerCase{"AllTwentyEight",
                   [](ViewerInput& in) {
                       for (int i = 0; i < kFieldCount; ++i) {
                           in.use[i] = true;
                           // Orders run downwards from kFieldCount at index 0 to 1 at the last
                           // index: each is different and in range, though none follows from the
                           // element's position being ascending.
                           in.orderText[i] = QString::number(kFieldCount - i);
                           in.widthText[i] = "1";
                       }
                   },
                   {}, {}}),
    [](const ::testing::TestParamInfo<ViewerCase>& info) { return std::string(info.param.name); });

// Storing does not check: an order of 17 and a width of -3 reach the record unchanged. Only what
// is no number or does not fit is altered.
TEST(ViewerStore, EveryElementIsStoredAndComesBack)
{
    ViewerInput in = ThreeColumns();
    in.orderText[3] = "17"; // unchecked: stored as typed, unchecked
    in.widthText[3] = "-3";
    in.pageSizeText = " 25 ";
    ConfigRecord r = DefaultConfig();
    StoreViewerInput(in, r);
    EXPECT_EQ(r.ViewerUse[0], 1);
    EXPECT_EQ(r.ViewerUse[3], 0);
    EXPECT_EQ(r.ViewerOrder[8], 3);
    EXPECT_EQ(r.ViewerOrder[3], 17);
    EXPECT_EQ(r.ViewerWidth[3], -3);
    EXPECT_EQ(r.ViewerOrder[4], 0) << "letters count as 0";
    EXPECT_EQ(r.ViewerWidth[4], 32767) << "kept within 16 bits";
    EXPECT_EQ(r.PageSize, 25);

    const ViewerInput back = ViewerInputFrom(r);
    EXPECT_EQ(back.use, in.use);
    // Texts are compared only where the record could keep them. The blanks around 25 are gone, and
    // "junk" was stored as 0, so it cannot come back as typed.
    EXPECT_EQ(back.orderText[3], "17");
    EXPECT_EQ(back.widthText[3], "-3");
    EXPECT_EQ(back.pageSizeText, "25");
}

} // namespace
} // namespace kelvra
