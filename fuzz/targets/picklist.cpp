// The pick-list loader over any file: what it keeps fits the list (its
// widths count characters).
#include "fuzzsupport.h"

#include "common/chartext.h"
#include "common/picklist.h"
#include "lists/picklistfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelvra::PickLists lists;
    kelvra::PickList& list = size % 2 ? lists.Categories : lists.Oscars;
    kelvra::fuzz::WriteScratch(list.fileName, kelvra::fuzz::Bytes(data, size));
    kelvra::LoadPickList(kelvra::fuzz::ScratchDir(), list);
    if (list.entries.size() > list.capacity)
        std::abort();
    for (const QString& entry : list.entries) {
        if (kelvra::CharCount(entry) > list.width)
            std::abort();
    }
    return 0;
}
