/*
 * Turns what the user chose or typed into item values, and a balanced line into the state of its
 * editor rows. The list from ItemChoices is shared: ChoiceIndex finds an item's position in it,
 * and ApplyChoice turns a position back into a name and element number, so both need the list
 * built for the same kind of line.
 */
#include "reports/lineeditor.h"

#include "common/chartext.h"
#include "common/textformat.h"
#include "store/fieldcatalogue.h"

namespace kelvra {

QStringList ItemChoices(bool totalsLine)
{
    QStringList choices = {kFillerItemName, kLabelItemName};
    if (totalsLine) {
        // The order is binding, since ApplyChoice derives the number from the position: "List
        // Price" at index 2 becomes 1, "Quantity" at 3 becomes 2.
        choices << QStringLiteral("List Price") << QStringLiteral("Quantity");
    } else {
        for (int element = 1; element <= kFieldCount; ++element)
            choices << DisplayLabel(element);
    }
    return choices;
}

int ChoiceIndex(const QStringList& choices, const QString& itemName)
{
    // An exact match wins over an earlier entry that differs only in case.
    const int index = int(choices.indexOf(itemName));
    if (index >= 0)
        return index;
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].compare(itemName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

void ApplyChoice(ReportItem& item, const QStringList& choices, int index)
{
    if (index < 0 || index >= choices.size())
        return;
    item.ItemName = choices[index];
    // Index 1 gives 0 and index 29 gives 28. Index 0 is left out because -1 would wrap to 255 in
    // the unsigned byte.
    if (index > 0)
        item.Element = std::uint8_t(index - 1);
}

int WidthFromText(const QString& text)
{
    bool ok = false;
    // A number too large for int also fails here and gives 0. "-5" is returned as -5, which
    // BalanceLine treats like 0.
    const int width = TrimBlanks(text).toInt(&ok);
    return ok ? width : 0;
}

int WidthFieldLimit(int reportWidth)
{
    return reportWidth == 90 ? 2 : 3;
}

QString LabelFromText(const QString& text)
{
    return LeftChars(TrimBlanks(text), kItemLabelLength);
}

std::array<RowState, kItemsPerLine> RowStates(const ReportLine& line, int used)
{
    std::array<RowState, kItemsPerLine> rows;
    for (int r = 0; r < kItemsPerLine; ++r) {
        RowState& row = rows[r];
        if (r < used) {
            row.chooserEnabled = true;
            row.widthEnabled = true;
            row.labelEnabled = KindOf(line.Items[r]) == ReportItemKind::Label;
            row.widthText = NumberText(line.Items[r].Width, 1, 0);
        } else {
            row.widthText = QStringLiteral("0");
        }
    }
    // With all 20 items used there is no next row, and the index would lie past the array.
    if (used < kItemsPerLine)
        rows[used].chooserEnabled = true;
    return rows;
}

QString LineEditorCaption(LineIdentity identity, int reportWidth)
{
    const QString line = identity.IsTotals()
                             ? QStringLiteral("Tot Line   ")
                             : QStringLiteral("Line ") + QString::number(identity.line) + QStringLiteral("   ");
    return line + QString::number(reportWidth) + QStringLiteral(" Column Report");
}

} // namespace kelvra
