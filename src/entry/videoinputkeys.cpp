/*
 * Works out focus moves purely from two fixed tables of control names, without touching a widget.
 * TabTarget turns the current control into a position in the tab order, steps from there, and
 * turns a group it lands on into that group's selected option. ArrowTarget stays inside one group.
 * Which options are selected is asked of the caller through isSelected.
 */
#include "videoinputkeys.h"

#include <vector>

namespace kelvra {

namespace {

const QString kOther = QStringLiteral("OtherFormat");
const QString kOtherText = QStringLiteral("OtherFormatStr");

const QStringList& GroupOf(const QString& option)
{
    // The empty list is static because a reference to it is returned; callers test for empty to
    // recognise a control that is not an option.
    static const QStringList none;
    for (const QStringList& group : VideoInputOptionGroups()) {
        if (group.contains(option))
            return group;
    }
    return none;
}

bool IsSingleLineEdit(const QString& name)
{
    static const QStringList edits = {"Title",    "Star1",        "Star2",          "Star3",       "Star4",
                                      "Producer", "Director",     "ReleasedBy",     "Year",        "RunTime",
                                      "TapeNum",  "CounterStart", "CounterStop",    "ListPrice",   "KeyWords",
                                      "OscarNom", "OscarAward",   "OtherFormatStr", "OtherMiscStr"};
    return edits.contains(name);
}

// The stop a control belongs to: its group's first option for an option.
qsizetype StopIndex(const QString& name)
{
    const QStringList& group = GroupOf(name);
    // "Beta" is looked up as "VHS" and so gets index 25. A name found in neither table gives -1.
    return VideoInputTabOrder().indexOf(group.isEmpty() ? name : group.first());
}

std::optional<QString> SelectedOf(const QStringList& group, const std::function<bool(const QString&)>& isSelected)
{
    for (const QString& option : group) {
        if (isSelected(option))
            return option;
    }
    return std::nullopt;
}

} // namespace

const std::vector<QStringList>& VideoInputOptionGroups()
{
    // The first name of each group must also stand in the tab order, or StopIndex finds no
    // position for any option of that group.
    static const std::vector<QStringList> groups = {
        {"Movie", "Television", "HomeVideo"},
        {"VHS", "Beta", "LaserDisc", "OtherFormat"},
        {"Mono", "Stereo", "HiFi"},
        {"BlackWhite", "Color"},
    };
    return groups;
}

const QStringList& VideoInputTabOrder()
{
    // Names are compared exactly, including case, so "laserFormat" must keep its small first
    // letter to be found.
    static const QStringList order = {
        "Title",       "Star1",         "Star2",          "Star3",       "Star4",      "Producer",
        "Director",    "ReleasedBy",    "Year",           "RunTime",     "TapeNum",    "CounterStart",
        "CounterStop", "ListPrice",     "Category",       "Add",         "Rating",     "PersonalRate",
        "KeyWords",    "Description",   "OscarNom",       "SelOscarNom", "OscarAward", "SelOscarAward",
        "Movie",       "VHS",           "OtherFormatStr", "Mono",        "BlackWhite", "RecSpeed",
        "NoiseRed",    "SurroundSound", "CloseCaption",   "THX",         "OtherMisc",  "OtherMiscStr",
        "laserFormat", "Update",        "Cancel",         "Clear",       "Help",
    };
    return order;
}

std::optional<TabMove> TabTarget(const QString& from, bool forward,
                                 const std::function<bool(const QString& option)>& isSelected)
{
    const QStringList& order = VideoInputTabOrder();
    const qsizetype at = StopIndex(from);
    if (at < 0)
        return std::nullopt;
    const bool otherSelected = isSelected(kOther);

    // The Other text is a stop only next to a selected Other option.
    if (forward && from == kOther && otherSelected)
        return TabMove{kOtherText, true};
    qsizetype next = at;
    do {
        // Adding the size keeps the backward step from going negative: from Title, 0 - 1 + 41
        // gives 40, Help. Going forward, OtherFormatStr is passed over every time, so Tab from VHS
        // goes from 25 past 26 to Mono at 27; going back from Mono it is skipped unless Other is
        // selected.
        next = forward ? (next + 1) % order.size() : (next - 1 + order.size()) % order.size();
    } while (order[next] == kOtherText && (forward || !otherSelected));

    const QString& stop = order[next];
    const QStringList& group = GroupOf(stop);
    if (!group.isEmpty()) {
        const std::optional<QString> selected = SelectedOf(group, isSelected);
        if (!selected)
            return std::nullopt;
        return TabMove{*selected, false};
    }
    // Tab from Help round to Title leaves the title's text unselected, while Shift+Tab from Star1
    // to Title selects it.
    const bool wrapped = forward && next == 0 && at == order.size() - 1;
    return TabMove{stop, IsSingleLineEdit(stop) && !wrapped};
}

std::optional<QString> ArrowTarget(const QString& from, bool up)
{
    const QStringList& group = GroupOf(from);
    if (group.isEmpty())
        return std::nullopt;
    const qsizetype i = group.indexOf(from);
    const qsizetype n = group.size();
    // The added n is needed because % keeps the sign in C++: Up from VHS gives (0 - 1 + 4) % 4 =
    // 3, OtherFormat, and Down from there gives 4 % 4 = 0, VHS again.
    return group[up ? (i - 1 + n) % n : (i + 1) % n];
}

} // namespace kelvra
