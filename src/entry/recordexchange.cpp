/*
 * Copies a video from the collection table into a form, and writes a form's values back as a new
 * or rewritten record. The engine reads and updates a table's current record, so loading and
 * rewriting first make sure that the right record is current. In search mode KTABKey links the two
 * tables: loading goes from the search row to the stored video, while rewriting changes the stored
 * video first and then the row's copy.
 */
#include "recordexchange.h"

#include "store/engineerrors.h"

namespace kelvra {

namespace {

VideoRecord ReadCurrent(const Collection& collection, int table)
{
    VideoRecord r;
    // Element numbers start at 1. The list price is skipped here because it is read below as a
    // number, not as text.
    for (int e = 1; e <= kFieldCount; ++e) {
        if (e != kListPriceElement)
            r.SetText(e, collection.engine().GetFieldText(collection.Session(), table, FieldName(e)));
    }
    r.ListPrice = collection.engine().GetFieldNumber(collection.Session(), table, QStringLiteral("ListPrice"));
    r.KTABKey = collection.engine().GetFieldText(collection.Session(), table, QStringLiteral("KTABKey"));
    return r;
}

bool HasCurrent(const Collection& collection, int table)
{
    return collection.engine().CurrentPosition(collection.Session(), table).valid;
}

bool FindByKey(Collection& collection, int table, const QString& key)
{
    // A blank key counts as not found without asking the engine, so a video that has no key can
    // never match a record.
    const QString k = TrimBlanks(key);
    return !k.isEmpty() && collection.engine().FindRecord(collection.Session(), table, KeyCondition(k));
}

} // namespace

ExchangeResult LoadVideoIntoForm(Collection& collection, LoadedVideo& loaded)
{
    if (collection.SearchMode()) {
        if (!HasCurrent(collection, collection.SearchTable()))
            return ExchangeResult::VideoGone;
        const QString key =
            collection.engine().GetFieldText(collection.Session(), collection.SearchTable(), QStringLiteral("KTABKey"));
        if (!FindByKey(collection, collection.CollectionTable(), key))
            return ExchangeResult::VideoGone;
    } else if (!HasCurrent(collection, collection.CollectionTable())) {
        return ExchangeResult::VideoGone;
    }
    const VideoRecord record = ReadCurrent(collection, collection.CollectionTable());
    // loaded is first written here, after the checks that may return VideoGone, so the caller's
    // form stays as it was on those returns.
    loaded.form = FormOfRecord(record);
    loaded.key = record.KTABKey;
    return ExchangeResult::Done;
}

ExchangeResult StoreFormAsVideo(Collection& collection, const VideoForm& form, bool insert, const QString& loadedKey,
                                QString* failure)
{
    const QString list = FormAssignmentList(form);
    {
        // The window tells a failure once, as the video not saved.
        const EngineErrorCapture errors(collection.engine());
        auto failed = [&] {
            if (failure)
                *failure = errors.First() ? errors.First()->message : QString();
            return ExchangeResult::Failed;
        };
        if (insert)
            return collection.engine().InsertRecord(collection.Session(), collection.CollectionTable(), list)
                       ? ExchangeResult::Done
                       : failed();
        // Found again by key rather than trusting the current record: the key
        // is what identifies the loaded video, whatever moved the table
        // meanwhile.
        if (!FindByKey(collection, collection.CollectionTable(), loadedKey))
            return errors.Empty() ? ExchangeResult::VideoGone : failed();
        if (!collection.engine().UpdateRecord(collection.Session(), collection.CollectionTable(), list))
            return failed();
    }
    // The video is saved. Should its copy in the search result fail to
    // follow, the engine tells why, and the result shows the old values
    // until the next search.
    if (collection.SearchMode() && collection.SearchTable() != 0 &&
        FindByKey(collection, collection.SearchTable(), loadedKey))
        (void)collection.engine().UpdateRecord(collection.Session(), collection.SearchTable(), list);
    // Still Done when the search copy was not found or not updated, since the stored video is
    // already changed.
    return ExchangeResult::Done;
}

QString NotSavedText(const QString& failure)
{
    QString text = QStringLiteral("The video was not saved.");
    if (!failure.isEmpty()) {
        // A failure "the disk is full" becomes "the disk is full." between the two sentences; one
        // that already ends in a point gets no second.
        text += QStringLiteral("  ") + failure;
        if (!failure.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
    }
    return text + QStringLiteral("  What you typed is still in the window.");
}

} // namespace kelvra
