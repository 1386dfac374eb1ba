// Keeping a report line exactly as wide as its report.
//
// A line is re-balanced to a target width by one walk: from item 1 on, every
// item of width 0 is given the whole target and the widths are added up until
// they reach the target or item 20 is reached. The item where the walk stops
// is the line's last; it is widened or narrowed so that the sum is exactly the
// target, and every item after it gets width 0. So a line narrowed at one
// item hands the rest of the report to the item after it, a line too wide is
// cut back at the item that crosses the edge, and the line's end (the first
// zero width after item 1) is always right behind the last item.
#pragma once

#include "reports/reportdefinition.h"

namespace kelvra {

// Re-balances line to target characters (1 to 120). A negative width, which
// only a damaged file holds, counts as 0. Returns the number of used items,
// 1 to 20; every one of them has a width of at least 1 afterwards.
int BalanceLine(ReportLine& line, int target);

// After the report width changed: the first lineCount layout lines (those in
// use) re-balanced to newWidth (90 or 120), so that none prints wider or
// narrower than the page. The totals line and the lines not in use keep
// their widths.
void BalanceReportLines(ReportDefinition& definition, int newWidth, int lineCount);

} // namespace kelvra
