/*
 * Draws small shapes on a white image and reads single pixels back to fix the drawing helpers'
 * edge rules. Colours are also converted both ways between QColor and the packed number with red
 * lowest. The last argument of the shape calls selects a rectangle when true and an ellipse when
 * false.
 */
#include "common/drawing.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

QImage Canvas()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(Drawing, ColoursKeepRedInTheLowByte)
{
    EXPECT_EQ(ColourFromRef(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColourFromRef(0xFF7F7F7F), QColor(127, 127, 127)); // high byte ignored
    // Red 1 stays in the low byte, green 2 moves up by 8 bits and blue 3 by 16, giving 0x030201.
    EXPECT_EQ(RefFromColour(QColor(1, 2, 3)), 0x030201u);
}

TEST(Drawing, RectanglesExcludeRightAndBottomAndLeaveThePainterAsFound)
{
    QImage image = Canvas();
    QPainter painter(&image);
    painter.setPen(Qt::green);
    // From 2 to 10 with the end excluded, the black border runs through pixels 2 and 9, and (10,
    // 10) stays white.
    DrawFilled(painter, 1, Qt::black, Qt::red, 2, 2, 10, 10, true);
    // The green pen set above must survive the call, which draws with pen and brush settings of
    // its own.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    DrawOutline(painter, 0, Qt::blue, 12, 2, 18, 8, true);
    DrawLine(painter, 1, Qt::black, 0, 15, 19, 15);
    // Ends painting before the pixels are read.
    painter.end();

    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(12, 2), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(17, 7), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::white)); // outline only
    EXPECT_EQ(image.pixelColor(18, 8), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 15), QColor(Qt::black));
}

TEST(Drawing, EllipsesStayInsideTheirBox)
{
    QImage image = Canvas();
    QPainter painter(&image);
    DrawFilled(painter, 1, Qt::black, Qt::red, 0, 0, 20, 20, false);
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)); // corner outside the ellipse
}
