// The two kinds of output a report page is composed onto.
//
// The composer (reportrun.h) decides every position and every text; a target
// only puts them somewhere. The drawing target works in logical units (a
// character cell is 8 units wide and 16 high, the report's left margin
// already added), so the same calls draw the screen and a printer page: the
// caller maps the logical page onto its device. The text target receives
// plain lines with no margin.
//
// Every text handed to a target is one line: line breaks inside a value have
// already been turned into blanks.
#pragma once

#include "reports/reportdefinition.h"

#include <QString>
#include <QStringView>

namespace kelvra {

// A rectangle in logical units; right and bottom are the first units outside
// it, so (0, 16, 80, 32) is ten cells of the second row.
struct LogicalRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const LogicalRect&) const = default;
};

enum class CellAlign { Left, Right };

class DrawingTarget {
public:
    virtual ~DrawingTarget() = default;

    // Before anything of a page is drawn: every text of the page uses the
    // report's font, in black.
    virtual void SelectFont(const ReportFont& font) = 0;
    // After the page: the font made for it is released.
    virtual void ReleaseFont() = 0;
    // text on one line in cell, vertically centred, aligned left or right,
    // cut off at the cell's edges; "&" shows as itself.
    virtual void CellText(const LogicalRect& cell, const QString& text, CellAlign align) = 0;
    // text centred horizontally between row.left and row.right and
    // vertically in the row, not cut off.
    virtual void CentredLine(const LogicalRect& row, const QString& text) = 0;
    // A straight black line of pen width 2 from (x1, y) to (x2, y).
    virtual void Rule(int x1, int x2, int y) = 0;
    // text centred in textArea, not cut off, and around it the outline of
    // box drawn with a black pen of width 1.
    virtual void TitleBox(const LogicalRect& textArea, const LogicalRect& box, const QString& text) = 0;
};

class TextTarget {
public:
    virtual ~TextTarget() = default;

    // One line of the page, without its line end.
    virtual void WriteLine(const QString& line) = 0;
    // The same for a line the composer makes in place; a target that can
    // take it without a copy does so.
    virtual void WriteText(QStringView line) { WriteLine(line.toString()); }
};

} // namespace kelvra
