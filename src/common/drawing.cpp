/*
 * Paints unsmoothed lines, rectangles and ellipses, and converts between stored colour numbers and
 * QColor. DrawOutline and DrawFilled differ only in the brush they give DrawShape, which adjusts
 * the coordinates, while DrawLine passes its end points on unchanged. Both DrawShape and DrawLine
 * pair save with restore, so a return added in between would leave the painter changed.
 */
#include "common/drawing.h"

#include <QPen>

namespace kelvra {

namespace {

QPen SolidPen(int width, const QColor& colour)
{
    QPen pen(colour);
    pen.setStyle(Qt::SolidLine);
    // Qt treats width 0 as a cosmetic pen that ignores the painter's scaling, so it is raised to
    // 1.
    pen.setWidth(width < 1 ? 1 : width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// For (0, 0, 10, 10) the box is 9 by 9, and its one-pixel outline covers pixels 0..9.
void DrawShape(QPainter& painter, const QPen& pen, const QBrush& brush, int left, int top, int right, int bottom,
               bool rectangle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(brush);
    // Qt's outline of a w x h rectangle covers w + 1 pixels; the old system's
    // covers right - left, right excluded.
    const QRect box(left, top, right - left - 1, bottom - top - 1);
    if (rectangle)
        painter.drawRect(box);
    else
        painter.drawEllipse(box);
    painter.restore();
}

} // namespace

QColor ColourFromRef(std::uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

std::uint32_t RefFromColour(const QColor& colour)
{
    // Converted once up front, as the colour may be held in another model such as HSV. Alpha is
    // dropped.
    const QColor rgb = colour.toRgb();
    return std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8) | (std::uint32_t(rgb.blue()) << 16);
}

void DrawLine(QPainter& painter, int penWidth, const QColor& colour, int x1, int y1, int x2, int y2)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(SolidPen(penWidth, colour));
    painter.drawLine(x1, y1, x2, y2);
    painter.restore();
}

void DrawOutline(QPainter& painter, int penWidth, const QColor& colour, int left, int top, int right, int bottom,
                 bool rectangle)
{
    DrawShape(painter, SolidPen(penWidth, colour), Qt::NoBrush, left, top, right, bottom, rectangle);
}

void DrawFilled(QPainter& painter, int penWidth, const QColor& penColour, const QColor& fillColour, int left, int top,
                int right, int bottom, bool rectangle)
{
    DrawShape(painter, SolidPen(penWidth, penColour), QBrush(fillColour), left, top, right, bottom, rectangle);
}

} // namespace kelvra
