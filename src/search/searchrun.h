// Running a search: the collection narrowed to VidSrch by the remembered
// criteria, with the search state of the run kept consistent.
//
// Design notes:
//  1. A new search always starts from the whole collection: the collection
//     table is reopened (Collection::ReopenCollectionTable: a failed reopen
//     never leaves the program without a collection) and the previous
//     VidSrch is dropped before the new one is derived.
//  2. Both actors given: K2TAB is narrowed to TempSrch by every criterion and
//     the first actor, TempSrch to VidSrch by the second actor alone, and
//     TempSrch is dropped on every way out.
//  3. A derived table that was made but could not be opened is dropped too,
//     so nothing outlives the search that the end of the program would not
//     remove.
//  4. Search mode never outlives its table: when the search fails after the
//     old VidSrch was dropped, search mode ends. An empty result keeps search
//     mode as it was; VidSrch then exists (empty) and is what the view, the
//     reports and the export see.
//  5. Every run other than NoCriteria replaces table handles, and the view
//     is to show what the search left (its result, or the collection): the
//     caller attaches it anew (to ViewTable()) before anything else can read
//     through the old handles. The collection's reopen therefore does not
//     tell the view itself.
#pragma once

#include "searchcriteria.h"

#include "store/collection.h"

namespace kelvra {

enum class SearchResult {
    Found,        // VidSrch holds records; SearchMode is set
    NoCriteria,   // nothing to search for; tables untouched
    NothingFound, // VidSrch exists and is empty; SearchMode unchanged
    DeriveFailed, // a derivation failed; no VidSrch
    OpenFailed,   // a derived table could not be opened; no VidSrch
};

// Test-only: one step of a search that is to fail as the engine could.
enum class SearchFaultForTests { None, FirstDerivation, SecondDerivation, OpenTemp, OpenResult };

// Searches the collection with criteria. Texts of the messages belong to the
// window. fault: see SearchFaultForTests; None but in tests.
SearchResult RunSearch(Collection& collection, const SearchCriteria& criteria,
                       SearchFaultForTests fault = SearchFaultForTests::None);

} // namespace kelvra
