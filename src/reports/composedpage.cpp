/*
 * Records drawing calls as plain entries and plays them back on another target. Each recording
 * method appends one entry, and fonts go to a list of their own, which Replay matches to the
 * entries by counting. Nothing here clears the lists, so further calls are added behind those
 * already kept.
 */
#include "reports/composedpage.h"

namespace kelvra {

namespace {
// A page holds some thousand calls at most; a tick every so many keeps the
// "Printing" window answering without slowing the page down.
constexpr size_t kCallsPerTick = 16;
} // namespace

void ComposedPage::SelectFont(const ReportFont& font)
{
    // Replay finds a font only by its position among the Font entries, so these two pushes must
    // stay together.
    fonts_.push_back(font);
    calls_.push_back({Kind::Font, {}, {}, {}});
}

void ComposedPage::ReleaseFont()
{
    calls_.push_back({Kind::Release, {}, {}, {}});
}

void ComposedPage::CellText(const LogicalRect& cell, const QString& text, CellAlign align)
{
    calls_.push_back({Kind::Cell, cell, {}, text, align});
}

void ComposedPage::CentredLine(const LogicalRect& row, const QString& text)
{
    calls_.push_back({Kind::Centred, row, {}, text});
}

void ComposedPage::Rule(int x1, int x2, int y)
{
    // The rule's ends and height, kept in a rectangle.
    calls_.push_back({Kind::RuleLine, {x1, y, x2, y}, {}, {}});
}

void ComposedPage::TitleBox(const LogicalRect& textArea, const LogicalRect& box, const QString& text)
{
    calls_.push_back({Kind::Box, textArea, box, text});
}

void ComposedPage::Replay(DrawingTarget& target, const std::function<void()>& tick) const
{
    // Counts the fonts used so far; starting from 0 each time lets one page be replayed
    // repeatedly.
    size_t font = 0;
    for (size_t i = 0; i < calls_.size(); ++i) {
        const Call& call = calls_[i];
        switch (call.kind) {
        case Kind::Font:
            target.SelectFont(fonts_[font++]);
            break;
        case Kind::Release:
            target.ReleaseFont();
            break;
        case Kind::Cell:
            target.CellText(call.rect, call.text, call.align);
            break;
        case Kind::Centred:
            target.CentredLine(call.rect, call.text);
            break;
        case Kind::RuleLine:
            target.Rule(call.rect.left, call.rect.right, call.rect.top);
            break;
        case Kind::Box:
            target.TitleBox(call.rect, call.box, call.text);
            break;
        }
        // With 40 calls, tick runs after the 16th and the 32nd. It must leave this page alive and
        // unchanged, because the loop goes on reading calls_ afterwards.
        if (tick && (i + 1) % kCallsPerTick == 0)
            tick();
    }
}

} // namespace kelvra
