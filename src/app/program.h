// The state of one program run: the settings start-up settled and read, the
// open collection, and the program's own state between windows. Created in
// RunProgram and handed on in parts to what needs them; tests build a fresh
// one per case.
#pragma once

#include "search/searchcriteria.h"
#include "store/collection.h"
#include "store/settings.h"

namespace kelvra {

struct Program {
    Settings settings;
    Collection collection;
    // Remembered from one search window to the next.
    SearchCriteria searchCriteria;
    // The report page size at start; each report sets its own from its
    // definition.
    int ReportCharsPerLine = 120;
    int ReportLinesPerPage = 80;
};

} // namespace kelvra
