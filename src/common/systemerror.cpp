/*
 * Maps an errno value to a phrase that fits inside a longer message. Zero and the out-of-room
 * errors are settled first, then the codes with wording of their own, and the system's text serves
 * for the rest.
 */
#include "common/systemerror.h"

#include <cerrno>
#include <cstring>

namespace kelvra {

bool IsDiskFullError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

QString SystemErrorText(int error)
{
    if (error == 0)
        return {};
    if (IsDiskFullError(error))
        return QStringLiteral("the disk is full");
    switch (error) {
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("access is denied");
    case ENOENT:
        return QStringLiteral("the folder does not exist");
    case EISDIR:
        return QStringLiteral("a folder has that name");
    default:
        break;
    }
    QString text = QString::fromLocal8Bit(std::strerror(error));
    // Lower case, so that the system's text can stand in mid-sentence like the fixed phrases
    // above.
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

} // namespace kelvra
