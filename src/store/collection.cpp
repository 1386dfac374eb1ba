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
    if (e.OpenDatabase(app.Session, database, app.WorkFile(QStringLiteral("Kelvra2.SC"))) &&
        e.SelectDatabase(app.Session, database)) {
        app.CollectionTable = e.OpenTable(app.Session, QString::fromLatin1(kCollectionTableName));
        if (app.CollectionTable != 0) {
            e.SetOrder(app.Session, app.CollectionTable, QString::fromLatin1(Order::Title));
            return OpenOutcome::Opened;
        }
    }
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
        e.DropTable(app.Session, QString::fromLatin1(kSearchTableName));
        app.SearchTableExists = false;
    }
    app.SearchTable = 0;
    e.CloseSession(app.Session);
    app.Session = 0;
}

} // namespace kelvra
