// Moving one video between the collection table and the Video Input form.
//
// The form always works on K2TAB (CollectionTable): with a search result
// shown, the highlighted row of VidSrch is found in K2TAB by its key. An
// Edit remembers the key it loaded and rewrites exactly that video, and in
// search mode also the search result's copy of it, so the table view never
// shows values that are no longer stored.
#pragma once

#include "store/collection.h"
#include "videoform.h"

#include <QString>

namespace kelvra {

// Failed: the engine could not store the video; the collection is as it was.
enum class ExchangeResult { Done, VideoGone, Failed };

// Shown when the video to load or rewrite is no longer in the collection.
inline const QString kVideoGoneText =
    QStringLiteral("The highlighted video is no longer in the collection.  Nothing was changed.");
inline const QString kVideoGoneCaption = QStringLiteral("Video Input");

// A loaded video: its form and its key.
struct LoadedVideo {
    VideoForm form;
    QString key;
};

// Precondition: the table view's highlighted row is the current record of
// collection.ViewTable() (the view's SyncCurrent). Reads the video into a form.
// VideoGone (and the form untouched) when K2TAB has no current record or, in
// search mode, the row's key is not found in K2TAB.
ExchangeResult LoadVideoIntoForm(Collection& collection, LoadedVideo& loaded);

// Stores the form: insert true adds a new video to K2TAB (the engine gives
// the key); false rewrites the video with loadedKey and, in search mode, the
// search table's record with that key. VideoGone, with nothing written, when
// that key is not found in K2TAB. Failed, with nothing written, when the
// engine failed; its message (with the reason) is then in *failure, not shown.
[[nodiscard]] ExchangeResult StoreFormAsVideo(Collection& collection, const VideoForm& form, bool insert,
                                              const QString& loadedKey = {}, QString* failure = nullptr);

// What the Video Input window says after a Failed store.
QString NotSavedText(const QString& failure);
inline const QString kNotSavedCaption = QStringLiteral("Video Input");

} // namespace kelvra
