// Design notes:
//  1. The reader works on bytes. Every byte with a meaning here (quote, comma,
//     CR, LF, 26, the blank) is ASCII, and in UTF-8 no ASCII byte occurs
//     inside a multi-byte sequence, so the same loop serves both character
//     sets. Which set a line is in is known only at its end, so characters
//     are counted as UTF-8 while the line is read, and a value keeps enough
//     bytes for either reading: 255 UTF-8 characters, and never fewer than
//     255 bytes, the most a Windows-1252 value can use. Every byte the line
//     consumes goes through one validator, which decides the set.
//  2. The buffer always offers kLookahead bytes past the current one (unless
//     the file ends sooner), which bounds the look for a closing quote after
//     a line break: 255 characters of at most 4 bytes, their quotes doubled.
#include "delimitedreader.h"

#include "store/fieldcatalogue.h"

#include <QIODevice>

#include <cstring>

namespace kelvra {
namespace {
constexpr qsizetype kChunk = 256 * 1024;
constexpr qsizetype kLookahead = 4 * 1024;
constexpr unsigned char kEofMark = 26;
constexpr qsizetype kMaxValueBytes = 4 * kMaxText;

bool StartsChar(unsigned char c)
{
    return (c & 0xC0) != 0x80;
}

bool IsLineBreak(int c)
{
    return c == '\r' || c == '\n';
}
} // namespace

DelimitedReader::DelimitedReader(QIODevice& device, int maxValues) : device_(device), maxValues_(maxValues)
{
    buffer_.resize(kChunk + kLookahead + 16);
}

bool DelimitedReader::Start()
{
    if (!Fill(3))
        return !failed_;
    if (end_ - pos_ >= 3 && std::memcmp(buffer_.constData() + pos_, "\xEF\xBB\xBF", 3) == 0)
        pos_ += 3;
    return true;
}

// Makes at least `wanted` bytes available from pos_, unless the device ends.
bool DelimitedReader::Fill(qsizetype wanted)
{
    if (end_ - pos_ >= wanted)
        return true;
    if (deviceDone_)
        return end_ > pos_;
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.constData() + pos_, static_cast<std::size_t>(end_ - pos_));
        end_ -= pos_;
        pos_ = 0;
    }
    while (end_ - pos_ < wanted && !deviceDone_) {
        const qint64 got = device_.read(buffer_.data() + end_, buffer_.size() - end_);
        if (got < 0) {
            failed_ = true;
            deviceDone_ = true;
        } else if (got == 0) {
            // A sequential device may only have nothing yet; files end here.
            if (device_.isSequential() && device_.waitForReadyRead(30000))
                continue;
            deviceDone_ = true;
        } else {
            end_ += got;
        }
    }
    return end_ > pos_;
}

int DelimitedReader::Get()
{
    if (eofMark_)
        return kEof;
    if (pos_ >= end_ || (end_ - pos_ < kLookahead && !deviceDone_)) {
        if (!Fill(kLookahead) && pos_ >= end_)
            return kEof;
    }
    const auto c = static_cast<unsigned char>(buffer_[pos_++]);
    if (c == kEofMark) {
        eofMark_ = true;
        return kEof;
    }
    Consumed(buffer_.constData() + pos_ - 1, 1);
    return c;
}

void DelimitedReader::Consumed(const char* bytes, qsizetype size)
{
    lineBytes_.Feed(bytes, static_cast<std::size_t>(size));
}

int DelimitedReader::Peek(qsizetype offset)
{
    if (eofMark_)
        return kEof;
    if (pos_ + offset >= end_)
        Fill(offset + 1);
    if (pos_ + offset >= end_)
        return kEof;
    const auto c = static_cast<unsigned char>(buffer_[pos_ + offset]);
    return c == kEofMark ? kEof : c;
}

bool DelimitedReader::AtEnd()
{
    return Peek(0) == kEof;
}

void DelimitedReader::Keep(unsigned char c)
{
    if (!keep_)
        return;
    if (StartsChar(c)) {
        if (chars_ >= kMaxText || value_.size() >= kMaxValueBytes) {
            dropping_ = true;
            return;
        }
        dropping_ = false;
        ++chars_;
    } else if (dropping_ || value_.size() >= kMaxValueBytes) {
        return;
    }
    value_.append(static_cast<char>(c));
}

// Takes the ordinary bytes that follow at once, rather than one by one.
void DelimitedReader::TakeRun(bool quoted)
{
    const auto* data = reinterpret_cast<const unsigned char*>(buffer_.constData());
    qsizetype p = pos_;
    int count = 0;
    while (p < end_) {
        const unsigned char b = data[p];
        if (b < 0x20 || b == '"' || (b == ',' && !quoted))
            break;
        if (StartsChar(b))
            ++count;
        ++p;
    }
    if (p == pos_)
        return;
    Consumed(buffer_.constData() + pos_, p - pos_);
    if (!keep_) {
        pos_ = p;
    } else if (!dropping_ && chars_ + count <= kMaxText && value_.size() + (p - pos_) <= kMaxValueBytes) {
        value_.append(buffer_.constData() + pos_, p - pos_);
        chars_ += count;
        pos_ = p;
    } else {
        while (pos_ < p)
            Keep(data[pos_++]);
    }
}

// Looks from offset `from` for the quote that closes the opened value. True
// only for a proper close (followed by a comma, a line end or the end of the
// file) within `budget` further characters.
bool DelimitedReader::QuoteClosesAhead(qsizetype from, int budget)
{
    int count = 0;
    for (qsizetype o = from; o < kLookahead; ++o) {
        const int b = Peek(o);
        if (b == kEof)
            return false;
        if (b == '"') {
            const int next = Peek(o + 1);
            if (next != '"')
                return next == ',' || IsLineBreak(next) || next == kEof;
            ++o;
            ++count;
        } else if (b >= 0x20 || IsLineBreak(b)) {
            // Counted in the set the line seems to be in so far.
            if (!lineBytes_.Valid() || StartsChar(static_cast<unsigned char>(b)))
                ++count;
        }
        if (count > budget)
            return false;
    }
    return false;
}

// Reads one value into value_. Returns true when the line (or the file)
// ended with it, false when a comma ended it.
bool DelimitedReader::ReadValue(bool keep)
{
    enum class State { Start, Plain, Quoted, AfterQuote };
    value_.resize(0); // keeps the allocation for the next value
    chars_ = 0;
    keep_ = keep;
    dropping_ = false;
    State state = State::Start;
    for (;;) {
        if (state == State::Quoted || state == State::Plain)
            TakeRun(state == State::Quoted);
        const int c = Get();
        if (c == kEof)
            return true;
        if (state == State::Quoted) {
            if (c == '"') {
                const int next = Peek(0);
                if (next == '"') {
                    Get();
                    Keep('"');
                } else if (next == ',') {
                    Get();
                    return false;
                } else {
                    state = State::AfterQuote;
                }
                continue;
            }
            if (IsLineBreak(c)) {
                const bool pair = c == '\r' && Peek(0) == '\n';
                const int breakLength = pair ? 2 : 1;
                if (QuoteClosesAhead(pair ? 1 : 0, kMaxText - chars_ - breakLength)) {
                    Keep(static_cast<unsigned char>(c));
                    if (pair)
                        Keep(static_cast<unsigned char>(Get()));
                    continue;
                }
                if (pair)
                    Get();
                return true;
            }
            if (c >= 0x20)
                Keep(static_cast<unsigned char>(c));
            continue;
        }
        if (c == '"' && state == State::Start) {
            state = State::Quoted;
            lineQuoted_ = true;
            value_.resize(0);
            chars_ = 0;
            dropping_ = false;
            continue;
        }
        if (c == ',')
            return false;
        if (c == '\r') {
            if (Peek(0) == '\n')
                Get();
            return true;
        }
        if (c == '\n')
            return true;
        if (c < 0x20)
            continue;
        if (state == State::Start && c != ' ')
            state = State::Plain;
        Keep(static_cast<unsigned char>(c));
    }
}

bool DelimitedReader::ReadRawLine()
{
    std::size_t kept = 0;
    lineValues_ = 0;
    lineQuoted_ = false;
    lineBytes_.Reset();
    if (failed_ || AtEnd()) {
        raw_.clear();
        return false;
    }
    for (int index = 0;; ++index) {
        ++lineValues_;
        const bool keep = index < maxValues_;
        const bool lineEnded = ReadValue(keep);
        if (keep) {
            // Swapped, not copied: value_ goes on with the old value's buffer.
            if (raw_.size() <= kept)
                raw_.emplace_back();
            std::swap(raw_[kept++], value_);
        }
        if (lineEnded)
            break;
    }
    raw_.resize(kept);
    lineEncoding_ = lineBytes_.Finish() ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    if (lineEncoding_ == TextEncoding::Windows1252) {
        ++windows1252Lines_;
        for (QByteArray& value : raw_)
            if (value.size() > kMaxText)
                value.truncate(kMaxText);
    }
    // A line cut off by a read error is not handed on half read.
    return !failed_;
}

bool DelimitedReader::ReadLine(std::vector<QString>& values)
{
    values.clear();
    if (!ReadRawLine())
        return false;
    for (const QByteArray& value : raw_)
        values.push_back(DecodeText(value, lineEncoding_));
    return true;
}

} // namespace kelvra
