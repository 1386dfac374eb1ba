// Drawing helpers of the painted window parts (bevels, frames, marks). Each
// call sets up its own pen and brush and leaves the painter as it found it.
//
// Rectangles follow the old window system: right and bottom are the first
// pixels outside the shape, so (0, 0, 10, 10) covers pixels 0..9.
#pragma once

#include <QColor>
#include <QPainter>

#include <cstdint>

namespace kelvra {

// A stored colour (red in the low byte, then green, then blue) as a QColor.
QColor ColourFromRef(std::uint32_t colourRef);
// The stored form of a colour; the high byte is zero.
std::uint32_t RefFromColour(const QColor& colour);

// A pen width below 1 draws one pixel wide.
void DrawLine(QPainter& painter, int penWidth, const QColor& colour, int x1, int y1, int x2, int y2);
// A rectangle (rectangle true) or an ellipse, not filled.
void DrawOutline(QPainter& painter, int penWidth, const QColor& colour, int left, int top, int right, int bottom,
                 bool rectangle);
// The same, filled with fillColour.
void DrawFilled(QPainter& painter, int penWidth, const QColor& penColour, const QColor& fillColour, int left, int top,
                int right, int bottom, bool rectangle);

} // namespace kelvra
