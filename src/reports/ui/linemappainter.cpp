/*
 * Draws each cell's outline and then its clipped text, leaving the painter's state as it was
 * found.
 */
#include "linemappainter.h"

#include "mainwin/layer/windowlayer.h"

#include <QPainter>

namespace kelvra {

void PaintLineMap(QPainter& painter, const std::vector<LineMapCell>& cells, int top, int height)
{
    painter.save();
    QFont font = MakeFont(9);
    font.setBold(false);
    painter.setFont(font);
    painter.setBrush(Qt::NoBrush);
    for (const LineMapCell& cell : cells) {
        if (cell.right <= cell.left)
            continue;
        const QRect rect(cell.left, top, cell.right - cell.left, height);
        painter.setPen(Qt::black);
        // The right edge is exclusive: a cell from 12 to 62 is 50 wide, and its outline runs from
        // 12 to 61.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        if (cell.text.isEmpty())
            continue;
        const QRect inside = rect.adjusted(2, 0, -2, 0);
        // Undoes the clip and the red pen after each cell, so neither carries over to the next.
        painter.save();
        painter.setClipRect(inside);
        if (cell.kind == ReportItemKind::Label) {
            painter.setPen(Qt::red);
            painter.drawText(inside, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
        } else {
            painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
        }
        painter.restore();
    }
    painter.restore();
}

} // namespace kelvra
