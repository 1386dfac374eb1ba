// The rules of the report line editor (EditARepLine), apart from its window:
// the entries of the item choosers, which rows are open, the reading of a
// width field and the caption of the line.
//
// The editor works on a copy of one line; every change is followed by
// BalanceLine (linebalance.h), so the copy is always exactly as wide as the
// report, and Ok hands that copy back whole.
#pragma once

#include "reports/reportdefinition.h"

#include <QString>
#include <QStringList>

#include <array>

namespace kelvra {

// Which line is being edited: a layout line 1..12 or the totals line (0).
struct LineIdentity {
    int line = 1;
    bool IsTotals() const { return line == 0; }
};

// "<FILLER>", "<LABEL>", then for a layout line the 28 element names, for the
// totals line "List Price" and "Quantity". Entry i >= 2 stands for element
// i - 1 (a total for the totals line).
QStringList ItemChoices(bool totalsLine);
// The entry showing item name, compared without regard to case as the
// choosers select; 0 ("<FILLER>") when none matches.
int ChoiceIndex(const QStringList& choices, const QString& itemName);
// Choosing entry index: the item's name becomes its text; "<LABEL>" sets
// element 0, a field or total its number; "<FILLER>" keeps the element.
void ApplyChoice(ReportItem& item, const QStringList& choices, int index);

// A width field: its number, trimmed; a text that is not a whole number
// counts as 0 (the item then takes the rest of the line).
int WidthFromText(const QString& text);
// Characters a width field takes: 2 for a 90-column report, 3 for 120.
int WidthFieldLimit(int reportWidth);
// Text of a label field: trimmed, at most 40 characters.
QString LabelFromText(const QString& text);

struct RowState {
    bool chooserEnabled = false;
    bool widthEnabled = false;
    bool labelEnabled = false;
    QString widthText; // what the width field shows
};
// With the line balanced and used items in use: rows 1..used open (a label
// field only for a "<LABEL>" item), the rest closed and showing "0", except
// that the chooser after the last item stays open so one more can be chosen.
std::array<RowState, kItemsPerLine> RowStates(const ReportLine& line, int used);

// "Tot Line   " or "Line n   ", then "90 Column Report" or "120 Column Report".
QString LineEditorCaption(LineIdentity identity, int reportWidth);

} // namespace kelvra
