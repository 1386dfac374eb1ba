// The viewer configuration as plain data: what the SetViewer window read from
// its fields, the five checks it must pass before anything is stored, and the
// storing into the settings record.
//
// Field texts are read the way the user typed them; a text that is not a
// whole number counts as 0, and numbers beyond the 16-bit range fail the
// checks as too large (or too small when negative), so a six-digit width is
// "greater than 200", never a wrapped-around small value.
#pragma once

#include "store/configrecord.h"
#include "store/fieldcatalogue.h"

#include <QString>

#include <array>
#include <optional>

namespace kelvra {

struct ViewerInput {
    std::array<bool, kFieldCount> use{};
    std::array<QString, kFieldCount> orderText;
    std::array<QString, kFieldCount> widthText;
    QString pageSizeText;
};

// The field a failed check points at.
enum class ViewerField { UseCol, ColOrder, ColWidth, PageSize };

struct ViewerCheckFailure {
    QString message;
    QString caption;
    ViewerField field = ViewerField::UseCol;
    int element = 1;        // 1..28; unused for the page size
    bool selectText = true; // false for the check box
};

// The number a field's text stands for: trimmed, an optional sign and digits;
// anything else is 0. Values beyond the int range saturate, so the range
// checks still see them as too large or too small.
long long ViewerNumber(const QString& text);

// The fields as the window shows them for a settings record.
ViewerInput ViewerInputFrom(const ConfigRecord& record);

// The first failing check, or nothing when the input may be stored.
std::optional<ViewerCheckFailure> CheckViewerInput(const ViewerInput& input);

// Stores every element (checked or not) and the page size. Values of unchecked
// elements are not checked; they are kept within 16 bits.
void StoreViewerInput(const ViewerInput& input, ConfigRecord& record);

} // namespace kelvra
