#include "common/safefile.h"

#include <QSaveFile>

#include <unistd.h>

namespace kelvra {

bool CommitSafely(QSaveFile& file)
{
    if (!file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

bool WriteFileSafely(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return CommitSafely(file);
}

} // namespace kelvra
