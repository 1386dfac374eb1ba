#include "runtimedir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {

bool PrivateDirOfUser(const QByteArray& path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 0777) == 0700;
}

QByteArray UserName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_name ? QByteArray(entry->pw_name) : QByteArray::number(::getuid());
}

} // namespace

void SettleRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray session = "/run/user/" + QByteArray::number(::getuid());
    if (PrivateDirOfUser(session)) {
        qputenv("XDG_RUNTIME_DIR", session);
        return;
    }
    const QByteArray fallback = QFile::encodeName(QDir::tempPath()) + "/runtime-" + UserName();
    // mkdir fails on an existing entry, which is then checked like one made
    // now: only a directory of this user that nobody else may enter will do.
    ::mkdir(fallback.constData(), 0700);
    if (PrivateDirOfUser(fallback))
        qputenv("XDG_RUNTIME_DIR", fallback);
}

} // namespace kelvra
