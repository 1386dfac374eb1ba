/*
 * Looks up the video fields in a fixed table and turns records into assignment text and back. The
 * lookups by element check the number with ValidElement and then index the table of Fields()
 * directly. TextMember ties the same numbers to the record's members, so Text and SetText reach a
 * field by number, with ListPrice handled apart because it is a double. AssignmentListOf reads a
 * record through Text and hands the pairs to BuildAssignmentList; ParseAssignmentList turns such
 * text into pairs again.
 */
#include "fieldcatalogue.h"

#include <cmath>

namespace kelvra {

// Entry i must describe element i + 1, because the lookups index the table instead of searching
// it: element 9, Year, is entry 8. Inserting or reordering an entry changes what the numbers mean,
// and kFieldCount and the cases of TextMember have to change with it.
const std::vector<FieldInfo>& Fields()
{
    static const std::vector<FieldInfo> fields = {
        {1, "Title", "Title", "Title", 60},
        {2, "Star1", "Actor 1", "Actor 1", 25},
        {3, "Star2", "Actor 2", "Actor 2", 25},
        {4, "Star3", "Actor 3", "Actor 3", 25},
        {5, "Star4", "Actor 4", "Actor 4", 25},
        {6, "Producer", "Producer", "Producer", 28},
        {7, "Director", "Director", "Director", 28},
        {8, "ReleasedBy", "Released By", "Released By", 28},
        {9, "Year", "Year", "Year", 4},
        {10, "RunTime", "Run Time", "Play Time", 3},
        {11, "Rating", "Rating", "Rating", 15},
        {12, "Category", "Category", "Category", 20},
        {13, "Picture", "Picture", "Picture", 5},
        {14, "Sound", "Sound", "Sound", 6},
        {15, "Format", "Format", "Format", 10},
        {16, "PersonalRate", "Personal Rating", "Pers Rating", 15},
        {17, "MediaNum", "Media Number", "Media Num", 10},
        {18, "RecSpeed", "Rec Speed", "Speed", 3},
        {19, "CounterStart", "Counter Start", "Start", 8},
        {20, "CounterStop", "Counter Stop", "Stop", 8},
        {21, "Description", "Description", "Description", 110},
        {22, "Content", "Content", "Content", 10},
        {23, "Miscellaneous", "Miscellaneous", "Miscellaneous", 80},
        {24, "KeyWords", "Key Words", "Key Words", 80},
        {25, "LaserFormat", "Laser Format", "Laser Format", 12},
        {26, "ListPrice", "List Price", "List Price", 0},
        {27, "OscarNom", "Oscar Nominations", "Oscar Nominations", 110},
        {28, "OscarAward", "Oscar Awards", "Oscar Awards", 110},
    };
    return fields;
}

namespace {
// Elements start at 1, so the 0 that ElementOf gives for an unknown name fails here and never
// becomes index -1.
bool ValidElement(int element)
{
    return element >= 1 && element <= kFieldCount;
}
} // namespace

QString FieldName(int element)
{
    return ValidElement(element) ? QString::fromLatin1(Fields()[element - 1].name) : QString();
}

int ElementOf(const QString& fieldName)
{
    for (const FieldInfo& f : Fields()) {
        if (fieldName.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return f.element;
    }
    return 0;
}

QString DisplayLabel(int element)
{
    if (ValidElement(element))
        return QString::fromLatin1(Fields()[element - 1].label);
    // Elements 29 and 30 have a label but no table entry, so FieldName, ViewerHeading and
    // FieldLength treat them as unknown.
    if (element == 29)
        return QStringLiteral("List Price");
    if (element == 30)
        return QStringLiteral("Quantity");
    return {};
}

QString ViewerHeading(int element)
{
    return ValidElement(element) ? QString::fromLatin1(Fields()[element - 1].heading) : QString();
}

int FieldLength(int element)
{
    return ValidElement(element) ? Fields()[element - 1].length : 0;
}

int FieldLength(const QString& fieldName)
{
    // The key is not in the table, so ElementOf would give 0 for it; it has to be answered before
    // the lookup.
    if (fieldName.compare(QLatin1String("KTABKey"), Qt::CaseInsensitive) == 0)
        return kKeyLength;
    return FieldLength(ElementOf(fieldName));
}

const QStringList& PictureOptions()
{
    // Built on the first call and kept for the rest of the run, so the reference stays valid for
    // callers; the option lists below work the same way.
    static const QStringList l = {"B & W", "Color"};
    return l;
}
const QStringList& SoundOptions()
{
    static const QStringList l = {"Mono", "Stereo", "Hi Fi"};
    return l;
}
const QStringList& FormatOptions()
{
    static const QStringList l = {"VHS", "Beta", "Laser Disc"};
    return l;
}
const QStringList& ContentOptions()
{
    static const QStringList l = {"Movie", "Television", "Home Video"};
    return l;
}
const QStringList& RecSpeedOptions()
{
    static const QStringList l = {"SLP", "LP", "SP", "CLV", "CAV"};
    return l;
}
const QStringList& LaserFormatOptions()
{
    static const QStringList l = {"Letter-boxed", "Matted", "Panned", "Scanned", "Wide-screen"};
    return l;
}
const QStringList& MiscellaneousOptions()
{
    static const QStringList l = {"Noise Reduction", "Close Captioned", "Surround Sound", "THX"};
    return l;
}

const QStringList& OrderNames()
{
    static const QStringList l = {Order::Title,
                                  Order::Key,
                                  Order::YearTitle,
                                  Order::CategoryTitle,
                                  Order::RatingTitle,
                                  Order::PersonalRateTitle,
                                  Order::MediaNumCounterStart};
    return l;
}

const QStringList& ContainsIndexFields()
{
    static const QStringList l = {"Title", "KeyWords"};
    return l;
}

// The case numbers repeat the element numbers of Fields() by hand and must stay in step with them.
// 26 has no case, because a double cannot be reached as a QString member.
QString VideoRecord::*VideoRecord::TextMember(int element)
{
    switch (element) {
    case 1:
        return &VideoRecord::Title;
    case 2:
        return &VideoRecord::Star1;
    case 3:
        return &VideoRecord::Star2;
    case 4:
        return &VideoRecord::Star3;
    case 5:
        return &VideoRecord::Star4;
    case 6:
        return &VideoRecord::Producer;
    case 7:
        return &VideoRecord::Director;
    case 8:
        return &VideoRecord::ReleasedBy;
    case 9:
        return &VideoRecord::Year;
    case 10:
        return &VideoRecord::RunTime;
    case 11:
        return &VideoRecord::Rating;
    case 12:
        return &VideoRecord::Category;
    case 13:
        return &VideoRecord::Picture;
    case 14:
        return &VideoRecord::Sound;
    case 15:
        return &VideoRecord::Format;
    case 16:
        return &VideoRecord::PersonalRate;
    case 17:
        return &VideoRecord::MediaNum;
    case 18:
        return &VideoRecord::RecSpeed;
    case 19:
        return &VideoRecord::CounterStart;
    case 20:
        return &VideoRecord::CounterStop;
    case 21:
        return &VideoRecord::Description;
    case 22:
        return &VideoRecord::Content;
    case 23:
        return &VideoRecord::Miscellaneous;
    case 24:
        return &VideoRecord::KeyWords;
    case 25:
        return &VideoRecord::LaserFormat;
    case 27:
        return &VideoRecord::OscarNom;
    case 28:
        return &VideoRecord::OscarAward;
    default:
        return nullptr;
    }
}

namespace {
QString* FieldPtr(VideoRecord& r, int element)
{
    // Binds the member to one record. The result points into r, so it is valid only as long as r
    // is.
    QString VideoRecord::*const member = VideoRecord::TextMember(element);
    return member ? &(r.*member) : nullptr;
}
} // namespace

QString VideoRecord::Text(int element) const
{
    if (element == kListPriceElement)
        return PlainNumber(ListPrice);
    // The cast only lets FieldPtr serve const records as well; the text is copied out and nothing
    // is written through the pointer.
    const QString* p = FieldPtr(const_cast<VideoRecord&>(*this), element);
    return p ? *p : QString();
}

void VideoRecord::SetText(int element, const QString& value)
{
    if (element == kListPriceElement) {
        bool ok = false;
        const double v = TrimBlanks(value).toDouble(&ok);
        ListPrice = ok && std::isfinite(v) ? v : 0.0;
        return;
    }
    // Text is stored as given, neither trimmed nor cut to FieldLength; an unknown element changes
    // nothing.
    if (QString* p = FieldPtr(*this, element))
        *p = value;
}

QString WithoutCarets(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char('^'));
    return s;
}

QString PlainNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Six fixed decimals, then the padding comes off: 12.5 goes from "12.500000" to "12.5", and
    // 100 from "100.000000" by way of "100." to "100". Digits past the sixth decimal are rounded
    // away.
    QString s = QString::number(value, 'f', 6);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative value such as -0.0000001 is rounded to "-0.000000" and then cut down to
    // "-0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString BuildAssignmentList(const std::vector<Assignment>& entries)
{
    QString out;
    for (const Assignment& a : entries) {
        if (!out.isEmpty())
            out += QLatin1Char(',');
        // The caret delimits a value; one left inside would make ParseAssignmentList end the value
        // there.
        const QString value = WithoutCarets(a.value);
        if (a.field == QLatin1String("ListPrice")) {
            const QString v = TrimBlanks(value);
            out += QLatin1String("ListPrice=") + (v.isEmpty() ? QStringLiteral("0") : v);
        } else {
            out += a.field + QLatin1String("=^") + value + QLatin1Char('^');
        }
    }
    return out;
}

QString AssignmentListOf(const VideoRecord& record)
{
    std::vector<Assignment> entries;
    entries.reserve(kFieldCount);
    for (int e = 1; e <= kFieldCount; ++e) {
        const QString text = e == kListPriceElement ? record.Text(e) : TrimBlanks(record.Text(e));
        entries.push_back({FieldName(e), text});
    }
    return BuildAssignmentList(entries);
}

std::optional<std::vector<Assignment>> ParseAssignmentList(const QString& list)
{
    // The lambda runs once, on the first call. KTABKey is added by hand because the table does not
    // hold it, yet a list may assign it.
    static const QStringList names = [] {
        QStringList l{QStringLiteral("KTABKey")};
        for (int e = 1; e <= kFieldCount; ++e)
            l << FieldName(e);
        return l;
    }();
    return ParseAssignmentList(list, names);
}

std::optional<std::vector<Assignment>> ParseAssignmentList(const QString& list, const QStringList& fieldNames)
{
    // Gives a name in its spelling from fieldNames, or an empty string if it is not there. The
    // exact pass covers the whole list first, so an exact spelling wins over an earlier name that
    // differs only in case.
    auto canonical = [&](const QString& field) -> QString {
        // Writers spell names as the table does; the exact match is cheap.
        for (const QString& n : fieldNames) {
            if (n == field)
                return n;
        }
        for (const QString& n : fieldNames) {
            if (n.compare(field, Qt::CaseInsensitive) == 0)
                return n;
        }
        return {};
    };
    std::vector<Assignment> out;
    qsizetype i = 0;
    const qsizetype n = list.size();
    // Blank text is a valid list without entries, which is not the same as the nullopt of
    // malformed text.
    if (TrimBlanks(list).isEmpty())
        return out;
    // Each round reads one pair starting at i. In "Title=^A, B^,Year=1990" the first value runs to
    // its closing caret, so the comma inside does not split it; p then stands on the comma after
    // the caret and i moves to the Y of Year.
    while (i <= n) {
        const qsizetype eq = list.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            return std::nullopt;
        const QString field = TrimBlanks(list.mid(i, eq - i));
        const QString name = canonical(field);
        if (name.isEmpty())
            return std::nullopt;
        // Both sides are in the spelling of fieldNames, so "title" and "TITLE" count as a repeated
        // field.
        for (const Assignment& a : out) {
            if (a.field == name)
                return std::nullopt;
        }
        qsizetype p = eq + 1;
        QString value;
        if (p < n && list.at(p) == QLatin1Char('^')) {
            const qsizetype close = list.indexOf(QLatin1Char('^'), p + 1);
            if (close < 0)
                return std::nullopt;
            value = list.mid(p + 1, close - p - 1);
            p = close + 1;
            while (p < n && list.at(p) == QLatin1Char(' '))
                ++p;
        } else {
            // A bare value runs to the next comma or the end of the text and may be empty. Unlike
            // a value in carets it is trimmed.
            const qsizetype comma = list.indexOf(QLatin1Char(','), p);
            const qsizetype end = comma < 0 ? n : comma;
            value = TrimBlanks(list.mid(p, end - p));
            if (value.contains(QLatin1Char('^')))
                return std::nullopt;
            p = end;
        }
        out.push_back({name, value});
        if (p >= n)
            break;
        // After a closing caret and blanks only a comma may follow, so "Title=^A^B" is refused.
        if (list.at(p) != QLatin1Char(','))
            return std::nullopt;
        i = p + 1;
        if (i >= n)
            return std::nullopt; // trailing comma
    }
    return out;
}

QString KeyCondition(const QString& key)
{
    // The key goes in bare. In the grammar of ParseRestriction such a value cannot be empty and
    // ends at a blank or a parenthesis; the quoted form below has neither limit.
    return QLatin1String("KTABKey=") + key;
}

QString KeyConditionQuoted(const QString& key)
{
    return QLatin1String("KTABKEY = ^") + key + QLatin1Char('^');
}

} // namespace kelvra
