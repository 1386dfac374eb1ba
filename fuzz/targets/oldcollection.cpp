// The previous version's collection from any bytes: its catalogue KELDAT.SC
// (first byte even) or its table file KTAB.DBF (odd) replaced by the input,
// then opened and read as the conversion reads it.
#include "collectiontemplate.h"

#include "store/conversion.h"
#include "store/enginecatalogue.h"
#include "store/fieldcatalogue.h"

namespace {
void MakeOldCollection(const QString& dir)
{
    using namespace kelvra;
    if (!WriteCatalogueFile(dir + QStringLiteral("/KELDAT.SC"), KeldatCatalogue()))
        std::abort();
    Engine e;
    const int s = e.OpenSession(QStringLiteral("OLD"));
    const int t = fuzz::OpenTableIn(e, s, dir, QStringLiteral("KELDAT"), QStringLiteral("KTAB"));
    if (t == 0)
        std::abort();
    for (const char* title : {"Alien", "Brazil"}) {
        if (!e.InsertRecord(s, t, QStringLiteral("Title=^%1^,TapeNum=^12^,NoiseRed=^Yes^").arg(QLatin1String(title))))
            std::abort();
    }
    e.CloseSession(s);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kelvra;
    static fuzz::CollectionTemplate collection(MakeOldCollection);
    if (size == 0)
        return 0;
    const QString& dir = collection.Fresh();
    fuzz::WriteScratch(data[0] % 2 ? QStringLiteral("work/KTAB.DBF") : QStringLiteral("work/KELDAT.SC"),
                       fuzz::Bytes(data + 1, size - 1));
    Engine e;
    const int s = e.OpenSession(QStringLiteral("TMPVIDEO"));
    if (const int t = fuzz::OpenTableIn(e, s, dir, QStringLiteral("KELDAT"), QStringLiteral("KTAB"))) {
        int count = 0;
        for (bool on = e.FirstRecord(s, t); on && count < 100; on = e.NextRecord(s, t), ++count) {
            if (!ParseAssignmentList(OldRecordAssignments(e, s, t)))
                std::abort();
        }
    }
    e.CloseSession(s);
    return 0;
}
