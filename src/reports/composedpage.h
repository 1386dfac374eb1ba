// A page as the composer made it, kept to be drawn later: every call the
// composer made on a drawing target, in order. The report display composes
// a page in the command that moves to it (reading the videos there) and its
// paint only replays the kept page, so painting never reaches the engine; a
// print replays it onto the printer's page.
#pragma once

#include "reports/reporttargets.h"

#include <QString>

#include <functional>
#include <vector>

namespace kelvra {

class ComposedPage : public DrawingTarget {
public:
    void SelectFont(const ReportFont& font) override;
    void ReleaseFont() override;
    void CellText(const LogicalRect& cell, const QString& text, CellAlign align) override;
    void CentredLine(const LogicalRect& row, const QString& text) override;
    void Rule(int x1, int x2, int y) override;
    void TitleBox(const LogicalRect& textArea, const LogicalRect& box, const QString& text) override;

    bool Empty() const { return calls_.empty(); }
    // Makes the same calls on target, in the same order. tick, when given, is
    // called every few calls, so that a long replay (a printed page) lets the
    // program take input meanwhile.
    void Replay(DrawingTarget& target, const std::function<void()>& tick = {}) const;

private:
    enum class Kind { Font, Release, Cell, Centred, RuleLine, Box };
    struct Call {
        Kind kind;
        LogicalRect rect;
        LogicalRect box;
        QString text;
        CellAlign align = CellAlign::Left;
    };
    std::vector<Call> calls_;
    std::vector<ReportFont> fonts_; // one per Font call, in order
};

} // namespace kelvra
