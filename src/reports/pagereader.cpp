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
    end_ = RecordPosition{};
    atEnd_ = false;
}

bool PageReader::RestartAt(const ReadAnchor& anchor)
{
    Restart();
    if (Read(anchor.from, anchor.skip + runLength_, anchor.skip))
        return true;
    atEnd_ = true; // never read on from the table's start instead
    return false;
}

void PageReader::DropFront(int count)
{
    const auto n = std::min(size_t(std::max(0, count)), videos_.size());
    videos_.erase(videos_.begin(), videos_.begin() + std::ptrdiff_t(n));
    anchors_.erase(anchors_.begin(), anchors_.begin() + std::ptrdiff_t(n));
}

const VideoRecord* PageReader::At(int i)
{
    while (i >= int(videos_.size()) && !atEnd_) {
        const size_t before = videos_.size();
        Read(end_, runLength_, 0);
        if (videos_.size() == before)
            break;
    }
    return Held(i);
}

const VideoRecord* PageReader::Held(int i) const
{
    return i >= 0 && i < int(videos_.size()) ? &videos_[size_t(i)] : nullptr;
}

ReadAnchor PageReader::AnchorOf(int i) const
{
    return i >= 0 && i < int(anchors_.size()) ? anchors_[size_t(i)] : ReadAnchor{};
}

bool PageReader::Read(const RecordPosition& from, int count, int skip)
{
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
        anchors_.push_back({from, index - 1});
    };
    RecordPosition last = from;
    const int visited = engine_->VisitRows(session_, table_, from, count, fieldNames_, take, &last);
    if (visited < count)
        atEnd_ = true;
    if (visited > 0)
        end_ = last;
    return visited > skip;
}

} // namespace kelvra
