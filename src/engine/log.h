// A line of what the engine did while acting on files it was not asked about
// one by one (recovery at start): returned with the rest of the report, and
// the caller decides whether and where to keep it.
#pragma once

#include <string>

namespace zv {

enum class LogLevel {
    Info,
    Error,
};

struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::wstring text;

    bool operator==(const LogRecord& other) const { return level == other.level && text == other.text; }
};

}  // namespace zv
