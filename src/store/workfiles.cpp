/*
 * Puts a file name into WorkDir, where an empty WorkDir means the root.
 */
#include "appstate.h"

namespace kelvra {

QString AppState::WorkFile(const QString& fileName) const
{
    return PathInDir(WorkDir, fileName);
}

} // namespace kelvra
