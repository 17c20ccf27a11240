// A small process-wide log of what the renaming did: the newest records, in
// memory. What the user must know of a failure is shown where it happens (the
// result box, the notice of files left under a temporary name); the log keeps
// the detail of every failure for whoever looks into a run.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model.h"

namespace zv {

struct LogRecord {
    int32_t level = 0;  // 0 information, 1 error
    std::wstring text;
};

enum LogLevel : int32_t {
    LogInfo = 0,
    LogError = 1,
};

class RenameLog {
public:
    static constexpr size_t Capacity = 4096;

    RenameLog();
    RenameLog(const RenameLog&) = delete;
    RenameLog& operator=(const RenameLog&) = delete;

    // The instance of the process, created on first use.
    static RenameLog& shared();

    void write(int32_t level, const std::wstring& text);

    // The records held, oldest first.
    std::vector<LogRecord> records() const;
    uint64_t head() const;
    uint64_t count() const;

private:
    // A plain spin lock: every writer runs on the window's thread, and not
    // every toolchain we build with offers std::mutex.
    class Lock {
    public:
        void lock() {
            while (flag.test_and_set(std::memory_order_acquire)) {}
        }
        void unlock() { flag.clear(std::memory_order_release); }

    private:
        std::atomic_flag flag;  // clear from construction
    };
    class Guard {
    public:
        explicit Guard(Lock& l) : held(l) { held.lock(); }
        ~Guard() { held.unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        Lock& held;
    };

    mutable Lock lock;
    std::vector<LogRecord> ring;
    uint64_t nextSlot = 0;
    uint64_t held = 0;
};

// The summary line of a finished run: "重命名完成: ok=3 skip=1 fail=0".
std::wstring runSummaryText(const RunCounters& counters);

}  // namespace zv
