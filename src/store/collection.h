// The open collection: the engine session "VIDEO", the database Kelvra2 and
// its table K2TAB in order "Title", and the search result VidSrch while one
// exists. One object per program run holds the engine and these handles;
// start-up, the rebuilding of the indexes, a search and a report open and
// reopen them only through it.
//
// Design notes:
//  1. A reopen takes the new handle only once it is open and in order
//     "Title"; the old one is closed after that, so a failed reopen (told by
//     the engine) never leaves the program without its table.
//  2. Whoever shows a table (the main window's view) learns of a reopen from
//     viewTableReplaced, not from the caller that reopened: the old handle is
//     closed by then, and nothing may read through it again.
#pragma once

#include "engine.h"

#include <QObject>
#include <QString>

namespace kelvra {

enum class OpenOutcome { Opened, SessionFailed, CollectionFailed };

class Collection : public QObject {
    Q_OBJECT

public:
    Collection() = default;

    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }

    int Session() const { return session_; }
    int CollectionTable() const { return collectionTable_; }
    int SearchTable() const { return searchTable_; }
    // A VidSrch has been made and must be dropped at the end.
    bool SearchTableExists() const { return searchTableExists_; }
    // The view, deletion, the reports and the export work on VidSrch.
    bool SearchMode() const { return searchMode_; }
    // The table the view, deletion, reports and export work on.
    int ViewTable() const { return searchMode_ ? searchTable_ : collectionTable_; }

    // Opens the session, the database of workDir's Kelvra2.SC and K2TAB in
    // order "Title", with no search. On a failed database or table the
    // session is closed again.
    OpenOutcome Open(const QString& workDir);
    // Closes K2TAB, drops VidSrch when it exists, closes the session.
    void Close();

    // Whether a reopen tells the view (design note 2), or the caller shows a
    // table of its own choosing right after (a search shows its result).
    enum class ViewNotice { Tell, CallerShows };
    // K2TAB afresh in order "Title" (design note 1), so that it sees what was
    // written through other handles.
    void ReopenCollectionTable(ViewNotice notice = ViewNotice::Tell);
    // K2TAB and VidSrch afresh, so that each sees what was written through
    // the other.
    void ReopenBothTables();

    // table (VidSrch, open and ordered) becomes the search result.
    void AdoptSearchTable(int table);
    // Drops VidSrch when it exists; search mode stays as it is (a search
    // sets it by its outcome). A failed drop is the engine's to tell: the
    // next derivation of that name replaces the table anyway.
    void DropSearchTable();
    void SetSearchMode(bool on) { searchMode_ = on; }

    // A table of the collection's database opened in order "Title"; 0
    // (nothing left open) when it cannot be opened or put in that order,
    // which the engine has reported.
    int OpenInTitleOrder(const char* tableName);

signals:
    // The handle ViewTable() gives was replaced by table; the old one is
    // closed.
    void viewTableReplaced(int table);

private:
    // The table named afresh into handle (design note 1); whether it was.
    bool Reopen(int& handle, const char* tableName);

    Engine engine_;
    int session_ = 0;
    int collectionTable_ = 0;
    int searchTable_ = 0;
    bool searchTableExists_ = false;
    bool searchMode_ = false;
};

} // namespace kelvra
