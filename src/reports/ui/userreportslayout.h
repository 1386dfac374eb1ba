// What the user report editor's two files share: its name and the names of
// its controls.
#pragma once

#include <QString>

namespace kelvra::userreports {

inline const QString kWindowName = QStringLiteral("UserReports");

// "UserReports_" followed by name.
inline QString ControlName(const QString& name)
{
    return kWindowName + QLatin1Char('_') + name;
}

} // namespace kelvra::userreports
