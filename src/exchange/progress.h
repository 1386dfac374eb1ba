#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace kelvra {

// Told the record count (1, 2, ...) as each record is processed.
using ProgressCallback = std::function<void(std::int64_t count)>;

// "1,234,567": the record count as the progress box shows it.
QString GroupedCount(std::int64_t count);

} // namespace kelvra
