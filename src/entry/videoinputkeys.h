// Where Tab, Shift+Tab and the arrows move the focus in the Video Input
// window, by control name (without the "EditATitle_" prefix).
//
// The window's focus order is fixed; a radio group is one stop, entered at
// its selected option, and OtherFormatStr is a stop only beside a selected
// Other format.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kelvra {

// The four option groups, each top to bottom.
const std::vector<QStringList>& VideoInputOptionGroups();
// Every stop of the Tab order; a group stands as the name of its first option.
const QStringList& VideoInputTabOrder();

struct TabMove {
    QString target;
    bool selectText = false; // landing on a single-line edit selects its text
};

// The control Tab (forward) or Shift+Tab moves the focus to from `from`, or
// nothing when the key must do nothing (the group ahead has no selected
// option, or `from` is not in the order). isSelected tells whether an option
// is selected.
std::optional<TabMove> TabTarget(const QString& from, bool forward,
                                 const std::function<bool(const QString& option)>& isSelected);

// Up or Down on an option: the previous or next option of its group,
// wrapping. Nothing for a control that is not an option.
std::optional<QString> ArrowTarget(const QString& from, bool up);

} // namespace kelvra
