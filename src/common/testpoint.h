// Test-only stopping points in the program's long writes, where the kill
// tests end the process to prove that every file is then either as it was or
// as it was meant to become. A point does nothing unless a test has set a
// ScopedTestHook, which is taken away again when it goes out of scope, so no
// failed test can leave one in force.
#pragma once

#include <functional>

namespace kelvra {

enum class TestPoint {
    SafeFileWriting,       // a file written safely: its new copy is partly written
    SafeFileSynced,        // its new copy is whole and synced, not yet in place
    SafeFileReplaced,      // the new copy has replaced the old file
    EngineCommitting,      // a write or bulk group: its key counter is written, its records not yet committed
    EngineCommitted,       // it was committed
    PackPurged,            // packing: the deleted records are purged, the file not yet made smaller
    PackVacuumed,          // packing: the file was rebuilt, its log not yet checkpointed
    ConversionCommitted,   // the converted videos are stored, the old files not yet deleted
    ConversionDeletingOld, // the first of the old files was deleted
};

// Calls the hook in force, if any.
void AtTestPoint(TestPoint point);

class ScopedTestHook {
public:
    explicit ScopedTestHook(std::function<void(TestPoint)> hook);
    ~ScopedTestHook();
    ScopedTestHook(const ScopedTestHook&) = delete;
    ScopedTestHook& operator=(const ScopedTestHook&) = delete;

private:
    std::function<void(TestPoint)> previous_;
};

} // namespace kelvra
