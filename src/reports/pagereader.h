// The reading of a report's videos for its pages.
//
// Videos are read in runs of the engine (one query for as many videos as
// could fit on a page, and a few more), and only the fields the report
// prints, its group field and the price are taken. What was read beyond a
// page's end is kept for the next page, so every video is read once on the
// way forward.
//
// Runs follow one fixed sequence from the table's start (run k begins after
// the last record of run k - 1), and only where each run begins is kept, so
// a video is found again by its run and its place in it: reading again from
// any page's first video is one run's read, and what is kept for that grows
// with the report by one position per run, not per video.
#pragma once

#include "store/engine.h"
#include "store/fieldcatalogue.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace kelvra {

// Where a video lies: record `skip` of run `run`.
struct ReadAnchor {
    std::int32_t run = 0;
    std::int32_t skip = 0;
};

class PageReader {
public:
    // elements: the elements the report needs besides the key and the price.
    void Setup(Engine* engine, int session, int table, const std::vector<int>& elements, int runLength);

    // Before the table's first video, nothing held.
    void Restart();
    // For a pass over every page from the first (RenderAllPages): the runs
    // from the table's start are read ahead of the pages on a thread of the
    // engine's, where the table allows it. Off again afterwards.
    void ReadAhead(bool on);
    // Holds the video at anchor first. False when it could not be read.
    bool RestartAt(const ReadAnchor& anchor);
    // Lets go of the first count videos held (the page before).
    void DropFront(int count);
    // Video i held (0-based), reading on when needed; nullptr past the last
    // video, or when the read failed.
    const VideoRecord* At(int i);
    // Video i if it is held already; nullptr otherwise. Never reads.
    const VideoRecord* Held(int i) const;
    ReadAnchor AnchorOf(int i) const;

private:
    // Reads run `run` (its start must be known), keeping its records from
    // `skip` on.
    bool ReadRun(int run, int skip);
    int Count() const; // videos held from first_ on

    Engine* engine_ = nullptr;
    int session_ = 0;
    int table_ = 0;
    int runLength_ = 1;
    QStringList fieldNames_;
    std::vector<int> elements_;                   // per field: 0 for KTABKey, else the element
    std::vector<QString VideoRecord::*> members_; // per field: where it goes; nullptr for the price
    // videos_[0, held_) are held; the records after them are kept only for
    // their storage.
    std::vector<VideoRecord> videos_;
    size_t held_ = 0;
    std::vector<ReadAnchor> anchors_;
    size_t first_ = 0; // videos before it were let go
    // Where each run known so far begins; run 0 at the table's start.
    std::vector<RecordPosition> runStarts_{RecordPosition{}};
    int nextRun_ = 0; // the run to read when more videos are needed
    bool atEnd_ = false;
    std::unique_ptr<kelvra::ReadAhead> ahead_;
};

} // namespace kelvra
