// Drawing a report line's map (linemap.h) into a strip of a window.
#pragma once

#include "reports/linemap.h"

#include <vector>

class QPainter;

namespace kelvra {

// The cells in the strip from top, height pixels high: each outlined in
// black, a label's text in red on the right, a field's name in black on the
// left, in a small plain font, cut at the cell's edges.
void PaintLineMap(QPainter& painter, const std::vector<LineMapCell>& cells, int top, int height);

} // namespace kelvra
