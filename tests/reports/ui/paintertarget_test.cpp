// The drawing target over QPainter: a page drawn into an image in logical
// units, as the screen and a printer page draw it.
#include "reports/reportfixture.h"

#include "reports/paintertarget.h"
#include "support/screenshot.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

bool Dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Whether any pixel of the rectangle is dark.
bool AnyDark(const QImage& image, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (Dark(image, x, y))
                return true;
    return false;
}

QImage Blank(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(PainterTarget, TheReportFontIsTheRecordsFont)
{
    const QFont font = ReportQFont(NewReportDefinition().Font);
    EXPECT_EQ(font.family(), "Courier New");
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();

    ReportFont record = NewReportDefinition().Font;
    record.Weight = 400;
    record.Italic = 1;
    record.Underline = 1;
    record.Height = -20;
    const QFont other = ReportQFont(record);
    EXPECT_EQ(other.weight(), QFont::Normal);
    EXPECT_TRUE(other.italic());
    EXPECT_TRUE(other.underline());
    EXPECT_EQ(other.pixelSize(), 20);
}

TEST(PainterTarget, CellsCutTheirTextAtTheirEdgesWhileLinesAndBoxesDoNot)
{
    QImage image = Blank(400, 120);
    {
        QPainter painter(&image);
        PainterTarget target(painter);
        target.SelectFont(NewReportDefinition().Font);
        target.CellText({40, 0, 80, 16}, "WWWWWWWWWWWWWWWW", CellAlign::Left);
        target.CellText({200, 0, 280, 16}, "right", CellAlign::Right);
        target.Rule(10, 390, 40);
        target.TitleBox({0, 56, 400, 72}, {150, 50, 250, 78}, "Drama");
        target.ReleaseFont();
    }
    EXPECT_TRUE(AnyDark(image, 40, 0, 80, 16));
    EXPECT_FALSE(AnyDark(image, 80, 0, 200, 16)) << "text cut at the cell's right edge";
    EXPECT_FALSE(AnyDark(image, 0, 0, 40, 16));
    EXPECT_TRUE(AnyDark(image, 250, 0, 280, 16)) << "right-aligned text ends at the right";
    EXPECT_FALSE(AnyDark(image, 200, 0, 220, 16));
    // A rule of pen width 2 over its whole length.
    for (int x = 10; x < 390; x += 20)
        EXPECT_TRUE(Dark(image, x, 40) || Dark(image, x, 39)) << x;
    EXPECT_FALSE(AnyDark(image, 0, 36, 9, 44));
    // The box outline and the text inside it.
    EXPECT_TRUE(Dark(image, 150, 64));
    EXPECT_TRUE(Dark(image, 200, 50));
    EXPECT_TRUE(AnyDark(image, 170, 58, 230, 72));
    EXPECT_FALSE(AnyDark(image, 152, 52, 165, 76)) << "inside the outline, beside the text";
}

TEST(PainterTarget, APageDrawnAtTheGridsPlaces)
{
    CollectionFixture fixture;
    ASSERT_TRUE(AddVideos(fixture, FixtureVideos()));
    RunFixture r(fixture, Predefined(1), SortChoice::Category);
    ASSERT_TRUE(r.ok());
    QImage image = Blank(r.run().LogicalPageWidth(), r.run().LogicalPageHeight());
    {
        QPainter painter(&image);
        PainterTarget target(painter);
        r.run().RenderPage(target);
    }
    EXPECT_TRUE(image.save(test::ScreenshotPath(fixture.dir.path(), "report-page1")));
    // Nothing in the left margin (3 columns) but the end of a rule's pen.
    EXPECT_FALSE(AnyDark(image, 0, 0, 22, image.height()));
    // Row 2 holds the empty group's box, row 4 the column headers ("Media
    // Number" in columns 0 to 11), row 5 their rule, row 6 the first video.
    EXPECT_TRUE(AnyDark(image, 24, 64, 24 + 96, 80));
    EXPECT_TRUE(Dark(image, 30, 88) || Dark(image, 30, 87));
    EXPECT_TRUE(Dark(image, 740, 88) || Dark(image, 740, 87));
    EXPECT_FALSE(AnyDark(image, 746, 80, image.width(), 96)) << "the rule ends at the last column";
    EXPECT_TRUE(AnyDark(image, 24 + 14 * 8, 96, 24 + 22 * 8, 112)) << "Tape 10 in the title column";
    // The page number centred on row 59.
    EXPECT_TRUE(AnyDark(image, 340, 59 * 16, 410, 60 * 16));
    EXPECT_FALSE(AnyDark(image, 24, 59 * 16, 300, 60 * 16));
}
