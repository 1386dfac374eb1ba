// The drawing target over a QPainter: the screen's paint and a printer page
// draw through the same calls. The painter comes already mapped so that one
// logical unit is where the caller wants it (one window pixel, offset by the
// scroll position; or a printer page scaled to its printable area).
#pragma once

#include "reports/reporttargets.h"

#include <QFont>
#include <QPainter>

namespace kelvra {

// The font a report's font record asks for: face, character height in
// logical units, weight, italic, underline, strike-out, fixed pitch.
QFont ReportQFont(const ReportFont& font);

class PainterTarget : public DrawingTarget {
public:
    explicit PainterTarget(QPainter& painter) : painter_(painter) {}

    void SelectFont(const ReportFont& font) override;
    void ReleaseFont() override;
    void CellText(const LogicalRect& cell, const QString& text, CellAlign align) override;
    void CentredLine(const LogicalRect& row, const QString& text) override;
    void Rule(int x1, int x2, int y) override;
    void TitleBox(const LogicalRect& textArea, const LogicalRect& box, const QString& text) override;

private:
    QPainter& painter_;
    QFont saved_;
    bool selected_ = false;
};

} // namespace kelvra
