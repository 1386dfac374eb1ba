#include "reports/pagereader.h"

#include <algorithm>
#include <charconv>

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
        if (e < 1 || e > kFieldCount || std::find(elements_.begin(), elements_.end(), e) != elements_.end())
            continue;
        fieldNames_ << FieldName(e);
        elements_.push_back(e);
    }
    Restart();
}

void PageReader::Restart()
{
    videos_.clear();
    anchors_.clear();
    first_ = 0;
    nextRun_ = 0;
    atEnd_ = false;
}

bool PageReader::RestartAt(const ReadAnchor& anchor)
{
    Restart();
    if (anchor.run >= 0 && size_t(anchor.run) < runStarts_.size() && ReadRun(anchor.run, anchor.skip))
        return true;
    atEnd_ = true; // never read on from anywhere else instead
    return false;
}

void PageReader::DropFront(int count)
{
    first_ = std::min(first_ + size_t(std::max(0, count)), videos_.size());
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
    return int(videos_.size() - first_);
}

bool PageReader::ReadRun(int run, int skip)
{
    // What earlier pages let go is removed once per run, not once per page.
    videos_.erase(videos_.begin(), videos_.begin() + std::ptrdiff_t(first_));
    anchors_.erase(anchors_.begin(), anchors_.begin() + std::ptrdiff_t(first_));
    first_ = 0;
    int index = 0;
    const Engine::RowVisitor take = [&](const std::vector<std::string_view>& values) {
        if (index++ < skip)
            return;
        VideoRecord v;
        for (size_t k = 0; k < values.size(); ++k) {
            const std::string_view text = values[k];
            const int e = elements_[k];
            if (e == 0) {
                v.KTABKey = QString::fromUtf8(text.data(), qsizetype(text.size()));
            } else if (e == kListPriceElement) {
                double price = 0.0;
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), price);
                v.ListPrice = error == std::errc() ? price : 0.0;
            } else {
                v.SetText(e, QString::fromUtf8(text.data(), qsizetype(text.size())));
            }
        }
        videos_.push_back(std::move(v));
        anchors_.push_back({run, index - 1});
    };
    RecordPosition last;
    const int visited =
        engine_->VisitRows(session_, table_, runStarts_[size_t(run)], runLength_, fieldNames_, take, &last);
    nextRun_ = run + 1;
    if (visited < runLength_)
        atEnd_ = true;
    else if (size_t(nextRun_) == runStarts_.size())
        runStarts_.push_back(last);
    return visited > skip;
}

} // namespace kelvra
