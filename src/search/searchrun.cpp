#include "searchrun.h"

#include "condition.h"

#include "store/fieldcatalogue.h"

namespace kelvra {

namespace {

// One search over the collection, with the step that is to fail in a test.
struct Run {
    Collection& collection;
    SearchFaultForTests fault;

    Engine& engine() { return collection.engine(); }
    int session() const { return collection.Session(); }

    bool Derive(const char* name, const QString& expression, SearchFaultForTests step)
    {
        if (fault == step)
            return false;
        return engine().CreateDerivedTable(session(), QLatin1String(kDatabaseName), QLatin1String(name), expression);
    }

    int Open(const char* name, SearchFaultForTests step)
    {
        if (fault == step)
            return 0;
        return engine().OpenTable(session(), QLatin1String(name));
    }

    // Derived tables that a failed search leaves behind are dropped on the
    // way out; a drop that fails is told by the engine, and the next
    // derivation of that name replaces the table anyway.
    void Drop(const QString& name) { (void)engine().DropTable(session(), name); }
};

// VidSrch from the condition, directly or through TempSrch; its handle or the
// failure.
SearchResult DeriveResult(Run& run, const SearchCondition& condition, int& table)
{
    const QString expression = RestrictExpression(QLatin1String(kCollectionTableName), condition.condition);
    if (condition.secondStep.isEmpty()) {
        if (!run.Derive(kSearchTableName, expression, SearchFaultForTests::FirstDerivation))
            return SearchResult::DeriveFailed;
        table = run.Open(kSearchTableName, SearchFaultForTests::OpenResult);
        if (table == 0) {
            run.Drop(QLatin1String(kSearchTableName));
            return SearchResult::OpenFailed;
        }
        return SearchResult::Found;
    }

    const QLatin1String temp(kTempSearchTableName);
    if (!run.Derive(kTempSearchTableName, expression, SearchFaultForTests::FirstDerivation))
        return SearchResult::DeriveFailed;
    const int tempTable = run.Open(kTempSearchTableName, SearchFaultForTests::OpenTemp);
    if (tempTable == 0) {
        run.Drop(temp);
        return SearchResult::OpenFailed;
    }
    const bool derived = run.Derive(kSearchTableName, RestrictExpression(temp, condition.secondStep),
                                    SearchFaultForTests::SecondDerivation);
    table = derived ? run.Open(kSearchTableName, SearchFaultForTests::OpenResult) : 0;
    run.engine().CloseTable(run.session(), tempTable);
    run.Drop(temp);
    if (!derived)
        return SearchResult::DeriveFailed;
    if (table == 0) {
        run.Drop(QLatin1String(kSearchTableName));
        return SearchResult::OpenFailed;
    }
    return SearchResult::Found;
}

} // namespace

SearchResult RunSearch(Collection& collection, const SearchCriteria& criteria, SearchFaultForTests fault)
{
    const SearchCondition condition = BuildSearchCondition(criteria);
    if (condition.empty())
        return SearchResult::NoCriteria;

    collection.ReopenCollectionTable(Collection::ViewNotice::CallerShows);
    collection.DropSearchTable();

    Run run{collection, fault};
    int table = 0;
    const SearchResult derived = DeriveResult(run, condition, table);
    if (derived != SearchResult::Found) {
        collection.SetSearchMode(false);
        return derived;
    }

    // Setting the order makes a small result's own sort keys from its videos:
    // a failed read there fails the search like a failed opening.
    Engine& e = collection.engine();
    if (!e.SetOrder(collection.Session(), table, QLatin1String(Order::Title))) {
        e.CloseTable(collection.Session(), table);
        run.Drop(QLatin1String(kSearchTableName));
        collection.SetSearchMode(false);
        return SearchResult::OpenFailed;
    }
    collection.AdoptSearchTable(table);
    if (!e.FirstRecord(collection.Session(), table))
        return SearchResult::NothingFound;
    collection.SetSearchMode(true);
    return SearchResult::Found;
}

} // namespace kelvra
