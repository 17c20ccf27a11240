// A small process-wide log of what the renaming did: the newest records in
// memory, and optionally each record appended to a UTF-16LE text file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model.h"

namespace zv {

class FileSystem;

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

    // Every record is then also appended to `path` through `fs`, as UTF-16LE
    // followed by CR LF. An empty path (the default) writes no file.
    void setLogFile(FileSystem* fs, const std::wstring& path);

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
    FileSystem* fileSystem = nullptr;
    std::wstring logFilePath;
};

// The summary line of a finished run: "重命名完成: ok=3 skip=1 fail=0".
std::wstring runSummaryText(const RunCounters& counters);

}  // namespace zv
