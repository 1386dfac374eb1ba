// Without XDG_RUNTIME_DIR the program settles on a private directory of the
// user's, and never on one that someone else made or may enter.
#include "app/runtimedir.h"

#include "support/tempworkdir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kelvra;
using kelvra::test::TempWorkDir;

namespace {

// Sets or unsets a variable for one test and puts it back after.
class EnvGuard {
public:
    EnvGuard(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~EnvGuard() { old_ ? qputenv(name_, *old_) : qunsetenv(name_); }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

bool SessionDirExists()
{
    struct stat info {};
    const QByteArray session = "/run/user/" + QByteArray::number(::getuid());
    return ::stat(session.constData(), &info) == 0;
}

QString Fallback(const TempWorkDir& temp)
{
    return temp.file(QStringLiteral("runtime-") + QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
}

int Mode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

TEST(RuntimeDir, AnUnsetOneBecomesAPrivateDirectoryInTemp)
{
    if (SessionDirExists())
        GTEST_SKIP() << "this machine has a session directory, which is taken first";
    TempWorkDir temp;
    const EnvGuard tmp("TMPDIR", QFile::encodeName(temp.path()));
    const EnvGuard runtime("XDG_RUNTIME_DIR", std::nullopt);
    SettleRuntimeDir();
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), Fallback(temp));
    EXPECT_EQ(Mode(Fallback(temp)), 0700);

    // The next start meets the same directory, and so the same lock.
    qunsetenv("XDG_RUNTIME_DIR");
    SettleRuntimeDir();
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), Fallback(temp));
}

TEST(RuntimeDir, ADirectoryOthersMayEnterOrOwnOrALinkInItsPlaceIsNotTaken)
{
    if (SessionDirExists())
        GTEST_SKIP() << "this machine has a session directory, which is taken first";
    TempWorkDir temp;
    const EnvGuard tmp("TMPDIR", QFile::encodeName(temp.path()));
    const EnvGuard runtime("XDG_RUNTIME_DIR", std::nullopt);
    ASSERT_TRUE(QDir().mkdir(Fallback(temp)));
    ASSERT_EQ(::chmod(QFile::encodeName(Fallback(temp)).constData(), 0755), 0);
    SettleRuntimeDir();
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));

    // Only root can give the directory to another user (nobody).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(Fallback(temp)).constData(), 0700), 0);
        ASSERT_EQ(::chown(QFile::encodeName(Fallback(temp)).constData(), 65534, 65534), 0);
        SettleRuntimeDir();
        EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
    }

    ASSERT_TRUE(QDir().rmdir(Fallback(temp)));
    ASSERT_TRUE(QFile::link(temp.path(), Fallback(temp))) << "a link to a private directory";
    SettleRuntimeDir();
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
}
