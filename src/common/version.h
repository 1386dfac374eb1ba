// The program's version text: shown by the About window and written into
// every settings record.
#pragma once

#include <QString>

namespace kelvra {

inline QString VersionText()
{
    return QStringLiteral("2.07");
}

} // namespace kelvra
