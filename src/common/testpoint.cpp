#include "common/testpoint.h"

#include <utility>

namespace kelvra {

namespace {
// Set only through ScopedTestHook; the program never sets it.
std::function<void(TestPoint)>& Hook()
{
    static std::function<void(TestPoint)> hook;
    return hook;
}
} // namespace

void AtTestPoint(TestPoint point)
{
    if (const auto& hook = Hook())
        hook(point);
}

ScopedTestHook::ScopedTestHook(std::function<void(TestPoint)> hook) : previous_(std::exchange(Hook(), std::move(hook)))
{
}

ScopedTestHook::~ScopedTestHook()
{
    Hook() = std::move(previous_);
}

} // namespace kelvra
