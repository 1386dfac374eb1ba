/*
 * Translates fonts in both directions between the stored report record and QFont, and switches
 * bold and italic directly on the record. The trip is not symmetrical: a record's height is
 * ignored on the way to the chooser, while the way back computes height, pitch and family afresh
 * and fills the remaining fields with constants.
 */
#include "reports/reportfontchoice.h"

#include "common/chartext.h"

#include <QFontInfo>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// The pitch and family byte: low bits the pitch, high nibble the family.
constexpr std::uint8_t kFixedPitch = 1, kVariablePitch = 2;
// Family values leave the low four bits clear, so a pitch can be combined by OR: fixed pitch and
// modern give 0x31.
constexpr std::uint8_t kFamilyDontCare = 0x00, kFamilyRoman = 0x10, kFamilySwiss = 0x20, kFamilyModern = 0x30,
                       kFamilyScript = 0x40, kFamilyDecorative = 0x50;
// What the old chooser gave for every scalable (outline) font.
constexpr std::uint8_t kOutlinePrecision = 3, kClipPrecision = 2, kDraftQuality = 1, kAnsiCharSet = 0;
constexpr double kScreenDotsPerInch = 96.0;

// Fixed pitch decides first, then the style hint, and the family name only when the hint settles
// nothing.
std::uint8_t FamilyOf(const QFont& font, bool fixedPitch)
{
    if (fixedPitch)
        return kFamilyModern;
    switch (font.styleHint()) {
    case QFont::Serif:
        return kFamilyRoman;
    case QFont::SansSerif:
        return kFamilySwiss;
    case QFont::Cursive:
        return kFamilyScript;
    case QFont::Decorative:
    case QFont::Fantasy:
        return kFamilyDecorative;
    default:
        break;
    }
    // Chosen fonts carry no hint; their names mostly tell.
    const QString family = font.family();
    // Tested before "Serif" because a name such as "MS Sans Serif" contains both words and belongs
    // to the swiss family.
    if (family.contains(QLatin1String("Sans"), Qt::CaseInsensitive))
        return kFamilySwiss;
    if (family.contains(QLatin1String("Serif"), Qt::CaseInsensitive))
        return kFamilyRoman;
    return kFamilyDontCare;
}

int PixelHeight(const QFont& font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // Qt reports a point size of -1 when none is set, hence the fallback. Ten points give 13.33
    // pixels, plus 0.5 and rounded down 13.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : kChooserPointSize;
    // As the old system rounded points to pixels: to the nearest, halves up.
    return int(std::floor(points * kScreenDotsPerInch / 72.0 + 0.5));
}

} // namespace

QFont ChooserFontFromRecord(const ReportFont& record)
{
    QFont font(record.FaceName);
    font.setPointSize(kChooserPointSize);
    // A weight of zero or less counts as normal, 400; the clamp keeps the rest within the 1 to
    // 1000 that QFont accepts.
    font.setWeight(QFont::Weight(std::clamp<int>(record.Weight > 0 ? record.Weight : kNormalWeight, 1, 1000)));
    font.setItalic(record.Italic != 0);
    font.setUnderline(record.Underline != 0);
    font.setStrikeOut(record.StrikeOut != 0);
    return font;
}

ReportFont RecordFromChosenFont(const QFont& chosen)
{
    // QFontInfo describes the font actually matched on this system, which may differ from the one
    // requested.
    const bool fixedPitch = QFontInfo(chosen).fixedPitch();
    ReportFont record;
    // Negative by the logical-font convention: the size is the character height, not the height of
    // the whole cell.
    record.Height = std::int16_t(-PixelHeight(chosen));
    record.Weight = std::int16_t(std::clamp<int>(chosen.weight(), 1, 1000));
    record.Italic = chosen.italic() ? 255 : 0;
    record.Underline = chosen.underline() ? 1 : 0;
    record.StrikeOut = chosen.strikeOut() ? 1 : 0;
    record.CharSet = kAnsiCharSet;
    record.OutPrecision = kOutlinePrecision;
    record.ClipPrecision = kClipPrecision;
    record.Quality = kDraftQuality;
    record.PitchAndFamily = std::uint8_t((fixedPitch ? kFixedPitch : kVariablePitch) | FamilyOf(chosen, fixedPitch));
    record.FaceName = LeftChars(chosen.family(), kFaceNameSize - 1);
    return record;
}

bool IsBold(const ReportFont& font)
{
    return font.Weight >= kBoldWeight;
}

bool IsItalic(const ReportFont& font)
{
    return font.Italic != 0;
}

// The original weight is not remembered: a 900 face switched off and on again ends at 700.
void SetBold(ReportFont& font, bool bold)
{
    font.Weight = std::int16_t(bold ? kBoldWeight : kNormalWeight);
}

void SetItalic(ReportFont& font, bool italic)
{
    // The same 255 that RecordFromChosenFont stores, so both ways of setting italic give equal
    // records.
    font.Italic = italic ? 255 : 0;
}

} // namespace kelvra
