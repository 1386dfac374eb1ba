#include "reports/linebalance.h"

#include <algorithm>

namespace kelvra {

int BalanceLine(ReportLine& line, int target)
{
    int sum = 0;
    int used = 0;
    while (used < kItemsPerLine) {
        ReportItem& item = line.Items[used++];
        if (item.Width <= 0)
            item.Width = std::int16_t(target);
        sum += item.Width;
        if (sum >= target)
            break;
    }
    // Before the last item the sum is below the target, so the last item
    // keeps at least one character.
    ReportItem& last = line.Items[used - 1];
    last.Width = std::int16_t(last.Width + (target - sum));
    for (int i = used; i < kItemsPerLine; ++i)
        line.Items[i].Width = 0;
    return used;
}

void BalanceReportLines(ReportDefinition& definition, int newWidth, int lineCount)
{
    const int used = std::clamp(lineCount, 0, int(definition.Lines.size()));
    for (int i = 0; i < used; ++i)
        BalanceLine(definition.Lines[i], newWidth);
}

} // namespace kelvra
