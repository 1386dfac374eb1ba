// How the Video Input window opens and stores: Add starts empty and inserts,
// Edit loads the highlighted video and rewrites it, Copy loads it and
// inserts a new one.
#pragma once

namespace kelvra {

enum class EntryMode { Add, Edit, Copy };

} // namespace kelvra
