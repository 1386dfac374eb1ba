/*
 * Turns a report line into adjoining horizontal cells for drawing. One pass adds up the item
 * widths, scales each running sum to the given span, and starts each cell where the one before
 * ended.
 */
#include "reports/linemap.h"

#include <algorithm>

namespace kelvra {

std::vector<LineMapCell> LineMapCells(const ReportLine& line, int reportWidth, int left, int right)
{
    std::vector<LineMapCell> cells;
    const int used = UsedItemCount(line);
    const int span = right - left;
    int sum = 0;
    int x = left;
    for (int i = 0; i < used; ++i) {
        const ReportItem& item = line.Items[i];
        const int width = EffectiveWidth(item);
        if (width == 0)
            continue;
        sum += width;
        // Scaling the running sum keeps rounding errors from adding up. With left 0, span 300 and
        // reportWidth 90, widths 20 and 30 end at 66 and 166.
        const int end = i == used - 1 ? right : std::min(right, left + sum * span / std::max(1, reportWidth));
        LineMapCell cell;
        cell.left = x;
        cell.right = end;
        cell.kind = KindOf(item);
        if (cell.kind == ReportItemKind::Label)
            cell.text = item.Label;
        else if (cell.kind == ReportItemKind::Field)
            cell.text = item.ItemName;
        cells.push_back(cell);
        x = end;
    }
    return cells;
}

} // namespace kelvra
