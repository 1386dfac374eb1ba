#include "recordexchange.h"

#include "store/engineerrors.h"

namespace kelvra {

namespace {

VideoRecord ReadCurrent(const AppState& app, int table)
{
    VideoRecord r;
    for (int e = 1; e <= kFieldCount; ++e) {
        if (e != kListPriceElement)
            r.SetText(e, app.engine.GetFieldText(app.Session, table, FieldName(e)));
    }
    r.ListPrice = app.engine.GetFieldNumber(app.Session, table, QStringLiteral("ListPrice"));
    r.KTABKey = app.engine.GetFieldText(app.Session, table, QStringLiteral("KTABKey"));
    return r;
}

bool HasCurrent(const AppState& app, int table)
{
    return app.engine.CurrentPosition(app.Session, table).valid;
}

bool FindByKey(AppState& app, int table, const QString& key)
{
    const QString k = TrimBlanks(key);
    return !k.isEmpty() && app.engine.FindRecord(app.Session, table, KeyCondition(k));
}

} // namespace

ExchangeResult LoadVideoIntoForm(AppState& app, LoadedVideo& loaded)
{
    if (app.SearchMode) {
        if (!HasCurrent(app, app.SearchTable))
            return ExchangeResult::VideoGone;
        const QString key = app.engine.GetFieldText(app.Session, app.SearchTable, QStringLiteral("KTABKey"));
        if (!FindByKey(app, app.CollectionTable, key))
            return ExchangeResult::VideoGone;
    } else if (!HasCurrent(app, app.CollectionTable)) {
        return ExchangeResult::VideoGone;
    }
    const VideoRecord record = ReadCurrent(app, app.CollectionTable);
    loaded.form = FormOfRecord(record);
    loaded.key = record.KTABKey;
    return ExchangeResult::Done;
}

ExchangeResult StoreFormAsVideo(AppState& app, const VideoForm& form, bool insert, const QString& loadedKey,
                                QString* failure)
{
    const QString list = FormAssignmentList(form);
    {
        // The window tells a failure once, as the video not saved.
        const EngineErrorCapture errors(app.engine);
        auto failed = [&] {
            if (failure)
                *failure = errors.First() ? errors.First()->message : QString();
            return ExchangeResult::Failed;
        };
        if (insert)
            return app.engine.InsertRecord(app.Session, app.CollectionTable, list) ? ExchangeResult::Done : failed();
        // Found again by key rather than trusting the current record: the key
        // is what identifies the loaded video, whatever moved the table
        // meanwhile.
        if (!FindByKey(app, app.CollectionTable, loadedKey))
            return errors.Empty() ? ExchangeResult::VideoGone : failed();
        if (!app.engine.UpdateRecord(app.Session, app.CollectionTable, list))
            return failed();
    }
    // The video is saved. Should its copy in the search result fail to
    // follow, the engine tells why, and the result shows the old values
    // until the next search.
    if (app.SearchMode && app.SearchTable != 0 && FindByKey(app, app.SearchTable, loadedKey))
        (void)app.engine.UpdateRecord(app.Session, app.SearchTable, list);
    return ExchangeResult::Done;
}

QString NotSavedText(const QString& failure)
{
    QString text = QStringLiteral("The video was not saved.");
    if (!failure.isEmpty()) {
        text += QStringLiteral("  ") + failure;
        if (!failure.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
    }
    return text + QStringLiteral("  What you typed is still in the window.");
}

} // namespace kelvra
