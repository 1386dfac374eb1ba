// The assignment-list parser, free and against the collection's fields.
#include "fuzzsupport.h"

#include "store/fieldcatalogue.h"

// Passes one decoded text to the parser both ways and ignores the results, since a rejected input
// is no failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(kelvra::fuzz::Bytes(data, size));
    (void)kelvra::ParseAssignmentList(text);
    // Built on the first input and reused; fields run from 1 to kFieldCount inclusive.
    static const QStringList fields = [] {
        QStringList names{QStringLiteral("KTABKey")};
        for (int e = 1; e <= kelvra::kFieldCount; ++e)
            names << kelvra::FieldName(e);
        return names;
    }();
    (void)kelvra::ParseAssignmentList(text, fields);
    return 0;
}
