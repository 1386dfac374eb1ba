// Composing one page of a report.
//
// Design notes:
//  1. One composer serves both targets: every line is laid out once, then
//     handed to the drawing target as cells in logical units and to the text
//     target as one padded line. Counting rows (LinesUsed, Row) never depends
//     on the target, so the run's state after a page is the same for both.
//  2. The videos of an uncached page come from the page reader (runs a
//     little longer than a page, instead of one move per video;
//     pagereader.h). A read
//     that gives fewer videos than the table holds ends the report as failed
//     rather than as complete.
//  3. Texts are cut and padded by characters, not UTF-16 units, and every
//     value is made one line first (OneLineText), so a text line is exactly
//     as wide as its items.
#include "reports/reportcompose.h"

#include "common/chartext.h"
#include "common/textformat.h"
#include "store/fieldcatalogue.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelvra {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// A line break, or any other control character that would break a line's
// layout in a text file.
bool Breaks(char16_t u)
{
    return u < 0x20 || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool NeedsOneLine(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return Breaks(c.unicode()); });
}

bool HasSurrogates(const QString& text)
{
    for (const QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

// text cut to width characters.
QString Fitted(const QString& text, int width)
{
    const QString one = NeedsOneLine(text) ? OneLineText(text) : text;
    if (one.size() <= width)
        return one;
    return HasSurrogates(one) ? LeftChars(one, width) : one.left(width);
}

int Chars(const QString& text)
{
    return HasSurrogates(text) ? CharCount(text) : int(text.size());
}

// Writes what Fitted(text, width) gives at out, made in place: a report
// writes millions of values, and a cut or one-lined copy of each would cost
// more than the writing. out has room for 2 * width units; returns the
// characters written and moves out past them.
int PutFitted(QChar*& out, QStringView text, int width)
{
    if (width <= 0)
        return 0;
    const QChar* p = text.data();
    const qsizetype n = text.size();
    // Most values are plain: as many units as characters, nothing to turn
    // into a blank.
    const qsizetype plainEnd = std::min(n, qsizetype(width));
    qsizetype i = 0;
    for (; i < plainEnd && !Breaks(p[i].unicode()) && !p[i].isSurrogate(); ++i)
        out[i] = p[i];
    out += i;
    int chars = int(i);
    while (i < n && chars < width) {
        const char16_t u = p[i].unicode();
        if (Breaks(u)) {
            if (u == u'\r' && i + 1 < n && p[i + 1] == QLatin1Char('\n'))
                ++i; // a Windows line end is one break
            *out++ = QLatin1Char(' ');
            ++i;
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && p[i + 1].isLowSurrogate()) {
            *out++ = p[i];
            *out++ = p[i + 1];
            i += 2;
        } else {
            *out++ = p[i];
            ++i;
        }
        ++chars;
    }
    return chars;
}

// Most of a long report's bytes are blanks: they are written eight at a
// time, each group in one store. The last group may run up to seven units
// past count, into room the line keeps for it (kBlankSlack).
constexpr int kBlankGroup = 8;
constexpr qsizetype kBlankSlack = kBlankGroup;
const std::array<QChar, kBlankGroup> kBlanks = [] {
    std::array<QChar, kBlankGroup> row;
    row.fill(QLatin1Char(' '));
    return row;
}();

void PutBlanks(QChar*& out, int count)
{
    for (int done = 0; done < count; done += kBlankGroup)
        std::memcpy(static_cast<void*>(out + done), kBlanks.data(), sizeof kBlanks);
    if (count > 0)
        out += count;
}

} // namespace

QString OneLineText(const QString& text)
{
    if (!NeedsOneLine(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i; // a Windows line end is one break
        if (Breaks(u))
            out.append(QLatin1Char(' '));
        else
            out.append(text.at(i));
    }
    return out;
}

ReportRun::Composer::Composer(State& state, DrawingTarget* draw, TextTarget* text) : s(state), draw_(draw), text_(text)
{
}

int ReportRun::Composer::X(int column) const
{
    return kCellWidth * (s.setup.placement.leftMargin + column);
}

int ReportRun::Composer::Y(int row) const
{
    return kCellHeight * row;
}

bool ReportRun::Composer::Fits(int lines)
{
    if (s.linesPerPage < lines + s.linesUsed + s.reservedLines) {
        full_ = true;
        return false;
    }
    return true;
}

void ReportRun::Composer::NextRow()
{
    ++s.linesUsed;
    ++s.row;
}

void ReportRun::Composer::Write(const QString& line)
{
    if (text_)
        text_->WriteLine(line);
}

void ReportRun::Composer::BeginWait()
{
    if (s.setup.beginWait)
        s.setup.beginWait();
    ++waits_;
}

void ReportRun::Composer::EndWaits()
{
    for (; waits_ > 0; --waits_)
        if (s.setup.endWait)
            s.setup.endWait();
}

void ReportRun::Composer::CentredLine(const QString& text)
{
    const QString one = OneLineText(text);
    if (draw_) {
        // Centred over the columns as the report has always placed its
        // titles and page numbers: from the left margin to CharsPerLine
        // cells.
        draw_->CentredLine(
            {kCellWidth * s.setup.placement.leftMargin, Y(s.row), kCellWidth * s.charsPerLine, Y(s.row + 1)}, one);
    }
    Write(Centre(one, s.charsPerLine));
    NextRow();
}

LinePlan PlanOf(const ReportLine& line, int highest)
{
    LinePlan plan;
    const int used = UsedItemCount(line);
    for (int i = 0; i < used; ++i) {
        const ReportItem& item = line.Items[size_t(i)];
        ItemPlan p;
        p.kind = KindOf(item);
        p.width = EffectiveWidth(item);
        if (p.kind == ReportItemKind::Label) {
            p.label = Fitted(item.Label, p.width);
            p.labelChars = Chars(p.label);
        } else if (p.kind == ReportItemKind::Field) {
            p.element = EffectiveElement(item, highest);
            p.header = Fitted(DisplayLabel(p.element), p.width);
            p.headerChars = Chars(p.header);
            p.text = VideoRecord::TextMember(p.element);
        }
        plan.push_back(std::move(p));
    }
    return plan;
}

void ReportRun::Composer::ItemsLine(const LinePlan& line, LineKind kind, const VideoRecord* video,
                                    const Accumulators* totals, const SummaryEntry* entry)
{
    // The line is made whole even for the drawing target alone: each cell's
    // text is then a piece of it, fitted once. It is written in place, into
    // room for every item at two units a character, and handed on as a view
    // of what was written.
    qsizetype room = kBlankSlack;
    for (const ItemPlan& item : line)
        room += 2 * qsizetype(std::max(0, item.width));
    QString& out = line_; // only ever grows: never cut, never shared
    if (out.size() < room)
        out.resize(room);
    QChar* const begin = out.data();
    QChar* w = begin;
    int column = 0;
    for (const ItemPlan& item : line) {
        const QChar* at = w;
        int chars = 0;
        CellAlign align = CellAlign::Left;
        if (item.kind == ReportItemKind::Label) {
            align = CellAlign::Right;
            chars = kind != LineKind::Header ? item.labelChars : 0;
            PutBlanks(w, item.width - chars);
            if (chars > 0)
                w = std::copy_n(item.label.constData(), item.label.size(), w);
        } else if (item.kind == ReportItemKind::Field) {
            if (kind == LineKind::Header) {
                w = std::copy_n(item.header.constData(), item.header.size(), w);
                chars = item.headerChars;
            } else if (kind == LineKind::Video) {
                if (item.text)
                    chars = PutFitted(w, video->*item.text, item.width);
                else if (item.element == kListPriceElement)
                    chars = PutFitted(w, VideoValue(*video, item.element), item.width);
            } else {
                chars = PutFitted(w, TotalsValue(item.element, totals, entry), item.width);
            }
        }
        if (draw_ && chars > 0) {
            const QString text = item.kind == ReportItemKind::Label ? item.label
                                 : kind == LineKind::Header         ? item.header
                                                                    : QString(at, w - at);
            draw_->CellText({X(column), Y(s.row), X(column + item.width), Y(s.row + 1)}, text, align);
        }
        if (align == CellAlign::Left)
            PutBlanks(w, item.width - chars);
        column += item.width;
    }
    if (text_)
        text_->WriteText(QStringView(begin, w - begin));
    NextRow();
}

QString ReportRun::Composer::VideoValue(const VideoRecord& video, int element) const
{
    if (element == kListPriceElement)
        return LeftChars(s.setup.regional.sCurrency + MoneyText(video.ListPrice, 1, s.setup.regional), 20);
    return element == 0 ? QString() : video.Text(element);
}

QString ReportRun::Composer::TotalsValue(int element, const Accumulators* totals, const SummaryEntry* entry) const
{
    const double sum = entry ? entry->sum : totals->groupSum;
    const std::int64_t count = entry ? entry->count : totals->groupCount;
    if (element == TotalsElement::ListPrice)
        return s.setup.regional.sCurrency + MoneyText(sum, 1, s.setup.regional);
    if (element == TotalsElement::Quantity)
        return RegionalNumberText(double(count), 1, 0, s.setup.regional);
    return {};
}

void ReportRun::Composer::Rule()
{
    if (draw_)
        draw_->Rule(X(0), X(s.charsPerLine), Y(s.row) + kCellHeight / 2);
    Write(QString(s.charsPerLine, QLatin1Char('-')));
    NextRow();
}

void ReportRun::Composer::TotalsLine(bool report, const SummaryEntry* entry)
{
    Rule();
    Accumulators totals = s.place.acc;
    if (report) {
        totals.groupSum = s.place.acc.grandSum;
        totals.groupCount = s.place.acc.grandCount;
    }
    ItemsLine(s.totalsLine, LineKind::Totals, nullptr, &totals, entry);
}

void ReportRun::Composer::ColumnHeaderBlock()
{
    ItemsLine(s.lines[0], LineKind::Header, nullptr, nullptr, nullptr);
    Rule();
}

void ReportRun::Composer::TitleBox(const QString& title)
{
    const QString text = OneLineText(title);
    const int length = Chars(text);
    if (draw_) {
        const int left = X(0);
        const int right = X(s.charsPerLine);
        const int boxWidth = (length + 6) * kCellWidth;
        const int boxLeft = left + (right - left - boxWidth) / 2;
        draw_->TitleBox({left, Y(s.row) + kCellHeight / 2, right, Y(s.row + 1) + kCellHeight / 2},
                        {boxLeft, Y(s.row) + 2, boxLeft + boxWidth, Y(s.row + 2) - 2}, text);
    }
    if (text_) {
        const QString dashes = Centre(QString(length, QLatin1Char('-')), s.charsPerLine);
        Write(dashes);
        Write(Centre(text, s.charsPerLine));
        Write(dashes);
    }
    NextRow();
    NextRow();
}

void ReportRun::Composer::GrandTotalsBlock()
{
    TitleBox(kGrandTotalsName);
    TotalsLine(true, nullptr);
}

void ReportRun::Composer::Compose()
{
    if (text_)
        BeginWait();
    if (draw_)
        draw_->SelectFont(s.def().Font);
    s.linesUsed = 1;
    s.row = s.setup.placement.topMargin;
    bool anyHeader = false;
    for (const QString& header : s.def().Headers) {
        if (header.isEmpty())
            continue;
        anyHeader = true;
        CentredLine(header);
        Write(QString());
    }
    if (anyHeader) {
        NextRow();
        Write(QString());
    }
    if (s.readFailed)
        s.place.endReached = true;
    else if (s.lineCount > 0)
        BodyOfLines();
    else
        BodyOfSummary();
    Foot();
}

void ReportRun::Composer::Foot()
{
    if (s.def().PageNumbers) {
        while (s.linesUsed + s.reservedLines - 1 < s.linesPerPage) {
            NextRow();
            Write(QString());
        }
        CentredLine(QStringLiteral("Page ") + NumberText(s.pageNumber, 1, 0));
    }
    PageStart& next = s.Page(s.pageNumber + 1);
    next.totals = PageTotals(s.place.acc);
    next.group = s.GroupNumber(s.place.currentGroup, next.group);
    next.subtotalPrinted = s.place.subtotalPrinted;
    s.pageCached = true;
    if (text_)
        text_->WriteLine(QStringLiteral("#12"));
    EndWaits();
    if (draw_)
        draw_->ReleaseFont();
}

void ReportRun::Composer::Count(double price)
{
    ++s.place.acc.groupCount;
    ++s.place.acc.grandCount;
    s.place.acc.groupSum += price;
    s.place.acc.grandSum += price;
}

QString ReportRun::Composer::GroupOf(const VideoRecord& video) const
{
    return s.groupElement ? video.Text(s.groupElement) : QString();
}

void ReportRun::Composer::BodyOfLines()
{
    const bool cached = s.pageCached;
    if (!cached)
        BeginWait();
    if (cached) {
        s.place.currentGroup = s.place.pageStartGroup;
        s.place.subtotalPrinted = s.place.pageStartSubtotalPrinted;
    } else {
        s.place.pageStartGroup = s.place.currentGroup;
        s.place.pageStartSubtotalPrinted = s.place.subtotalPrinted;
    }

    if (s.place.TotalsPending() && (s.place.endReached || !cached)) {
        if (s.place.pending == PendingTotals::SubtotalAndGrandTotals) {
            TotalsLine(false, nullptr);
            NextRow();
        }
        GrandTotalsBlock();
        s.place.endReached = true;
        return;
    }

    if (!cached) {
        s.videos.DropFront(s.nextPageDrops);
        s.nextPageDrops = 0;
    }
    const ReportDefinition& def = s.def();
    for (int j = 1;; ++j) {
        if (j == 1)
            s.place.acc = s.Page(s.pageNumber).totals.Open();
        const VideoRecord* held = cached ? s.videos.Held(j - 1) : ReadVideo(j);
        if (!held)
            return; // only a page cut short by a failed read ends here
        const VideoRecord& video = *held;
        if (!cached && j == 1) {
            PageStart& start = s.Page(s.pageNumber);
            start.firstKey = video.KTABKey.toLongLong();
            start.read = s.videos.AnchorOf(0);
        }
        const QString group = GroupOf(video);

        if (j == 1 && s.columnHeaders && group == s.place.currentGroup)
            ColumnHeaderBlock();
        if (group != s.place.currentGroup) {
            if (def.Totals && !s.place.subtotalPrinted && s.place.acc.grandCount > 0 && Fits(2)) {
                TotalsLine(false, nullptr);
                s.place.subtotalPrinted = true;
            }
            if (!full_ && Fits(s.columnHeaders ? 5 : 3)) {
                s.place.subtotalPrinted = false;
                if (s.grouped) {
                    NextRow();
                    TitleBox(group);
                }
                s.place.currentGroup = group;
                s.place.acc.groupCount = 0;
                s.place.acc.groupSum = 0.0;
                if (s.columnHeaders)
                    ColumnHeaderBlock();
            }
        }
        if (full_ || !Fits(s.lineCount)) {
            // This video opens the next page.
            if (!cached)
                s.nextPageDrops = j - 1;
            return;
        }
        for (int l = 0; l < s.lineCount; ++l)
            ItemsLine(s.lines[size_t(l)], LineKind::Video, &video, nullptr, nullptr);
        // Reading on may move the videos held: the video is not used again.
        const double price = video.ListPrice;

        if (!cached) {
            if (!HasNextVideo(j)) {
                if (s.readFailed)
                    return;
                s.place.lastVideoIndex = j;
                Count(price);
                ReportEnd(true);
                return;
            }
        } else if (j == s.place.lastVideoIndex && (s.place.endReached || s.place.TotalsPending())) {
            Count(price);
            ReportEnd(false);
            return;
        }
        Count(price);
    }
}

void ReportRun::Composer::ReportEnd(bool changeFlags)
{
    if (!s.def().Totals) {
        if (changeFlags)
            s.place.endReached = true;
        return;
    }
    if (changeFlags)
        s.place.pending = PendingTotals::None;
    if (Fits(2)) {
        TotalsLine(false, nullptr);
        NextRow();
        if (Fits(5)) {
            GrandTotalsBlock();
            if (changeFlags)
                s.place.endReached = true;
        } else if (changeFlags) {
            s.place.pending = PendingTotals::GrandTotals;
        }
    } else if (changeFlags) {
        s.place.pending = PendingTotals::SubtotalAndGrandTotals;
    }
}

void ReportRun::Composer::BodyOfSummary()
{
    if (!s.def().Totals) {
        s.place.endReached = true;
        return;
    }
    const auto& entries = s.setup.summary;
    const int count = int(entries.size());
    int j = s.FirstEntry(s.pageNumber);
    while (j <= count && Fits(6)) {
        NextRow();
        TitleBox(entries[size_t(j - 1)].name);
        TotalsLine(false, &entries[size_t(j - 1)]);
        NextRow();
        ++j;
        if (j > count) {
            s.place.endReached = true;
            break;
        }
    }
    if (count == 0)
        s.place.endReached = true;
    s.FirstEntry(s.pageNumber + 1) = j;
}

const VideoRecord* ReportRun::Composer::ReadVideo(int j)
{
    if (const VideoRecord* video = s.videos.At(j - 1))
        return video;
    // Video j was to be printed: the table held it when the video before
    // was read, so only a failed read gives none.
    s.readFailed = true;
    s.place.endReached = true;
    return nullptr;
}

bool ReportRun::Composer::HasNextVideo(int j)
{
    if (s.videos.At(j))
        return true;
    // No video behind this one: the report ends here, unless the table holds
    // more than were read.
    const std::int64_t read = s.place.acc.grandCount + 1;
    if (read != s.setup.engine->RecordCount(s.setup.session, s.setup.printTable)) {
        s.readFailed = true;
        s.place.endReached = true;
    }
    return false;
}

} // namespace kelvra
