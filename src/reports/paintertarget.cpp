/*
 * Carries out the report's drawing calls on a borrowed QPainter, which must outlive the target.
 * SelectFont turns the font record into a QFont and keeps the painter's own font until ReleaseFont
 * puts it back, so text calls belong between the two.
 */
#include "reports/paintertarget.h"

#include "common/drawing.h"

#include <QFontMetrics>

namespace kelvra {

namespace {
const QColor kBlack(0, 0, 0);
constexpr int kDefaultCharacterHeight = 13;

QRect Rect(const LogicalRect& r)
{
    // Sizes are passed instead of corners because QRect counts its right and bottom edges as
    // inside.
    return QRect(r.left, r.top, r.width(), r.height());
}
} // namespace

QFont ReportQFont(const ReportFont& record)
{
    QFont font(record.FaceName.isEmpty() ? QStringLiteral("Courier New") : record.FaceName);
    // A negative height is the character height; a positive one the height
    // of the whole cell, of which the character takes its share.
    const int height = record.Height == 0 ? kDefaultCharacterHeight : record.Height;
    if (height < 0) {
        font.setPixelSize(-height);
    } else {
        font.setPixelSize(height);
        // Measured only after the pixel size is set, as the metrics depend on it. For a height of
        // 20 and a measured cell of 24, the size becomes 400 / 24 = 16.
        const int cell = QFontMetrics(font).height();
        if (cell > height)
            font.setPixelSize(std::max(1, height * height / cell));
    }
    // Qt 6 takes weights from 1 to 1000; a weight of 0 or less keeps the font's default.
    if (record.Weight > 0)
        font.setWeight(QFont::Weight(std::clamp(int(record.Weight), 1, 1000)));
    font.setItalic(record.Italic != 0);
    font.setUnderline(record.Underline != 0);
    font.setStrikeOut(record.StrikeOut != 0);
    constexpr int kFixedPitch = 1;
    constexpr int kFamilyMask = 0xF0;
    constexpr int kModern = 0x30;
    constexpr int kRoman = 0x10;
    constexpr int kSwiss = 0x20;
    // The low two bits hold the pitch and the high four the family. Fixed pitch is tested first,
    // so it wins over a roman or swiss family.
    if ((record.PitchAndFamily & 3) == kFixedPitch || (record.PitchAndFamily & kFamilyMask) == kModern) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    } else if ((record.PitchAndFamily & kFamilyMask) == kRoman) {
        font.setStyleHint(QFont::Serif);
    } else if ((record.PitchAndFamily & kFamilyMask) == kSwiss) {
        font.setStyleHint(QFont::SansSerif);
    }
    return font;
}

void PainterTarget::SelectFont(const ReportFont& font)
{
    // Only the font is saved; the pen stays black after ReleaseFont. A second call before
    // ReleaseFont would save the report font in place of the painter's own.
    saved_ = painter_.font();
    selected_ = true;
    painter_.setFont(ReportQFont(font));
    painter_.setPen(kBlack);
}

void PainterTarget::ReleaseFont()
{
    if (selected_)
        painter_.setFont(saved_);
    selected_ = false;
}

void PainterTarget::CellText(const LogicalRect& cell, const QString& text, CellAlign align)
{
    painter_.setPen(kBlack);
    const int horizontal = align == CellAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    // Without Qt::TextDontClip the text is cut at the cell's edges.
    painter_.drawText(Rect(cell), horizontal | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void PainterTarget::CentredLine(const LogicalRect& row, const QString& text)
{
    painter_.setPen(kBlack);
    // Text wider than the row runs out on both sides instead of being cut as in CellText.
    painter_.drawText(Rect(row), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void PainterTarget::Rule(int x1, int x2, int y)
{
    DrawLine(painter_, 2, kBlack, x1, y, x2, y);
}

void PainterTarget::TitleBox(const LogicalRect& textArea, const LogicalRect& box, const QString& text)
{
    painter_.setPen(kBlack);
    painter_.drawText(Rect(textArea), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
    DrawOutline(painter_, 1, kBlack, box.left, box.top, box.right, box.bottom, true);
}

} // namespace kelvra
