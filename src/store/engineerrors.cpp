/*
 * Swaps the engine's error callback for a recording one until destruction, so nested captures must
 * end in reverse order.
 */
#include "engineerrors.h"

namespace kelvra {

EngineErrorCapture::EngineErrorCapture(Engine& engine) : engine_(engine), previous_(engine.GetErrorCallback())
{
    engine_.SetErrorCallback([this](const QString& message) {
        ++count_;
        // Report stores the failure before calling back, so this one belongs to message.
        if (!first_)
            first_ = engine_.LastFailure();
        if (!firstOther_ && message != kUniqueKeyMessage)
            firstOther_ = engine_.LastFailure();
    });
}

EngineErrorCapture::~EngineErrorCapture()
{
    engine_.SetErrorCallback(previous_);
}

} // namespace kelvra
