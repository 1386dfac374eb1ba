// The video record and its field catalogue.
//
// Every window, the engine, the settings record and the exchange code address
// the 28 descriptive fields of a video either by field name or by a fixed
// element number 1..28. This header is the one place that fixes names,
// numbers, labels, lengths, option texts, the named orders and the two text
// forms in which records travel to the engine: assignment lists and key
// conditions.
//
// Lengths count characters (Unicode code points), never bytes.
#pragma once

#include "common/chartext.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kelvra {

constexpr int kFieldCount = 28;
constexpr int kLabelCount = 30; // 29 "List Price" and 30 "Quantity" serve the reports
constexpr int kKeyLength = 7;
constexpr int kListPriceElement = 26;
constexpr int kListPriceEntryLength = 12;
constexpr int kAssignmentBufferSize = 2000;
constexpr int kMaxText = 255;

struct FieldInfo {
    int element;         // 1..28
    const char* name;    // field name as the engine knows it
    const char* label;   // display label
    const char* heading; // viewer heading
    int length;          // maximum characters; 0 for the numeric ListPrice
};

// Table of the 28 descriptive fields, index 0 = element 1.
const std::vector<FieldInfo>& Fields();

// Field name of element 1..28; empty for any other number.
QString FieldName(int element);
// Element number of a field name (case-insensitive); 0 when unknown.
int ElementOf(const QString& fieldName);
// Display label of element 1..30; empty for any other number.
QString DisplayLabel(int element);
// Viewer heading of element 1..28; empty for any other number.
QString ViewerHeading(int element);
// Maximum length in characters of element 1..28 (ListPrice: 0).
int FieldLength(int element);
// Maximum length of a field by name; KTABKey gives 7, unknown names 0.
int FieldLength(const QString& fieldName);

// Option lists in the order entry windows offer them.
const QStringList& PictureOptions();       // "B & W", "Color"
const QStringList& SoundOptions();         // "Mono", "Stereo", "Hi Fi"
const QStringList& FormatOptions();        // "VHS", "Beta", "Laser Disc"
const QStringList& ContentOptions();       // "Movie", "Television", "Home Video"
const QStringList& RecSpeedOptions();      // "SLP", "LP", "SP", "CLV", "CAV"
const QStringList& LaserFormatOptions();   // "Letter-boxed", ... "Wide-screen"
const QStringList& MiscellaneousOptions(); // "Noise Reduction", ... "THX"
constexpr int kMiscOtherLength = 15;
constexpr int kFormatOtherLength = 12;

// The seven named orders of the collection table.
namespace Order {
inline constexpr const char* Title = "Title";
inline constexpr const char* Key = "KTABKey";
inline constexpr const char* YearTitle = "Year + Title";
inline constexpr const char* CategoryTitle = "Category + Title";
inline constexpr const char* RatingTitle = "Rating + Title";
inline constexpr const char* PersonalRateTitle = "PersonalRate + Title";
inline constexpr const char* MediaNumCounterStart = "MediaNum + CounterStart";
} // namespace Order
// All seven, in the order of the index files K2TAB001..K2TAB007.
const QStringList& OrderNames();
// The fields whose "~" terms the contains index answers: the titles and the
// key words, what searches ask for most. The other fields a search matches
// with "~" are scanned; indexing all fourteen would make the index take
// about as long to build as the rest of an import.
const QStringList& ContainsIndexFields();

// Table and database names.
inline constexpr const char* kDatabaseName = "Kelvra2";
inline constexpr const char* kCollectionTableName = "K2TAB";
inline constexpr const char* kSearchTableName = "VidSrch";
inline constexpr const char* kTempSearchTableName = "TempSrch";
inline constexpr const char* kPrintTableName = "VidPrintTable";

// In-memory form of one video.
struct VideoRecord {
    QString KTABKey;
    QString Title, Star1, Star2, Star3, Star4, Producer, Director, ReleasedBy;
    QString Year, RunTime, Rating, Category, Picture, Sound, Format, PersonalRate;
    QString MediaNum, RecSpeed, CounterStart, CounterStop, Description, Content;
    QString Miscellaneous, KeyWords, LaserFormat;
    double ListPrice = 0.0;
    QString OscarNom, OscarAward;

    // Text of element 1..28 (ListPrice as a plain decimal number).
    QString Text(int element) const;
    // The member holding element 1..28 as text, so that many records' values
    // are read without a lookup each; nullptr for ListPrice (a number) and
    // any other element.
    static QString VideoRecord::*TextMember(int element);
    // Sets element 1..28 from text (ListPrice parsed as a number, 0 if not one).
    void SetText(int element, const QString& value);
    bool operator==(const VideoRecord&) const = default;
};

// Removes every caret: values in assignment lists never hold one.
QString WithoutCarets(const QString& text);
// ListPrice as the engine writes it: plain decimal, no exponent, no grouping.
QString PlainNumber(double value);

struct Assignment {
    QString field;
    QString value;
    bool operator==(const Assignment&) const = default;
};

// Builds "Name=^value^,Name=^^,ListPrice=12.5" from (field, value) pairs.
// Carets are removed from every value; ListPrice is written bare (empty -> 0).
QString BuildAssignmentList(const std::vector<Assignment>& entries);
// Assignment list of all 28 fields of a record, element order, values trimmed.
QString AssignmentListOf(const VideoRecord& record);
// Reads an assignment list back. Returns nullopt for malformed text: a missing
// "=", an unknown or repeated field, an unclosed caret, junk after a value.
std::optional<std::vector<Assignment>> ParseAssignmentList(const QString& list);
// The same for a table of another field set (the engine reads the lists of any
// catalogue table): names are checked against fieldNames, case-insensitively,
// and given back in their spelling there.
std::optional<std::vector<Assignment>> ParseAssignmentList(const QString& list, const QStringList& fieldNames);

// "KTABKey=" + key, used to find a search row's record in the collection.
QString KeyCondition(const QString& key);
// "KTABKEY = ^" + key + "^", used by the report browser.
QString KeyConditionQuoted(const QString& key);

} // namespace kelvra
