// The map of a report line that both report editors draw: one cell per used
// item, as wide as its share of the report's width.
#pragma once

#include "reports/reportdefinition.h"

#include <QString>

#include <vector>

namespace kelvra {

struct LineMapCell {
    int left = 0;
    int right = 0;
    ReportItemKind kind = ReportItemKind::Filler;
    QString text; // the label of a "<LABEL>" item, the name of a field item
    bool operator==(const LineMapCell&) const = default;
};

// Cells of the line's used items of nonzero width between x = left and
// x = right: a cell ends at left + (widths so far) × (right − left) ÷
// reportWidth, the last one at right. A line wider than the report keeps its
// cells inside the span: those past the edge shrink to nothing.
std::vector<LineMapCell> LineMapCells(const ReportLine& line, int reportWidth, int left, int right);

} // namespace kelvra
