// Design notes:
//  1. The reader works on bytes. Every byte with a meaning here (quote, comma,
//     CR, LF, 26, the blank) is ASCII, and in UTF-8 no ASCII byte occurs
//     inside a multi-byte sequence, so the same loop serves both character
//     sets; characters are only counted, and a value is decoded once, whole.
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
    Utf8Validator validator;
    bool bom = false;
    if (!device_.isSequential()) {
        QByteArray chunk(1024 * 1024, Qt::Uninitialized);
        bool first = true;
        for (;;) {
            const qint64 got = device_.read(chunk.data(), chunk.size());
            if (got < 0)
                return false;
            if (got == 0)
                break;
            qsizetype from = 0;
            if (first && got >= 3 && std::memcmp(chunk.constData(), "\xEF\xBB\xBF", 3) == 0) {
                bom = true;
                from = 3;
            }
            first = false;
            const char* mark = static_cast<const char*>(std::memchr(chunk.constData() + from, kEofMark, got - from));
            const qsizetype stop = mark ? mark - chunk.constData() : got;
            validator.Feed(chunk.constData() + from, static_cast<std::size_t>(stop - from));
            if (mark || !validator.Valid())
                break;
        }
        if (!device_.seek(0))
            return false;
        encoding_ = bom || validator.Finish() ? FileEncoding::Utf8 : FileEncoding::Windows1252;
    } else {
        Fill(kChunk);
        if (failed_)
            return false;
        bom = end_ >= 3 && std::memcmp(buffer_.constData(), "\xEF\xBB\xBF", 3) == 0;
        validator.Feed(buffer_.constData(), static_cast<std::size_t>(end_));
        // A sequence cut off at the end of the part read is no fault unless
        // the device ended there.
        const bool valid = deviceDone_ ? validator.Finish() : validator.Valid();
        encoding_ = bom || valid ? FileEncoding::Utf8 : FileEncoding::Windows1252;
    }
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
    return c;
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
    const bool startsChar = encoding_ == FileEncoding::Windows1252 || (c & 0xC0) != 0x80;
    if (startsChar) {
        if (chars_ >= kMaxText) {
            dropping_ = true;
            return;
        }
        dropping_ = false;
        ++chars_;
    } else if (dropping_) {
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
    const bool utf8 = encoding_ == FileEncoding::Utf8;
    while (p < end_) {
        const unsigned char b = data[p];
        if (b < 0x20 || b == '"' || (b == ',' && !quoted))
            break;
        if (!utf8 || (b & 0xC0) != 0x80)
            ++count;
        ++p;
    }
    if (p == pos_)
        return;
    if (!keep_) {
        pos_ = p;
    } else if (!dropping_ && chars_ + count <= kMaxText) {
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
            if (encoding_ == FileEncoding::Windows1252 || (b & 0xC0) != 0x80)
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

bool DelimitedReader::ReadLine(std::vector<QString>& values)
{
    values.clear();
    lineValues_ = 0;
    lineQuoted_ = false;
    if (failed_ || AtEnd())
        return false;
    for (int index = 0;; ++index) {
        ++lineValues_;
        const bool keep = index < maxValues_;
        const bool lineEnded = ReadValue(keep);
        if (keep)
            values.push_back(DecodeText(value_, encoding_));
        if (lineEnded)
            break;
    }
    // A line cut off by a read error is not handed on half read.
    return !failed_;
}

} // namespace kelvra
