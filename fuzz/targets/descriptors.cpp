// The index descriptors (K2TAB00n.NDX) of a collection, from any bytes: the
// collection opens, and its orders are read.
#include "collectiontemplate.h"

#include "store/fieldcatalogue.h"

// Overwrites one descriptor in a fresh copy of the collection; opening it or setting an order may
// fail, but an order that is set must yield exactly three records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kelvra;
    static fuzz::CollectionTemplate collection(fuzz::MakeCollection);
    if (size == 0)
        return 0;
    const QString& dir = collection.Fresh();
    // The first byte picks the file and the rest fill it: 10 gives 10 % 8 + 1 = 3, so
    // K2TAB003.NDX.
    const int number = data[0] % 8 + 1;
    fuzz::WriteScratch(QStringLiteral("work/K2TAB%1.NDX").arg(number, 3, 10, QLatin1Char('0')),
                       fuzz::Bytes(data + 1, size - 1));
    Engine e;
    const int s = e.OpenSession(QStringLiteral("VIDEO"));
    if (const int t = fuzz::OpenTableIn(e, s, dir, QStringLiteral("Kelvra2"), QStringLiteral("K2TAB"))) {
        for (const char* order : {Order::Title, Order::Key, Order::CategoryTitle}) {
            if (!e.SetOrder(s, t, QString::fromLatin1(order)))
                continue;
            int count = 0;
            // The cap of 10 ends a walk that loops, with a count that still differs from 3.
            for (bool on = e.FirstRecord(s, t); on && count < 10; on = e.NextRecord(s, t))
                ++count;
            if (count != 3)
                std::abort();
        }
    }
    e.CloseSession(s);
    return 0;
}
