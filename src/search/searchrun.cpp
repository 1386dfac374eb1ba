/*
 * Runs a search by deriving a table from the collection and recording the outcome in AppState.
 * RunSearch builds the condition, refreshes the collection handle, drops the earlier result and
 * lets DeriveResult make the new one in one or two steps. SearchTable, SearchTableExists and
 * SearchMode are set only as far as the run got. Derive and Open are the two places where a test
 * fault can stand in for an engine failure.
 */
#include "searchrun.h"

#include "condition.h"

#include "store/collection.h"
#include "store/fieldcatalogue.h"

namespace kelvra {

namespace {

// One value for the whole program, which stays in force until SetSearchFaultForTests changes it.
SearchFaultForTests& Fault()
{
    static SearchFaultForTests fault = SearchFaultForTests::None;
    return fault;
}

// Callers must name a real step: passing None would make the call fail whenever no fault is set.
bool Derive(AppState& app, const char* name, const QString& expression, SearchFaultForTests fault)
{
    if (Fault() == fault)
        return false;
    return app.engine.CreateDerivedTable(app.Session, QLatin1String(kDatabaseName), QLatin1String(name), expression);
}

// Returns the table handle, with 0 standing for a failed opening.
int Open(AppState& app, const char* name, SearchFaultForTests fault)
{
    if (Fault() == fault)
        return 0;
    return app.engine.OpenTable(app.Session, QLatin1String(name));
}

// The new handle is opened before the old one is closed, so a failed opening leaves the old handle
// in use.
void ReopenCollection(AppState& app)
{
    const int fresh = OpenInTitleOrder(app, kCollectionTableName);
    if (fresh == 0)
        return;
    app.engine.CloseTable(app.Session, app.CollectionTable);
    app.CollectionTable = fresh;
}

// Derived tables that a failed search leaves behind are dropped on the way
// out; a drop that fails is told by the engine, and the next derivation of
// that name replaces the table anyway.
void Drop(AppState& app, const QString& name)
{
    (void)app.engine.DropTable(app.Session, name);
}

// Leaves SearchMode alone; RunSearch settles it once the outcome of the new derivation is known.
void DropSearchTable(AppState& app)
{
    if (!app.SearchTableExists)
        return;
    Drop(app, QLatin1String(kSearchTableName));
    app.SearchTableExists = false;
    app.SearchTable = 0;
}

// VidSrch from the condition, directly or through TempSrch; its handle or the
// failure.
SearchResult DeriveResult(AppState& app, const SearchCondition& condition, int& table)
{
    const QString expression = RestrictExpression(QLatin1String(kCollectionTableName), condition.condition);
    // No second actor: one derivation straight from the collection is enough.
    if (condition.secondStep.isEmpty()) {
        if (!Derive(app, kSearchTableName, expression, SearchFaultForTests::FirstDerivation))
            return SearchResult::DeriveFailed;
        table = Open(app, kSearchTableName, SearchFaultForTests::OpenResult);
        if (table == 0) {
            Drop(app, QLatin1String(kSearchTableName));
            return SearchResult::OpenFailed;
        }
        return SearchResult::Found;
    }

    const QLatin1String temp(kTempSearchTableName);
    if (!Derive(app, kTempSearchTableName, expression, SearchFaultForTests::FirstDerivation))
        return SearchResult::DeriveFailed;
    const int tempTable = Open(app, kTempSearchTableName, SearchFaultForTests::OpenTemp);
    if (tempTable == 0) {
        Drop(app, temp);
        return SearchResult::OpenFailed;
    }
    const bool derived = Derive(app, kSearchTableName, RestrictExpression(temp, condition.secondStep),
                                SearchFaultForTests::SecondDerivation);
    table = derived ? Open(app, kSearchTableName, SearchFaultForTests::OpenResult) : 0;
    // TempSrch is needed only until VidSrch is derived from it. Closing and dropping it before the
    // results are checked covers success and both failures with the same two lines.
    app.engine.CloseTable(app.Session, tempTable);
    Drop(app, temp);
    // table is 0 after a failed derivation too, so derived must be tested first to tell the two
    // failures apart.
    if (!derived)
        return SearchResult::DeriveFailed;
    if (table == 0) {
        Drop(app, QLatin1String(kSearchTableName));
        return SearchResult::OpenFailed;
    }
    return SearchResult::Found;
}

} // namespace

void SetSearchFaultForTests(SearchFaultForTests fault)
{
    Fault() = fault;
}

SearchResult RunSearch(AppState& app)
{
    const SearchCondition condition = BuildSearchCondition(app.searchCriteria);
    // Tested before any table is touched, so a search without criteria keeps the earlier result
    // and its handles.
    if (condition.empty())
        return SearchResult::NoCriteria;

    ReopenCollection(app);
    DropSearchTable(app);

    int table = 0;
    const SearchResult derived = DeriveResult(app, condition, table);
    if (derived != SearchResult::Found) {
        // The earlier VidSrch is already dropped by now, so search mode would have no table to
        // show.
        app.SearchMode = false;
        return derived;
    }

    // Setting the order makes a small result's own sort keys from its videos:
    // a failed read there fails the search like a failed opening.
    if (!app.engine.SetOrder(app.Session, table, QLatin1String(Order::Title))) {
        app.engine.CloseTable(app.Session, table);
        Drop(app, QLatin1String(kSearchTableName));
        app.SearchMode = false;
        return SearchResult::OpenFailed;
    }
    // Recorded before the test for records, so that an empty VidSrch is also known and gets
    // dropped by the next search.
    app.SearchTable = table;
    app.SearchTableExists = true;
    if (!app.engine.FirstRecord(app.Session, table))
        return SearchResult::NothingFound;
    app.SearchMode = true;
    return SearchResult::Found;
}

} // namespace kelvra
