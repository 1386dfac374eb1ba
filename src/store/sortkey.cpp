/*
 * Turns values into byte strings whose plain byte order is the wanted sort order, and matches text
 * against patterns with stars. SortCollator makes text keys with an ICU collator, or from folded
 * text when there is none, and the locale functions work out a name to open it with.
 * IntegerSortKey and NumberSortKey rearrange the bits of a number and write them through
 * BigEndian. FoldedPattern folds its pattern once; Matches folds each text by the same rules, and
 * MatchFolded then compares bytes.
 */
#include "sortkey.h"

#include "common/regionalsettings.h"

#include <QLocale>
#include <QStringList>

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace kelvra {

namespace {

QString VersionText(const UVersionInfo v)
{
    char text[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(v, text);
    return QString::fromLatin1(text);
}

// Why ICU could not give a collator, in words where the cause is plain.
QString CollationErrorText(UErrorCode status)
{
    switch (status) {
    case U_ILLEGAL_ARGUMENT_ERROR:
        return QStringLiteral("the language name is not valid");
    case U_MEMORY_ALLOCATION_ERROR:
        return QStringLiteral("out of memory");
    case U_FILE_ACCESS_ERROR:
    case U_MISSING_RESOURCE_ERROR:
        return QStringLiteral("ICU's collation data is missing");
    default:
        return QStringLiteral("ICU reports %1").arg(QLatin1String(u_errorName(status)));
    }
}

} // namespace

// Tries the requested locale, then the root collator, then does without one. failure_ keeps its
// reason even when the root collator takes over, so a text there does not mean that collator_ is
// null.
SortCollator::SortCollator(const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.toUtf8();
    collator_ = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        failure_ = CollationErrorText(status);
        ucol_close(collator_);
        // ICU calls do nothing while status holds an error, so it must be cleared before the
        // second attempt.
        status = U_ZERO_ERROR;
        collator_ = ucol_open("", &status);
    }
    // Without a collator the keys are the folded code points.
    auto giveUp = [&] {
        failure_ = CollationErrorText(status);
        ucol_close(collator_);
        collator_ = nullptr;
        identity_ = QStringLiteral("code points, folded");
    };
    if (U_FAILURE(status)) {
        giveUp();
        return;
    }
    // Secondary strength: accents count after the letters, case not at all.
    ucol_setAttribute(collator_, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    // Runs of digits compare by their value, so "Part 2" comes before "Part 10". An error of the
    // call above stays in status, so one check serves both.
    ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_FAILURE(status)) {
        giveUp(); // keys of some other strength would not be the ones described
        return;
    }
    UVersionInfo version;
    ucol_getVersion(collator_, version);
    UErrorCode localeStatus = U_ZERO_ERROR;
    const char* actual = ucol_getLocaleByType(collator_, ULOC_ACTUAL_LOCALE, &localeStatus);
    // Names the versions, the locale asked for and the one ICU settled on, so a change in one of
    // them shows up as a different identity. U_ICU_VERSION is the version of the headers compiled
    // against.
    identity_ =
        QStringLiteral("ICU collator %1 (ICU %2), locale %3 as %4, secondary strength, numeric")
            .arg(VersionText(version), QLatin1String(U_ICU_VERSION), locale.isEmpty() ? QStringLiteral("root") : locale,
                 QString::fromLatin1(U_SUCCESS(localeStatus) && actual ? actual : "root"));
}

SortCollator::~SortCollator()
{
    ucol_close(collator_);
}

void SortCollator::AppendTextKey(QByteArray& out, const char16_t* text, qsizetype size) const
{
    const auto* src = reinterpret_cast<const UChar*>(text);
    // Text beyond 1,048,576 code units does not count towards the key; the cap also keeps the
    // length within ICU's 32-bit parameter.
    const auto n = int32_t(std::min<qsizetype>(size, 1 << 20));
    if (!collator_) {
        // No collator at all: folded code units, never a 0x00 byte.
        for (const QChar c : QString::fromUtf16(text, n).toCaseFolded()) {
            const QByteArray u = QString(c).toUtf8();
            if (c.unicode() != 0)
                out += u;
        }
        return;
    }
    const qsizetype at = out.size();
    uint8_t stack[256];
    // ICU returns the full length even when the buffer is too small, so this call either finishes
    // the key or tells how much room it needs.
    int32_t length = ucol_getSortKey(collator_, src, n, stack, int32_t(sizeof stack));
    // The length counts the terminating 0x00, which the key leaves out.
    if (length <= int32_t(sizeof stack)) {
        out.append(reinterpret_cast<const char*>(stack), std::max(0, length - 1));
        return;
    }
    // For a length of 300, out grows by 300 bytes, the second call fills them, and the last resize
    // drops the terminator and leaves 299. What out held before the key is kept.
    out.resize(at + length);
    length = ucol_getSortKey(collator_, src, n, reinterpret_cast<uint8_t*>(out.data() + at), length);
    out.resize(at + std::max(0, length - 1));
}

QByteArray SortCollator::TextKey(const QString& text) const
{
    QByteArray out;
    AppendTextKey(out, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    return out;
}

QByteArray SortCollator::TextKeyUtf8(const char* utf8, qsizetype size) const
{
    UChar stack[256];
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    const auto n = int32_t(std::min<qsizetype>(size, 1 << 20));
    // Text of exactly 256 units still succeeds: ICU then only warns that there was no room for a
    // terminator, and the length is passed on explicitly.
    u_strFromUTF8(stack, int32_t(std::size(stack)), &length, utf8, n, &status);
    QByteArray out;
    // Text that is not UTF-8 (or is long) goes the way QString reads it, so
    // its key is the one the engine computes from the same field as QString.
    if (U_SUCCESS(status) && length <= int32_t(std::size(stack))) {
        AppendTextKey(out, reinterpret_cast<const char16_t*>(stack), length);
        return out;
    }
    const QString text = QString::fromUtf8(utf8, n);
    AppendTextKey(out, reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    return out;
}

QString CollationLocaleFromPosix(const QString& posixName)
{
    QString name = posixName.trimmed();
    // "de_DE.UTF-8" and "de_DE@euro" both become "de_DE". The cut has to come before the test for
    // C, so that "C.UTF-8" is recognised as well.
    for (const QChar mark : {QLatin1Char('.'), QLatin1Char('@')}) {
        const qsizetype at = name.indexOf(mark);
        if (at >= 0)
            name.truncate(at);
    }
    if (name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return {};
    return name;
}

QString CollationLocaleOfTerritory(QLocale::Territory territory)
{
    if (territory == QLocale::AnyTerritory)
        return {};
    const QByteArray region = QLocale::territoryToCode(territory).toLatin1();
    char likely[ULOC_FULLNAME_CAPACITY] = {};
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // ICU fills in the likely language of a region: "und_DE" becomes "de_Latn_DE", its language is
    // "de", and the result is "de_DE". If this call fails, the next one does nothing and the error
    // is still in status.
    uloc_addLikelySubtags(("und_" + region).constData(), likely, int32_t(sizeof likely), &status);
    uloc_getLanguage(likely, language, int32_t(sizeof language), &status);
    if (U_FAILURE(status) || !*language)
        return {};
    return QString::fromLatin1(language) + QLatin1Char('_') + QString::fromLatin1(region);
}

QString DefaultCollationLocale()
{
    // Where WINDIR is set, the country of the regional settings decides and the POSIX variables
    // are not looked at.
    if (!qEnvironmentVariable("WINDIR").isEmpty())
        return CollationLocaleOfTerritory(TerritoryOfCountry(LoadRegionalSettings().iCountry));
    // The first variable that is not empty decides, in the POSIX order of precedence. LC_ALL=C
    // therefore gives an empty name even when LANG is "de_DE.UTF-8".
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return CollationLocaleFromPosix(value);
    }
    return {};
}

namespace {
QByteArray BigEndian(std::uint64_t v)
{
    QByteArray out(8, Qt::Uninitialized);
    // The lowest byte goes last, so comparing the bytes from the front compares the numbers.
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<char>(v & 0xff);
        v >>= 8;
    }
    return out;
}
} // namespace

QByteArray IntegerSortKey(std::int64_t value)
{
    // Flipping the sign bit puts the negative numbers below the others: -1 becomes 7F FF ... FF, 0
    // becomes 80 00 ... 00 and 1 becomes 80 00 ... 01.
    return BigEndian(static_cast<std::uint64_t>(value) ^ (std::uint64_t{1} << 63));
}

QByteArray NumberSortKey(double value)
{
    if (value == 0.0)
        value = 0.0; // -0 and +0 are one value
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // Positive doubles already sort by their bits and only need the top bit set to stand above the
    // negatives. The bits of negative ones grow with their magnitude, so they are all flipped:
    // -2.0 starts with 3F FF, -1.0 with 40 0F, 0 with 80 00 and 1.0 with BF F0.
    bits = (bits & (std::uint64_t{1} << 63)) ? ~bits : bits | (std::uint64_t{1} << 63);
    return BigEndian(bits);
}

namespace {

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

// No conversion to UTF-16 and back; pattern and text go through the same
// function, so they meet.
void FoldUtf8(std::string_view in, std::string& out)
{
    // out is emptied before in is read, so in must not view the same string.
    out.clear();
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        char32_t c = 0;
        size_t len = 0;
        if (b < 0x80) {
            out += char((b >= 'A' && b <= 'Z') ? b + 32 : b);
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            len = 4;
        }
        // A lone continuation byte leaves len at 0, and a sequence cut off by the end of the text
        // fails the size test before a byte past the end is read.
        bool valid = len != 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (!valid) {
            // A byte that starts no proper sequence is copied unchanged and reading resumes at the
            // next one, so malformed text is kept instead of being dropped.
            out += char(b);
            ++i;
            continue;
        }
        AppendUtf8(out, QChar::toCaseFolded(c));
        i += len;
    }
}

FoldedPattern::FoldedPattern(const QString& pattern)
{
    std::string folded;
    FoldUtf8(pattern.toStdString(), folded);
    size_t start = 0;
    // Empty pieces are kept, so the pieces number one more than the stars: "*star*wars" gives "",
    // "star" and "wars". The empty first piece is what lets a match begin anywhere.
    for (;;) {
        const size_t star = folded.find('*', start);
        pieces_.push_back(folded.substr(start, star == std::string::npos ? std::string::npos : star - start));
        if (star == std::string::npos)
            break;
        start = star + 1;
    }
}

bool FoldedPattern::MatchFolded(std::string_view text) const
{
    // A single piece means a pattern without a star, which must equal the whole text. The text has
    // to be folded already.
    if (pieces_.size() == 1)
        return text == pieces_[0];
    // Glob with '*' only: the first piece is a prefix, the last a suffix, and
    // the middle ones appear in order between them; leftmost matching of each
    // middle piece never misses a match.
    const std::string& prefix = pieces_.front();
    const std::string& suffix = pieces_.back();
    // The size test keeps prefix and suffix from sharing characters: "ab*ba" must not match "aba",
    // though that begins with "ab" and ends with "ba".
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) || !text.ends_with(suffix))
        return false;
    const std::string_view middle = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    size_t pos = 0;
    for (size_t i = 1; i + 1 < pieces_.size(); ++i) {
        if (pieces_[i].empty())
            continue;
        const size_t at = middle.find(pieces_[i], pos);
        if (at == std::string_view::npos)
            return false;
        // The next piece has to start behind this one, so "a*b*b*c" needs two b's and does not
        // match "abc".
        pos = at + pieces_[i].size();
    }
    return true;
}

bool FoldedPattern::Matches(std::string_view utf8) const
{
    // Most titles are plain ASCII: fold those in one pass over the bytes,
    // without leaving the byte string; anything else goes through Unicode
    // case folding.
    char stack[512];
    std::string heap;
    char* buf = stack;
    if (utf8.size() > sizeof stack) {
        heap.resize(utf8.size());
        buf = heap.data();
    }
    unsigned char high = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Gathers the bits of the bytes seen, so the top bit ends up set if one of them is not
        // ASCII. The buffer is then ignored and the text folded afresh.
        high |= c;
        buf[i] = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    }
    if (!(high & 0x80))
        return MatchFolded(std::string_view(buf, utf8.size()));
    // One buffer for each thread keeps its memory between calls without being shared.
    thread_local std::string folded;
    FoldUtf8(utf8, folded);
    return MatchFolded(folded);
}

} // namespace kelvra
