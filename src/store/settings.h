// What start-up settled and read for the run: the working directory and its
// mode, and the settings read from its files and from the system. Windows
// read them (colours, columns, help) and some change them in memory; the
// logic is handed the parts it reads.
#pragma once

#include "configrecord.h"

#include "common/picklist.h"
#include "common/regionalsettings.h"

#include <QString>

namespace kelvra {

struct Settings {
    QString WorkDir; // never ends with a slash; empty for the root directory
    bool TempMode = false;
    bool ConversionPending = false;
    // List Maintenance was opened from the main window's menu; closing it
    // clears the flag.
    bool ListsFromMain = false;

    ConfigRecord config;
    PickLists lists;
    RegionalSettings regional;

    // WorkDir + "/" + name; an existing file whose name differs only in case
    // is found under its own spelling.
    QString WorkFile(const QString& fileName) const;
};

} // namespace kelvra
