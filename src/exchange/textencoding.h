// Character sets of the files the import reads.
//
// A line is read as UTF-8 when its bytes are valid UTF-8 (plain ASCII is),
// otherwise as Windows-1252, the set of the older Windows programs whose
// files users bring. The decision is made line by line: a file put together
// from both kinds, or a UTF-8 file with one damaged line, keeps the text of
// every line that can be kept.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace kelvra {

enum class TextEncoding { Utf8, Windows1252 };

// Validates UTF-8 that arrives in pieces; a sequence may straddle two pieces
// (common/windows1252.h checks whole buffers only).
// Overlong forms, surrogates and code points above U+10FFFF are invalid.
class Utf8Validator {
public:
    void Feed(const char* data, std::size_t size);
    // True while everything fed so far is valid; call Finish at the end.
    bool Valid() const { return valid_; }
    // False when the input ended inside a sequence.
    bool Finish();
    // Starts again, for the next line.
    void Reset() { *this = Utf8Validator(); }

private:
    bool valid_ = true;
    int pending_ = 0;          // continuation bytes still expected
    unsigned char low_ = 0x80; // allowed range of the next continuation byte
    unsigned char high_ = 0xBF;
};

// The text of a value in its line's set.
QString DecodeText(const QByteArray& bytes, TextEncoding encoding);

} // namespace kelvra
