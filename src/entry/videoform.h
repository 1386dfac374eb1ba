// The Video Input form as plain data, and its coding to and from the record's
// field texts.
//
// The window copies its controls into a VideoForm and back; everything that
// decides what is stored (option texts, the Miscellaneous coding, the order
// of the assignment list) lives here so that it is tested without widgets.
// Radio groups hold the index of their selected option, -1 for none; a drop
// list holds the text of its selected entry, or nothing when none is
// selected.
#pragma once

#include "store/fieldcatalogue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace kelvra {

// The four named Miscellaneous boxes, in the order their names are written.
const QStringList& MiscOptionNames(); // "Noise Reduction", "Surround Sound", "Close Captioned", "THX"
enum MiscBox : int { NoiseRed = 0, SurroundSound, CloseCaption, THX };

constexpr int kFormatOther = 3; // index of "Other" after FormatOptions()

// A drop list's state. When no entry is selected (the video's text is not an
// entry, or List Maintenance removed the selected one) Update keeps the text
// the video was loaded with rather than blanking a field the user never
// touched.
struct DropChoice {
    std::optional<QString> selected;
    QString loaded;

    QString StoredText() const { return selected ? *selected : loaded; }
    bool operator==(const DropChoice&) const = default;
};

struct VideoForm {
    QString Title, Star1, Star2, Star3, Star4, Producer, Director, ReleasedBy, Year, RunTime;
    QString TapeNum, CounterStart, CounterStop, ListPrice;
    QString KeyWords, Description, OscarNom, OscarAward;
    int Content = -1; // ContentOptions()
    int Format = -1;  // FormatOptions(), or kFormatOther
    QString OtherFormatStr;
    int Sound = -1;             // SoundOptions()
    int Picture = -1;           // PictureOptions()
    std::array<bool, 4> Misc{}; // indexed by MiscBox
    bool OtherMisc = false;
    QString OtherMiscStr;
    DropChoice Category, Rating, PersonalRate, RecSpeed, LaserFormat;

    bool operator==(const VideoForm&) const = default;
};

// The state after Clear: texts empty, "0" in the five number boxes, Movie,
// VHS, Stereo and Color, every drop list on its blank entry, boxes unticked.
VideoForm ClearedForm();

// The form as it shows a stored video: texts unchanged, the price with two
// decimals, options selected where the texts match exactly, an unknown
// Format as Other with its text, drop lists asking for the stored texts.
// Nothing else is selected.
VideoForm FormOfRecord(const VideoRecord& record);

// Miscellaneous written from the boxes: the ticked names each followed by
// ", ", then the Other text as typed, trimmed at both ends.
QString MiscellaneousText(const VideoForm& form);
// Ticks the boxes and sets the Other text from a stored Miscellaneous value
// (only its first 80 characters count). Unknown items tick Other; the last
// one decides the Other text.
void ReadMiscellaneous(const QString& stored, VideoForm& form);

// "0.00" style: the price with exactly two decimals, no grouping.
QString TwoDecimals(double value);

// The 28 fields in the order the form writes them, each value trimmed
// (Format's Other text excepted), cut to its field length, without carets.
std::vector<Assignment> FormAssignments(const VideoForm& form);
// The assignment list the form stores; ListPrice is written bare.
QString FormAssignmentList(const VideoForm& form);

} // namespace kelvra
