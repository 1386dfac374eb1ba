#include "recordexchange.h"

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

ExchangeResult StoreFormAsVideo(AppState& app, const VideoForm& form, bool insert, const QString& loadedKey)
{
    const QString list = FormAssignmentList(form);
    if (insert) {
        app.engine.InsertRecord(app.Session, app.CollectionTable, list);
        return ExchangeResult::Done;
    }
    // Found again by key rather than trusting the current record: the key is
    // what identifies the loaded video, whatever moved the table meanwhile.
    if (!FindByKey(app, app.CollectionTable, loadedKey))
        return ExchangeResult::VideoGone;
    app.engine.UpdateRecord(app.Session, app.CollectionTable, list);
    if (app.SearchMode && app.SearchTable != 0 && FindByKey(app, app.SearchTable, loadedKey))
        app.engine.UpdateRecord(app.Session, app.SearchTable, list);
    return ExchangeResult::Done;
}

} // namespace kelvra
