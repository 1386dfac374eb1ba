/*
 * Turns runs of engine rows into a sliding window of video records. At reads further runs until
 * the wanted video is held, DropFront moves the window's start, and ReadRun closes the gap before
 * adding more. Setup must come first, as it supplies the engine and the field lists. A pointer
 * from At or Held is good only until the next run is read, since that may swap records or grow the
 * vector.
 */
#include "reports/pagereader.h"

#include <algorithm>
#include <charconv>

#include "common/chartext.h"

namespace kelvra {

void PageReader::Setup(Engine* engine, int session, int table, const std::vector<int>& elements, int runLength)
{
    engine_ = engine;
    session_ = session;
    table_ = table;
    runLength_ = std::max(1, runLength);
    fieldNames_ = {QStringLiteral("KTABKey"), FieldName(kListPriceElement)};
    elements_ = {0, kListPriceElement};
    for (int e : elements) {
        // Numbers outside the catalogue and repeats are skipped, so a price asked for again is
        // still read once.
        if (e < 1 || e > kFieldCount || std::find(elements_.begin(), elements_.end(), e) != elements_.end())
            continue;
        fieldNames_ << FieldName(e);
        elements_.push_back(e);
    }
    members_.clear();
    for (int e : elements_)
        members_.push_back(e == 0 ? &VideoRecord::KTABKey : VideoRecord::TextMember(e));
    videos_.clear(); // records kept for their storage hold other fields
    Restart();
}

void PageReader::Restart()
{
    held_ = 0; // the records stay, to be filled again
    anchors_.clear();
    first_ = 0;
    nextRun_ = 0;
    atEnd_ = false;
}

void PageReader::ReadAhead(bool on)
{
    ahead_.reset();
    if (on && engine_)
        ahead_ = engine_->StartReadAhead(session_, table_, runStarts_.front(), fieldNames_);
}

bool PageReader::RestartAt(const ReadAnchor& anchor)
{
    Restart();
    if (anchor.run >= 0 && size_t(anchor.run) < runStarts_.size() && ReadRun(anchor.run, anchor.skip))
        return true;
    // Nothing is held at this point, so At gives nullptr until the next restart.
    atEnd_ = true; // never read on from anywhere else instead
    return false;
}

void PageReader::DropFront(int count)
{
    // Only the index moves; a negative count drops nothing and one too large empties the window.
    first_ = std::min(first_ + size_t(std::max(0, count)), held_);
}

const VideoRecord* PageReader::At(int i)
{
    while (i >= Count() && !atEnd_ && size_t(nextRun_) < runStarts_.size()) {
        if (!ReadRun(nextRun_, 0))
            break;
    }
    return Held(i);
}

const VideoRecord* PageReader::Held(int i) const
{
    return i >= 0 && i < Count() ? &videos_[first_ + size_t(i)] : nullptr;
}

ReadAnchor PageReader::AnchorOf(int i) const
{
    return i >= 0 && i < Count() ? anchors_[first_ + size_t(i)] : ReadAnchor{};
}

int PageReader::Count() const
{
    return int(held_ - first_);
}

// With first_ 30 and held_ 50, the 20 held records move to places 0 to 19 and the next row refills
// place 20. Returns false when no row was kept.
bool PageReader::ReadRun(int run, int skip)
{
    // What earlier pages let go is removed once per run, not once per page;
    // its records go behind the held ones, to be filled again.
    for (size_t k = first_; k < held_; ++k)
        std::swap(videos_[k - first_], videos_[k]);
    anchors_.erase(anchors_.begin(), anchors_.begin() + std::ptrdiff_t(first_));
    held_ -= first_;
    first_ = 0;
    int index = 0;
    const Engine::RowVisitor take = [&](const std::vector<std::string_view>& values) {
        // Skipped rows are counted too, so an anchor gives the place within the run: with skip 3,
        // the first kept row gets 3.
        if (index++ < skip)
            return;
        if (held_ == videos_.size())
            videos_.emplace_back();
        VideoRecord& v = videos_[held_++];
        for (size_t k = 0; k < values.size(); ++k) {
            const std::string_view text = values[k];
            if (QString VideoRecord::*const member = members_[k]) {
                Utf8Into(text, v.*member);
            } else if (elements_[k] == kListPriceElement) {
                double price = 0.0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), price);
                v.ListPrice = error == std::errc() ? price : 0.0;
            }
        }
        anchors_.push_back({run, index - 1});
    };
    RecordPosition last;
    // This refers into runStarts_, which therefore must not grow before the visit is over.
    const RecordPosition& from = runStarts_[size_t(run)];
    // The read-ahead serves a run only when it stands exactly at that run's start; otherwise the
    // engine reads from the same position.
    const int visited = ahead_ && skip == 0 && ahead_->Position() == from
                            ? ahead_->Visit(runLength_, take, &last)
                            : engine_->VisitRows(session_, table_, from, runLength_, fieldNames_, take, &last);
    nextRun_ = run + 1;
    // A short run marks the end. With 100 videos in runs of 50, it takes a third, empty run to
    // find it. A full run's end is stored only the first time, so rereading adds no duplicate
    // start.
    if (visited < runLength_)
        atEnd_ = true;
    else if (size_t(nextRun_) == runStarts_.size())
        runStarts_.push_back(last);
    return visited > skip;
}

} // namespace kelvra
