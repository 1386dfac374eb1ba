// The element selection of the export and import windows: which of the 28
// elements a line holds and in which column, its checks with their messages,
// and the column list of a run.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kelvra {

enum class ExchangeKind { Export, Import };

// What the window's check boxes and order boxes hold, element 1 at index 0.
struct SelectionInput {
    std::array<bool, 28> checked{};
    std::array<QString, 28> orderTexts;
};

// Outcome of the checks. On failure: the message, its caption, and the
// element whose control takes the focus (its order box with the text
// selected, or check box 1 when nothing is checked).
struct SelectionCheck {
    bool valid = true;
    QString message;
    QString caption;
    int focusElement = 0;
    bool focusOrderBox = false;
};

// An order text trimmed of blanks as a whole number; anything else is 0.
// Not limited to 16 bits, so 65537 does not pass as 1.
std::int64_t OrderNumber(const QString& text);

// The checks run when "Export" or "Import" is pressed, first failure wins.
SelectionCheck CheckSelection(ExchangeKind kind, const SelectionInput& input);

// Stores the controls' state into a use/order pair of the settings record.
// Orders beyond 16 bits are clamped (only unchecked elements can hold them).
void StoreSelection(const SelectionInput& input, std::array<std::uint8_t, 28>& use,
                    std::array<std::int16_t, 28>& order);

// For positions 1 to 28, the first used element whose order is that position.
std::vector<int> ColumnList(const std::array<std::uint8_t, 28>& use, const std::array<std::int16_t, 28>& order);

} // namespace kelvra
