// Sort keys: byte strings that compare with memcmp in the order users expect.
//
// Text keys come from ICU's collator for the collection's language: letters
// first, accents below them ("Élan" with the E's, "Ärger" with the A's, or
// after Z where the language says so), letter case ignored, and digit runs by
// their value, so "Tape 2" sorts before "Tape 10". A composite order ("Year +
// Title") joins its fields' keys with a 0x00 separator; no text key contains
// that byte, so a shorter field sorts before a longer one it is a prefix of,
// whatever follows. Numbers and keys are fixed-width.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct UCollator;

namespace kelvra {

inline constexpr char kSortSeparator = '\0';

// The collation of one language (an ICU locale name such as "de_DE" or "sv";
// empty for the common order of all languages), immutable once made, so one
// collator serves every connection of an engine.
class SortCollator {
public:
    explicit SortCollator(const QString& locale);
    ~SortCollator();
    SortCollator(const SortCollator&) = delete;
    SortCollator& operator=(const SortCollator&) = delete;

    QByteArray TextKey(const QString& text) const;
    // The same key from UTF-8 text (what SQLite hands over).
    QByteArray TextKeyUtf8(const char* utf8, qsizetype size) const;
    void AppendTextKey(QByteArray& out, const char16_t* text, qsizetype size) const;

    // Names the rules the keys are made by: the ICU collator's version and the
    // language whose tailoring it uses, with our settings. Kept with every
    // index built from these keys; an index kept under another identity is out
    // of order under this collator and is built anew.
    const QString& Identity() const { return identity_; }
    // Why the language's collation could not be had (the keys then follow
    // the common order of all languages, or without ICU at all the folded
    // characters); empty when it was.
    const QString& Failure() const { return failure_; }

private:
    UCollator* collator_ = nullptr;
    QString identity_;
    QString failure_;
};

// The language of the orders: that of the regional settings' country when
// they come from WIN.INI, else the system's collation locale (LC_ALL,
// LC_COLLATE, LANG); empty (the common order) for "C" and "POSIX".
QString DefaultCollationLocale();
// The locale part of a POSIX locale name: "de_DE.UTF-8@euro" gives "de_DE".
QString CollationLocaleFromPosix(const QString& posixName);
// The most usual language of a country there: "de_DE" for Germany; empty for
// no country.
QString CollationLocaleOfTerritory(QLocale::Territory territory);

QByteArray IntegerSortKey(std::int64_t value);
QByteArray NumberSortKey(double value);

// Unicode simple case folding, the contains comparison's notion of letter
// case: code point by code point, on UTF-8 directly. Bytes that are not valid
// UTF-8 are kept as they are.
void FoldUtf8(std::string_view in, std::string& out);

// A "~" pattern: '*' stands for any text; without a leading (trailing) '*'
// the text must start (end) with the pattern. Case-insensitive over Unicode.
class FoldedPattern {
public:
    explicit FoldedPattern(const QString& pattern);
    bool Matches(std::string_view utf8) const;

private:
    bool MatchFolded(std::string_view folded) const;
    std::vector<std::string> pieces_; // folded UTF-8 text between the stars
};

} // namespace kelvra
