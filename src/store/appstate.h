// Process-wide state of one program run. Created in main and passed by
// reference to everything that needs it; tests build a fresh one per case.
#pragma once

#include "configrecord.h"
#include "engine.h"
#include "searchstate.h"

#include "common/fileutil.h"
#include "common/picklist.h"
#include "common/regionalsettings.h"

#include <QString>

namespace kelvra {

enum class EntryMode { Add, Edit, Copy };

struct AppState {
    QString WorkDir; // never ends with a slash; empty for the root directory
    bool TempMode = false;
    bool ConversionPending = false;

    Engine engine;
    int Session = 0;
    int CollectionTable = 0;
    int SearchTable = 0;
    bool SearchTableExists = false;
    bool SearchMode = false;
    SearchCriteria searchCriteria;
    EntryMode entryMode = EntryMode::Add;
    bool ListsFromMain = false;

    ConfigRecord config;
    PickLists lists;
    RegionalSettings regional;

    int ReportCharsPerLine = 120;
    int ReportLinesPerPage = 80;

    // The table the view, deletion, reports and export work on.
    int ViewTable() const { return SearchMode ? SearchTable : CollectionTable; }
    // WorkDir + "/" + name; an existing file whose name differs only in case
    // is found under its own spelling.
    QString WorkFile(const QString& fileName) const;
};

} // namespace kelvra
