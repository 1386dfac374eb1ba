// WIN.INI's regional settings from any file.
#include "fuzzsupport.h"

#include "common/regionalsettings.h"

// Writes the input over the previous one's WIN.INI in the scratch directory, then loads it and
// ignores the result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelvra::fuzz::WriteScratch(QStringLiteral("WIN.INI"), kelvra::fuzz::Bytes(data, size));
    (void)kelvra::LoadRegionalSettingsFromFile(kelvra::fuzz::ScratchFile(QStringLiteral("WIN.INI")));
    return 0;
}
