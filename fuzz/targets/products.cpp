// PRODUCTS.TXT, shown by the Other Products window, from any file.
#include "fuzzsupport.h"

#include "common/productstext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelvra::fuzz::WriteScratch(QStringLiteral("PRODUCTS.TXT"), kelvra::fuzz::Bytes(data, size));
    (void)kelvra::LoadProductsText(kelvra::fuzz::ScratchFile(QStringLiteral("PRODUCTS.TXT")));
    return 0;
}
