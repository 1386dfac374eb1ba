// The reading of a report's videos for its pages.
//
// Videos are read in page-sized runs of the engine (one query for as many
// videos as could fit on a page), and only the fields the report prints, its
// group field and the price are taken. What was read beyond a page's end is
// kept for the next page, so every video is read once on the way forward.
// Each video remembers where its run began and how far into the run it lay,
// which is all that is needed to read again from any page's first video.
#pragma once

#include "store/engine.h"
#include "store/fieldcatalogue.h"

#include <QStringList>

#include <vector>

namespace kelvra {

// Where a video was read: the run began after `from` (an invalid position
// is the table's start) and the video was record `skip` of it.
struct ReadAnchor {
    RecordPosition from;
    int skip = 0;
};

class PageReader {
public:
    // elements: the elements the report needs besides the key and the price.
    void Setup(Engine* engine, int session, int table, const std::vector<int>& elements, int runLength);

    // Before the table's first video, nothing held.
    void Restart();
    // Holds the video at anchor first. False when no video could be read
    // there.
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
    bool Read(const RecordPosition& from, int count, int skip);

    Engine* engine_ = nullptr;
    int session_ = 0;
    int table_ = 0;
    int runLength_ = 1;
    QStringList fieldNames_;
    std::vector<int> elements_; // per field: 0 for KTABKey, else the element
    std::vector<VideoRecord> videos_;
    std::vector<ReadAnchor> anchors_;
    RecordPosition end_; // the last record read
    bool atEnd_ = false;
};

} // namespace kelvra
