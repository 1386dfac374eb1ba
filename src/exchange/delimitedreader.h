// Reads comma-delimited text one line of values at a time, streaming: the
// memory held does not grow with the file, only with one line's kept values.
//
// The reading, character by character:
//  * A double quote at the start of a value (blanks before it are dropped)
//    opens it. Inside, two double quotes give one; a double quote followed by
//    a comma ends the value; a double quote followed by the line end or the
//    end of the file closes it. A double quote followed by anything else also
//    closes the quoted part, and what follows is kept as text up to the next
//    comma (the reading spreadsheets use).
//  * Outside quotes a comma ends the value, and a double quote that does not
//    open the value is kept as text.
//  * A carriage return, a line feed, or the pair of both ends the line. Inside
//    an opened value a line break belongs to the value when a proper closing
//    quote follows within the value's 255 characters; otherwise the line
//    ends there, so a value without its closing quote still ends at its line.
//  * Other characters below the blank are dropped. A byte 26 (the old
//    end-of-file mark) ends the file, as the physical end does.
//  * A value keeps at most 255 characters; the rest is read and dropped.
//  * A UTF-8 byte-order mark at the start is skipped.
//  * Each line is read in its own character set (textencoding.h): UTF-8
//    when its bytes are valid UTF-8, Windows-1252 otherwise.
#pragma once

#include "textencoding.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

namespace kelvra {

class DelimitedReader {
public:
    // maxValues: values kept per line; further values of a line are read and
    // dropped, so they never spill into the next record.
    DelimitedReader(QIODevice& device, int maxValues);

    // Reads the start of the file (past a byte-order mark). False when the
    // device cannot be read.
    bool Start();

    // The next line's values, not trimmed. False at the end of the file (a
    // final line end gives no further line) and on a read error.
    bool ReadLine(std::vector<QString>& values);
    // The same, leaving the values as the file holds them (RawValues), in
    // the line's character set (LineEncoding), with at most 255 characters
    // of that set each.
    bool ReadRawLine();
    const std::vector<QByteArray>& RawValues() const { return raw_; }
    TextEncoding LineEncoding() const { return lineEncoding_; }
    // Lines read so far that were not valid UTF-8.
    qint64 Windows1252Lines() const { return windows1252Lines_; }
    // True when reading failed after Start.
    bool Failed() const { return failed_; }
    // Of the line read last: how many values it held (also those beyond
    // maxValues), and whether any of them was opened by a double quote.
    qint64 LineValueCount() const { return lineValues_; }
    bool LineQuoted() const { return lineQuoted_; }

private:
    static constexpr int kEof = -1;

    bool Fill(qsizetype wanted);
    int Get();
    int Peek(qsizetype offset);
    bool AtEnd();
    bool ReadValue(bool keep);
    bool QuoteClosesAhead(qsizetype from, int budget);
    void Keep(unsigned char c);
    void TakeRun(bool quoted);
    void Consumed(const char* bytes, qsizetype size);

    QIODevice& device_;
    int maxValues_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
    bool deviceDone_ = false;
    bool eofMark_ = false;
    bool failed_ = false;
    qint64 lineValues_ = 0;
    bool lineQuoted_ = false;
    Utf8Validator lineBytes_; // every byte of the line so far
    TextEncoding lineEncoding_ = TextEncoding::Utf8;
    qint64 windows1252Lines_ = 0;
    std::vector<QByteArray> raw_; // kept values, their allocations reused
    std::size_t rawCount_ = 0;

    QByteArray value_;
    int chars_ = 0; // characters kept, counted as UTF-8
    bool keep_ = false;
    bool dropping_ = false;
};

} // namespace kelvra
