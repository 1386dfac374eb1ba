// Fills a collection directory with synthetic videos, for trying the program
// on a large collection:
//   generate_collection DIR [COUNT]     (COUNT defaults to 100,000)
// The videos are added to whatever DIR already holds.
#include "generator.h"

#include "app/program.h"
#include "store/collection.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [COUNT]\n", argv[0]);
        return 2;
    }
    const QString dir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const long long count = argc > 2 ? std::atoll(argv[2]) : 100000;
    if (!QDir().mkpath(dir) || count <= 0) {
        std::fprintf(stderr, "cannot use %s for %lld videos\n", argv[1], count);
        return 1;
    }
    kelvra::Program app;
    app.settings.WorkDir = dir;
    // The first failure is the cause; what fails after it follows from it.
    QString failure;
    app.collection.engine().SetErrorCallback([&failure](const QString& m) {
        if (failure.isEmpty())
            failure = m;
    });
    if (app.collection.Open(app.settings.WorkDir) != kelvra::OpenOutcome::Opened) {
        std::fprintf(stderr, "cannot open the collection in %s: %s\n", qPrintable(dir), qPrintable(failure));
        return 1;
    }
    const bool ok = kelvra::bench::GenerateCollection(
        app.collection.engine(), app.collection.Session(), app.collection.CollectionTable(), count,
        [](std::int64_t n) { std::fprintf(stderr, "\r%lld videos", (long long)n); });
    const long long stored =
        app.collection.engine().RecordCount(app.collection.Session(), app.collection.CollectionTable());
    app.collection.Close();
    if (!ok || !failure.isEmpty()) {
        std::fprintf(stderr, "\rthe videos could not all be added: %s\n%lld videos in %s\n", qPrintable(failure),
                     stored, qPrintable(dir));
        return 1;
    }
    std::fprintf(stderr, "\r%lld videos in %s\n", stored, qPrintable(dir));
    return 0;
}
