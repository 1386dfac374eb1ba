// The page composer inside a ReportRun: one page, one pass, onto a drawing
// target, a text target, or neither (to bring the run's state up to date).
#pragma once

#include "reports/reportrunstate.h"

#include <QStringList>

namespace kelvra {

class ReportRun::Composer {
public:
    Composer(State& state, DrawingTarget* draw, TextTarget* text);
    // The current page, from its title lines to its foot.
    void Compose();

private:
    enum class LineKind { Video, Header, Totals };

    int X(int column) const;
    int Y(int row) const;
    // The room test; a block that does not fit makes the page full.
    bool Fits(int lines);
    void NextRow();
    void Write(const QString& line);
    void BeginWait();
    void EndWaits();

    void CentredLine(const QString& text);
    void ItemsLine(const LinePlan& line, LineKind kind, const VideoRecord* video, const Accumulators* totals,
                   const SummaryEntry* entry);
    QString VideoValue(const VideoRecord& video, int element) const;
    QString TotalsValue(int element, const Accumulators* totals, const SummaryEntry* entry) const;
    void Rule();
    // The group's totals (report false), the report's, or a summary entry's.
    void TotalsLine(bool report, const SummaryEntry* entry);
    void ColumnHeaderBlock();
    void TitleBox(const QString& title);
    void GrandTotalsBlock();

    void BodyOfLines();
    void BodyOfSummary();
    void ReportEnd(bool changeFlags);
    void Foot();

    void Count(double price);
    QString GroupOf(const VideoRecord& video) const;
    // Video j of an uncached page; nullptr when it could not be read.
    const VideoRecord* ReadVideo(int j);
    // Whether a video follows video j of an uncached page.
    bool HasNextVideo(int j);

    State& s;
    DrawingTarget* draw_;
    TextTarget* text_;
    bool full_ = false;
    int waits_ = 0;
    QString line_;
};

} // namespace kelvra
