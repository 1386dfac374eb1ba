// The restriction-expression parser: a derived table's expression and a
// find's condition, from any text.
#include "fuzzsupport.h"

#include "store/restriction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(kelvra::fuzz::Bytes(data, size));
    (void)kelvra::ParseRestriction(text);
    (void)kelvra::ParseDerivation(text);
    return 0;
}
