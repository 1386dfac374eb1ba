/*
 * Converts the viewer settings between the config record and the texts of the configuration
 * window, and checks those texts. The check and the store both read numbers through ViewerNumber,
 * so they agree on what a text means. The store rejects nothing, so the check must have passed
 * before it is called.
 */
#include "viewerconfig.h"

#include "common/textformat.h"

#include <algorithm>
#include <limits>

namespace kelvra {

namespace {

// Far above every limit checked here, yet small enough that ten times it plus a digit still fits
// in a long long.
constexpr long long kSaturated = 1'000'000'000'000LL;

std::int16_t To16(long long value)
{
    // Clamps instead of wrapping: 40000 becomes 32767.
    return static_cast<std::int16_t>(std::clamp<long long>(value, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max()));
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

ViewerCheckFailure Fail(const char* message, const char* caption, ViewerField field, int element)
{
    return {QString::fromLatin1(message), QString::fromLatin1(caption), field, element, true};
}

} // namespace

// Text that is not a whole number counts as 0: "-12" gives -12, while "12a", "1.5", a lone sign
// and an empty text give 0. The checks for a minimum of 1 therefore catch unreadable input as
// well.
long long ViewerNumber(const QString& text)
{
    const QString t = TrimBlanks(text);
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    if (i == t.size())
        return 0;
    long long value = 0;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return 0;
        value = std::min(kSaturated, value * 10 + (ch.unicode() - '0'));
    }
    return negative ? -value : value;
}

ViewerInput ViewerInputFrom(const ConfigRecord& r)
{
    ViewerInput in;
    for (int i = 0; i < kFieldCount; ++i) {
        in.use[i] = r.ViewerUse[i] != 0;
        in.orderText[i] = QString::number(r.ViewerOrder[i]);
        in.widthText[i] = QString::number(r.ViewerWidth[i]);
    }
    in.pageSizeText = QString::number(r.PageSize);
    return in;
}

// Returns the first failure found, in the order selection, widths, order range, duplicates, page
// size. Elements not in use are skipped.
std::optional<ViewerCheckFailure> CheckViewerInput(const ViewerInput& in)
{
    const long long n = std::count(in.use.begin(), in.use.end(), true);
    if (n == 0) {
        ViewerCheckFailure f = Fail("No items have been selected for the video viewer.  At least one item must be "
                                    "selected.  Please correct.",
                                    "No Viewer Items", ViewerField::UseCol, 1);
        // The field is a check box, which has no text to select.
        f.selectText = false;
        return f;
    }
    for (int i = 0; i < kFieldCount; ++i) {
        if (!in.use[i])
            continue;
        const long long width = ViewerNumber(in.widthText[i]);
        if (width < 1)
            return Fail("Invalid width specified.  Width must be greater than zero.  Please correct.", "Invalid Width",
                        ViewerField::ColWidth, i + 1);
        if (width > 200)
            return Fail("Invalid width specified.  Width must be less or equal to 200.  Please correct.",
                        "Invalid Width", ViewerField::ColWidth, i + 1);
    }
    for (int i = 0; i < kFieldCount; ++i) {
        if (!in.use[i])
            continue;
        const long long order = ViewerNumber(in.orderText[i]);
        // The upper limit is the number of elements in use: with three selected, order 4 is
        // refused.
        if (order < 1 || order > n) {
            // n is at most 28, so its grouped form is its plain digits.
            ViewerCheckFailure f = Fail("", "Invalid Order", ViewerField::ColOrder, i + 1);
            f.message =
                QStringLiteral("Invalid order specified.  Order must be between 1 and %1.  Please correct.").arg(n);
            return f;
        }
    }
    // With each order within 1 to n and no two alike, the n used elements fill the positions
    // without gaps. The later element of a pair is the one reported, so orders 2 and 2 on elements
    // 3 and 8 point to element 8.
    for (int r = 0; r < kFieldCount; ++r) {
        if (!in.use[r])
            continue;
        for (int m = r + 1; m < kFieldCount; ++m) {
            if (in.use[m] && ViewerNumber(in.orderText[r]) == ViewerNumber(in.orderText[m])) {
                ViewerCheckFailure f = Fail("", "Invalid Order", ViewerField::ColOrder, m + 1);
                f.message = QStringLiteral("Duplicate order specified.  ") + Quoted(DisplayLabel(r + 1)) +
                            QStringLiteral(" and ") + Quoted(DisplayLabel(m + 1)) +
                            QStringLiteral(" are the same.  Please correct.");
                return f;
            }
        }
    }
    const long long pageSize = ViewerNumber(in.pageSizeText);
    if (pageSize < kMinPageSize || pageSize > kMaxPageSize)
        return Fail("Invalid page size specified.  The page size must be between 10 and 1000.  Please correct.",
                    "Invalid Order", ViewerField::PageSize, 0);
    return std::nullopt;
}

void StoreViewerInput(const ViewerInput& in, ConfigRecord& r)
{
    for (int i = 0; i < kFieldCount; ++i) {
        r.ViewerUse[i] = in.use[i] ? 1 : 0;
        // Unused elements reach this line unchecked, so "abc" is stored as 0 and an oversized
        // number is clamped.
        r.ViewerOrder[i] = To16(ViewerNumber(in.orderText[i]));
        r.ViewerWidth[i] = To16(ViewerNumber(in.widthText[i]));
    }
    r.PageSize = To16(ViewerNumber(in.pageSizeText));
}

} // namespace kelvra
