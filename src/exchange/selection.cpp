/*
 * Turns the state of the check boxes and order boxes into the column list of a run. CheckSelection
 * judges the raw input, StoreSelection narrows it to the settings arrays, and ColumnList reads
 * those arrays back. The run's columns are complete only if the check passed first, because the
 * later two steps refuse nothing.
 */
#include "selection.h"

#include "store/fieldcatalogue.h"

#include <algorithm>
#include <limits>

namespace kelvra {

std::int64_t OrderNumber(const QString& text)
{
    bool ok = false;
    const qlonglong value = TrimBlanks(text).toLongLong(&ok, 10);
    // Empty text, letters and numbers beyond 64 bits end as 0, which the range check refuses for a
    // checked element.
    return ok ? value : 0;
}

SelectionCheck CheckSelection(ExchangeKind kind, const SelectionInput& input)
{
    SelectionCheck check;
    const auto n = std::count(input.checked.begin(), input.checked.end(), true);
    if (n == 0) {
        check.valid = false;
        if (kind == ExchangeKind::Export) {
            check.message = QStringLiteral(
                "No items have been selected for export.  At least one item must be selected.  Please correct.");
            check.caption = QStringLiteral("No Export Items");
        } else {
            check.message = QStringLiteral(
                "No items have been selected for Import.  At least one item must be selected.  Please correct.");
            check.caption = QStringLiteral("No Import Items");
        }
        check.focusElement = 1;
        return check;
    }
    std::array<std::int64_t, 28> orders{};
    for (int i = 0; i < kFieldCount; ++i)
        orders[i] = OrderNumber(input.orderTexts[i]);
    // Ranges are checked for the whole selection before duplicates, so a bad order on element 20
    // is reported ahead of a clash between elements 1 and 2.
    for (int i = 0; i < kFieldCount; ++i) {
        if (input.checked[i] && (orders[i] < 1 || orders[i] > n)) {
            check.valid = false;
            check.message = QStringLiteral("Invalid order specified.  Order must be between 1 and ") +
                            QString::number(n) + QStringLiteral(".  Please correct.");
            check.caption = QStringLiteral("Invalid Order");
            check.focusElement = i + 1;
            check.focusOrderBox = true;
            return check;
        }
    }
    for (int i = 0; i < kFieldCount; ++i) {
        if (!input.checked[i])
            continue;
        // Once this passes, n distinct orders within 1 to n fill each position exactly once, so
        // the column list has no gap.
        for (int j = i + 1; j < kFieldCount; ++j) {
            if (input.checked[j] && orders[j] == orders[i]) {
                check.valid = false;
                check.message = QStringLiteral("Duplicate order specified.  \"") + DisplayLabel(i + 1) +
                                QStringLiteral("\" and \"") + DisplayLabel(j + 1) +
                                QStringLiteral("\" are the same.  Please correct.");
                check.caption = QStringLiteral("Invalid Order");
                // Of the two equal orders, the later element takes the focus.
                check.focusElement = j + 1;
                check.focusOrderBox = true;
                return check;
            }
        }
    }
    return check;
}

void StoreSelection(const SelectionInput& input, std::array<std::uint8_t, 28>& use, std::array<std::int16_t, 28>& order)
{
    constexpr std::int64_t low = std::numeric_limits<std::int16_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int16_t>::max();
    for (int i = 0; i < kFieldCount; ++i) {
        use[i] = input.checked[i] ? 1 : 0;
        // Clamped before the cast, since a bare cast would wrap: 65537 becomes 32767 here, not 1.
        order[i] = static_cast<std::int16_t>(std::clamp(OrderNumber(input.orderTexts[i]), low, high));
    }
}

std::vector<int> ColumnList(const std::array<std::uint8_t, 28>& use, const std::array<std::int16_t, 28>& order)
{
    std::vector<int> columns;
    // Elements 2 and 5 with orders 3 and 1 give {5, 2}: an unused position is closed up, not kept
    // as an empty column. Of two elements sharing an order the second is dropped, and orders
    // outside 1 to 28 match nothing.
    for (int k = 1; k <= kFieldCount; ++k) {
        for (int i = 0; i < kFieldCount; ++i) {
            if (use[i] == 1 && order[i] == k) {
                columns.push_back(i + 1);
                break;
            }
        }
    }
    return columns;
}

} // namespace kelvra
