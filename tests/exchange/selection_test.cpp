/*
 * Checks the rules behind the export and import windows without opening one: which selections are
 * valid, which message and focus an invalid one gives, and how a valid one becomes a column list.
 * Tests start from `DefaultInput` and change a few fields. `CheckSelection` judges the texts as
 * typed, `StoreSelection` turns them into config arrays, and `ColumnList` reads those arrays.
 */
#include "exchange/selection.h"

#include "store/fieldcatalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

using namespace kelvra;

namespace {

// A valid selection: 28 checked fields with the orders 1 to 28, each used once.
SelectionInput DefaultInput()
{
    SelectionInput input;
    for (int i = 0; i < 28; ++i) {
        input.checked[i] = true;
        input.orderTexts[i] = QString::number(i + 1);
    }
    return input;
}

struct CheckCase {
    const char* name;
    std::function<void(SelectionInput&)> change;
    QString message; // empty: valid
    // Counted from 1; 0 means that no field is to get the focus.
    int focusElement;
};

} // namespace

TEST(Selection, Checks)
{
    // The upper limit is the number of checked fields, so clearing one field lowers it from 28 to
    // 27.
    const QString between27 =
        QStringLiteral("Invalid order specified.  Order must be between 1 and 27.  Please correct.");
    // 65537 is 65536 + 1 and would turn into a valid 1 if cut to 16 bits. In the duplicate case
    // elements 2 and 28 both have order 2, and the later one gets the focus.
    const std::vector<CheckCase> cases = {
        {"defaults", [](SelectionInput&) {}, {}, 0},
        {"nothing checked", [](SelectionInput& s) { s.checked.fill(false); },
         QStringLiteral(
             "No items have been selected for export.  At least one item must be selected.  Please correct."),
         1},
        {"element 2 unchecked reports element 28", [](SelectionInput& s) { s.checked[1] = false; }, between27, 28},
        {"letters count as 0", [](SelectionInput& s) { s.orderTexts[4] = QStringLiteral("abc"); },
         QStringLiteral("Invalid order specified.  Order must be between 1 and 28.  Please correct."), 5},
        {"blanks around a number are fine", [](SelectionInput& s) { s.orderTexts[0] = QStringLiteral("  1 "); }, {}, 0},
        {"65537 does not pass as 1", [](SelectionInput& s) { s.orderTexts[0] = QStringLiteral("65537"); },
         QStringLiteral("Invalid order specified.  Order must be between 1 and 28.  Please correct."), 1},
        {"duplicate names both labels", [](SelectionInput& s) { s.orderTexts[27] = QStringLiteral("2"); },
         QStringLiteral("Duplicate order specified.  \"Actor 1\" and \"Oscar Awards\" are the same.  Please correct."),
         28},
        {"unchecked orders are not checked",
         [](SelectionInput& s) {
             s.checked.fill(false);
             s.checked[0] = s.checked[8] = true;
             s.orderTexts[0] = QStringLiteral("2");
             s.orderTexts[8] = QStringLiteral("1");
             s.orderTexts[3] = QStringLiteral("junk");
         },
         {},
         0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh input for each case keeps changes from adding up.
        SelectionInput input = DefaultInput();
        c.change(input);
        const SelectionCheck check = CheckSelection(ExchangeKind::Export, input);
        EXPECT_EQ(check.valid, c.message.isEmpty());
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.focusElement, c.focusElement);
        if (!check.valid) {
            // Element 1 gets the focus in two kinds of failure. With nothing checked the focus
            // belongs on its check box, so false is expected; with a wrong order such as 65537 it
            // belongs on the order box.
            EXPECT_EQ(check.focusOrderBox, c.focusElement != 1 || !c.message.startsWith(QStringLiteral("No ")));
        }
    }
}

TEST(Selection, CaptionsOfBothWindows)
{
    SelectionInput none = DefaultInput();
    none.checked.fill(false);
    EXPECT_EQ(CheckSelection(ExchangeKind::Export, none).caption, QStringLiteral("No Export Items"));
    const SelectionCheck import = CheckSelection(ExchangeKind::Import, none);
    EXPECT_EQ(import.caption, QStringLiteral("No Import Items"));
    EXPECT_EQ(import.message,
              QStringLiteral(
                  "No items have been selected for Import.  At least one item must be selected.  Please correct."));
    SelectionInput bad = DefaultInput();
    // Zero lies just below the lowest valid order.
    bad.orderTexts[0] = QStringLiteral("0");
    EXPECT_EQ(CheckSelection(ExchangeKind::Import, bad).caption, QStringLiteral("Invalid Order"));
}

TEST(Selection, ColumnListFollowsOrders)
{
    SelectionInput input = DefaultInput();
    input.checked.fill(false);
    input.checked[0] = input.checked[8] = true; // Title and Year
    input.orderTexts[0] = QStringLiteral("2");
    input.orderTexts[8] = QStringLiteral("1");
    input.orderTexts[3] = QStringLiteral("99999"); // unchecked, kept within 16 bits
    std::array<std::uint8_t, 28> use{};
    std::array<std::int16_t, 28> order{};
    StoreSelection(input, use, order);
    // 99999 does not fit into 16 bits and is held at the largest value, 32767, instead of wrapping
    // round.
    EXPECT_EQ(order[3], 32767);
    // Fields are listed by order and counted from 1: Year, field 9, has order 1, and Title, field
    // 1, has order 2.
    EXPECT_EQ(ColumnList(use, order), (std::vector<int>{9, 1}));
    std::vector<int> all(28);
    std::iota(all.begin(), all.end(), 1);
    // The arrays are reused on purpose: the old values, such as the 32767, must be overwritten for
    // the full list to come out.
    StoreSelection(DefaultInput(), use, order);
    EXPECT_EQ(ColumnList(use, order), all);
}
