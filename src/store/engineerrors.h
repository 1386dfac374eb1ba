// Holds the engine's messages back for one piece of work, so that its
// caller can tell the user once, in its own words with the engine's reason
// (an import of many lines, the conversion, an Update that says what was
// not saved), instead of one box per failed call.
#pragma once

#include "engine.h"

#include <optional>

namespace kelvra {

class EngineErrorCapture {
public:
    // From now on the engine's messages are kept here; the callback in force
    // is given back when this object goes, on every way out.
    explicit EngineErrorCapture(Engine& engine);
    ~EngineErrorCapture();
    EngineErrorCapture(const EngineErrorCapture&) = delete;
    EngineErrorCapture& operator=(const EngineErrorCapture&) = delete;

    // How many failures were told since the capture began.
    long long Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // The first failure told, and the first that was not a refused key
    // ("Unique Key"): a full disk behind many refused keys is still found.
    const std::optional<EngineFailure>& First() const { return first_; }
    const std::optional<EngineFailure>& FirstNotRefusedKey() const { return firstOther_; }

private:
    Engine& engine_;
    Engine::ErrorCallback previous_;
    std::optional<EngineFailure> first_;
    std::optional<EngineFailure> firstOther_;
    long long count_ = 0;
};

// The engine's message for a refused key.
inline const QString kUniqueKeyMessage = QStringLiteral("Unique Key");

} // namespace kelvra
