// The settings record: decoded from any bytes, and a decoded record encodes
// to a record of its size again.
#include "fuzzsupport.h"

#include "store/configrecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelvra::ConfigRecord record;
    if (!kelvra::DecodeConfig(kelvra::fuzz::Bytes(data, size), record))
        return 0;
    (void)kelvra::EffectivePageSize(record);
    if (kelvra::EncodeConfig(record).size() != kelvra::EncodeConfig(kelvra::DefaultConfig()).size())
        std::abort();
    return 0;
}
