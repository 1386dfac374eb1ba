/*
 * Turns a stored record into the form's values and the form's values back into field texts.
 * FormOfRecord does the loading and FormAssignments the storing, with FormAssignmentList passing
 * its result on to BuildAssignmentList. Both directions look options up in the same lists, so a
 * radio index only has meaning as a position in the list it was found in. Nothing is kept between
 * calls; each works from its arguments alone.
 */
#include "videoform.h"

#include "leavechecks.h"

#include "common/textformat.h"

namespace kelvra {

namespace {

constexpr int kMiscReadLength = 80;

// A text that isn't in the list gives -1, which is also the form's value for a group with nothing
// selected.
int IndexOf(const QStringList& options, const QString& text)
{
    return static_cast<int>(options.indexOf(text)); // exact, with case
}

// The selection is present but empty, which differs from no selection: StoredText() then returns
// the empty text and never falls back to the loaded one.
DropChoice Blank()
{
    return DropChoice{QString(), QString()};
}

// The text goes in twice so that it survives when the selection is later taken away: StoredText()
// then returns the loaded copy.
DropChoice Asking(const QString& stored)
{
    return DropChoice{stored, stored};
}

} // namespace

const QStringList& MiscOptionNames()
{
    // The order must match MiscBox, because Misc is indexed by position here. A name must not hold
    // a comma, since ReadMiscellaneous splits the stored text at commas.
    static const QStringList names = {"Noise Reduction", "Surround Sound", "Close Captioned", "THX"};
    return names;
}

VideoForm ClearedForm()
{
    VideoForm f;
    f.Year = f.RunTime = f.CounterStart = f.CounterStop = f.ListPrice = QStringLiteral("0");
    f.Content = IndexOf(ContentOptions(), QStringLiteral("Movie"));
    f.Format = IndexOf(FormatOptions(), QStringLiteral("VHS"));
    f.Sound = IndexOf(SoundOptions(), QStringLiteral("Stereo"));
    f.Picture = IndexOf(PictureOptions(), QStringLiteral("Color"));
    f.Category = f.Rating = f.PersonalRate = f.RecSpeed = f.LaserFormat = Blank();
    return f;
}

QString TwoDecimals(double value)
{
    return NumberText(value, 1, 2);
}

VideoForm FormOfRecord(const VideoRecord& r)
{
    VideoForm f;
    f.Title = r.Title;
    f.Star1 = r.Star1;
    f.Star2 = r.Star2;
    f.Star3 = r.Star3;
    f.Star4 = r.Star4;
    f.Producer = r.Producer;
    f.Director = r.Director;
    f.ReleasedBy = r.ReleasedBy;
    f.Description = r.Description;
    f.TapeNum = r.MediaNum;
    f.Year = r.Year;
    f.CounterStart = r.CounterStart;
    f.CounterStop = r.CounterStop;
    f.KeyWords = r.KeyWords;
    f.OscarNom = r.OscarNom;
    f.OscarAward = r.OscarAward;
    f.RunTime = r.RunTime;
    ReadMiscellaneous(r.Miscellaneous, f);
    f.Category = Asking(r.Category);
    f.PersonalRate = Asking(r.PersonalRate);
    f.Rating = Asking(r.Rating);
    f.RecSpeed = Asking(r.RecSpeed);
    f.LaserFormat = Asking(r.LaserFormat);
    f.ListPrice = TwoDecimals(r.ListPrice);
    f.Content = IndexOf(ContentOptions(), r.Content);
    f.Format = IndexOf(FormatOptions(), r.Format);
    // Only Format has a place for an unlisted text. In Content, Sound and Picture such a text
    // leaves the index at -1.
    if (f.Format < 0) {
        f.Format = kFormatOther;
        f.OtherFormatStr = r.Format;
    }
    f.Sound = IndexOf(SoundOptions(), r.Sound);
    f.Picture = IndexOf(PictureOptions(), r.Picture);
    return f;
}

QString MiscellaneousText(const VideoForm& form)
{
    QString text;
    for (int i = 0; i < 4; ++i) {
        if (form.Misc[i])
            text += MiscOptionNames()[i] + QLatin1String(", ");
    }
    if (form.OtherMisc)
        text += form.OtherMiscStr;
    // With only THX ticked the result is "THX,": the trim takes the last blank but not the comma.
    // Reading that back yields the single item "THX" and an empty rest, so Other stays unticked.
    return TrimBlanks(text);
}

// Boxes are only ever set here, never cleared, so the form passed in must have its Miscellaneous
// members unset, as the fresh one in FormOfRecord has.
void ReadMiscellaneous(const QString& stored, VideoForm& form)
{
    QString rest = TrimBlanks(LeftChars(stored, kMiscReadLength));
    while (!rest.isEmpty()) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        const QString token = TrimBlanks(comma < 0 ? rest : rest.left(comma));
        rest = comma < 0 ? QString() : TrimBlanks(rest.mid(comma + 1));
        const int known = IndexOf(MiscOptionNames(), token);
        if (known >= 0) {
            form.Misc[known] = true;
        } else {
            form.OtherMisc = true;
            // The text takes in everything still unread, without the comma after the item. For
            // "Letterbox, Dubbed" the first pass sets "Letterbox Dubbed" and the second replaces
            // it with "Dubbed".
            form.OtherMiscStr = TrimBlanks(token + QLatin1Char(' ') + rest);
        }
    }
}

namespace {

QString Option(const QStringList& options, int index)
{
    // An index of -1 becomes the empty text, so a group without a selection is written as an empty
    // field.
    return index >= 0 && index < options.size() ? options[index] : QString();
}

QString FormatText(const VideoForm& f)
{
    // Other has to be handled first: its index lies past the end of FormatOptions(), so Option()
    // would return an empty text for it.
    if (f.Format == kFormatOther)
        return f.OtherFormatStr; // as typed: the user may mean the blanks
    return Option(FormatOptions(), f.Format);
}

// Only a plain non-negative number may follow "ListPrice=". Update checks the
// box before it stores, so the fallback to 0 is for callers that did not.
QString PriceText(const QString& box)
{
    const QString t = TrimBlanks(box);
    if (t.isEmpty())
        return QStringLiteral("0");
    const std::optional<double> v = ParseListPrice(t);
    if (!v || *v < 0)
        return QStringLiteral("0");
    // The typed text is kept, not the parsed number: "19.5" stays "19.5" and does not become
    // "19.50".
    return t;
}

} // namespace

std::vector<Assignment> FormAssignments(const VideoForm& f)
{
    const auto field = [](const char* name, const QString& value) {
        const QString n = QString::fromLatin1(name);
        // Carets go before the cut so that they use up none of the field's length: with a limit of
        // 5, "ab^cdef" gives "abcde". The length is found by the record's field name, hence
        // "MediaNum" for TapeNum.
        return Assignment{n, LeftChars(WithoutCarets(value), FieldLength(n))};
    };
    const auto text = [&](const char* name, const QString& value) { return field(name, TrimBlanks(value)); };
    // ListPrice bypasses both helpers because PriceText has already reduced it to a number's text.
    // Option and drop list texts go through field(), which does not trim them.
    return {
        text("Title", f.Title),
        text("Star1", f.Star1),
        text("Star2", f.Star2),
        text("Star3", f.Star3),
        text("Star4", f.Star4),
        text("Producer", f.Producer),
        text("Director", f.Director),
        text("KeyWords", f.KeyWords),
        text("OscarNom", f.OscarNom),
        text("OscarAward", f.OscarAward),
        text("ReleasedBy", f.ReleasedBy),
        text("Description", f.Description),
        text("MediaNum", f.TapeNum),
        text("Year", f.Year),
        text("RunTime", f.RunTime),
        text("CounterStart", f.CounterStart),
        text("CounterStop", f.CounterStop),
        field("Content", Option(ContentOptions(), f.Content)),
        field("Format", FormatText(f)),
        field("Sound", Option(SoundOptions(), f.Sound)),
        field("Picture", Option(PictureOptions(), f.Picture)),
        Assignment{QStringLiteral("ListPrice"), PriceText(f.ListPrice)},
        field("Miscellaneous", MiscellaneousText(f)),
        field("RecSpeed", f.RecSpeed.StoredText()),
        field("Rating", f.Rating.StoredText()),
        field("LaserFormat", f.LaserFormat.StoredText()),
        field("Category", f.Category.StoredText()),
        field("PersonalRate", f.PersonalRate.StoredText()),
    };
}

QString FormAssignmentList(const VideoForm& form)
{
    return BuildAssignmentList(FormAssignments(form));
}

} // namespace kelvra
