// The key counter (first four bytes of K2TAB.DBB) from any bytes: an insert,
// one by one or in bulk, either fails or gives a key no other video has.
#include "collectiontemplate.h"

#include "store/fieldcatalogue.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kelvra;
    static fuzz::CollectionTemplate collection(fuzz::MakeCollection);
    if (size == 0)
        return 0;
    const QString& dir = collection.Fresh();
    fuzz::WriteScratch(QStringLiteral("work/K2TAB.DBB"), fuzz::Bytes(data + 1, size - 1));
    Engine e;
    const int s = e.OpenSession(QStringLiteral("VIDEO"));
    const int t = fuzz::OpenTableIn(e, s, dir, QStringLiteral("Kelvra2"), QStringLiteral("K2TAB"));
    if (t == 0)
        std::abort();
    const bool bulk = data[0] & 1;
    if (bulk && !e.BeginBulk(s, data[0] & 2 ? BulkCommit::Whole : BulkCommit::InGroups))
        std::abort();
    for (int i = 0; i < 2; ++i)
        (void)e.InsertRecord(s, t, QStringLiteral("Title=^New^"));
    if (bulk)
        (void)e.EndBulk(s);
    std::set<QString> keys;
    if (!e.SetOrder(s, t, QString::fromLatin1(Order::Key)))
        std::abort();
    for (bool on = e.FirstRecord(s, t); on; on = e.NextRecord(s, t)) {
        if (!keys.insert(e.GetFieldText(s, t, QStringLiteral("KTABKey"))).second)
            std::abort();
    }
    e.CloseSession(s);
    return 0;
}
