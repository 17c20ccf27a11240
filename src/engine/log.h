// A small process-wide log of what the renaming did: the newest records, in
// memory. What the user must know of a failure is shown where it happens (the
// result box, the notice of files left under a temporary name); the log keeps
// the detail of every failure for whoever looks into a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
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
    mutable std::mutex lock;
    std::vector<LogRecord> ring;
    uint64_t nextSlot = 0;
    uint64_t held = 0;
};

}  // namespace zv
