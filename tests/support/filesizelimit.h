// A full disk made real: while a FileSizeLimit lives, no file of the process
// may grow beyond the given size (RLIMIT_FSIZE), and writes past it fail with
// EFBIG as they would with ENOSPC on a full disk. SIGXFSZ, which would end
// the process, is ignored meanwhile.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace kelvra::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Small enough that no write of the engine's log can succeed (its frames
    // start past this offset), large enough for a four-byte key counter.
    static constexpr rlim_t kNoRoomForRecords = 1024;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace kelvra::test
