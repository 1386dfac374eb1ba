// The sort keys of short texts met again and again (a category, a rating, a
// year), kept by one connection: an index build over a million records then
// makes each of their collation keys once, not once a record.
#pragma once

#include "sortkey.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelvra {

class TextKeyMemo {
public:
    explicit TextKeyMemo(const SortCollator& collator) : collator_(collator) {}

    // Appends the collation key of text to key.
    void Append(std::string_view text, QByteArray& key)
    {
        if (text.size() > kLongest) {
            key += collator_.TextKeyUtf8(text.data(), qsizetype(text.size()));
            return;
        }
        // FNV-1a: the texts are short, and a miss only costs the key.
        std::uint32_t hash = 2166136261u;
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        Slot& slot = slots_[hash % kSlots];
        if (slot.size != text.size() || std::memcmp(slot.text, text.data(), text.size()) != 0) {
            slot.key = collator_.TextKeyUtf8(text.data(), qsizetype(text.size()));
            std::memcpy(slot.text, text.data(), text.size());
            slot.size = text.size();
        }
        key += slot.key;
    }

private:
    static constexpr std::size_t kSlots = 509;
    static constexpr std::size_t kLongest = 24;
    struct Slot {
        std::size_t size = kLongest + 1; // none yet
        char text[kLongest] = {};
        QByteArray key;
    };
    const SortCollator& collator_;
    std::array<Slot, kSlots> slots_;
};

} // namespace kelvra
