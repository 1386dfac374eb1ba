// A composed page kept for later: replayed, it makes exactly the calls the
// composer made, so the screen and a printer draw the page as composed.
#include "reportfixture.h"

#include "reports/composedpage.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

QStringList Calls(const RecordingTarget& target)
{
    QStringList out;
    for (const RecordingTarget::Call& c : target.calls) {
        const auto rect = [](const LogicalRect& r) {
            return QStringLiteral("%1 %2 %3 %4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
        };
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 %7 %8")
                   .arg(int(c.kind))
                   .arg(rect(c.rect), rect(c.box), c.text)
                   .arg(int(c.align))
                   .arg(c.x1)
                   .arg(c.x2)
                   .arg(c.y);
    }
    return out;
}

} // namespace

TEST(ComposedPage, ReplaysEveryCallOfThePageInOrderWithItsFont)
{
    CollectionFixture fixture;
    ASSERT_TRUE(fixture.ok() && AddVideos(fixture, FixtureVideos()));
    ReportDefinition def = Predefined(5);
    def.Font.FaceName = QStringLiteral("Liberation Serif");
    def.Font.Height = -15;
    RunFixture r(fixture, def, SortChoice::Category);
    ASSERT_TRUE(r.ok());

    ComposedPage page;
    r.run().RenderPage(page);
    RecordingTarget direct;
    r.run().RenderPage(direct); // the same page again, from its kept videos
    RecordingTarget replayed;
    int ticks = 0;
    page.Replay(replayed, [&ticks] { ++ticks; });

    const QStringList calls = Calls(direct);
    EXPECT_EQ(Calls(replayed), calls);
    EXPECT_EQ(replayed.font, direct.font);
    EXPECT_EQ(replayed.font.FaceName, "Liberation Serif");
    // Every kind of call is on the page: font, cells, centred lines, rules,
    // title boxes, release.
    for (int kind = RecordingTarget::Call::Font; kind <= RecordingTarget::Call::Box; ++kind)
        EXPECT_FALSE(calls.filter(QRegularExpression(QStringLiteral("^%1 \\|").arg(kind))).isEmpty()) << kind;
    EXPECT_GT(ticks, 0) << "a long replay lets the program take input";
    EXPECT_LT(ticks, int(calls.size()));
}
