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

// A start without XDG_RUNTIME_DIR whose temporary folder is the test's own.
class RuntimeDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (SessionDirExists())
            GTEST_SKIP() << "this machine has a session directory, which is taken first";
    }
    // Qt's own fallback: <temp>/runtime-<user>.
    QString Fallback() const
    {
        return temp.file(QStringLiteral("runtime-") + QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
    }
    QByteArray FallbackPath() const { return QFile::encodeName(Fallback()); }

    TempWorkDir temp;
    EnvGuard tmp{"TMPDIR", QFile::encodeName(temp.path())};
    EnvGuard runtime{"XDG_RUNTIME_DIR", std::nullopt};
};

int Mode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

TEST_F(RuntimeDir, AnUnsetOneBecomesAPrivateDirectoryInTemp)
{
    SettleRuntimeDir();
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), Fallback());
    EXPECT_EQ(Mode(Fallback()), 0700);

    // The next start meets the same directory, and so the same lock.
    qunsetenv("XDG_RUNTIME_DIR");
    SettleRuntimeDir();
    EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), Fallback());
}

TEST_F(RuntimeDir, ADirectoryOthersMayEnterOrOwnOrALinkInItsPlaceIsNotTaken)
{
    ASSERT_TRUE(QDir().mkdir(Fallback()));
    ASSERT_EQ(::chmod(FallbackPath().constData(), 0755), 0);
    SettleRuntimeDir();
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));

    // Only root can give the directory to another user (nobody).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(FallbackPath().constData(), 0700), 0);
        ASSERT_EQ(::chown(FallbackPath().constData(), 65534, 65534), 0);
        SettleRuntimeDir();
        EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
    }

    ASSERT_TRUE(QDir().rmdir(Fallback()));
    ASSERT_TRUE(QFile::link(temp.path(), Fallback())) << "a link to a private directory";
    SettleRuntimeDir();
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
}
