/*
 * Opens, swaps and closes the engine's table handles for one session, with 0 standing for no
 * handle. Open and Reopen both get theirs from OpenInTitleOrder, so a table counts as open only
 * once its order is set. Open must have succeeded before a table can be reopened, since that goes
 * through its session. The reopening methods replace the stored handle first and signal the view
 * afterwards.
 */
#include "collection.h"

#include "fieldcatalogue.h"

#include "common/fileutil.h"

namespace kelvra {

OpenOutcome Collection::Open(const QString& workDir)
{
    searchMode_ = false;
    searchTableExists_ = false;
    searchTable_ = 0;
    session_ = engine_.OpenSession(QStringLiteral("VIDEO"));
    if (session_ == 0)
        return OpenOutcome::SessionFailed;
    const QString database = QString::fromLatin1(kDatabaseName);
    // Browsing needs the title order: without its index the collection is
    // not usable either.
    if (engine_.OpenDatabase(session_, database, PathInDir(workDir, QStringLiteral("Kelvra2.SC"))) &&
        engine_.SelectDatabase(session_, database)) {
        collectionTable_ = OpenInTitleOrder(kCollectionTableName);
        if (collectionTable_ != 0)
            return OpenOutcome::Opened;
    }
    // Reached when opening the database, selecting it or opening the table failed. With session_
    // back at 0, a later Close returns at once.
    engine_.CloseSession(session_);
    session_ = 0;
    return OpenOutcome::CollectionFailed;
}

void Collection::Close()
{
    if (session_ == 0)
        return;
    engine_.CloseTable(session_, collectionTable_);
    collectionTable_ = 0;
    if (searchTableExists_) {
        // A failure is the engine's to tell; the search result goes with the
        // session in any case.
        (void)engine_.DropTable(session_, QString::fromLatin1(kSearchTableName));
        searchTableExists_ = false;
    }
    searchTable_ = 0;
    searchMode_ = false;
    engine_.CloseSession(session_);
    session_ = 0;
}

int Collection::OpenInTitleOrder(const char* tableName)
{
    const int table = engine_.OpenTable(session_, QString::fromLatin1(tableName));
    if (table == 0)
        return 0;
    if (engine_.SetOrder(session_, table, QString::fromLatin1(Order::Title)))
        return table;
    engine_.CloseTable(session_, table);
    return 0;
}

bool Collection::Reopen(int& handle, const char* tableName)
{
    const int fresh = OpenInTitleOrder(tableName);
    if (fresh == 0)
        return false;
    engine_.CloseTable(session_, handle);
    // Stored before the callers emit their signal, so a slot that asks ViewTable() already gets
    // the new handle.
    handle = fresh;
    return true;
}

void Collection::ReopenCollectionTable(ViewNotice notice)
{
    // Reopen stands first because the other tests would otherwise skip it: in search mode the
    // table is still reopened, just not announced.
    if (Reopen(collectionTable_, kCollectionTableName) && !searchMode_ && notice == ViewNotice::Tell)
        emit viewTableReplaced(collectionTable_);
}

void Collection::ReopenBothTables()
{
    // Both results are taken before the test, so a failure here does not keep VidSrch from being
    // reopened. At most one signal goes out, for the table in view.
    const bool collection = Reopen(collectionTable_, kCollectionTableName);
    const bool search = searchTable_ != 0 && Reopen(searchTable_, kSearchTableName);
    if (searchMode_ ? search : collection)
        emit viewTableReplaced(ViewTable());
}

void Collection::AdoptSearchTable(int table)
{
    searchTable_ = table;
    searchTableExists_ = true;
}

void Collection::DropSearchTable()
{
    if (!searchTableExists_)
        return;
    (void)engine_.DropTable(session_, QString::fromLatin1(kSearchTableName));
    // Cleared even when the drop failed, so Close does not try it again.
    searchTableExists_ = false;
    searchTable_ = 0;
}

} // namespace kelvra
