// The program that the kill tests end: it opens the collection in a working
// directory, does one piece of work there as the program does it, and kills
// itself with SIGKILL when that work reaches the given test point for the
// given time. A run that never reaches it ends with exit code 3.
//   kelvra_killpoint OPERATION WORKDIR POINT HIT
// POINT -1 runs the work to its end (what the files become without a kill).
#include "killoperations.h"

#include "common/testpoint.h"
#include "store/collection.h"
#include "store/configrecord.h"
#include "store/settings.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace kelvra;
    QCoreApplication qt(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: kelvra_killpoint OPERATION WORKDIR POINT HIT\n");
        return 2;
    }
    const QString operation = QString::fromLocal8Bit(argv[1]);
    Settings settings;
    settings.WorkDir = QString::fromLocal8Bit(argv[2]);
    const int point = std::atoi(argv[3]);
    const int wanted = std::atoi(argv[4]);
    Collection collection;
    if (!LoadConfig(settings.WorkDir, settings.config) || collection.Open(settings.WorkDir) != OpenOutcome::Opened)
        return 2;
    int hits = 0;
    const ScopedTestHook hook([&](TestPoint reached) {
        if (int(reached) == point && ++hits == wanted)
            ::kill(::getpid(), SIGKILL);
    });
    const bool done = kill::RunOperation(operation, collection, settings);
    collection.Close();
    if (!done)
        return 4;
    return point < 0 ? 0 : 3;
}
