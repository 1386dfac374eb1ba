// Synthetic video collections for the benchmarks: video n of a collection is
// always the same video, whatever the size of the collection and on every
// machine (a fixed integer hash, no std:: distributions), so figures of
// different runs and different benchmarks describe the same data.
//
// Titles are built from a word list in which "Heat" occurs, so a contains
// search for "heat" finds a small part of any collection; a few words carry
// accents and some titles end in a sequel number ("Part 2", "Part 10") to
// exercise the case-insensitive, numeric-aware order.
#pragma once

#include "store/engine.h"
#include "store/fieldcatalogue.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace kelvra::bench {

// splitmix64: a small, well-mixed, portable generator.
class VideoRandom {
public:
    explicit VideoRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
    template <size_t N> const char* Pick(const char* const (&list)[N]) { return list[Below(int(N))]; }

private:
    std::uint64_t state_;
};

namespace words {
inline constexpr const char* kTitle[] = {
    "Heat",      "Night",     "Return",     "Shadow",     "River",       "Silent",     "Last",     "Golden",
    "Storm",     "Empire",    "Midnight",   "Lost",       "City",        "Dragon",     "Summer",   "Winter",
    "Secret",    "Iron",      "Blue",       "Wild",       "Dark",        "Star",       "Ocean",    "Road",
    "King",      "Queen",     "Garden",     "Fire",       "Ice",         "Glass",      "Hunter",   "Island",
    "Journey",   "Legend",    "Mirror",     "Paper",      "Rain",        "Stone",      "Thunder",  "Valley",
    "Caf\u00E9", "\u00C9lan", "\u00C4rger", "Na\u00EFve", "Stra\u00DFe", "Se\u00F1or", "\u00D8ya", "Fa\u00E7ade"};
inline constexpr const char* kArticle[] = {"The", "A", "", "", "", "", "Return of the", "Beyond the"};
inline constexpr const char* kFirst[] = {"John",    "Mary",  "Paul",  "Anna",  "James", "Linda", "Robert", "Susan",
                                         "Michael", "Karen", "David", "Nancy", "Chris", "Laura", "Peter",  "Grace"};
inline constexpr const char* kLast[] = {"Smith", "Jones",  "Brown",  "Taylor", "Wilson", "Evans", "Thomas", "Walker",
                                        "White", "Harris", "Martin", "Clarke", "Lewis",  "Young", "King",   "Wright"};
inline constexpr const char* kStudio[] = {"Northlight Pictures", "Harbor Films",   "Silverline",
                                          "Grand Studio",        "Eastgate Media", "Blue Mesa",
                                          "Pioneer Home Video",  "Crown Releasing"};
inline constexpr const char* kRating[] = {"G", "PG", "PG-13", "R", "NC-17", "NR"};
inline constexpr const char* kCategory[] = {"Drama",    "Comedy",          "Action",      "Western",
                                            "Horror",   "Science Fiction", "Documentary", "Musical",
                                            "Thriller", "Family",          "Animation",   "War"};
inline constexpr const char* kPersonal[] = {"Excellent", "Very Good", "Good", "Fair", "Poor"};
inline constexpr const char* kPicture[] = {"Color", "Color", "Color", "B & W"};
inline constexpr const char* kSound[] = {"Mono", "Stereo", "Hi Fi"};
inline constexpr const char* kFormat[] = {"VHS", "VHS", "VHS", "Beta", "Laser Disc"};
inline constexpr const char* kSpeed[] = {"SP", "LP", "SLP", "", ""};
inline constexpr const char* kContent[] = {"Movie", "Movie", "Movie", "Television", "Home Video"};
inline constexpr const char* kDescribe[] = {"A story of",     "An account of",    "The tale of",
                                            "A comedy about", "A thriller about", "A portrait of"};
inline constexpr const char* kSubject[] = {"two brothers",   "a small town",      "an old sailor",  "a lost letter",
                                           "a summer storm", "a stolen painting", "the last train", "a rival band"};
inline constexpr const char* kWhere[] = {"in the north",      "at sea",     "in a big city",
                                         "on the frontier",   "in wartime", "across the desert",
                                         "in a quiet village"};
inline constexpr const char* kKeyWords[] = {"classic", "family", "crime", "romance", "sea", "war", "music", "space"};
} // namespace words

// Video n (1-based is customary; any value works). KTABKey is left empty:
// the engine gives it.
inline VideoRecord SyntheticVideo(std::uint64_t n)
{
    using namespace words;
    VideoRandom r(n);
    VideoRecord v;
    QString title = QString::fromUtf8(r.Pick(kArticle));
    const int titleWords = 1 + r.Below(3);
    for (int i = 0; i < titleWords; ++i) {
        if (!title.isEmpty())
            title += QLatin1Char(' ');
        title += QString::fromUtf8(r.Pick(kTitle));
    }
    if (r.Below(4) == 0)
        title += QStringLiteral(" Part %1").arg(2 + r.Below(12));
    v.Title = title;
    auto person = [&] { return QString::fromLatin1(r.Pick(kFirst)) + QLatin1Char(' ') + r.Pick(kLast); };
    v.Star1 = person();
    v.Star2 = person();
    v.Star3 = r.Below(2) ? person() : QString();
    v.Star4 = r.Below(3) ? QString() : person();
    v.Producer = person();
    v.Director = person();
    v.ReleasedBy = QString::fromLatin1(r.Pick(kStudio));
    v.Year = QString::number(1930 + r.Below(96));
    v.RunTime = QString::number(60 + r.Below(140));
    v.Rating = QString::fromLatin1(r.Pick(kRating));
    v.Category = QString::fromLatin1(r.Pick(kCategory));
    v.Picture = QString::fromLatin1(r.Pick(kPicture));
    v.Sound = QString::fromLatin1(r.Pick(kSound));
    v.Format = QString::fromLatin1(r.Pick(kFormat));
    v.PersonalRate = QString::fromLatin1(r.Pick(kPersonal));
    v.MediaNum = QString::number(1 + n / 4);
    v.RecSpeed = QString::fromLatin1(r.Pick(kSpeed));
    const int start = r.Below(4000);
    v.CounterStart = QString::number(start);
    v.CounterStop = QString::number(start + 500 + r.Below(2000));
    v.Description = QStringLiteral("%1 %2 %3.")
                        .arg(QString::fromLatin1(r.Pick(kDescribe)), QString::fromLatin1(r.Pick(kSubject)),
                             QString::fromLatin1(r.Pick(kWhere)));
    v.Content = QString::fromLatin1(r.Pick(kContent));
    v.Miscellaneous = r.Below(3) == 0 ? QStringLiteral("Noise Reduction, Close Captioned") : QString();
    v.KeyWords = QString::fromLatin1(r.Pick(kKeyWords)) + QLatin1Char(' ') + r.Pick(kKeyWords);
    v.LaserFormat = v.Format == QLatin1String("Laser Disc") ? QStringLiteral("Letter-boxed") : QString();
    v.ListPrice = double(r.Below(5000)) / 100.0;
    if (r.Below(50) == 0) {
        v.OscarNom = QStringLiteral("Best Picture, Best Director");
        v.OscarAward = r.Below(3) == 0 ? QStringLiteral("Best Director") : QString();
    }
    return v;
}

// Fills an open table with videos 1..count through the engine, in bulk.
// progress (may be empty) is told every 10,000 videos. False when an insert
// or the last commit fails (the engine's error callback has the reason); the
// groups committed before stay.
inline bool GenerateCollection(Engine& engine, int session, int table, std::int64_t count,
                               const std::function<void(std::int64_t)>& progress = {})
{
    if (!engine.BeginBulk(session))
        return false;
    bool ok = true;
    for (std::int64_t n = 1; n <= count && ok; ++n) {
        ok = engine.InsertRecord(session, table, AssignmentListOf(SyntheticVideo(std::uint64_t(n))));
        if (progress && n % 10000 == 0)
            progress(n);
    }
    return engine.EndBulk(session) && ok;
}

} // namespace kelvra::bench
