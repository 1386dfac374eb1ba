/*
 * Opens and closes the collection's session, database and tables through the engine, and keeps the
 * resulting handles in AppState, where 0 stands for not open. OpenCollection has to succeed first,
 * because the table functions work in the session it stores. OpenInTitleOrder is the shared step
 * by which first opening and reopening both get a table handle.
 */
#include "collection.h"

#include "appstate.h"
#include "fieldcatalogue.h"

namespace kelvra {

OpenOutcome OpenCollection(AppState& app)
{
    Engine& e = app.engine;
    app.Session = e.OpenSession(QStringLiteral("VIDEO"));
    if (app.Session == 0)
        return OpenOutcome::SessionFailed;
    const QString database = QString::fromLatin1(kDatabaseName);
    // Browsing needs the title order: without its index the collection is
    // not usable either.
    if (e.OpenDatabase(app.Session, database, app.WorkFile(QStringLiteral("Kelvra2.SC"))) &&
        e.SelectDatabase(app.Session, database)) {
        app.CollectionTable = OpenInTitleOrder(app, kCollectionTableName);
        if (app.CollectionTable != 0)
            return OpenOutcome::Opened;
    }
    // A failed database and a failed table both end here. With Session back at 0, a later
    // CloseCollection returns at once.
    e.CloseSession(app.Session);
    app.Session = 0;
    return OpenOutcome::CollectionFailed;
}

void CloseCollection(AppState& app)
{
    if (app.Session == 0)
        return;
    Engine& e = app.engine;
    e.CloseTable(app.Session, app.CollectionTable);
    app.CollectionTable = 0;
    if (app.SearchTableExists) {
        // A failure is the engine's to tell; the search result goes with the
        // session in any case.
        (void)e.DropTable(app.Session, QString::fromLatin1(kSearchTableName));
        app.SearchTableExists = false;
    }
    app.SearchTable = 0;
    e.CloseSession(app.Session);
    app.Session = 0;
}

int OpenInTitleOrder(AppState& app, const char* tableName)
{
    Engine& e = app.engine;
    const int table = e.OpenTable(app.Session, QString::fromLatin1(tableName));
    if (table == 0)
        return 0;
    if (e.SetOrder(app.Session, table, QString::fromLatin1(Order::Title)))
        return table;
    // The table is open but not in title order, so it is closed before 0 is returned; otherwise
    // its handle would be lost.
    e.CloseTable(app.Session, table);
    return 0;
}

void ReopenBothTables(AppState& app)
{
    Engine& e = app.engine;
    e.CloseTable(app.Session, app.SearchTable);
    e.CloseTable(app.Session, app.CollectionTable);
    // The handles are replaced, so a copy taken before this call must not be used afterwards.
    app.CollectionTable = OpenInTitleOrder(app, kCollectionTableName);
    app.SearchTable = OpenInTitleOrder(app, kSearchTableName);
}

} // namespace kelvra
