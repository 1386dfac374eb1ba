/*
 * Places a bare file name inside the current WorkDir.
 */
#include "settings.h"

#include "common/fileutil.h"

namespace kelvra {

QString Settings::WorkFile(const QString& fileName) const
{
    return PathInDir(WorkDir, fileName);
}

} // namespace kelvra
